/*
 * Draws two dialogs: one plays a timed particle effect over its picture, the other shows the
 * pictures of the object parts the player has collected. The second reads its picture list once in
 * Init, and each Show picks from it by the current profile's progress. Render draws only that
 * pick, so progress made while the dialog is open appears at the next Show.
 */
#include "dialogs/global_object_dialogs.h"

#include <set>

#include "dialogs/dialogs_shell.h"
#include "engine/core/eng.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/resources/data_name.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "media/particle_effects.h"
#include "profiles/profile.h"
#include "services/event_dispatcher.h"

namespace {

constexpr int kMainMenuScene = 1;

}  // namespace

// ---- CGlobalObjectFindDialog ----

CGlobalObjectFindDialog::~CGlobalObjectFindDialog() {
  if (emitter_ != -1) gParticleEffectManager.Destroy(emitter_);
}

void CGlobalObjectFindDialog::Start(const std::string& effect, const engVector& offset) {
  if (emitter_ != -1) gParticleEffectManager.Destroy(emitter_);
  emitter_ = gParticleEffectManager.Create(effect.c_str());
  timer_ = kEffectTime;
  if (emitter_ == -1) return;
  gParticleEffectManager.Start(emitter_);
  // The position is taken from the dialog once, here; moving the dialog later does not carry the
  // effect along.
  gParticleEffectManager.Move(emitter_, engVector(x + offset.x, y + offset.y), true);
}

int CGlobalObjectFindDialog::Show() {
  const int shown = CXDialog::Show();
  // An effect started before Show is dropped here, so Start has to follow Show.
  if (emitter_ != -1) gParticleEffectManager.Destroy(emitter_);
  return shown;
}

void CGlobalObjectFindDialog::Update(float dt) {
  CXDialog::Update(dt);
  if (emitter_ == -1) return;
  gParticleEffectManager.Update(emitter_, dt);
  timer_ -= dt;
  // Stopping and destroying are separate steps: the emitter is kept until it reports itself no
  // longer alive.
  if (timer_ <= 0.0f) gParticleEffectManager.Stop(emitter_, false);
  if (!gParticleEffectManager.IsAlive(emitter_)) gParticleEffectManager.Destroy(emitter_);
}

void CGlobalObjectFindDialog::Render() {
  CXDialog::Render();
  if (CBaseGui* picture = FindChild("Data_Spt")) {
    // The picture is shifted by the dialog's corner for this one draw and then put back; otherwise
    // the offset would add up every frame.
    const float px = picture->x, py = picture->y;
    picture->MoveTo(x + px, y + py);
    picture->Render();
    picture->MoveTo(px, py);
  }
  if (emitter_ != -1) {
    const int cap = GetAlpha();
    gParticleEffectManager.Render(emitter_, &cap, true);
  }
}

// ---- CGlobalObjectDialog ----

bool CGlobalObjectDialog::Init() {
  CXDialog::Init();
  if (CBaseGui* menu = FindChild("button_Menu"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, menu, this, &OnMenu, true);
  LoadDesc(kGlobalObjectStrPath);
  return true;
}

void CGlobalObjectDialog::OnMenu(void* /*source*/, void* /*owner*/) {
  DialogsShell().ChangeScene(kMainMenuScene, false);
}

void CGlobalObjectDialog::LoadDesc(const char* path) {
  if (!path) return;
  if (!StaysInDataRoot(path)) {
    if (ENG* eng = GetEngine()) eng->System_Log("Global objects: \"%s\" leaves the data folder; not read", path);
    return;
  }
  // Read into a local first, so a failed read leaves the previous list and selection in place.
  TGlobalObjectStr read;
  const XmlDocumentRead result = LoadGlobalObjectStr(path, &read);
  if (!result.loaded) {
    LogXmlRecordRead(path, kGlobalObjectStrRoot, result);
    return;
  }
  // shown_ points into desc_.Images, so it is emptied before that list is replaced.
  shown_.clear();
  desc_ = std::move(read);
}

int CGlobalObjectDialog::Show() {
  const int shown = CXDialog::Show();
  shown_.clear();
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  // Without a profile the dialog still opens, with no parts drawn.
  if (!profile) return shown;
  std::set<std::string> collected;
  for (const auto& [object, parts] : profile->progress.achievementSources) collected.insert(parts.begin(), parts.end());
  for (TImage& image : desc_.Images) {
    if (!collected.count(image.part_name)) continue;
    image.spriteRef = gResources ? gResources->GetSprite(image.sprite.c_str()) : nullptr;
    shown_.push_back(&image);
  }
  return shown;
}

// Scales the place about the dialog's centre: with width 800, s 0.5 and pos.x 100, the offset is
// 50 + 200 = 250, half as far from 400 as before.
engVector CGlobalObjectDialog::PlaceOf(const TImage& image) const {
  const float s = GetEffectScale() / 100.0f;
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  return engVector(x + image.pos.x * s + w * 0.5f * (1.0f - s), y + image.pos.y * s + h * 0.5f * (1.0f - s));
}

void CGlobalObjectDialog::Render() {
  CXDialog::Render();
  const float s = GetEffectScale() / 100.0f;
  for (TImage* image : shown_) {
    if (!image->spriteRef) continue;
    const engVector at = PlaceOf(*image);
    RenderSpriteScreen(image->spriteRef, at.x, at.y, 0.0f, s, s);
  }
}
