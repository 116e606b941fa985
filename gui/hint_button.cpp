/*
 * Steers one button on the play page, and a particle effect tied to its place, through free
 * functions. FindHintButton has to run first: until it finds a button, the setters change nothing
 * but the stored lock and the getters give fixed answers. The provider installed with SetGuiPlay
 * decides whether hints may be used, and enabling the button goes through that answer. Button,
 * lock and emitter id are shared state, reached through the references declared in the header.
 */
#include "gui/hint_button.h"

#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/gui_manager.h"
#include "gui/gui_play.h"
#include "engine/helpers/seam_list.h"
#include "services/game_context.h"
#include "media/particle_effects.h"
#include "schema/game_params.h"


namespace {

constexpr int kPlayPage = 2;
constexpr int kStateNormal = 0;
constexpr int kStateDisabled = 4;

IGuiPlay gNeutralPlay;
IGuiPlay* gPlay = nullptr;

[[maybe_unused]] const bool kSeamListed = RegisterSeam("IGuiPlay", [] { return gPlay != nullptr; });
// The comma expression registers the reset during static initialisation and then yields true for
// the constant.
[[maybe_unused]] const bool kResetRegistered = (AddGameContextReset([] { gPlay = nullptr; }), true);

CBaseGui* HudPanel() { return GetGuiManager().FindControl(kPlayPage, "right_menu"); }

}  // namespace

void SetGuiPlay(IGuiPlay* play) {
  // A refused provider leaves both gPlay and the play hooks as they were.
  if (!AcceptProvider("IGuiPlay", gPlay, play)) return;
  gPlay = play;
  SetPlayHooks(play);
}
IGuiPlay& GuiPlay(TCallSite where) { return SeamAnswer(gPlay, gNeutralPlay, "IGuiPlay", where); }

bool HintsAvailable() { return GuiPlay().HintsAvailable(); }

void FindHintButton() {
  CBaseGui* panel = HudPanel();
  // A missing panel, a missing child and a child of another type all end as null, which the
  // functions below test for.
  HintButton = panel ? dynamic_cast<CButton*>(panel->FindChild("ButtonHint")) : nullptr;
}

int GetHintLock() { return HintLock; }

void SetHintLock(int kind) {
  HintLock = kind;
  if (!HintButton) return;
  switch (kind) {
    case 0: {
      const bool hints = HintsAvailable();
      HintButton->SetEnabled(hints);
      HintButton->SetVisible(true);
      HintButton->SetState(hints ? kStateNormal : kStateDisabled);
      break;
    }
    case 1:
    case 2:
      HintButton->SetEnabled(false);
      HintButton->SetVisible(kind == 1);
      HintButton->SetState(kStateDisabled);
      break;
    default:
      break;
  }
}

int SetHintButtonState(int state) {
  if (!HintButton) return 0;
  // Only a request for state 0 is redirected; any other state is set as asked, even without hints.
  if (state == kStateNormal && !HintsAvailable()) state = kStateDisabled;
  HintButton->SetState(state);
  return state;
}

int GetHintButtonState() { return HintButton ? HintButton->GetState() : kStateDisabled; }

void SetHintButtonVisible(bool shown) {
  if (HintButton && HintLock == 0) HintButton->SetVisible(shown);
}

void SetHintButtonActive(bool enabled) {
  if (HintButton && HintLock == 0) HintButton->SetEnabled(enabled && HintsAvailable());
}

void SetHintButtonFlags(bool enabled, bool shown) {
  if (!HintButton) return;
  HintButton->SetEnabled(enabled && HintsAvailable());
  HintButton->SetVisible(shown);
}

bool IsHintButtonEnabled() { return HintButton && HintButton->IsEnabled(); }

void RenderHintButton() {
  CBaseGui* panel = HudPanel();
  if (!HintButton || !panel || !HintButton->IsVisible()) return;
  const float bx = HintButton->x;
  const float by = HintButton->y;
  // The button's position is relative to the panel. Button 10 and panel 700 draw at 710, then 10
  // is put back; without that the button would drift further with each drawing.
  HintButton->x = bx + panel->x;
  HintButton->y = by + panel->y;
  HintButton->Render();
  HintButton->x = bx;
  HintButton->y = by;
  if (HintReadyParticle != -1) gParticleEffectManager.Render(HintReadyParticle, nullptr, false);
}

void StartHintReadyParticle() {
  // A finished effect keeps its id, so ReleaseHintReadyParticle must run before a new one can
  // start.
  if (HintReadyParticle != -1) return;
  const TGameParams& params = GetGameParams();
  HintReadyParticle = gParticleEffectManager.Create(params.fx_hint_loading_end.c_str());
  if (HintReadyParticle == -1) return;
  engVector at = params.pos_fx_hint_loading_end;
  // The offsets add up: 5 from the parameters, 700 from the panel and 10 from the button give 715.
  // A missing panel or button adds nothing.
  if (CBaseGui* panel = HudPanel()) {
    at.x += panel->x;
    at.y += panel->y;
  }
  if (HintButton) {
    at.x += HintButton->x;
    at.y += HintButton->y;
  }
  gParticleEffectManager.Move(HintReadyParticle, at, true);
  gParticleEffectManager.SetLoop(HintReadyParticle, false);
  gParticleEffectManager.Start(HintReadyParticle);
}

void UpdateHintReadyParticle(float dt) {
  if (HintReadyParticle == -1) return;
  gParticleEffectManager.Update(HintReadyParticle, dt);
  if (!gParticleEffectManager.IsAlive(HintReadyParticle)) gParticleEffectManager.Stop(HintReadyParticle, true);
}

void ReleaseHintReadyParticle() {
  if (HintReadyParticle != -1) gParticleEffectManager.Destroy(HintReadyParticle);
  HintReadyParticle = -1;
}
