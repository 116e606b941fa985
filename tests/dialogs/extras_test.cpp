// The extras manager's group documents (read, printed, kept in the profile,
// unlocked) and the bonus menu on the demo's menu page: paging through the
// unlocked pictures, the replay request, and the pictures saved into the
// user's pictures folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialogs_provider.h"
#include "dialogs/dialogs_shell.h"
#include "dialogs/extra_dialog.h"
#include "dialogs/extras_manager.h"
#include "gui/gui_interface.h"
#include "services/play_hooks.h"
#include "tests/profiles/menu_page_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGoldenGroup =
    "<?xml version=\"1.0\" ?>\n"
    "<Group type=\"ET_MUSIC\" enabled=\"1\" disabled_image_spt_name=\"spt_off\" enabled_image_spt_name=\"spt_on\">\n"
    "    <element id=\"0\" enabled=\"1\" spt_name=\"\" save_filename=\"a.ogg\" music_name=\"tune\" pos_x=\"4\" "
    "title='T &amp; &quot;x&quot;' />\n"
    "    <element id=\"1\" enabled=\"0\" spt_name=\"spt_b\" save_filename=\"b.ogg\" />\n"
    "</Group>\n";

TEST(ExtrasGroups, AGroupPrintsByteExactAndReadsBack) {
  CExtrasManager manager;
  TExtraGroup group;
  // Written in another attribute order, with a name the writer drops and a
  // number with blanks: the printed text is the golden one.
  const std::string given =
      "<Group enabled=\"7\" type=\"ET_MUSIC\" disabled_image_spt_name=\"spt_off\" enabled_image_spt_name=\"spt_on\">"
      "<element title=\"T &amp; &quot;x&quot;\" pos_x=\"4\" music_name=\"tune\" id=\" 0\" enabled=\"1\" "
      "save_filename=\"a.ogg\"/><other id=\"9\"/>"
      "<element id=\"1\" spt_name=\"spt_b\" save_filename=\"b.ogg\"/></Group>";
  ASSERT_TRUE(manager.ReadGroupText(given, &group));
  EXPECT_EQ(group.type, ET_MUSIC);
  EXPECT_EQ(group.enabled, 1);
  ASSERT_EQ(group.items.size(), 2u);
  EXPECT_EQ(group.items[0].attributes.at("title"), "T & \"x\"");
  EXPECT_EQ(group.items[1].id, 1);
  EXPECT_EQ(manager.PrintGroup(group), kGoldenGroup);
  TExtraGroup again;
  ASSERT_TRUE(manager.ReadGroupText(kGoldenGroup, &again));
  EXPECT_EQ(again, group);
  // A control character is printed as a reference and reads back.
  group.items[1].attributes["note"] = "a\x02\rb";
  ASSERT_TRUE(manager.ReadGroupText(manager.PrintGroup(group), &again));
  EXPECT_EQ(again, group);
  EXPECT_EQ(group.GetEnabledCount(), 1);
  EXPECT_EQ(group.GetFirstEnabled(), 0);
  EXPECT_EQ(group.GetItem(2), nullptr);
}

TEST(ExtrasGroups, WhatIsNoGroupIsRefused) {
  CExtrasManager manager;
  EXPECT_EQ(manager.GetTypeByName("ET_MUSIC"), 3);
  EXPECT_EQ(manager.GetTypeByName("et_music"), -1);
  EXPECT_STREQ(manager.GetTypeName(5), "ET_PUZZLES");
  EXPECT_EQ(manager.GetTypeName(6), nullptr);
  const struct {
    const char* why;
    std::string text;
  } refused[] = {
      {"lower-case type", "<Group type=\"et_music\" enabled=\"1\"/>"},
      {"no type", "<Group enabled=\"1\"/>"},
      {"no Group", "<Groups type=\"ET_MUSIC\"/>"},
      {"broken XML", "<Group type=\"ET_MUSIC\"><element></Group>"},
      {"not UTF-8", "<Group type=\"ET_MUSIC\"><element title=\"caf\xE9\"/></Group>"},
      {"an entity the printer would pass as one", "<Group type=\"ET_MUSIC\" enabled_image_spt_name=\"&amp;#x41;\"/>"},
      {"a reference to no character", "<Group type=\"ET_MUSIC\"><element title=\"&#xD800;\"/></Group>"},
  };
  for (const auto& c : refused) {
    TExtraGroup group;
    group.type = 42;
    EXPECT_FALSE(manager.ReadGroupText(c.text, &group)) << c.why;
    EXPECT_EQ(group.type, 42) << c.why << ": the group is left as it was";
  }
  // Attribute names that are no plain names are dropped, the item stays.
  TExtraGroup group;
  ASSERT_TRUE(manager.ReadGroupText("<Group type=\"ET_WALLPAPERS\"><element id=\"0\" a:b=\"1\" \xC3\xA9t\xC3\xA9=\"2\" "
                                    "ok=\"3\"/></Group>",
                                    &group));
  ASSERT_EQ(group.items.size(), 1u);
  EXPECT_EQ(group.items[0].attributes, (std::map<std::string, std::string>{{"ok", "3"}}));
}

// The manager on the demo's files and on files of the test's own.
class ExtrasManagerTest : public menutest::MenuPageTest {
 protected:
  void SetUp() override {
    MenuPageTest::SetUp();
    ExtrasManager().Reset();
  }
  void TearDown() override {
    ExtrasManager().Reset();
    MenuPageTest::TearDown();
  }
  static std::string Group(const char* type, int items, int unlocked) {
    std::string text = std::string("<Group type=\"") + type + "\" enabled=\"1\">";
    for (int i = 0; i < items; ++i)
      text += "<element id=\"" + std::to_string(i) + "\" enabled=\"" + ((unlocked >> i) & 1 ? "1" : "0") +
              "\" spt_name=\"spt_extra_wall_" + std::to_string(i + 1) + "\" save_filename=\"w" + std::to_string(i) +
              ".png\"/>";
    return text + "</Group>";
  }
};

TEST_F(ExtrasManagerTest, OneUnreadableGroupFileLeavesTheManagerUnloaded) {
  test::FileServer& files = test::FileServer::Get();
  files.Put("x/main.xml",
            "<ExtraGroups><Group path=\"x/a.xml\"/><Group/><Group path=\"x/missing.xml\"/>"
            "<Group path=\"x/b.xml\"/></ExtraGroups>");
  files.Put("x/a.xml", Group("ET_WALLPAPERS", 1, 1));
  files.Put("x/b.xml", Group("ET_CONCEPT_ART", 1, 1));
  CExtrasManager& manager = ExtrasManager();
  EXPECT_FALSE(manager.LoadMain("x/main.xml"));
  EXPECT_EQ(manager.Defaults().size(), 1u) << "the groups read before the failure stay";
  // A path out of the data folder stops the load the same way.
  files.Put("x/out.xml", "<ExtraGroups><Group path=\"../x/a.xml\"/></ExtraGroups>");
  EXPECT_FALSE(manager.LoadMain("x/out.xml"));
  // A later group of a kind replaces an earlier one; a file holding no
  // group is skipped.
  files.Put("x/two.xml",
            "<ExtraGroups><Group path=\"x/a.xml\"/><Group path=\"x/bad.xml\"/><Group path=\"x/c.xml\"/></ExtraGroups>");
  files.Put("x/bad.xml", "<Group type=\"ET_NONE\"/>");
  files.Put("x/c.xml", Group("ET_WALLPAPERS", 3, 1));
  EXPECT_TRUE(manager.LoadMain("x/two.xml"));
  ASSERT_EQ(manager.Defaults().size(), 1u);
  EXPECT_EQ(manager.Defaults().at(ET_WALLPAPERS).items.size(), 3u);

  // Not loaded: a profile is neither filled nor read.
  CProfile profile;
  manager.LoadFromProfile(&profile);
  manager.ResetProfile(&profile);
  EXPECT_TRUE(profile.progress.extrasGroupDocuments.empty());
  EXPECT_EQ(manager.FindGroup(ET_WALLPAPERS), nullptr);
}

TEST_F(ExtrasManagerTest, TheProfileKeepsTheGroupsAndAnUnlockRewritesThem) {
  StartMenu();  // the first start makes "Player", now the current profile
  CProfile* player = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(player, nullptr);
  CExtrasManager& manager = ExtrasManager();
  manager.Init();
  ASSERT_TRUE(manager.IsLoaded()) << Log();
  EXPECT_EQ(manager.Defaults().size(), 5u);

  // A new profile gets the defaults written into it on its first load.
  player->progress.extrasGroupDocuments.clear();
  manager.LoadFromProfile(player);
  ASSERT_EQ(player->progress.extrasGroupDocuments.size(), 5u);
  EXPECT_EQ(manager.Current(), manager.Defaults());
  EXPECT_EQ(player->progress.extrasGroupDocuments[0], manager.PrintGroup(manager.Defaults().at(ET_WALLPAPERS)))
      << "the documents go by ascending type";

  const std::vector<std::string> before = player->progress.extrasGroupDocuments;
  manager.UnlockItem(ET_WALLPAPERS, 3);   // outside the three wallpapers
  manager.UnlockItem(ET_MUSIC + 10, 0);   // no such group
  EXPECT_EQ(player->progress.extrasGroupDocuments, before);
  manager.UnlockItem(ET_WALLPAPERS, 2);
  EXPECT_EQ(manager.FindGroup(ET_WALLPAPERS)->items[2].enabled, 1);
  EXPECT_NE(player->progress.extrasGroupDocuments[0], before[0]);
  EXPECT_EQ(player->progress.extrasGroupDocuments[0], manager.PrintGroup(*manager.FindGroup(ET_WALLPAPERS)));
  EXPECT_EQ(manager.Defaults().at(ET_WALLPAPERS).items[2].enabled, 0) << "the defaults stay";

  // Reading the profile again: texts that do not read are ignored.
  player->progress.extrasGroupDocuments.push_back("<Group type=\"ET_BROKEN\"/>");
  player->progress.extrasGroupDocuments.push_back("no XML at all");
  manager.LoadFromProfile(player);
  EXPECT_EQ(manager.Current().size(), 5u);
  EXPECT_EQ(manager.FindGroup(ET_WALLPAPERS)->items[2].enabled, 1);
  manager.ResetProfile(player);
  EXPECT_EQ(player->progress.extrasGroupDocuments.size(), 5u);
  EXPECT_EQ(player->progress.extrasGroupDocuments[0], before[0]);

  // Through the provider, as play and the profile code reach it.
  DialogsProvider().UnlockExtrasItem(ET_CONCEPT_ART, 1);
  EXPECT_EQ(manager.FindGroup(ET_CONCEPT_ART)->items[1].enabled, 1);
}

// The scenes as the dialog asks them: the scene type and free play counted.
class FakeScenes final : public IDialogsShell {
 public:
  int GetCurrentSceneType() override { return sceneType; }
  void PlayWithoutSaving() override { ++freePlays; }
  int sceneType = 1;
  int freePlays = 0;
};

class BonusMenu : public ExtrasManagerTest {
 protected:
  void SetUp() override {
    ExtrasManagerTest::SetUp();
    RegisterDialogClasses();
    SetDialogsShell(&scenes);
    for (const char* name : kUserFolderVariables) {
      const char* value = std::getenv(name);
      savedEnv_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    home_ = root + "home";
    fs::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    SetDialogsShell(nullptr);
    auto restore = [](const char* name, const std::optional<std::string>& value) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    };
    for (const auto& [name, value] : savedEnv_) restore(name, value);
    ExtrasManagerTest::TearDown();
  }
  // The menu with the demo's extras, the player's wallpapers replaced by a
  // group of the test's own.
  void Open(const std::string& wallpapers = {}) {
    StartMenu();
    CProfile* player = GetProfileManager().GetCurrentProfile();
    ASSERT_NE(player, nullptr);
    ExtrasManager().Init();
    ExtrasManager().LoadFromProfile(player);
    if (!wallpapers.empty()) {
      player->progress.extrasGroupDocuments[0] = wallpapers;
      ExtrasManager().LoadFromProfile(player);
    }
    dialog = Find<CExtraDialog>("extra_dialog");
    ASSERT_NE(dialog, nullptr) << Log();
    dialog->Show();
    Step();
    count = Child<CText>(dialog, "text_count");
    ASSERT_NE(count, nullptr);
  }
  std::wstring Count() const { return count->IsVisible() ? count->GetTextW() : L"(hidden)"; }
  bool Usable(const char* name) {
    CBaseGui* child = dialog->FindChild(name);
    return child && child->IsVisible() && child->IsEnabled();
  }
  CExtraDialog* dialog = nullptr;
  CText* count = nullptr;
  FakeScenes scenes;
  std::string home_;

 private:
  // The variables the user folders are read from, set aside for the test.
  static constexpr const char* kUserFolderVariables[] = {"HOME", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR",
                                                         "XDG_CONFIG_HOME"};
  std::vector<std::pair<const char*, std::optional<std::string>>> savedEnv_;
};

TEST_F(BonusMenu, TheArrowsSkipLockedWallpapers) {
  struct Move {
    const char* arrow;
    const wchar_t* count;
    const char* sprite;
    bool left, right;  // the arrows usable after the move
  };
  // Items 0 and 2 unlocked, 1 locked: the arrows go from one unlocked to the
  // other and stop at either end, where the arrow with nothing more on its
  // side is off.
  const Move moves[] = {
      {"btn_right", L"3 / 3", "spt_extra_wall_3", true, false},
      {"btn_right", L"3 / 3", "spt_extra_wall_3", true, false},
      {"btn_left", L"1 / 3", "spt_extra_wall_1", false, true},
      {"btn_left", L"1 / 3", "spt_extra_wall_1", false, true},
  };
  Open(Group("ET_WALLPAPERS", 3, 0b101));
  EXPECT_EQ(dialog->GetTab(), ET_WALLPAPERS);
  EXPECT_EQ(Count(), L"1 / 3");
  ASSERT_NE(dialog->GetShownPicture(), nullptr) << "the first wallpaper's sprite of the dialog's resources";
  EXPECT_TRUE(!Usable("btn_left") && Usable("btn_right"));
  CEngResourceManager* resources = dialog->GetChildInterface()->GetResourceManager();
  for (const Move& move : moves) {
    SCOPED_TRACE(std::string(move.arrow) + " to " + move.sprite);
    Click(dialog->FindChild(move.arrow));
    EXPECT_EQ(Count(), move.count);
    EXPECT_EQ(dialog->GetShownPicture(), resources->GetSprite(move.sprite));
    EXPECT_TRUE(Usable("btn_set"));
    EXPECT_EQ(Usable("btn_left"), move.left);
    EXPECT_EQ(Usable("btn_right"), move.right);
  }
  EXPECT_EQ(dialog->GetCurrentItem(), 0);

  // A single unlocked item, wherever it stands: shown, both arrows off.
  const struct {
    int unlocked;
    const wchar_t* count;
  } singles[] = {{0b001, L"1 / 3"}, {0b010, L"2 / 3"}, {0b100, L"3 / 3"}};
  CProfile* player = GetProfileManager().GetCurrentProfile();
  for (const auto& single : singles) {
    SCOPED_TRACE(single.unlocked);
    player->progress.extrasGroupDocuments[0] = Group("ET_WALLPAPERS", 3, single.unlocked);
    ExtrasManager().LoadFromProfile(player);
    Click(dialog->FindChild("btn_concept_art"));
    Click(dialog->FindChild("btn_wallpapers"));
    EXPECT_EQ(Count(), single.count);
    EXPECT_TRUE(Usable("btn_set"));
    EXPECT_FALSE(dialog->FindChild("btn_left")->IsEnabled());
    EXPECT_FALSE(dialog->FindChild("btn_right")->IsEnabled());
  }
}

TEST_F(BonusMenu, EachTabShowsItsGroupAndItsOwnButton) {
  Open();  // the demo's: wallpaper 1 of 3, concept 1 of 2, two tracks
  EXPECT_EQ(Count(), L"1 / 3");
  EXPECT_FALSE(dialog->FindChild("btn_left")->IsEnabled()) << "a single unlocked wallpaper: no arrows";
  EXPECT_FALSE(dialog->FindChild("btn_right")->IsEnabled());
  EXPECT_TRUE(Usable("btn_set"));
  EXPECT_FALSE(dialog->FindChild("btn_play")->IsVisible());

  Click(dialog->FindChild("btn_concept_art"));
  EXPECT_EQ(dialog->GetTab(), ET_CONCEPT_ART);
  EXPECT_EQ(Count(), L"1 / 2");
  EXPECT_TRUE(Usable("btn_save"));
  EXPECT_FALSE(dialog->FindChild("btn_set")->IsVisible());

  Click(dialog->FindChild("btn_music"));
  EXPECT_EQ(Count(), L"(hidden)");
  EXPECT_FALSE(dialog->FindChild("btn_left")->IsVisible());
  ASSERT_EQ(dialog->MusicPanels().size(), 2u);
  CBaseGui* second = dialog->FindMusicPanel(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetName(), "music_element_panel_1");
  EXPECT_FLOAT_EQ(second->x, 272.0f);
  EXPECT_FLOAT_EQ(second->y, 300.0f);
  EXPECT_EQ(Child<CText>(second, "Title")->GetTextW(), L"Evening tune");
  EXPECT_EQ(second->FindChild("ButtonPlay")->GetProperty(CExtraDialog::kItemProperty), "1");
  EXPECT_TRUE(second->FindChild("ButtonPlay")->IsVisible());
  EXPECT_FALSE(second->FindChild("ButtonStop")->IsVisible());

  Click(dialog->FindChild("btn_puzzles"));
  EXPECT_TRUE(dialog->MusicPanels().empty()) << "the panels live only while the music tab shows";
  EXPECT_TRUE(Usable("btn_play"));
  dialog->Close(1);
  Step();
  EXPECT_EQ(dialog->GetTab(), 0);
  EXPECT_FALSE(IsOpen("extra_dialog"));
}

TEST_F(BonusMenu, PlayFillsTheReplayRequestOnlyFromTheMenu) {
  Open();
  ReplayParentGame = 7;
  Click(dialog->FindChild("btn_free_search"));
  scenes.sceneType = 4;
  Click(dialog->FindChild("btn_play"));
  EXPECT_EQ(scenes.freePlays, 0) << "not outside the main menu";
  EXPECT_EQ(ExtrasReplayMode, 0);
  scenes.sceneType = 1;
  Click(dialog->FindChild("btn_play"));
  EXPECT_EQ(scenes.freePlays, 1);
  EXPECT_EQ(ExtrasReplayMode, 1);
  EXPECT_EQ(ReplayLocation, "Demo");
  EXPECT_EQ(ReplayGame, 0);
  EXPECT_EQ(ReplayParentGame, 7) << "an item without a parent game keeps the last one";
  Click(dialog->FindChild("btn_puzzles"));
  Click(dialog->FindChild("btn_play"));
  EXPECT_EQ(ExtrasReplayMode, 2);
  EXPECT_EQ(ReplaySubLocation, 0);
  EXPECT_EQ(ReplayGame, 2);
  EXPECT_EQ(ReplayParentGame, 0);
  // The play button acts on its own tabs only.
  Click(dialog->FindChild("btn_wallpapers"));
  dialog->Launch();
  EXPECT_EQ(scenes.freePlays, 2);
}

TEST_F(BonusMenu, PicturesGoIntoTheGamesFolderOfTheUsersPicturesAndNowhereElse) {
  // The wallpapers' file names: a plain one, then three that would leave
  // the folder.
  std::string group = "<Group type=\"ET_WALLPAPERS\" enabled=\"1\">";
  const char* names[] = {"mine.png", "../x.png", "/etc/x", "a/b"};
  for (int i = 0; i < 4; ++i)
    group += "<element id=\"" + std::to_string(i) + "\" enabled=\"1\" spt_name=\"spt_extra_wall_1\" save_filename=\"" +
             names[i] + "\"/>";
  Open(group + "</Group>");
  // No user-dirs entry: the home folder stands for the pictures folder.
  const fs::path folder = fs::path(home_) / "demo";
  ASSERT_TRUE(Usable("btn_set"));
  Click(dialog->FindChild("btn_set"));
  Step();
  auto* confirm = Child<CXDialog>(dialog, "set_wallpaper_confirm_dialog");
  ASSERT_NE(confirm, nullptr);
  ASSERT_TRUE(confirm->IsVisible() && confirm->IsEnabled()) << "the question comes first";
  EXPECT_FALSE(fs::exists(folder / "mine.png"));
  confirm->Close(1);
  Step();
  const std::string expected = test::ReadWholeFile(std::string(ENG_DEMO_DIR) + "/Data/Gui/Extra/wall_1.png");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(test::ReadWholeFile((folder / "mine.png").string()), expected);

  // A second save overwrites the file.
  test::WriteWholeFile((folder / "mine.png").string(), "old");
  EXPECT_TRUE(dialog->SaveAndSetWallpaper());
  EXPECT_EQ(test::ReadWholeFile((folder / "mine.png").string()), expected);

  for (int i = 1; i < 4; ++i) {
    Click(dialog->FindChild("btn_right"));
    EXPECT_FALSE(dialog->SaveAndSetWallpaper()) << names[i];
    EXPECT_NE(Log().find(std::string("\"") + names[i] + "\" is refused"), std::string::npos) << names[i];
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
  EXPECT_FALSE(fs::exists(fs::path(home_) / "x.png"));
  EXPECT_FALSE(dialog->SaveConceptArt()) << "the concept picture saver saves only the concept tab's item";
}

TEST_F(BonusMenu, ThePicturesFolderOfTheDesktopsUserDirsAndNoLinkIsWrittenThrough) {
  Open();
  // The documents folder of user-dirs.dirs stands in while it names no
  // pictures folder; tracks go there in any case.
  fs::create_directories(fs::path(home_) / ".config");
  test::WriteWholeFile(home_ + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
  fs::create_directories(fs::path(home_) / "Docs");
  EXPECT_EQ(CExtraDialog::SaveFolder(CExtraDialog::kSavePicture), home_ + "/Docs/demo");
  test::WriteWholeFile(home_ + "/.config/user-dirs.dirs",
                       "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                       "XDG_PICTURES_DIR=\"$HOME/Pics\"\n");
  fs::create_directories(fs::path(home_) / "Pics");
  EXPECT_EQ(CExtraDialog::SaveFolder(CExtraDialog::kSavePicture), home_ + "/Pics/demo");
  EXPECT_EQ(CExtraDialog::SaveFolder(CExtraDialog::kSaveTrack), home_ + "/Docs/demo");
  EXPECT_TRUE(dialog->SaveAndSetWallpaper());
  EXPECT_TRUE(fs::exists(fs::path(home_) / "Pics/demo/wallpaper_1.png"));
  // The game's folder a link: refused.
  fs::remove_all(fs::path(home_) / "Pics/demo");
  fs::create_directories(fs::path(home_) / "elsewhere");
  fs::create_directory_symlink(fs::path(home_) / "elsewhere", fs::path(home_) / "Pics/demo");
  EXPECT_FALSE(dialog->SaveAndSetWallpaper());
  EXPECT_TRUE(fs::is_empty(fs::path(home_) / "elsewhere"));
  // The file a link: refused, the link's target untouched.
  fs::remove(fs::path(home_) / "Pics/demo");
  fs::create_directories(fs::path(home_) / "Pics/demo");
  test::WriteWholeFile(home_ + "/elsewhere/target", "keep");
  fs::create_symlink(fs::path(home_) / "elsewhere/target", fs::path(home_) / "Pics/demo/wallpaper_1.png");
  EXPECT_FALSE(dialog->SaveAndSetWallpaper());
  EXPECT_EQ(test::ReadWholeFile(home_ + "/elsewhere/target"), "keep");
}

}  // namespace
