// CShowAllGameDialog ("show_all_game_dialog"): the testers' game list of the
// play page. The left column lists the sub-locations of the current location,
// the right one the games of the sub-location clicked last; clicking a game
// jumps into it (a mini-game in the mini-game window, any other game as the
// hidden-object game's next game). The dialog closes only once closing is
// allowed: by its OK button or by a jump.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/rect.h"
#include "gui/xdialog.h"
#include "media/black_blender.h"

class CEngFont;

// The kinds of the games of the list.
enum GameListKind : int {
  GAME_LIST_QUEST = 1,
  GAME_LIST_HIDDEN = 2,  // "sub_game" set
  GAME_LIST_MINI = 3,
};

class CShowAllGameDialog : public CXDialog {
 public:
  // One game of a sub-location.
  struct TGameEntry {
    int number = 0;
    std::wstring name;
    int kind = GAME_LIST_QUEST;
  };
  // One row of a column.
  struct TRow {
    int number = 0;
    std::wstring text;
  };

  static constexpr float kLineWidth = 495.0f;

  CShowAllGameDialog();
  ~CShowAllGameDialog() override;

  void Release() override;
  void Render() override;
  void Update(float dt) override;
  // The base Init, the fader reset, the OK button, the font and rectangles.
  bool Init() override;
  // Closes with 1 once closing is allowed; other requests are ignored.
  void Close(int result) override;
  // The dialog's Show; then "BgBackGround" gets alpha 0.
  int Show() override;
  std::unique_ptr<CBaseGui> Clone() override;

  // Rebuilds both columns for the current location.
  void Fill();
  // What a left click at the game-space point does.
  void ClickAt(float mx, float my);

  const std::map<int, TRow>& LeftColumn() const { return left_; }
  const std::map<int, TRow>& RightColumn() const { return right_; }
  bool IsCloseAllowed() const { return closeAllowed_; }
  const engRect& GetListRect() const { return listRect_; }
  const engRect& GetLineRect() const { return lineRect_; }

 private:
  static void OnOk(void* source, void* owner);
  // The game-space corner of the list (the background child's).
  engVector ListOrigin();
  void CloseAllowed();
  void RenderColumn(const std::map<int, TRow>& column, float x, float y, int hoverRow);

  CEngFont* font_ = nullptr;
  bool closeAllowed_ = false;
  engRect listRect_;
  engRect lineRect_;
  float textX_ = 20.0f;
  float textYOffset_ = 8.0f;
  std::map<int, std::vector<TGameEntry>> games_;
  std::map<int, TRow> left_;
  std::map<int, TRow> right_;
  CBlackBlender fader_;
};

// Registers the developer tools' dialog class with the GUI factory.
void RegisterDevToolClasses();
