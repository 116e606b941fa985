// The profile dialogs' tests: the demo's main-menu page loaded by the GUI's
// own loader with the dialogs made by their classes, the real profile
// manager on a per-user folder of the test's own, and the screen sizes the
// settings dialog asks for.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/check_box.h"
#include "gui/edit_field.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "gui/page_loader.h"
#include "gui/status_check.h"
#include "gui/text.h"
#include "profiles/dialog_seams.h"
#include "profiles/profile.h"
#include "profiles/profile_dialogs.h"
#include "profiles/records_dialog.h"
#include "profiles/setting_dialog.h"
#include "schema/game_params.h"
#include "services/translate_table.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace menutest {

// The screen sizes and the menu calls as the shell would answer them.
class FakeHooks final : public IProfileDialogHooks {
 public:
  bool IsMainMenuCurrent() override { return menu; }
  void BeginShowHelp() override { ++helps; }
  void ShowDifficultyOffer() override { ++offers; }
  bool HasGameController() override { return controller; }
  void ShowGlobalHelpDialog() override { ++globalHelps; }
  bool GetStartupScreenSize(int* w, int* h) override {
    *w = startW;
    *h = startH;
    return startW > 0;
  }
  bool GetScreenSize(int* w, int* h) override {
    *w = nowW;
    *h = nowH;
    return nowW > 0;
  }
  bool menu = true, controller = false;
  int helps = 0, offers = 0, globalHelps = 0;
  int startW = 1920, startH = 1080, nowW = 1920, nowH = 1080;
};

class MenuPageTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    root = dataHome_.emplace("menu_dialogs_" + test::CurrentTestFileStem()).Root();
    savedParams_ = GetGameParams();
    GetGameParams().publisher = "";
    GetGameParams().company = "";
    GetGameParams().game_tech_name = "demo";
    GetGameParams().default_player_name = "Player";
    GetGameParams().max_list_profiles = 0;
    GetGameParams().authorize_menu_behavior = false;
    profiles = root + "demo/Profiles/";
    test::FileServer::Get().Reset();
    test::FileServer::Get().ServeDemoFolder(true);
    test::FileServer::Install(eng);
    test::FileServer::InstallVfs();
    // A log of the suite's own: the GUI suites' shared log folder is emptied
    // by whichever suite starts a test, and suites run side by side.
    logPath_ = root + "engine.log";
    eng->System_SetStateString(STRING_LOG_FILE, logPath_.c_str());
    resources = std::make_unique<CEngResourceManager>("Data/main.res");
    gResources = resources.get();
    RegisterProfileDialogClasses();
    SetProfileDialogHooks(&hooks);
  }
  void TearDown() override {
    SetProfileDialogHooks(nullptr);
    // The pages go before the resources they draw with, and those before
    // the engine.
    ResetGui();
    gResources = nullptr;
    resources.reset();
    test::FileServer::UninstallVfs();
    test::FileServer::Uninstall(eng);
    test::FileServer::Get().Reset();
    GuiTest::TearDown();
    GetProfileManager().Clear();
    gTranslateTable.LoadFile(nullptr);
    GetGameParams() = savedParams_;
    dataHome_.reset();
  }

  // The manager started on the folder (the first start makes "Player"),
  // then the demo's menu page loaded and made current.
  // A start on the fixture's folder; with `named`, the player the first
  // start made is kept under its name, as once the name question is
  // answered with it (else it waits for the name, written nowhere).
  void StartMenu(bool named = true) {
    GetProfileManager().Init();
    if (named) GetProfileManager().KeepStandIn(GetProfileManager().CurrentName());
    LoadMenuPage();
  }
  void LoadMenuPage() {
    ASSERT_TRUE(LoadGuiPage(1, "Data/Gui/Authorize/AuthorizeInterface.xml")) << Log();
    GetGuiManager().SwitchPage(1);
  }

  template <class T = CBaseGui>
  static T* Find(const char* name) {
    return dynamic_cast<T*>(GetGuiManager().FindControl(1, name));
  }
  template <class T = CBaseGui>
  static T* Child(CBaseGui* parent, const char* name) {
    return parent ? dynamic_cast<T*>(parent->FindChild(name)) : nullptr;
  }
  static bool IsOpen(const char* name) {
    const CBaseGui* c = GetGuiManager().FindControl(1, name);
    return c && c->IsVisible() && c->IsEnabled();
  }
  // One frame of the GUI (the dialogs' updates; pending unsubscriptions
  // applied) lasting 50 ms.
  void Step() {
    Frame(50, [] { GetGuiManager().Update(0.05f); });
    gEventDispatcher.ApplyPendingRemovals();
  }
  // The field gets the characters and keys as the GUI hands them over.
  static void Type(CEditField* field, const std::wstring& text) {
    for (wchar_t c : text) field->OnChar(static_cast<int>(c));
  }
  static void Click(CBaseGui* control) {
    ASSERT_NE(control, nullptr);
    gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, control});
  }
  static std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    for (const auto& [name, profile] : GetProfileManager().Profiles()) names.push_back(name);
    return names;
  }
  std::string Log() const { return test::ReadWholeFile(logPath_); }
  std::string PrfPath(const std::string& name) const { return profiles + name + "/" + name + ".prf"; }

  std::string root, profiles;
  FakeHooks hooks;
  std::unique_ptr<CEngResourceManager> resources;

 private:
  std::optional<test::ScopedDataHome> dataHome_;
  std::string logPath_;
  TGameParams savedParams_;
};

}  // namespace menutest
