// Achievement popups: a clone of the hidden "achiev_dialog" per award,
// stacked from "achiev_dlg_pos", each closed by its life time or a click,
// the others sliding up; awards that find no room wait until the stack has
// settled. And the achievements page ("achievements_dialog"), which draws
// every achievement of the table with a tool tip under the mouse.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "gui/xdialog.h"
#include "media/black_blender.h"

struct TAchievementEntry;
class CToolTip;
class CAchievementDialog;

class AchievementPopupQueue {
 public:
  static constexpr const char* kTemplate = "achiev_dialog";
  static constexpr float kSlideSpeed = 800.0f;

  void Push(TAchievementEntry* entry);
  bool Show(TAchievementEntry* entry);
  void Dismiss(CAchievementDialog* dialog);
  void Update(float dt);
  void Layout();
  void Clear();
  void Forget(CAchievementDialog* dialog);

  // While held (the story's end on screen) no popup shows: awards wait.
  void SetHeld(bool held) { held_ = held; }
  bool Held() const { return held_; }
  void SetMaxVisible(int count) { maxVisible_ = count; }
  int MaxVisible() const { return maxVisible_; }
  const std::vector<CAchievementDialog*>& Shown() const { return shown_; }
  const std::vector<TAchievementEntry*>& Waiting() const { return waiting_; }
  int Counter() const { return counter_; }
  // Back to the start-up state (the game context's reset); the popups
  // themselves belong to their page.
  void Reset();

 private:
  int counter_ = 0;
  std::vector<CAchievementDialog*> shown_;
  std::set<CAchievementDialog*> closing_;
  int maxVisible_ = 2;
  std::vector<TAchievementEntry*> waiting_;
  bool relayout_ = false;
  bool held_ = false;
};

AchievementPopupQueue& AchievementPopups();

class CAchievementDialog : public CXDialog {
 public:
  CAchievementDialog();
  ~CAchievementDialog() override;

  virtual void Clone(const std::string& name, std::unique_ptr<CXDialog>* out);
  using CXDialog::Clone;
  void Render() override;
  void Animate(float dt) override;
  int Show() override;
  bool IsModeless() override { return true; }

  bool IsTemplate() const { return template_; }
  void SetTemplate(bool on) { template_ = on; }
  float Elapsed() const { return elapsed_; }
  float LifeTime() const { return lifeTime_; }

 private:
  static void OnShowPage(void* source, void* owner);
  bool OverPageButton(float px, float py);
  float elapsed_ = 0.0f;
  float lifeTime_ = 0.0f;
  bool template_ = true;
};

class CAchievementsDialog : public CXDialog, public CBlackBlender {
 public:
  static constexpr const char* kName = "achievements_dialog";

  bool Init() override;
  int Show() override;
  void Close(int result) override;
  void Update(float dt) override;
  void Render() override;

  // The entry under the point (game space), or null.
  TAchievementEntry* EntryAt(float px, float py);

  struct TDrawn {
    int received = 0;
    TAchievementEntry* entry = nullptr;
  };
  const std::map<std::string, TDrawn>& DrawingMap() const { return drawing_; }
  const std::vector<TAchievementEntry*>& Received() const { return received_; }
  // What the page draws, in order: the entry and the colour it is drawn in
  // (null for its own colours).
  struct TDrawStep {
    TAchievementEntry* entry = nullptr;
    CEngSprite* sprite = nullptr;
    bool halfAlpha = false;
  };
  std::vector<TDrawStep> DrawSteps() const;

 private:
  static void OnBlack(void* source, void* owner);
  // Hides the labels of the page under it that its "covered_labels" names
  // (true), or gives them back their visibility (false).
  void CoverLabels(bool cover);
  std::vector<std::pair<CBaseGui*, bool>> covered_;  // each hidden label and whether it showed
  std::vector<TAchievementEntry*> received_;
  CToolTip* toolTip_ = nullptr;
  std::map<std::string, TDrawn> drawing_;
};

// 1 for "medal", 2 for "statue", 3 for "wincup", else 0.
int TrophySeriesOf(const std::string& name);
