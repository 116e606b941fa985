// Three small dialogs of the play page that show a text the game hands them:
// the title card of a game ("title_game_dialog"), the prompt placed by its
// record ("promt_dialog", "promt_dialog1") and the final card
// ("FinalDialog"), which closes itself after three seconds or at the first
// click or Enter.
#pragma once

#include <string>

#include "gui/xdialog.h"
#include "media/black_blender.h"

class CText;
struct TPromt;

class CTitleGame : public CXDialog, public CBlackBlender {
 public:
  static constexpr int kRenderOrder = 50;

  CTitleGame();
  // "button_close" closes it; "title" and "text" start empty.
  bool Init() override;
  // The child "BgBackGround" starts transparent.
  int Show() override;
  // Every way of closing gives 1.
  void Close(int result) override;
  void Update(float dt) override;
  // Nothing while another modal dialog is open over it, or without its
  // "title" or "text".
  void Render() override;

  // UTF-8 texts; nothing without the control.
  void SetTitle(const std::string& title);
  void SetText(const std::string& text);

 private:
  static void OnCloseClicked(void* source, void* owner);

  CText* title_ = nullptr;
  CText* text_ = nullptr;
};

class CPromtDialog : public CXDialog {
 public:
  // The record's caption and text as stored (no translation), and the
  // dialog moved to its position. The caller shows it.
  void SetPromt(const TPromt& promt);
};

class CFinalDialog : public CXDialog {
 public:
  static constexpr float kLifeTime = 3.0f;

  // A second Show while it is up changes nothing.
  int Show() override;
  void Update(float dt) override;
  void Close(int result) override;

  bool IsShown() const { return shown_; }
  float GetElapsed() const { return elapsed_; }

 private:
  bool shown_ = false;
  float elapsed_ = 0.0f;
  float lifeTime_ = kLifeTime;
};
