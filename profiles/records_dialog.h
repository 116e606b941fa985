// The main menu's two read-only dialogs: the continue question with the
// snapshot of where play stopped (CPlayGameConfirmDialog,
// "play_game_confirm_dialog") and the table of records, one line per
// profile, best story score first, the mini-games points beside it
// (CRecordsDialog). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"
#include "engine/gfx/sprite.h"
#include "gui/xdialog.h"

class CProfile;

class CPlayGameConfirmDialog : public CXDialog {
 public:
  // The largest "screen" file read; a larger one shows no picture.
  static constexpr size_t kScreenFileCap = size_t{64} << 20;

  ~CPlayGameConfirmDialog() override;
  bool Init() override;
  void Close(int result) override;
  // The snapshot of the current profile in "screen_image", and the restart
  // or new-game button by whether the game was completed.
  int Show() override;
  void Release() override;

  void ReleaseScreen();
  TextureHandle GetScreenTexture() const { return screenTexture_; }
  const TGuiRect& GetScreenBox() const { return screenBox_; }
  CEngSprite* GetScreenSprite() const { return screenSprite_.get(); }

 private:
  TextureHandle screenTexture_ = nullptr;
  std::unique_ptr<CEngSprite> screenSprite_;
  // "screen_image"'s size in the page, which the snapshot fills.
  TGuiRect screenBox_;
};

// One line of the records table.
struct TRecordRow {
  CProfile* profile = nullptr;  // held by the profile manager
  std::wstring scoreLabel;
  std::wstring miniGamesLabel;
  std::wstring placeLabel;
  int32_t playSeconds = 0;
};

class CRecordsDialog : public CXDialog {
 public:
  // The table has room for this many lines; the best are drawn.
  static constexpr size_t kShownRows = 10;

  ~CRecordsDialog() override;
  // The columns: "num", "name", "rank", "score" (the story's), "left_time"
  // and, when the page has it, "mini_score" (the mini-games points).
  bool Init() override;
  // The rows again from every profile's saved game.
  int Show() override;
  // The dialog, then the table over it where its content stands.
  void Render() override;

  const std::vector<TRecordRow>& Rows() const { return rows_; }

 private:
  CBaseGui* numColumn_ = nullptr;
  CBaseGui* nameColumn_ = nullptr;
  CBaseGui* rankColumn_ = nullptr;
  CBaseGui* scoreColumn_ = nullptr;
  CBaseGui* timeColumn_ = nullptr;
  CBaseGui* miniGamesColumn_ = nullptr;
  std::vector<TRecordRow> rows_;
};
