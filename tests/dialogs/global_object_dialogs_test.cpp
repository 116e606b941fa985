// The global objects' dialogs and the award path of the game modes: the
// award popup's effect, the collection screen's pictures, and where an award
// is announced ("achievement_new").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "dialogs/dialogs_provider.h"
#include "dialogs/dialogs_shell.h"
#include "dialogs/global_object_dialogs.h"
#include "gui/text.h"
#include "media/particle_effects.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/play_hooks.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/served_files.h"
#include "world/base_game.h"

namespace {

using guitest::GuiTest;

// Stands in for the shell: it writes down the type of each scene asked for and changes nothing, so
// a dialog may ask for a scene without one being loaded.
struct SceneRequests : IDialogsShell {
  std::vector<int> asked;
  void ChangeScene(int type, bool /*immediate*/) override { asked.push_back(type); }
};

class GlobalObjectDialogs : public GuiTest {
 protected:
  // The order matters: the file server must be installed before SwitchPage(2), since the page is
  // built from the files it serves. The profile comes last, and each test collects its parts and
  // awards in it.
  void SetUp() override {
    GuiTest::SetUp();
    // A copy of the whole parameter set. The tests write through the reference GetGameParams()
    // returns, and TearDown puts this copy back so a changed switch does not reach the next test.
    saved_ = GetGameParams();
    test::FileServer::Get().Reset();
    test::FileServer::Get().ServeDemoFolder(true);
    test::FileServer::Install(eng);
    test::FileServer::InstallVfs();
    // The served play page is made of the dialogs' classes, as in the game.
    RegisterDialogClasses();
    GetGuiManager().SwitchPage(2);
    InstallDialogs();
    SetDialogsShell(&scenes);
    ASSERT_TRUE(GetProfileManager().CreateProfile(L"Ann", "rank"));
    GetProfileManager().SelectProfile(L"Ann");
    ann = GetProfileManager().GetCurrentProfile();
    ASSERT_NE(ann, nullptr);
  }
  // The file server is taken out while the engine still stands, because Uninstall needs it; the
  // base fixture goes last.
  void TearDown() override {
    test::FileServer::UninstallVfs();
    test::FileServer::Uninstall(eng);
    test::FileServer::Get().Reset();
    GetGameParams() = saved_;
    GuiTest::TearDown();
  }
  // Adds a dialog to page 2 at (100, 100), hidden and disabled, so that a test seeing it visible
  // knows the tested code opened it.
  template <class T>
  T* AddHidden(const char* name, int w, int h) {
    T* dialog = Add<T>(Page(2), name, 100, 100, w, h, GUI_TYPE_DIALOG);
    dialog->SetVisible(false);
    dialog->SetEnabled(false);
    return dialog;
  }
  SceneRequests scenes;
  CProfile* ann = nullptr;

 private:
  TGameParams saved_;
};

TEST_F(GlobalObjectDialogs, TheCollectionShowsTheCollectedPartsAsAtItsLastShow) {
  // Three parts for three cases: the first has a sprite and a place, the second names a sprite
  // that does not exist, the third is left uncollected at first.
  test::FileServer::Get().Put("parts.xml",
                              "<Global_Object><Images>"
                              "<image><part_name>amulet_1</part_name><sprite>spt_black</sprite>"
                              "<pos><x>10</x><y>20</y></pos></image>"
                              "<image><part_name>amulet_2</part_name><sprite>no_such_sprite</sprite></image>"
                              "<image><part_name>amulet_3</part_name><sprite>spt_black</sprite></image>"
                              "</Images></Global_Object>");
  auto* screen = AddHidden<CGlobalObjectDialog>("global_object_dialog", 400, 300);
  Add<CBaseGui>(Children(screen, Page(2)), "button_Menu");
  ASSERT_TRUE(screen->Init());
  screen->LoadDesc("parts.xml");
  ASSERT_EQ(screen->Desc().Images.size(), 3u);

  // The set holds the part names that Show matches with the description's images: two of the three
  // are here, so two are shown.
  ann->progress.achievementSources["amulet"] = {"amulet_1", "amulet_2"};
  screen->Show();
  ASSERT_EQ(screen->Shown().size(), 2u);
  EXPECT_EQ(screen->Shown()[0]->part_name, "amulet_1");
  EXPECT_EQ(screen->Shown()[1]->spriteRef, nullptr) << "a picture not found is not drawn";
  // The picture's place is counted from the dialog's corner: 100 + 10 across and 100 + 20 down
  // give (110, 120).
  const engVector at = screen->PlaceOf(*screen->Shown()[0]);
  EXPECT_FLOAT_EQ(at.x, 110.0f);
  EXPECT_FLOAT_EQ(at.y, 120.0f);

  ann->progress.achievementSources["amulet"].insert("amulet_3");
  EXPECT_EQ(screen->Shown().size(), 2u) << "until it is shown again";
  screen->Show();
  EXPECT_EQ(screen->Shown().size(), 3u);

  // Both failing loads must leave the description read before in place, so the count stays at
  // three.
  screen->LoadDesc("../outside.xml");
  EXPECT_EQ(screen->Desc().Images.size(), 3u) << "a path leaving the data folder is refused";
  screen->LoadDesc("missing.xml");
  EXPECT_EQ(screen->Desc().Images.size(), 3u);
}

TEST_F(GlobalObjectDialogs, AnAwardGoesToItsDialogOrToThePopupsAsTheGameAsks) {
  // The two awards share an effect but differ in text, so the description line tells which one the
  // dialog shows.
  test::FileServer::Get().Put("ach.xml",
                              "<Achievements><Resources>none.res</Resources>"
                              "<achievement><name>medal_1</name><particle>get_object</particle>"
                              "<desc>first</desc><particle_pos><x>5</x><y>6</y></particle_pos></achievement>"
                              "<achievement><name>medal_2</name><particle>get_object</particle>"
                              "<desc>second</desc></achievement></Achievements>");
  ASSERT_TRUE(AchievementTable().Load("ach.xml"));
  ASSERT_TRUE(gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml"));
  // The served demo's play page has a dialog of number 1: this one is 2.
  auto* award = AddHidden<CGlobalObjectFindDialog>("find_global_obj_dialog2", 300, 200);
  CInterface* children = Children(award, Page(2));
  auto* desc = Add<CText>(children, "rich_text_desc");
  auto* popupModel = AddHidden<CAchievementDialog>("achiev_dialog", 300, 80);
  (void)popupModel;
  CBaseGame game;
  CurrentGame = &game;

  // With the switch off the award goes to the dialog whose number is passed, here 2, and the popup
  // list stays empty.
  GetGameParams().achievement_new = false;
  ASSERT_TRUE(game.AwardAchievement("medal_1", 2));
  EXPECT_TRUE(award->IsVisible());
  EXPECT_EQ(desc->GetTextW(), L"first");
  // The handle is kept because the dialog drops its own to -1 on the next Show, and the manager
  // must still be asked about the old effect.
  const int first = award->Emitter();
  EXPECT_NE(first, -1);
  EXPECT_FLOAT_EQ(award->EffectTimer(), 2.0f);
  // Two in a row: the second Show ends the first popup's particles before
  // the new effect starts.
  award->Show();
  EXPECT_EQ(award->Emitter(), -1);
  EXPECT_FALSE(gParticleEffectManager.HasEffect(first));
  ASSERT_TRUE(game.AwardAchievement("medal_2", 2));
  EXPECT_EQ(desc->GetTextW(), L"second");
  EXPECT_NE(award->Emitter(), -1);
  EXPECT_TRUE(AchievementPopups().Shown().empty());

  // The effect stops after two seconds and goes once its particles are gone.
  for (int i = 0; i < 200 && award->Emitter() != -1; ++i) award->Update(0.1f);
  EXPECT_EQ(award->Emitter(), -1);

  // With "achievement_new" the popups announce it instead.
  game.gameAwards.clear();
  // Both records of medal_1, the game's and the profile's, are emptied so that the same award can
  // be given a second time.
  ann->progress.achievements.clear();
  award->SetVisible(false);
  GetGameParams().achievement_new = true;
  ASSERT_TRUE(game.AwardAchievement("medal_1", 2));
  EXPECT_FALSE(award->IsVisible());
  ASSERT_EQ(AchievementPopups().Shown().size(), 1u);
}

}  // namespace
