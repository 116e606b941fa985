// The small match-three game on the demo's pieces with a current profile:
// boards written as rows of text (a digit is a piece of that kind, '.' an
// empty cell), a settled board without the start, a fresh page 2 for the
// controls the game looks up, and frames of 1/60 s with pushed mouse events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/keys.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/gui_interface.h"
#include "match3/match3_mini.h"
#include "services/event_dispatcher.h"
#include "tests/match3/match3_play_fixture.h"

namespace m3test {

class Match3Mini : public Match3Play {
 protected:
  void SetUp() override {
    Match3Play::SetUp();
    if (!eng) return;
    GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
  }
  void TearDown() override {
    mini.reset();
    if (eng) GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
    gEventDispatcher.Sweep();
    Match3Play::TearDown();
  }

  // A control of type T on page 2.
  template <class T = CBaseGui>
  static T* AddControl(const std::string& name, int type = GUI_TYPE_NONE) {
    auto control = std::make_unique<T>();
    control->SetName(name);
    control->size.width = 10;
    control->size.height = 10;
    control->SetControlType(type);
    GetGuiManager().RegisterNewControl(control.get());
    return static_cast<T*>(GetGuiManager().GetPage(2)->AddControl(std::move(control)));
  }

  // A game on the board, its pieces the rows' on their cells, at rest.
  CMatch3Mini* Make(const BoardText& b) {
    mini = std::make_unique<CMatch3Mini>();
    EXPECT_TRUE(mini->LoadDescription(DescriptionText(b).c_str()));
    mini->BuildBoard();
    Place(b.rows);
    Settle();
    return mini.get();
  }
  // Replaces every piece by the rows' pieces.
  void Place(const std::vector<std::string>& rows) {
    CMatch3Mini& g = *mini;
    for (int cell = 0; cell < g.board.CellCount(); ++cell)
      if (CMatch3WorldObject* piece = g.board.GetPieceAt(cell)) {
        g.board.SetPiece(cell, nullptr);
        gWorldObjectRegistry.RemoveObject(piece, true);
      }
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
      for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x) {
        const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (c < '0' || c > '9') continue;
        ASSERT_NE(g.SpawnPiece(g.board.IndexOf(x, y),
                               g.description.random_objects[static_cast<size_t>(c - '0')].c_str()),
                  nullptr);
      }
    gWorldObjectRegistry.UpdateObjects(0.0f);
  }
  // No intro, the first rest over, every piece shown.
  void Settle() {
    mini->introRunning = false;
    mini->swapSpeedScale = 1.0f;
    mini->boardAlpha = 255.0f;
    for (int cell = 0; cell < mini->board.CellCount(); ++cell)
      if (CMatch3WorldObject* piece = mini->board.GetPieceAt(cell)) piece->alpha = 255.0f;
  }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> rows;
    for (int y = 0; y < mini->board.height; ++y) {
      std::string row;
      for (int x = 0; x < mini->board.width; ++x) {
        const CMatch3WorldObject* piece = mini->board.GetPieceAt(mini->board.IndexOf(x, y));
        row += piece ? static_cast<char>('0' + piece->pieceKind) : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      Frame(17, [&] {
        gWorldObjectRegistry.UpdateObjects(1.0f / 60.0f);
        mini->Update(1.0f / 60.0f);
      });
  }
  void Mouse(plat::OsEventType type, const engVector& at) {
    fake.os.QueueMouse(type, static_cast<int>(at.x), static_cast<int>(at.y),
                       type == plat::OsEventType::MouseMove ? 0 : ENGK_LEFT_MOUSE_BUTTON);
    if (type == plat::OsEventType::ButtonDown) fake.os.heldKeys.insert(ENGK_LEFT_MOUSE_BUTTON);
    if (type == plat::OsEventType::ButtonUp) fake.os.heldKeys.erase(ENGK_LEFT_MOUSE_BUTTON);
  }
  engVector Centre(int cell) const {
    engVector c;
    mini->board.GetCellCentre(cell, &c);
    return c;
  }
  // Over the cell, down for two frames, up.
  void Click(int cell) {
    Mouse(plat::OsEventType::MouseMove, Centre(cell));
    Frames(1);
    Mouse(plat::OsEventType::ButtonDown, Centre(cell));
    Frames(2);
    Mouse(plat::OsEventType::ButtonUp, Centre(cell));
    Frames(2);
  }
  // Frames until the board rests (at most the given number).
  void RunToRest(int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      Frames(1);
      if (mini->boardState == M3B_IDLE && !mini->piecesMoving && mini->startState == M3S_PLAYING) {
        bool accepted = false;
        for (int cell = 0; cell < mini->board.CellCount(); ++cell)
          if (const CMatch3WorldObject* p = mini->board.GetPieceAt(cell); p && p->accepted) accepted = true;
        if (!accepted) return;
      }
    }
  }

  std::unique_ptr<CMatch3Mini> mini;
};

}  // namespace m3test
