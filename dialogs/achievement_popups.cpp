/*
 * Shows an award as a popup cloned from a hidden template, and draws the page of all achievements.
 * An award enters through Push; Show puts a clone on the current page, or the entry waits. Dismiss
 * moves a popup from shown_ to closing_, and a later Update takes it off the page, slides the rest
 * up and then lets waiting entries in. The page builds its lists in Show and draws from them each
 * frame. Both halves hold raw pointers into the achievement table, whose entries must stay in
 * place meanwhile.
 */
#include "dialogs/achievement_popups.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "dialogs/achievement_table.h"
#include "dialogs/count_text.h"
#include "dialogs/dialogs_shell.h"
#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "gui/tool_tip.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/game_context.h"
#include "services/screen_layout.h"

namespace {

constexpr int kPlayPage = 2;
constexpr int kPlaySceneType = 4;

AchievementPopupQueue& Queue() {
  // Never destroyed: the popups of a page freed at exit still sign off.
  static AchievementPopupQueue* queue = new AchievementPopupQueue;
  return *queue;
}

[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] { Queue().Reset(); });
  return true;
}();

CInterface* CurrentPage() {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->GetPage(gui->GetCurrentPageIndex()) : nullptr;
}

int HeightOf(const CBaseGui* control) { return control->size.height; }

void SetChildText(CBaseGui* parent, const char* name, const std::wstring& text, const int* spacing = nullptr) {
  if (auto* label = dynamic_cast<CText*>(parent->FindChild(name))) {
    label->SetTextString(text);
    if (spacing) label->SetLineSpacing(*spacing);
  }
}

// The controls of that name in the interface and those nested in its
// controls; dialogs, layers of their own, are passed over.
void CollectNamed(CInterface* iface, const std::vector<std::string>& names, std::vector<CBaseGui*>* found) {
  if (!iface) return;
  for (CBaseGui* control : iface->Controls()) {
    if (!control || control->GetControlType() == GUI_TYPE_DIALOG) continue;
    // Each control is listed once. CoverLabels saves a label's visibility and then hides it, so a
    // second listing would save false and leave the label hidden after the page closes.
    if (std::find(names.begin(), names.end(), control->GetName()) != names.end() &&
        std::find(found->begin(), found->end(), control) == found->end())
      found->push_back(control);
    if (CInterface* children = control->GetChildInterface(); children && children != iface)
      CollectNamed(children, names, found);
  }
}

// Matches by name, not address; the running number in the clones' names keeps them apart. Every
// pointer in the list is read here, so a popup has to leave the lists before it is freed.
void Remove(std::vector<CAchievementDialog*>* list, const CAchievementDialog* dialog) {
  std::erase_if(*list, [dialog](const CAchievementDialog* item) { return item->GetName() == dialog->GetName(); });
}

}  // namespace

AchievementPopupQueue& AchievementPopups() { return Queue(); }

// Finds the word anywhere in the name, case counting, and the first match wins. With 0, DrawSteps
// gives the entry a placeholder of its own.
int TrophySeriesOf(const std::string& name) {
  if (name.find("medal") != std::string::npos) return 1;
  if (name.find("statue") != std::string::npos) return 2;
  if (name.find("wincup") != std::string::npos) return 3;
  return 0;
}

// ---- AchievementPopupQueue ----

void AchievementPopupQueue::Reset() {
  counter_ = 0;
  shown_.clear();
  closing_.clear();
  maxVisible_ = 2;
  waiting_.clear();
  relayout_ = false;
  held_ = false;
}

void AchievementPopupQueue::Push(TAchievementEntry* entry) {
  if (!entry) return;
  if (!Show(entry)) waiting_.push_back(entry);
}

// Returns false when the queue is held, the stack is full, or the template or a page is lacking;
// Push and Update then keep the entry waiting.
bool AchievementPopupQueue::Show(TAchievementEntry* entry) {
  if (!entry || held_ || static_cast<int>(shown_.size()) >= maxVisible_) return false;
  CGuiManager* gui = LiveGuiManager();
  auto* model = gui ? dynamic_cast<CAchievementDialog*>(gui->FindControl(kPlayPage, kTemplate)) : nullptr;
  CInterface* page = CurrentPage();
  if (!model || !page) return false;
  std::unique_ptr<CXDialog> made;
  model->Clone(model->GetName() + "_" + std::to_string(counter_), &made);
  ++counter_;
  auto* popup = dynamic_cast<CAchievementDialog*>(made.get());
  if (!popup) return false;
  // Clone copies the template flag, and a dialog with it set neither draws nor counts its life
  // time.
  popup->SetTemplate(false);
  // The page owns the popup from here on. The queue keeps a raw pointer, which the popup's
  // destructor takes out through Forget.
  page->AddControl(std::move(made));

  const TGameParams& params = GetGameParams();
  float y = params.achiev_dlg_pos.y;
  // One step down per popup already shown, each taken to be as high as the new one: with a start
  // of 100, an offset of 10 and a height of 80, the second popup goes to 190.
  for (size_t n = 0; n < shown_.size(); ++n)
    y += static_cast<float>(params.achiev_dlg_y_offset + HeightOf(popup));
  SetChildText(popup, "rich_text_name", entry->desc_name);
  SetChildText(popup, "rich_text_desc", entry->desc, &entry->delta_h);
  if (!entry->text_parts.empty())
    SetChildText(popup, "rich_text_extra", FillCounts(entry->text_parts, {entry->receivedCount}));
  if (CBaseGui* icon = popup->FindChild("icon")) icon->SetSprite(entry->sprite_icon);
  popup->MoveTo(params.achiev_dlg_pos.x, y);
  popup->Show();
  shown_.push_back(popup);
  return true;
}

// The popup's own Animate and click handler call this, so the object must outlive the call. It
// goes into closing_ for Update to free later.
void AchievementPopupQueue::Dismiss(CAchievementDialog* dialog) {
  if (!dialog) return;
  dialog->Close(1);
  Remove(&shown_, dialog);
  closing_.insert(dialog);
  relayout_ = true;
}

void AchievementPopupQueue::Update(float /*dt*/) {
  if (!closing_.empty()) {
    // Works on a copy, because freeing a popup runs its destructor, which calls Forget and erases
    // from closing_ during the loop.
    const std::vector<CAchievementDialog*> done(closing_.begin(), closing_.end());
    closing_.clear();
    CInterface* page = CurrentPage();
    for (CAchievementDialog* dialog : done) {
      std::unique_ptr<CBaseGui> owned = page ? page->TakeControl(dialog) : nullptr;
      if (!owned) continue;  // not on this page: the page frees it
      dialog->DestroyChildren();
    }
  }
  if (!relayout_) return;
  Layout();
  // Waiting entries come in only once the stack is at rest, since Show places a new popup by the
  // number shown, not by where the others are in their slide.
  if (relayout_) return;
  while (!waiting_.empty() && Show(waiting_.front())) waiting_.erase(waiting_.begin());
}

// Gives each popup the place below those before it and moves it only upwards. With places at 100
// and 190, closing the first sends the second from 190 to 100. relayout_ stays set until no popup
// is still moving.
void AchievementPopupQueue::Layout() {
  const TGameParams& params = GetGameParams();
  float target = std::trunc(params.achiev_dlg_pos.y);
  bool moving = false;
  for (CAchievementDialog* popup : shown_) {
    if (popup->y > target) {
      float y = popup->y;
      if (ApproachScalarDt(&y, &target, kSlideSpeed)) moving = true;
      popup->MoveTo(popup->x, y);
    }
    target += static_cast<float>(params.achiev_dlg_y_offset + HeightOf(popup));
  }
  relayout_ = moving;
}

void AchievementPopupQueue::Clear() {
  // Remove shortens shown_, so the loop walks a copy.
  const std::vector<CAchievementDialog*> open = shown_;
  for (CAchievementDialog* dialog : open) {
    dialog->Close(1);
    Remove(&shown_, dialog);
    closing_.insert(dialog);
  }
  waiting_.clear();
}

void AchievementPopupQueue::Forget(CAchievementDialog* dialog) {
  if (!dialog) return;
  Remove(&shown_, dialog);
  std::erase_if(closing_, [dialog](const CAchievementDialog* item) { return item->GetName() == dialog->GetName(); });
}

// ---- CAchievementDialog ----

CAchievementDialog::CAchievementDialog() : lifeTime_(GetGameParams().achiev_dlg_life_time) {}

// Drops the raw pointers others hold to this object: the dispatcher's subscriptions and the
// queue's lists. This also covers a popup freed with its page, without Dismiss.
CAchievementDialog::~CAchievementDialog() {
  gEventDispatcher.RemoveOwner(this);
  Queue().Forget(this);
}

// A null *out asks for a new object with this dialog's timing and template flag; an object passed
// in only goes through the base's cloning.
void CAchievementDialog::Clone(const std::string& name, std::unique_ptr<CXDialog>* out) {
  if (!out) return;
  if (!*out) {
    auto copy = std::make_unique<CAchievementDialog>();
    copy->CopyFrom(*this);
    copy->elapsed_ = elapsed_;
    copy->lifeTime_ = lifeTime_;
    copy->template_ = template_;
    *out = std::move(copy);
  }
  CXDialog::CloneDialog(name, out);
}

void CAchievementDialog::Render() {
  if (!template_) CXDialog::Render();
}

int CAchievementDialog::Show() {
  elapsed_ = 0.0f;
  if (CBaseGui* button = FindChild("ShowAchievementsDialogBtn"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, &OnShowPage, true);
  return CXDialog::Show();
}

void CAchievementDialog::OnShowPage(void* /*source*/, void* owner) {
  CGuiManager* gui = LiveGuiManager();
  if (auto* page = gui ? dynamic_cast<CXDialog*>(gui->FindControl(kPlayPage, CAchievementsDialog::kName)) : nullptr)
    page->Show();
  // The press that led here was inside the popup, which it spared.
  Queue().Dismiss(static_cast<CAchievementDialog*>(owner));
}

// The button is tested in the child interface's space: with the popup at 300 and the interface at
// 10, a pointer at 350 becomes 40. A hidden or disabled button counts as absent, so a press there
// closes the popup.
bool CAchievementDialog::OverPageButton(float px, float py) {
  CBaseGui* button = FindChild("ShowAchievementsDialogBtn");
  CInterface* children = GetChildInterface();
  if (!button || !children || !button->IsVisible() || !button->IsEnabled()) return false;
  return button->HitTest(px - x - children->x, py - y - children->y);
}

void CAchievementDialog::Animate(float dt) {
  if (template_) return;
  CXDialog::Update(dt);
  if (!IsVisible() || !IsEnabled()) return;
  ENG* eng = GetEngine();
  // A frame that sees the key down adds nothing to elapsed_, wherever the pointer is.
  if (eng && eng->Input_KeyDown(1)) {
    float mx = 0.0f, my = 0.0f;
    GetGameMousePos(&mx, &my);
    // A press on the page button leaves the popup open until the button's
    // click, which comes at the release.
    if (HitTest(mx, my) && !OverPageButton(mx, my)) Queue().Dismiss(this);
    return;
  }
  elapsed_ += dt;
  if (elapsed_ >= lifeTime_) Queue().Dismiss(this);
}

// ---- CAchievementsDialog ----

bool CAchievementsDialog::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  toolTip_ = dynamic_cast<CToolTip*>(FindChild("tool_tip"));
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, 0, static_cast<CBlackBlender*>(this), this, &OnBlack, true);
  return true;
}

// Finishes what Close began. The base's Close is called by name, because the class's own would
// start the blender again instead of closing.
void CAchievementsDialog::OnBlack(void* /*source*/, void* owner) {
  auto* self = static_cast<CAchievementsDialog*>(owner);
  self->CoverLabels(false);
  self->CXDialog::Close(1);
}

void CAchievementsDialog::CoverLabels(bool cover) {
  if (!cover) {
    for (const auto& [label, wasVisible] : covered_) label->SetVisible(wasVisible);
    covered_.clear();
    return;
  }
  // A second call while labels are covered would save them as hidden and lose their true state.
  if (!covered_.empty()) return;
  // The page's "covered_labels": words of the page under it that name a
  // control there (the way back's caption, the first item's name). Nothing
  // under the page is pointed at while it shows, so they go with it.
  std::vector<std::string> names;
  std::istringstream words(GetProperty("covered_labels"));
  for (std::string name; words >> name;) names.push_back(name);
  if (names.empty()) return;
  std::vector<CBaseGui*> labels;
  CollectNamed(CurrentPage(), names, &labels);
  for (CBaseGui* label : labels) {
    covered_.emplace_back(label, label->IsVisible());
    label->SetVisible(false);
  }
}

int CAchievementsDialog::Show() {
  CBlackBlender::Reset();
  CoverLabels(true);
  const int shown = CXDialog::Show();
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  // During play the profile in memory holds finds not saved yet: only the
  // menu re-reads the saved state.
  if (profile && DialogsShell().GetCurrentSceneType() != kPlaySceneType) profile->LoadSave();
  CAchievementTable& table = AchievementTable();
  table.RefreshFromProfile();
  received_.clear();
  if (profile)
    for (const auto& [name, count] : profile->progress.achievements)
      if (TAchievementEntry* entry = table.FindByName(name)) received_.push_back(entry);
  drawing_.clear();
  // Every entry with a picture goes in as not received, then the received ones overwrite theirs.
  // The map sorts by name, which brings the members of a series together for DrawSteps.
  for (TAchievementEntry& entry : table.Entries())
    if (entry.sprite) drawing_[entry.name] = {0, &entry};
  for (TAchievementEntry* entry : received_)
    if (entry->sprite) drawing_[entry->name] = {1, entry};
  SetRenderOrder(80);
  return shown;
}

// Only starts the blender; the dialog stays open until OnBlack closes it, with result 1 whatever
// was passed here.
void CAchievementsDialog::Close(int /*result*/) {
  if (!IsVisible() || !IsEnabled()) return;
  CBlackBlender::Reset();
  CBlackBlender::Start(false, false, false, nullptr);
}

TAchievementEntry* CAchievementsDialog::EntryAt(float px, float py) {
  auto hits = [px, py](TAchievementEntry* entry) {
    CEngSprite* test = entry->sprite_mask ? entry->sprite_mask : entry->sprite;
    if (!test) return false;
    // Moves the point into the sprite's own space: with the entry at 200 and a hot spot of 32, a
    // pointer at 210 becomes 42.
    const engVector point(px - entry->position.x + test->hotX, py - entry->position.y + test->hotY);
    return SpritePixelHit(test, &point, 1.0f, 0.0f, false);
  };
  // Received entries are tried first, so they win where pictures overlap.
  for (TAchievementEntry* entry : received_)
    if (hits(entry)) return entry;
  for (TAchievementEntry& entry : AchievementTable().Entries())
    if (hits(&entry)) return &entry;
  return nullptr;
}

void CAchievementsDialog::Update(float dt) {
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
  if (!toolTip_) return;
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  TAchievementEntry* entry = EntryAt(mx, my);
  toolTip_->SetVisible(false);
  if (!entry) return;
  toolTip_->Show();
  toolTip_->SetTextLineSpacing(entry->delta_h);
  toolTip_->SetPosition(mx + 40.0f, my + 40.0f);
  toolTip_->SetTitle(entry->desc_name);
  toolTip_->SetDescription(entry->desc_dialog);
  toolTip_->SetExtraText(entry->text_parts.empty() ? std::wstring()
                                                   : FillCounts(entry->text_parts, {entry->receivedCount}));
}

std::vector<CAchievementsDialog::TDrawStep> CAchievementsDialog::DrawSteps() const {
  // A series of trophies of one kind (consecutive in name order) shows all
  // its received ones and one placeholder: the first not received.
  std::vector<TDrawStep> steps;
  int last = 0;
  bool placeholderShown = false;
  // With medal_1 received and medal_2 and medal_3 not, medal_1 is drawn, medal_2 becomes the
  // placeholder and medal_3 is left out. Entries of series 0 never count as the same series, so
  // none of them is left out this way.
  for (const auto& [name, item] : drawing_) {
    TAchievementEntry* entry = item.entry;
    if (!entry || !entry->sprite) continue;
    const int series = TrophySeriesOf(name);
    const bool sameSeries = series != 0 && series == last;
    if (!sameSeries) placeholderShown = false;
    if (item.received) {
      steps.push_back({entry, entry->sprite, false});
    } else if (sameSeries && placeholderShown) {
      continue;
    } else {
      if (entry->sprite_not_recieved)
        steps.push_back({entry, entry->sprite_not_recieved, false});
      else
        steps.push_back({entry, entry->sprite, true});
      placeholderShown = true;
    }
    last = series;
  }
  return steps;
}

void CAchievementsDialog::Render() {
  CXDialog::Render();
  for (const TDrawStep& step : DrawSteps()) {
    if (step.halfAlpha) {
      // Keeps the red, green and blue of the sprite's first corner and sets alpha to 128 of 255:
      // 0xFFFFFFFF becomes 0x80FFFFFF.
      const uint32_t colour = (step.sprite->quad.v[0].col & 0x00FFFFFFu) | 0x80000000u;
      RenderSpriteScreen(step.sprite, step.entry->position.x, step.entry->position.y, 0.0f, 1.0f, 0.0f, &colour);
    } else {
      RenderSpriteScreen(step.sprite, step.entry->position.x, step.entry->position.y);
    }
  }
  // The tool tip goes over the pictures, and the blender comes last so that it covers the whole
  // page.
  if (toolTip_ && toolTip_->IsVisible()) toolTip_->Render();
  CBlackBlender::Render();
}
