// CHintDialog: the tutorial's speech bubble. The tutorial runner fills its
// members and moves its children for each step; the bubble draws its
// background, a second picture, a bobbing arrow and its children, tests
// clicks against its picture's opaque pixels and, when it closes with its
// "ch_kill_tutorial" box ticked, switches the tutorial off for the player.
// It never takes clicks itself. The sprites belong to the runner's
// resources. Main thread only.
#pragma once

#include <string>

#include "engine/helpers/vector.h"
#include "gui/xdialog.h"

class CEngSprite;
class CText;

class CHintDialog : public CXDialog {
 public:
  static constexpr int kRenderOrder = 60;
  // The renders after Show that draw nothing.
  static constexpr int kBlankRenders = 2;

  CHintDialog();

  bool Init() override;
  int Show() override;
  // Without a current profile the bubble stays open.
  void Close(int result) override;
  void Render() override;
  bool IsModeless() override { return true; }
  bool HitTest(float, float) const override { return false; }
  bool ContainsPoint(float px, float py) override { return HitSprite(px, py); }
  bool GetBackgroundRect(TGuiRect* out) override;

  // Does nothing; kept for the runner's own use.
  virtual void OnStepFilled() {}
  // Whether the game-space point falls on an opaque pixel of the
  // background picture.
  virtual bool HitSprite(float px, float py);

  // The runner's operations on the children (nothing for a missing child).
  void MoveKillTutorialCheck(int px, int py);
  void MoveSkipButton(float px, float py);
  void MoveChild(const char* name, float px, float py);
  void ShowChild(const char* name, bool on);
  void MoveText(float px, float py);
  void SetTextWidth(float width);
  void SetTextHeight(float height);
  void SetText(const std::wstring& text);
  void SetTextKey(const std::string& font);

  // Written by the runner for each step.
  bool runnerFlag = false;
  bool followScroll = false;
  bool choiceStep = false;
  CEngSprite* backSprite = nullptr;
  CEngSprite* secondSprite = nullptr;
  engVector backPos;
  engVector secondOffset;
  CEngSprite* arrowSprite = nullptr;
  engVector arrowBase;
  float arrowAngle = 0.0f;  // radians
  bool arrowForward = true;
  engVector arrowAt;
  float arrowAmplitude = 3.0f;
  float arrowSpeed = 0.05f;

  int GetFrameCounter() const { return frames_; }
  CText* GetTextControl() const { return text_; }

 private:
  // The scene scroll the bubble follows, (0, 0) without the flag.
  engVector Shift() const;

  CText* text_ = nullptr;
  int frames_ = 0;
};
