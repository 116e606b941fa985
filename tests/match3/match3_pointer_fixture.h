// The match-three play fixture with a pointer: frames that run the game's
// update, and the mouse moved, pressed and released over cells or points;
// optionally a play page holding the mode buttons and the move counter.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/keys.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "tests/match3/match3_play_fixture.h"
#include "tests/support/served_files.h"

namespace m3test {

class Match3Pointer : public Match3Play {
 protected:
  void TearDown() override {
    if (eng && pageLoaded) GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
    Match3Play::TearDown();
  }
  // Loads a play page whose controls are the named check boxes and texts.
  bool LoadPlayPage(const std::vector<std::string>& boxes, const std::vector<std::string>& texts = {}) {
    test::FileServer& files = animtest::Resources();
    files.Put("T/empty.res", "; nothing\n");
    std::string ctrls;
    int x = 0;
    auto ctrl = [&](const std::string& name, const char* type, const std::string& extra) {
      ctrls += "<ctrl><name>" + name + "</name><type>" + type + "</type><pos x=\"" + std::to_string(x) +
               "\" y=\"700\"/><width>40</width><height>20</height>" + extra + "</ctrl>";
      x += 50;
    };
    for (const std::string& name : boxes) ctrl(name, "CheckBox", "<mutex>1</mutex>");
    for (const std::string& name : texts) ctrl(name, "Text", "");
    files.Put("T/main.xml", "<?xml version=\"1.0\" ?><gui name=\"main\"><Resources>T/empty.res</Resources>"
                            "<pos x=\"0\" y=\"0\"/><ctrls>" + ctrls + "</ctrls></gui>");
    test::FileServer::InstallVfs();
    GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
    GetGuiManager().SwitchPage(2);
    pageLoaded = true;
    return LoadGuiPage(2, "T/main.xml");
  }
  CBaseGui* PageControl(const char* name) { return GetGuiManager().FindControl(2, name); }

  // Frames of ms milliseconds, each running the game's update.
  void Frames(int count, unsigned ms = 16) {
    const float dt = static_cast<float>(ms) / 1000.0f;
    for (int i = 0; i < count; ++i)
      Frame(ms, [&] {
        gWorldObjectRegistry.UpdateObjects(dt);
        game->Update(dt);
      });
  }
  engVector Centre(int x, int y) const {
    engVector c;
    game->board.GetCellCentre(game->board.IndexOf(x, y), &c);
    return c;
  }
  void MoveTo(const engVector& at) {
    fake.os.QueueMouse(plat::OsEventType::MouseMove, static_cast<int>(at.x), static_cast<int>(at.y));
  }
  void PressAt(const engVector& at) {
    fake.os.QueueMouse(plat::OsEventType::ButtonDown, static_cast<int>(at.x), static_cast<int>(at.y),
                       ENGK_LEFT_MOUSE_BUTTON);
    fake.os.heldKeys.insert(ENGK_LEFT_MOUSE_BUTTON);
  }
  void ReleaseAt(const engVector& at) {
    fake.os.QueueMouse(plat::OsEventType::ButtonUp, static_cast<int>(at.x), static_cast<int>(at.y),
                       ENGK_LEFT_MOUSE_BUTTON);
    fake.os.heldKeys.erase(ENGK_LEFT_MOUSE_BUTTON);
  }
  // The cells whose pieces were accepted, as rows ('x' accepted).
  std::vector<std::string> Accepted() const {
    std::vector<std::string> rows;
    for (int y = 0; y < game->board.height; ++y) {
      std::string row;
      for (int x = 0; x < game->board.width; ++x) {
        const CMatch3WorldObject* piece = game->board.GetPieceAt(game->board.IndexOf(x, y));
        row += piece && piece->accepted ? 'x' : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The cells whose pieces show "over", as rows ('o').
  std::vector<std::string> Over() const {
    std::vector<std::string> rows;
    for (int y = 0; y < game->board.height; ++y) {
      std::string row;
      for (int x = 0; x < game->board.width; ++x) {
        const CMatch3WorldObject* piece = game->board.GetPieceAt(game->board.IndexOf(x, y));
        row += piece && piece->cellState == CELL_OVER ? 'o' : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }

  bool pageLoaded = false;
};

}  // namespace m3test
