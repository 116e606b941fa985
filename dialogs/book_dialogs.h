// Three picture-book dialogs: the paged help ("help_global"), turned by
// buttons or by a timer and optionally cross-faded; the strategy guide
// ("strategy_guide"), two pictures side by side that zoom to the middle of
// the book when clicked; and the comic of a chapter ("comics_dialog"),
// full-screen pages given by the caller, entered and left through black.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "engine/resources/resource_manager.h"
#include "gui/xdialog.h"
#include "media/black_blender.h"

class CEngSprite;

class CHelpDialog : public CXDialog, public CBlackBlender {
 public:
  static constexpr int kRenderOrder = 50;
  static constexpr float kDefaultFadeSpeed = 250.0f;
  static constexpr const char* kFile = "Data/Scripts/Help/pages.xml";

  CHelpDialog();
  bool Init() override;
  int Show() override;
  void Close(int result) override;
  void Update(float dt) override;
  void Render() override;
  void Release() override;

  // The pages of the file (emptied first); false for an empty name, a file
  // that cannot be read, a wrong root or no "resources".
  bool LoadFile(const std::string& file);
  void Turn(bool forward);

  int GetPage() const { return page_; }
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  float GetFadeValue() const { return fadeValue_; }
  float GetFadeSpeed() const { return fadeSpeed_; }
  float GetAutoTime() const { return autoTime_; }
  bool IsCrossFade() const { return crossFade_; }
  CEngSprite* GetPreviousPicture() const { return previous_; }

 private:
  static void OnNext(void* source, void* owner);
  static void OnPrev(void* source, void* owner);
  static void OnBlack(void* source, void* owner);
  void ShowPage();
  void UpdateButtons();

  std::unique_ptr<CEngResourceManager> resources_;
  std::vector<CEngSprite*> pages_;
  int page_ = 0;
  CEngSprite* previous_ = nullptr;
  float fadeValue_ = 0.0f;
  float autoTime_ = 0.0f;
  float countdown_ = 0.0f;
  bool crossFade_ = false;
  float fadeSpeed_ = kDefaultFadeSpeed;
};

struct TGuidePicture {
  CEngSprite* picture = nullptr;
  CEngSprite* caption = nullptr;
  float scale = 1.0f;
  bool zoomed = false;
};

class CStrategyGuide : public CXDialog, public CBlackBlender {
 public:
  static constexpr int kRenderOrder = 50;
  static constexpr float kZoomRate = 4.0f;    // scale per second
  static constexpr float kMoveSpeed = 700.0f; // points per second
  static constexpr const char* kFile = "Data/Scripts/StrategyGuide/pictures.xml";
  enum ZoomState : int { kGrowing = 0, kShrinking = 1, kZoomed = 2 };

  CStrategyGuide();
  bool Init() override;
  int Show() override;
  void Close(int result) override;
  void Update(float dt) override;
  void Render() override;
  void Release() override;

  bool LoadFile(const std::string& file);
  void Turn(bool forward);
  // The close button: at once, or once a running zoom is back.
  void RequestClose();
  // A click at a game-space point while no zoom runs.
  void ClickAt(const engVector& point);

  int GetLeft() const { return left_; }
  bool IsZoomActive() const { return zoomActive_; }
  int GetZoomedIndex() const { return zoomedIndex_; }
  int GetZoomState() const { return zoomState_; }
  engVector GetCurrent() const { return current_; }
  engVector GetZoomCentre() const { return zoomCentre_; }
  engVector GetLeftPos() const { return leftPos_; }
  engVector GetRightPos() const { return rightPos_; }
  const std::vector<TGuidePicture>& GetPictures() const { return pictures_; }

 private:
  static void OnNext(void* source, void* owner);
  static void OnPrev(void* source, void* owner);
  static void OnClose(void* source, void* owner);
  static void OnNotepad(void* source, void* owner);
  void UpdateButtons();
  void ZoomStep(float dt);
  engVector BackPosition();
  bool HitPicture(int index, const engVector& point, const engVector& at);

  std::unique_ptr<CEngResourceManager> resources_;
  std::vector<TGuidePicture> pictures_;
  int left_ = 0;
  CBaseGui* next_ = nullptr;
  CBaseGui* prev_ = nullptr;
  engVector leftPos_, rightPos_;
  bool zoomActive_ = false;
  int zoomedIndex_ = -1;
  engVector zoomCentre_;
  bool closeAfterZoom_ = false;
  engVector home_, current_;
  float captionDistance_ = 0.0f;
  int zoomState_ = kZoomed;
  bool notepadButtonOn_ = false;
  bool hasNotepadButton_ = false;
};

class CComicsDialog : public CXDialog, public CBlackBlender {
 public:
  static constexpr float kPageTime = 8.0f;
  enum State : int { kIdle = 0, kShowing = 1, kEnding = 2 };

  bool Init() override;
  int Show() override;
  void Close(int result) override;
  void Update(float dt) override;
  void Render() override;

  // The pages by sprite name from the resources; without resources or names
  // the state stays as it is.
  void SetPages(const std::vector<std::string>& names, CEngResourceManager* resources);
  // More pages after those set, from other resources (the history followed
  // by the story's ending); as SetPages while there are none.
  void AddPages(const std::vector<std::string>& names, CEngResourceManager* resources);
  void TurnPage();

  int GetState() const { return state_; }
  int GetPage() const { return page_; }
  int GetPageCount() const { return static_cast<int>(pages_.size()); }

 private:
  static void OnOk(void* source, void* owner);
  static void OnBlack(void* source, void* owner);
  // The sprites the resources hold of the names, after the pages.
  void AppendPages(const std::vector<std::string>& names, CEngResourceManager* resources);
  // The button's caption says what it does: "label_next" turns the page,
  // "label_close", on the last page, ends the comic.
  void ShowButtonCaption();

  std::vector<CEngSprite*> pages_;
  CBaseGui* ok_ = nullptr;
  int state_ = kIdle;
  float timer_ = 0.0f;
  int page_ = 0;
};
