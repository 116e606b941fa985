// CHintObjectDialog: the small panel that slides in about a clicked object
// or mini-game, shows one of its hint texts (or a picture) for a time that
// follows the text's length and slides back out. It takes no clicks. It
// owns the description's resource manager until the next load. Main thread
// only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "gui/xdialog.h"
#include "schema/hint_records.h"

class CEngResourceManager;
class CEngSprite;

enum HintObjectPhase : int {
  HINT_OBJECT_IDLE = 0,
  HINT_OBJECT_SLIDING_IN = 1,
  HINT_OBJECT_SHOWN = 2,
  HINT_OBJECT_SLIDING_OUT = 3,
};

class CHintObjectDialog : public CXDialog {
 public:
  CHintObjectDialog();
  ~CHintObjectDialog() override;

  bool Init() override;
  // Reads the description and readies the panel to slide in (from where it
  // stands when it is showing); false when nothing was read.
  bool LoadDesc(const std::string& path);
  // The text instead of a description: it goes to "text_desc", sets the
  // time and starts the slide-in.
  void SetText(const std::wstring& text);
  // The show time from the text's length (nothing for an empty text).
  virtual void SetViewTimeByText(const std::wstring& text);
  int Show() override;
  // Closed from outside too, the panel slides in from its start point next
  // time.
  void Close(int result) override;
  void Update(float dt) override;
  bool IsModeless() override { return true; }
  bool PlaysAppearSound() override { return false; }
  bool HitTest(float, float) const override { return false; }
  bool ContainsPoint(float, float) override { return false; }

  int GetPhase() const { return phase_; }
  float GetRemaining() const { return remaining_; }
  const TDialogHintObj& Desc() const { return desc_; }
  const std::vector<std::string>& SpriteNames() const { return spriteNames_; }
  engVector GetSavedPosition() const { return saved_; }

 private:
  void StartSlideIn();

  TDialogHintObj desc_;
  std::unique_ptr<CEngResourceManager> resources_;
  CEngSprite* background_ = nullptr;
  std::vector<std::string> spriteNames_;
  int phase_ = HINT_OBJECT_IDLE;
  float remaining_ = 0.0f;
  engVector saved_;
  bool heldBefore_ = false;
};
