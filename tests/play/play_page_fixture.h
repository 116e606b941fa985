// The pieces the controller's tests build their play page from: controls
// and pages written as page-file text, served beside the demo tree, and the
// steps that load the page and make the tester's profile.
#pragma once

#include <memory>
#include <string>

#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "play/level_list.h"
#include "profiles/profile.h"
#include "tests/support/anim_engine_fixture.h"

namespace playtest {

// A control of the page file; a dialog starts hidden and disabled.
inline std::string Ctrl(const std::string& name, const char* type, const std::string& extPath = "", int x = 0) {
  std::string xml = "<ctrl><name>" + name + "</name><type>" + type + "</type><pos x=\"" + std::to_string(x) +
                    "\" y=\"0\"/><width>40</width><height>20</height>";
  if (std::string(type) == "Dialog") xml += "<visible>0</visible><enable>0</enable><ok_id>1</ok_id>";
  if (!extPath.empty()) xml += "<ext_path>" + extPath + "</ext_path>";
  return xml + "</ctrl>";
}

inline std::string Page(const std::string& name, const std::string& ctrls) {
  return "<?xml version=\"1.0\" ?><gui name=\"" + name +
         "\"><Resources>T/empty.res</Resources><pos x=\"0\" y=\"0\"/><ctrls>" + ctrls + "</ctrls></gui>";
}

// Serves the demo tree through the file system and reads its level list.
inline bool ServeDemoLevels() {
  animtest::Resources().ServeDemoFolder(true);
  test::FileServer::InstallVfs();
  return gLevelList.Load("Data/Scripts/Game/Maps.xml");
}

// Loads "T/main.xml" (put by the test) as GUI page 2, the current page.
inline bool LoadTestPlayPage() {
  GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
  GetGuiManager().SwitchPage(2);
  return LoadGuiPage(2, "T/main.xml");
}

// The current profile "Tester"; null when it cannot be made.
inline CProfile* MakeTester() {
  CProfileManager& manager = GetProfileManager();
  if (!manager.CreateProfile(L"Tester", "rank")) return nullptr;
  manager.SelectProfile(L"Tester");
  return manager.GetCurrentProfile();
}

}  // namespace playtest
