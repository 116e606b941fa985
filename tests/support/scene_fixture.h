// The scene tests' set-up: the GUI fixture with the stand-ins the scenes ask
// of installed for every test (the stand-in profile, movies by name, the
// menu's dialog records with the rewards, and the play factories), and pages
// loaded from page files held in memory. A new scene test derives from
// SceneTest and needs no fakes of its own.
#pragma once

#include <map>
#include <string>

#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "scenes/menu_seams.h"
#include "scenes/shell_seams.h"
#include "scenes/shell_stand_ins.h"
#include "services/service_seams.h"
#include "tests/support/fake_play.h"
#include "tests/support/fake_shell_profile.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/served_files.h"

namespace scenetest {

// Movies by name: each known name has one instance that ends when the test
// says so.
class FakeMovies final : public IShellMovies {
 public:
  CMovieInstance* GetInstance(const std::string& name) override {
    if (!known.count(name)) return nullptr;
    ++refs[name];
    return reinterpret_cast<CMovieInstance*>(&cells[name]);
  }
  void Release(CMovieInstance* movie) override { --refs[NameOf(movie)]; }
  bool IsFinished(CMovieInstance* movie) override { return finished[NameOf(movie)]; }
  void SetFinished(CMovieInstance* movie) override { finished[NameOf(movie)] = true; }
  bool StartNextGroup(CMovieInstance* movie) override {
    ++nextGroups[NameOf(movie)];
    return true;
  }
  std::string NameOf(CMovieInstance* movie) {
    for (auto& [name, cell] : cells)
      if (reinterpret_cast<CMovieInstance*>(&cell) == movie) return name;
    return {};
  }

  std::map<std::string, bool> known, finished;
  std::map<std::string, int> refs, nextGroups;
  std::map<std::string, char> cells;
};

// The custom difficulty dialog's record, as a dialog of that class would
// keep it, and the achievements awarded.
class FakeMenuDialogs final : public IShellDialogs {
 public:
  void SetCustomDifficulty(CXDialog*, const TCustomDifficulty& record) override {
    given = record;
    ++sets;
  }
  bool GetCustomDifficulty(CXDialog*, TCustomDifficulty* record) override {
    *record = answer;
    return true;
  }
  void AwardAllAchievements() override { ++awarded; }
  TCustomDifficulty given, answer;
  int sets = 0;
  int awarded = 0;
};

class SceneTest : public guitest::GuiTest {
 protected:
  // The profile is installed without a player: a test that wants one sets
  // the game parameters it depends on and calls profile.Init().
  void SetUp() override {
    // Emptied before the base puts its own files.
    test::FileServer::Get().Reset();
    GuiTest::SetUp();
    SetProfileService(&profile);
    SetShellMovies(&movies);
    SetShellDialogs(&dialogs);
  }
  // The base's reset of the game context puts the neutral providers back.
  void TearDown() override {
    profile.Reset();
    test::FileServer::UninstallVfs();
    GuiTest::TearDown();
  }

  // Page `index` loaded by the GUI's own loader from the page file `xml`,
  // held in memory under `name` with the files it names put beforehand.
  bool LoadPageFromMemory(int index, const std::string& name, const std::string& xml) {
    test::FileServer::Get().Put(name, xml);
    test::FileServer::Install(eng);
    test::FileServer::InstallVfs();
    return LoadGuiPage(index, name.c_str());
  }

  FakeShellProfile profile;
  FakeMovies movies;
  FakeMenuDialogs dialogs;
  test::FakePlay play;
};

}  // namespace scenetest
