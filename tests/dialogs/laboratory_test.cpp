// The laboratory built in code on page 2 with the demo's laboratory file:
// what the list offers, the price and the buy button against the money, a
// bought element's effect and its place in the scene, the artefact that
// stays on sale and goes to the inventory, and the list's index across the
// rebuilds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/laboratory_dialog.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "media/particle_effects.h"
#include "media/scale_effects.h"
#include "profiles/profile.h"
#include "tests/dialogs/play_page_fixture.h"
#include "tests/support/served_files.h"

namespace {

// Builds a laboratory dialog and its controls in code, then drives it through purchases and checks
// the list, the selection and the profile. A test sets the player's money and, where it needs its
// own element file, serves that before MakeLab, which reads it. Show then fills the list, Step
// runs a frame that brings the selection, texts and buttons up to date, and Buy changes the
// profile and the offered cells. The control pointers stay null until MakeLab has run, so Step and
// Offered must come after it.
class Laboratory : public dialogtest::PlayPageWithPlayerTest {
 protected:
  void SetUp() override {
    PlayPageWithPlayerTest::SetUp();
    ASSERT_TRUE(gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml"));
  }
  // The children are in place before Init runs, and the list is initialised before the dialog that
  // holds it. The dialog starts hidden and disabled, so a test has to call Show. The checks here
  // are EXPECT because ASSERT cannot be used in a function that returns a value.
  CLaboratoryDialog* MakeLab() {
    lab = Add<CLaboratoryDialog>(Page(2), "laboratory_dialog", 0, 0, 1024, 768, GUI_TYPE_DIALOG);
    lab->SetVisible(false);
    lab->SetEnabled(false);
    CInterface* children = Children(lab, Page(2));
    list = Add<CMultiElement>(children, "shoping", 80, 560, 160, 80);
    CInterface* arrows = Children(list, Page(2));
    left = Add<CBaseGui>(arrows, "left", 0, 0, 10, 10);
    left->SetId(0);
    right = Add<CBaseGui>(arrows, "right", 150, 0, 10, 10);
    right->SetId(1);
    // These two ids must match the SetId calls above, which tie the list to its arrows.
    list->SetProperty("left_button_id", "0");
    list->SetProperty("right_button_id", "1");
    list->SetProperty("test_per_first_shift", "1");
    // With one cell visible at a time, the current index also names the cell on show, so index 1
    // of two cells is already the end of the list.
    list->SetProperty("max_visible", "1");
    EXPECT_TRUE(list->Init());
    buy = Add<CBaseGui>(children, "button_buy");
    money = Add<CText>(children, "money_text");
    need = Add<CText>(children, "money_need_text");
    EXPECT_TRUE(lab->Init());
    return lab;
  }
  void Step() {
    // The 50 of the frame and the 0.05 passed to Update are the same time step, in milliseconds
    // and in seconds; change them together.
    Frame(50, [&] { lab->Update(0.05f); });
  }
  // Names come in cell order, so comparisons with this result check the order as well as the
  // contents.
  std::vector<std::string> Offered() const {
    std::vector<std::string> names;
    for (const TInventoryCell& cell : list->Cells()) names.push_back(cell.name);
    return names;
  }
  // Reads the items of game 0 only; an item that is absent counts as 0.
  int Held(const std::string& name) {
    const TInventoryItem* item = FindInventoryItem(profile->progress.GetGameProgress(0).items, name);
    return item ? item->count : 0;
  }
  CLaboratoryDialog* lab = nullptr;
  CMultiElement* list = nullptr;
  CBaseGui* left = nullptr;
  CBaseGui* right = nullptr;
  CBaseGui* buy = nullptr;
  CText* money = nullptr;
  CText* need = nullptr;
};

TEST_F(Laboratory, ABoughtElementLeavesTheListOpensItsFollowerAndStaysInTheScene) {
  // 12 pays for the flask at 10 and leaves 2, too little for the burner at 15.
  profile->progress.money = 12;
  MakeLab();
  ASSERT_EQ(lab->Desc().Objects_Descs.size(), 3u);
  TLabDesc* flask = lab->FindLabDesc("flask");
  ASSERT_NE(flask, nullptr);
  EXPECT_NE(flask->iconSprite, nullptr) << "names are looked up in the file's resources";
  EXPECT_EQ(lab->ConstParticles(*lab->FindLabDesc("elixir")).size(), 1u);
  lab->Show();
  EXPECT_EQ(Offered(), (std::vector<std::string>{"flask", "elixir"})) << "the burner waits for the flask";
  Step();
  EXPECT_EQ(money->GetTextW(), L"12");
  EXPECT_EQ(need->GetTextW(), L"10");
  EXPECT_TRUE(need->UsesMainFont());
  ASSERT_EQ(lab->GetSelected(), flask);
  EXPECT_TRUE(buy->IsEnabled());

  lab->Buy();
  EXPECT_EQ(profile->progress.money, 2) << "the money goes down by the price";
  EXPECT_EQ(profile->progress.purchases["flask"], 1);
  EXPECT_EQ(Offered(), (std::vector<std::string>{"burner", "elixir"}));
  EXPECT_TRUE(CLaboratoryDialog::IsBought(*flask));
  EXPECT_TRUE(CLaboratoryDialog::IsEffectRunning(*flask));
  // The cast gives null for an effect of another class, so the assertion below checks the kind of
  // effect as well as its presence.
  auto* effect = dynamic_cast<CScaleFadeEffect*>(flask->effect.Get());
  ASSERT_NE(effect, nullptr);
  EXPECT_FLOAT_EQ(effect->target.x, flask->position.x) << "a plain element grows where it stands";

  // The burner costs more than the money left.
  Step();
  EXPECT_EQ(lab->GetSelected(), nullptr);
  EXPECT_FALSE(buy->IsEnabled());
  EXPECT_EQ(need->GetTextW(), L"15");
  EXPECT_FALSE(need->UsesMainFont()) << "a price above the money is written in the second font";
  // Called directly, past the disabled button, to show that Buy itself does nothing when no
  // element is selected.
  lab->Buy();
  EXPECT_EQ(profile->progress.money, 2) << "nothing is bought without a selection";

  // Caps the loop at 600 frames of 50 ms, 30 seconds in all, so an effect that never ends fails
  // the check below instead of hanging the test. Only Render is called in these frames, not
  // Update.
  int frames = 0;
  while (CLaboratoryDialog::IsEffectRunning(*flask) && frames++ < 600) Frame(50, [&] { lab->Render(); });
  EXPECT_FALSE(CLaboratoryDialog::IsEffectRunning(*flask)) << "the effect ends";
  EXPECT_TRUE(CLaboratoryDialog::IsBought(*flask)) << "and the flask is drawn in its place for good";

  // Shown again, the list is rebuilt from the profile.
  lab->Close(1);
  lab->Show();
  EXPECT_EQ(Offered(), (std::vector<std::string>{"burner", "elixir"}));
}

TEST_F(Laboratory, AnArtefactStaysOnSaleAndEachOneGoesToTheInventory) {
  // Enough for two elixirs at 5 each, with 2 left over.
  profile->progress.money = 12;
  MakeLab();
  lab->Show();
  ASSERT_EQ(ModalDialogList.size(), 1u);
  // Switched off by hand so that finding it on again after a frame proves the list was updated
  // while the dialog was open.
  right->SetEnabled(false);
  Step();
  EXPECT_TRUE(right->IsEnabled()) << "the open laboratory's own list keeps working";
  list->SetCurrentItem(1);
  Step();
  EXPECT_FALSE(right->IsEnabled()) << "the last cell is shown";
  EXPECT_TRUE(left->IsEnabled());
  ASSERT_EQ(lab->GetSelected(), lab->FindLabDesc("elixir"));
  lab->Buy();
  EXPECT_EQ(Offered(), (std::vector<std::string>{"flask", "elixir"}));
  EXPECT_EQ(list->GetCurrentCellIndex(), 1) << "the index survives the rebuild";
  EXPECT_EQ(Held("elixir"), 1);
  Step();
  lab->Buy();
  EXPECT_EQ(profile->progress.purchases["elixir"], 2);
  EXPECT_EQ(Held("elixir"), 2);
  EXPECT_EQ(profile->progress.money, 2);
  const TLabDesc* elixir = lab->FindLabDesc("elixir");
  EXPECT_FALSE(CLaboratoryDialog::IsBought(*elixir)) << "an artefact is not drawn in the scene";
  auto* effect = dynamic_cast<CScaleFadeEffect*>(lab->FindLabDesc("elixir")->effect.Get());
  ASSERT_NE(effect, nullptr);
  // 100 past the right edge of the dialog, which is 1024 wide.
  EXPECT_FLOAT_EQ(effect->target.x, 1124.0f) << "an artefact flies off";
}

TEST_F(Laboratory, TheIndexIsLoweredToTheLastCellAndAMissingFileLeavesItEmpty) {
  const auto object = [](const std::string& name) {
    return "<object><name>" + name +
           "</name><icon_spt>spt_lab_icon_flask</icon_spt><element_spt>spt_lab_flask</element_spt>"
           "<position><x>1</x><y>2</y></position><particle>get_object</particle><money>1</money></object>";
  };
  test::FileServer::Get().Put(CLaboratoryDialog::kFile,
                              "<Lab><Resources>Data/Scripts/Game/Laboratory/lab.res</Resources><Objects_Descs>" +
                                  object("a") + object("b") + "</Objects_Descs></Lab>");
  profile->progress.money = 5;
  MakeLab();
  lab->Show();
  // Selects "b", the last of two cells; once it is bought only index 0 remains.
  list->SetCurrentItem(1);
  Step();
  lab->Buy();
  EXPECT_EQ(Offered(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(list->GetCurrentCellIndex(), 0) << "lowered to the last cell";

  test::FileServer::Get().files.erase(CLaboratoryDialog::kFile);
  // The demo folder has to go as well as the file put above, or the demo's own laboratory file
  // could still be served.
  test::FileServer::Get().ServeDemoFolder(false);
  EXPECT_FALSE(lab->LoadDesc(CLaboratoryDialog::kFile));
  lab->RebuildShopList();
  EXPECT_TRUE(Offered().empty());
  Step();
  // 4 of the money is left here, so the button is off because nothing is offered, not because of a
  // price.
  EXPECT_FALSE(buy->IsEnabled());
  EXPECT_FALSE(lab->LoadDesc("../outside.xml")) << "a path out of the data folder is refused";
}

TEST_F(Laboratory, APriceThatIsNoWholeCountIsNotOfferedWithALineNamingTheFileAndTheElement) {
  // Started before MakeLab, since the refusals are logged while the file is read.
  StartLog();
  const auto object = [](const std::string& name, const std::string& money) {
    return "<object><name>" + name +
           "</name><icon_spt>spt_lab_icon_flask</icon_spt><element_spt>spt_lab_flask</element_spt>"
           "<position><x>1</x><y>2</y></position><particle>get_object</particle><money>" +
           money + "</money></object>";
  };
  // Seven of the eight prices are refused: two below zero, one just past the upper limit, a word,
  // an empty text, digits followed by letters, and "1e9", which is refused although its value is
  // whole and in range. Only 2147483647, the limit itself, is kept.
  test::FileServer::Get().Put(
      CLaboratoryDialog::kFile,
      "<Lab><Resources>Data/Scripts/Game/Laboratory/lab.res</Resources><Objects_Descs>" +
          object("pays", "-3") + object("lowest", "-2147483648") + object("beyond", "2147483648") +
          object("words", "many") + object("none", "") + object("cheap", "5gold") + object("one", "1e9") +
          object("dear", "2147483647") + "</Objects_Descs></Lab>");
  profile->progress.money = 5;
  MakeLab();
  EXPECT_EQ(LogLines("it is not offered"), 7u) << Log();
  EXPECT_EQ(
      LogLines(std::string("Laboratory: ") + CLaboratoryDialog::kFile +
               ": the price of \"cheap\" is not a whole number from 0 to 2147483647; it is not offered"),
      1u)
      << Log();
  lab->Show();
  EXPECT_EQ(Offered(), std::vector<std::string>{"dear"});
  Step();
  // Being offered does not depend on the money: "dear" is listed, but 5 cannot pay for it.
  EXPECT_FALSE(buy->IsEnabled());
  lab->Buy();
  EXPECT_EQ(profile->progress.money, 5) << "the player's money unchanged";
  // Checks for an empty record, so even an entry with a count of 0 would fail.
  EXPECT_TRUE(profile->progress.purchases.empty());
}

}  // namespace
