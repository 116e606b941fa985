// The play page as the dialog tests build on it: page 2 current and empty
// but for what the test adds, the dialogs' classes installed, and the demo
// folder served from memory to the engine and the virtual file system.
#pragma once

#include <gtest/gtest.h>

#include "dialogs/achievement_table.h"
#include "dialogs/dialogs_provider.h"
#include "profiles/profile.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/served_files.h"

namespace dialogtest {

class PlayPageTest : public guitest::GuiTest {
 protected:
  // Without the demo, only the files the test puts are served.
  explicit PlayPageTest(bool serveDemo = true) : serveDemo_(serveDemo) {}
  void SetUp() override {
    GuiTest::SetUp();
    GetGuiManager().SwitchPage(2);
    InstallDialogs();
    test::FileServer::Get().Reset();
    test::FileServer::Get().ServeDemoFolder(serveDemo_);
    test::FileServer::Install(eng);
    test::FileServer::InstallVfs();
  }
  void TearDown() override {
    test::FileServer::UninstallVfs();
    test::FileServer::Uninstall(eng);
    test::FileServer::Get().Reset();
    GuiTest::TearDown();
  }

 private:
  bool serveDemo_;
};

// The same with the player "Ann" made and current; made after the files
// the fixture serves, before the test's own.
class PlayPageWithPlayerTest : public PlayPageTest {
 protected:
  using PlayPageTest::PlayPageTest;
  void SetUp() override {
    PlayPageTest::SetUp();
    ASSERT_TRUE(GetProfileManager().CreateProfile(L"Ann", "rank"));
    GetProfileManager().SelectProfile(L"Ann");
    profile = GetProfileManager().GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
  }
  CProfile* profile = nullptr;
};

}  // namespace dialogtest
