// The tutorial's speech bubble: its drawing (hidden under a conversation,
// blank for its first renders, scaled about its centre, following the scene
// scroll on request), the bobbing arrow, the picture hit test and the
// tutorial switch of its check box.
#include "dialogs/tutorial_hint_dialog.h"

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "services/event_dispatcher.h"

namespace {

constexpr int kTutorialHintPlayPage = 2;

// One visible conversation of the two is enough. Render asks this before counting, so hidden
// frames do not use up the blank renders.
bool ConversationShownOverBubble() {
  CGuiManager* gui = LiveGuiManager();
  if (!gui) return false;
  for (const char* name : {"dialog_dialogs", "dialog_dialogs_obj"})
    if (CBaseGui* talk = gui->FindControl(kTutorialHintPlayPage, name); talk && talk->IsVisible()) return true;
  return false;
}

// A check box counts as ticked when checked or in state 2 or 3, a plain button by those states
// alone; other controls never do.
bool KillBoxTicked(CBaseGui* control) {
  if (auto* box = dynamic_cast<CCheckBox*>(control)) return box->IsChecked() || box->GetState() == 2 ||
                                                              box->GetState() == 3;
  if (auto* button = dynamic_cast<CButton*>(control)) return button->GetState() == 2 || button->GetState() == 3;
  return false;
}

}  // namespace

CHintDialog::CHintDialog() { SetRenderOrder(kRenderOrder); }

bool CHintDialog::Init() {
  CXDialog::Init();
  text_ = dynamic_cast<CText*>(FindChild("text_desc"));
  return true;
}

int CHintDialog::Show() {
  const int shown = CXDialog::Show();
  // Each showing starts from scale 0 and counts its blank renders again.
  SetScale(0.0f);
  frames_ = 0;
  return shown;
}

void CHintDialog::Close(int result) {
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  if (!profile) return;
  CXDialog::Close(result);
  CBaseGui* box = FindChild("ch_kill_tutorial");
  if (!box || !KillBoxTicked(box)) return;
  // The option is changed before the file is written and the event fired, so both the saved
  // profile and the listeners see the tutorial already off.
  profile->options.tutorialEnabled = 0;
  // The choice outlives a restart of the game.
  profile->WriteProfileFile();
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, GAME_TUTORIAL_OFF, this});
}

engVector CHintDialog::Shift() const {
  if (!followScroll) return engVector(0.0f, 0.0f);
  const CScreenTransform& screen = GetScreenTransform();
  // The horizontal offset is negated, the vertical one is not: offsets 40 and 10 give a shift of
  // (-40, 10).
  return engVector(-screen.offsetX, screen.offsetY);
}

void CHintDialog::Render() {
  if (ConversationShownOverBubble()) return;
  if (frames_ < kBlankRenders) {
    ++frames_;
    return;
  }
  const engVector shift = Shift();
  const float s = GetEffectScale() / 100.0f;
  // Half of the size lost to scaling goes on each side, which keeps the centre still. A bubble 200
  // by 100 at s 0.5 starts 50 right of and 25 below backPos; at s 1 it starts at backPos.
  const engVector at(backPos.x + (1.0f - s) * static_cast<float>(size.width) / 2.0f,
                     backPos.y + (1.0f - s) * static_cast<float>(size.height) / 2.0f);
  MoveTo(at.x, at.y);
  // Drawn where the children are, on the screen: the scene's scroll only
  // with the follow-scroll flag.
  if (backSprite) RenderSprite(backSprite, at.x + shift.x, at.y + shift.y, 0.0f, s, s);
  if (secondSprite)
    RenderSprite(secondSprite, at.x + secondOffset.x + shift.x, at.y + secondOffset.y + shift.y, 0.0f, s, s);

  if (arrowSprite) {
    // The arrow swings along its own direction between two ends. With amplitude 10, angle 0 and
    // base (100, 50) these are (110, 50) and (90, 50).
    engVector swing(arrowAmplitude, 0.0f);
    swing.Rotate(arrowAngle);
    const engVector target = arrowForward ? engVector(arrowBase.x + swing.x, arrowBase.y + swing.y)
                                          : engVector(arrowBase.x - swing.x, arrowBase.y - swing.y);
    // A false result from MoveTowards turns the arrow round. The step is made per drawn frame, so
    // the arrow rests while Render returns early.
    if (!MoveTowards(&arrowAt, &target, arrowSpeed)) arrowForward = !arrowForward;
    RenderSprite(arrowSprite, arrowAt.x + shift.x, arrowAt.y + shift.y, arrowAngle, 1.0f, 1.0f);
  }

  MoveTo(backPos.x + shift.x, backPos.y + shift.y);
  CXDialog::Render();
  // Takes the scroll shift out again, so the dialog's stored position stays free of it between
  // frames.
  MoveTo(backPos.x, backPos.y);
}

bool CHintDialog::HitSprite(float px, float py) {
  if (!backSprite) return false;
  // Measured from backPos at full size, without the scale or the scroll shift that Render applies.
  const engVector local(px - backPos.x, py - backPos.y);
  // Points outside the picture are turned away before the pixel test. The far edges are exclusive:
  // a width of 200 accepts x from 0 to just below 200.
  if (local.x < 0.0f || local.y < 0.0f || local.x >= backSprite->width || local.y >= backSprite->height)
    return false;
  return SpritePixelHit(backSprite, &local, 1.0f, 0.0f, false);
}

bool CHintDialog::GetBackgroundRect(TGuiRect* out) {
  // On false the caller's rectangle is left untouched. On true it starts at 0, 0 and gives only
  // the picture's size, not its place.
  if (!backSprite || !out) return false;
  *out = TGuiRect{0, 0, static_cast<int>(backSprite->width), static_cast<int>(backSprite->height)};
  return true;
}

// ---- The runner's operations ----

void CHintDialog::MoveKillTutorialCheck(int px, int py) {
  if (CBaseGui* box = FindChild("ch_kill_tutorial")) box->MoveTo(static_cast<float>(px), static_cast<float>(py));
}

void CHintDialog::MoveSkipButton(float px, float py) { MoveChild("button_skip", px, py); }

void CHintDialog::MoveChild(const char* name, float px, float py) {
  if (!name) return;
  if (CBaseGui* child = FindChild(name)) child->MoveTo(px, py);
}

void CHintDialog::ShowChild(const char* name, bool on) {
  if (!name) return;
  CBaseGui* child = FindChild(name);
  if (!child) return;
  child->SetEnabled(on);
  child->SetVisible(on);
}

void CHintDialog::MoveText(float px, float py) {
  if (text_) text_->MoveTo(px, py);
}

void CHintDialog::SetTextWidth(float width) {
  // The control's size and its page size are kept equal; the fraction is cut off, so 120.9 becomes
  // 120.
  if (text_) text_->size.width = text_->pageSize.width = static_cast<int>(width);
}

void CHintDialog::SetTextHeight(float height) {
  if (text_) text_->size.height = text_->pageSize.height = static_cast<int>(height);
}

void CHintDialog::SetText(const std::wstring& text) {
  if (text_) text_->SetTextString(text);
}

void CHintDialog::SetTextKey(const std::string& font) {
  if (!text_ || !gResources) return;
  // The argument is used as a font name; one that is not found leaves the text's present font in
  // place.
  if (CEngFont* found = gResources->GetFont(font.c_str())) text_->SetFontOverride(found);
}
