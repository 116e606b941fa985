// The controller's drawing: the level's game overlay, the mini window with
// its frame and buttons, the toolbar panel and the head-up display drawn
// again above the games, the hint's recharge, the effects and the counters.
#include <algorithm>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "gui/toolbar_panel.h"
#include "gui/xdialog.h"
#include "media/animation_manager.h"
#include "media/cursor_effects.h"
#include "media/particle_effects.h"
#include "play/circles.h"
#include "play/detail/scroll_at_origin.h"
#include "play/game_controller.h"
#include "play/play_dialogs.h"
#include "play/toolbar_helpers.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "services/play_hooks.h"
#include "services/render_targets.h"
#include "services/service_seams.h"
#include "world/base_game.h"
#include "world/tiegel_tool.h"
#include "world/world_registry.h"

namespace {

using play_detail::CScrollAtOrigin;

// The result may be null, so callers test it, or cast it and test the cast, before use.
CBaseGui* PageControl(const char* name) {
  return GetGuiManager().FindControl(CGameController::kPlayPage, name);
}

// Reads the enabled flag rather than visibility. A missing control and one that is not a CXDialog
// both count as not shown.
bool Shown(const char* name) {
  auto* dialog = dynamic_cast<CXDialog*>(PageControl(name));
  return dialog && dialog->IsEnabled();
}

// "dialog_dialogs" shown with a conversation loaded.
bool ConversationShown() {
  auto* talk = dynamic_cast<CXDialog*>(PageControl("dialog_dialogs"));
  return talk && talk->IsEnabled() && PlayDialogs().HasConversation(talk);
}

// Gives an empty string for null or a control without text, so RenderHud can compare the result
// without checking the control first.
std::wstring TextOf(CBaseGui* control) {
  auto* text = dynamic_cast<CText*>(control);
  return text ? text->GetTextW() : std::wstring{};
}

void SetTextOf(CBaseGui* control, const std::wstring& value) {
  if (auto* text = dynamic_cast<CText*>(control)) text->SetTextString(value);
}

// Packs the alpha into the top byte over white, so a sprite keeps its own colours and just fades.
// The clamp comes before the cast because converting a negative float to unsigned is undefined.
// For example 127.5 becomes 127 and gives 0x7FFFFFFF.
uint32_t White(float alpha) {
  const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f));
  return (a << 24) | 0x00FFFFFFu;
}

}  // namespace

// Entries are appended as things are drawn, so the log keeps the drawing order. Without a log
// attached the call does nothing.
void CGameController::LogDraw(const std::string& name, float x, float y, float width) {
  if (drawLog_) drawLog_->push_back({name, x, y, width});
}

// The order of the calls is the stacking order: what is drawn later covers what came before, so
// moving a step changes what hides what.
void CGameController::Render() {
  if (!loaded_) return;
  // 1.
  if (CurrentGame) {
    CurrentGame->RenderOverlay();
    CurrentGame->RenderFrame();
  }
  // 2.
  RenderMiniWindow();
  // 3. The notebook animation.
  const TGameParams& params = GetGameParams();
  // The step doubles as an index into the two arrays below, hence the range test. Step 3, for
  // example, gives index 2: the opening animation at its own position. The order has to match
  // NotepadAnimation().
  if (notepadAnimPlaying_ && notepadStep_ >= 1 && notepadStep_ <= 4 && !ToolbarDisabled) {
    const int anims[] = {notebookAnim_, notebookAnim2_, notebookOpenAnim_, notebookCloseAnim_};
    const engVector at[] = {params.notebook_anim_pos, params.notebook_anim2_pos,
                            params.anim_notebook_open_pos, params.anim_notebook_close_pos};
    const int index = notepadStep_ - 1;
    if (anims[index] != -1) gAnimationManager.Render(anims[index], at[index].x, at[index].y);
  }
  // 4. The toolbar panel (the page leaves its drawing to the controller),
  // above the window's games, unless a conversation plays over everything.
  if (toolbarPanel_ && toolbarPanel_->IsVisible() && !ConversationShown()) {
    toolbarPanel_->RenderHud();
    LogDraw("toolbar_panel", toolbarPanel_->x, toolbarPanel_->y,
            static_cast<float>(toolbarPanel_->size.width));
  }
  // 5.-6. The head-up display above the games and the hint's recharge.
  RenderHud();
  RenderHintCharge();
  RenderFlyingEffectsPass();
  // 7.-8. The effects.
  if (!ToolbarDisabled) {
    if (notebookParticle_ != -1) {
      gParticleEffectManager.Move(notebookParticle_, params.notebook_particle_pos, true);
      gParticleEffectManager.Render(notebookParticle_, nullptr, true);
    }
    // The effects are moved before they are drawn, so they appear at their place in this same
    // frame. With the toolbar disabled this block is skipped, while the hint effect below is still
    // drawn without being moved here.
    if (menuParticle_ != -1) gParticleEffectManager.Move(menuParticle_, params.particle_menu_pos, true);
    for (int handle : {hintActiveParticle_, hintInactiveParticle_})
      if (handle != -1) gParticleEffectManager.Move(handle, params.particle_get_hint_pos, true);
    if (menuParticle_ != -1) gParticleEffectManager.Render(menuParticle_, nullptr, true);
  }
  // Button state 4 selects the inactive effect and the other states the active one, so the two are
  // not drawn together.
  const int hintEffect = GetHintButtonState() == 4 ? hintInactiveParticle_ : hintActiveParticle_;
  if (hintEffect != -1) gParticleEffectManager.Render(hintEffect, nullptr, true);
  if (skipLoadedParticle_ != -1 && gParticleEffectManager.IsAlive(skipLoadedParticle_))
    gParticleEffectManager.Render(skipLoadedParticle_, nullptr, true);
  // 9. The window's buttons, unless the frame draws them.
  if (miniFramePhase_ == 0) RenderMiniWindowButtons();
  // 11. What the player holds at the pointer goes above the window's games:
  // the palette with the brush it carries and the item carried from the
  // inventory (the page leaves the drawing of both to the controller).
  if (CBaseGui* palette = PageControl("main_palette"); palette && palette->IsVisible()) {
    palette->Render();
    LogDraw("main_palette", palette->x, palette->y, static_cast<float>(palette->size.width));
  }
  if (CMultiElement* strip = CMultiElement::GetInventoryWidget()) strip->RenderDraggedItem();
  RenderCircles();
  if (cursorEffects_) cursorEffects_->Render();
  RenderObjectCounters();
  // 12.-13. The translate arrows.
  if (CurrentGame && ModalDialogList.empty() && !ToolbarDisabled &&
      (params.trans_area_ignore_inventory == 0 || !CurrentGame->isSubGame))
    CurrentGame->RenderTranslateArrow();
  if (!ToolbarDisabled) {
    // The object is not used by name. It works through its lifetime, so it must be declared before
    // the loop and stay in this block.
    CScrollAtOrigin origin;
    for (auto& [number, slot] : WindowList())
      if (slot.game && slot.desc->game_type != 64 && slot.desc->game_type != 65)
        slot.game->RenderTranslateArrow();
  }
  // 14.
  if (CurrentGame) CurrentGame->RenderNextLocationText();
}

// Picks a single game to draw the flights: the current one, unless a window game of type 64 or 641
// replaces it. If several match, the last in the list wins.
void CGameController::RenderFlyingEffectsPass() {
  // Flights land in the head-up display's list and strip, so they go over it.
  // A picture helper in the window carries its pieces over the scene and
  // draws the scene's flights under them itself.
  CBaseGame* flying = CurrentGame;
  for (auto& [number, slot] : WindowList())
    if (slot.game && slot.desc && (slot.desc->game_type == 64 || slot.desc->game_type == 641)) flying = slot.game;
  if (!flying) return;
  LogDraw("flying_effects", 0.0f, 0.0f, 0.0f);
  flying->RenderFlyingEffects();
}

// Draws chosen children of the panel one by one instead of the panel itself, so a new control on
// it does not appear above the games until it is named here.
void CGameController::RenderHud() {
  // Hidden (a replayed puzzle), the display is not drawn over the games either.
  if (!hudPanel_ || !hudPanel_->IsVisible()) return;
  // A child's position is relative to the panel, so the panel's offset is added for the drawing.
  // With the panel at (100, 600) and a child at (20, 10), it is drawn at (120, 610).
  const auto redraw = [&](CBaseGui* control) {
    if (!control || !control->IsVisible()) return;
    const float x = control->x;
    const float y = control->y;
    control->SetPosition(x + hudPanel_->x, y + hudPanel_->y);
    control->Render();
    // The relative position must be put back, or the offset would be added again on the next frame
    // and the control would drift away.
    control->SetPosition(x, y);
    LogDraw(control->GetName(), x + hudPanel_->x, y + hudPanel_->y, static_cast<float>(control->size.width));
  };
  // The count of objects left never shows "0"; the amount only in a
  // difference search (type 4).
  CBaseGui* remaining = hudPanel_->FindChild("remaining_obj");
  CBaseGui* amount = hudPanel_->FindChild("amount_obj");
  // Read once, before the texts are changed below, because both counters are decided from this
  // value.
  const std::wstring left = TextOf(remaining);
  if (remaining && left != L"0") redraw(remaining);
  if (amount) {
    if (left == L"0") {
      SetTextOf(remaining, L"");
      SetTextOf(amount, L"");
    } else {
      SetTextOf(amount, left);
    }
    // Runs after the amount has been copied, so it overrides it. With "5" left, a type 4 game
    // shows "5" in both controls; another type has the amount emptied, and the empty text then
    // keeps it from being drawn.
    if (!CurrentGameDesc || CurrentGameDesc->game_type != 4) SetTextOf(amount, L"");
    if (!TextOf(amount).empty()) redraw(amount);
  }
  if (CurrentGameDesc && !CurrentGameDesc->helper_game_number.empty() &&
      (IsHiddenObjectSearch(CurrentGame) || CurrentGameDesc->game_type == 43))
    for (const char* name :
         {"ButtonSwitchToHelperGame", "ButtonSwitchToHelperMatch3", "ButtonSwitchToHiddenGame"})
      redraw(hudPanel_->FindChild(name));
  // Both notepad buttons are listed because redraw skips hidden ones. While a notepad animation
  // stands in for them, SetButton has hidden them and neither is drawn here.
  for (const char* name :
       {"NotepadBtn", "NotepadBtnReading", "ButtonMenu", "ButtonPlayer1", "ButtonPlayer2", "MapLevelsBtn"})
    redraw(hudPanel_->FindChild(name));
  if (TiegelTool* tool = GetTiegelTool()) tool->Render();
  RenderHintButton();
}

// Shows the recharge in one of two ways: an animation, if one is loaded, or a grey sprite with a
// green part growing over it and the text on top.
void CGameController::RenderHintCharge() {
  if (!CurrentGame || CurrentGame->IsMiniGame() || ToolbarDisabled || !hintButton_ || !hintGraySprite_ ||
      !hintGreenSprite_ || currentStep_ == kStepGlobalMap)
    return;
  const float charge = HintChargeTime();
  const bool charged = HintRechargeTime >= charge;
  // A full charge normally needs no drawing. The exception is a loaded animation while hintReady_
  // is still false: it has to stay on screen until that flag is set.
  if (charged && !(hintAnim_ != -1 && !hintReady_)) return;
  float x = hintButton_->x + (hudPanel_ ? hudPanel_->x : 0.0f);
  float y = hintButton_->y + (hudPanel_ ? hudPanel_->y : 0.0f);
  const TGameParams& params = GetGameParams();
  // The animation replaces the three sprites, so this branch returns even when the hint is ready
  // or locked with state 2 and nothing is drawn.
  if (hintAnim_ != -1) {
    x += params.delta_hint_anim.x;
    y += params.delta_hint_anim.y;
    if (!hintReady_ && GetHintLock() != 2) {
      gAnimationManager.Render(hintAnim_, x, y);
      LogDraw("hint_anim", x, y, 0.0f);
    }
    return;
  }
  hintGraySprite_->Render(x, y);
  LogDraw("spt_hint_gray", x, y, hintGraySprite_->width);
  const float first = params.first_hint_charge_time;
  if (HintRechargeTime >= first) {
    const float span = charge - first;
    // The green part starts at the first charge time, not at zero. With first 10, charge 60 and 35
    // elapsed, it is (35 - 10) / 50 = 0.5, half the width. Before 10 just the grey sprite and the
    // text are seen. The span test avoids a division by zero.
    const float p = span > 0.0f ? std::clamp((HintRechargeTime - first) / span, 0.0f, 1.0f) : 1.0f;
    CEngSprite& green = *hintGreenSprite_;
    // The sprite is kept between frames, so its full rectangle is saved before the cut and
    // restored after drawing. Otherwise the next frame would take its share of an already
    // shortened width.
    const float texX = green.texX;
    const float texY = green.texY;
    const float width = green.width;
    const float height = green.height;
    green.SetTextureRect(texX, texY, width * p, height);
    green.Render(x, y);
    LogDraw("spt_hint_green", x, y, width * p);
    green.SetTextureRect(texX, texY, width, height);
  }
  if (hintTextSprite_) {
    hintTextSprite_->Render(x, y);
    LogDraw("spt_hint_text", x, y, hintTextSprite_->width);
  }
}

// Draws the window's games straight to the screen, or, while the frame grows or shrinks, into a
// render target that is then drawn scaled. The fade alpha drives both the scale and the buttons'
// transparency.
void CGameController::RenderMiniWindow() {
  // 1.
  CScrollAtOrigin origin;
  bool drawn = false;
  TRenderTargetEntry* frame = miniFrameMade_ ? gRenderTargetList.GetTarget("MiniFrameRT") : nullptr;
  ENG* eng = GetEngine();
  // 2.
  for (auto& [number, slot] : WindowList()) {
    CBaseGame* game = slot.game;
    if (!game) continue;
    TGame* desc = slot.desc;
    // A game that refuses fading is drawn with the shared alpha forced to 255. The old value is
    // put back at the end of the iteration, so the next game and the buttons still follow the real
    // fade.
    const float savedAlpha = GameFadeAlpha;
    if (desc->disable_alpha_change) GameFadeAlpha = 255.0f;
    const bool framed = miniFrameMode_ == 1 && (miniFramePhase_ == 1 || miniFramePhase_ == 2);
    bool redirected = false;
    if (framed) {
      // If the target is missing or cannot be begun, the phase drops to 0: the window is drawn
      // directly at full size and Render() draws the buttons itself.
      if (frame && frame->target && eng && eng->Gfx_BeginTarget(frame->target)) {
        // The target still holds the previous picture, which would show through wherever the
        // window leaves gaps.
        eng->Gfx_Clear(0);
        redirected = true;
      } else {
        miniFramePhase_ = 0;
      }
    }
    drawn = true;
    const int state = GetGameState(number);
    // State 0 with a top path, or state 2 with an inside path, means the world objects make up the
    // picture, so the game's own Render() is left out below. With neither path set, both the game
    // and its objects are drawn.
    const bool topOnly = state == 0 && !desc->path_top.empty();
    const bool insideOnly = state == 2 && !desc->path_inside.empty();
    if (game->IsMiniFlagClear()) {
      game->RenderAsBackground();
    } else {
      if (game->IsSolved() && !PlayHooks().IsGetObjectPending() && game->winDisplayTime >= desc->time_win)
        drawn = false;
      // The base drawing (the window's picture) always: a puzzle's own
      // drawing leaves it out. Then the game's own, unless its part is drawn
      // by its objects.
      game->RenderCompletedBackground();
      // The qualified name bypasses the virtual call and runs the base version even when the game
      // overrides Render().
      game->CBaseGame::Render();
      // A completed type 14 game is held back here and drawn further down, after the world
      // objects, so that it lies over them.
      if (!topOnly && !insideOnly && !(desc->game_type == 14 && IsGameComplete(game))) game->Render();
      if (slot.backSprite) LogDraw("window_back", slot.posX, slot.posY, slot.backSprite->width);
      game->RenderBoard();
      if (topOnly || insideOnly || (desc->path_inside.empty() && desc->path_top.empty()))
        gWorldObjectRegistry.RenderGameObjects(game, nullptr);
    }
    // 5.
    if (game->RendersWorldObjects()) gWorldObjectRegistry.RenderGameObjects(game, nullptr);
    if (desc->game_type == 14 && IsGameComplete(game)) game->Render();
    // 6.
    game->RenderOverlay();
    game->RenderFrame();
    // 7. The frame grows from (and shrinks to) the click.
    if (redirected) {
      // Drawn before the target is ended, so the buttons become part of the picture and scale with
      // the window.
      RenderMiniWindowButtons();
      eng->Gfx_EndTarget();
      // Runs from 0 to 1 with the fade and serves as the scale. The offset keeps the clicked point
      // still: for a click at (400, 300) and a = 0.5 the picture starts at (200, 150), and its own
      // point (400, 300), halved, lands on (400, 300) again.
      const float a = GameFadeAlpha / 255.0f;
      if (frame->sprite) {
        frame->sprite->RenderTransformed(miniFrameX_ - miniFrameX_ * a, miniFrameY_ - miniFrameY_ * a, 0.0f,
                                         a, a);
        LogDraw("MiniFrameRT", miniFrameX_ - miniFrameX_ * a, miniFrameY_ - miniFrameY_ * a,
                frame->sprite->width * a);
      }
      // Phase 1 ends at full alpha and phase 2 at zero. Back in phase 0 the window no longer goes
      // through the target.
      if (miniFramePhase_ == 1 && GameFadeAlpha >= 255.0f) miniFramePhase_ = 0;
      if (miniFramePhase_ == 2 && GameFadeAlpha <= 0.0f) miniFramePhase_ = 0;
    }
    if (desc->disable_alpha_change) GameFadeAlpha = savedAlpha;
  }
  // 3.-4. A match-three board in the window fades its mode buttons in with
  // it; otherwise they would stay clickable but unseen.
  bool windowBoard = false;
  for (auto& [number, slot] : WindowList())
    if (slot.game && slot.desc && (slot.desc->game_type == 14 || slot.desc->game_type == 51)) windowBoard = true;
  // A type 14 board in the scene fades its buttons against the window: at fade 55 they get 200.
  // Other scenes get 0, and with no current game description the alpha is left as it was.
  if (windowBoard)
    SetMatch3ModeButtonsAlpha(static_cast<int>(GameFadeAlpha));
  else if (CurrentGameDesc)
    SetMatch3ModeButtonsAlpha(CurrentGameDesc->game_type == 14 ? 255 - static_cast<int>(GameFadeAlpha) : 0);
  for (const char* name : {"CloseMiniWindowBtn", "SkipMiniWindowBtn"})
    if (CBaseGui* button = PageControl(name)) button->SetAlpha(static_cast<int>(GameFadeAlpha));
  // 5.
  MoveWindowAlpha(drawn);
}

// Besides drawing, this method advances the skip charge by the frame time, so the charge stands
// still in frames that do not reach that part.
void CGameController::RenderMiniWindowButtons() {
  if (!MiniWindowActive && !finishedWindowGame_) return;
  CBaseGui* skip = PageControl("SkipMiniWindowBtn");
  CBaseGui* close = PageControl("CloseMiniWindowBtn");
  const TGameParams& params = GetGameParams();
  // 1.
  if (skip && skip->IsVisible()) {
    skip->Render();
    LogDraw("SkipMiniWindowBtn", skip->x, skip->y, static_cast<float>(skip->size.width));
    // A replay from the bonus menu keeps its close: the way back to it.
    if (params.inventory_type == 0 && close && !IsExtrasReplay()) {
      // Done before the close button is tested below, so it already disappears in the frame in
      // which skip is first seen.
      close->SetEnabled(false);
      close->SetVisible(false);
    }
  }
  if (close && close->IsVisible()) {
    close->Render();
    LogDraw("CloseMiniWindowBtn", close->x, close->y, static_cast<float>(close->size.width));
  }
  // 2. Whether the line charges.
  if (!skipBackSprite_ || !skipLineSprite_ || !skip || !skip->IsVisible()) return;
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  // Without a profile the difficulty counts as 0. Value 2 stops the charge, 3 takes its time from
  // the profile, and 1 scales the speed from the parameters.
  const unsigned difficulty = profile ? profile->options.difficulty : 0;
  const bool charges = !PlayHooks().IsMenuDialogOpen() && WindowHasFocus && difficulty != 2 &&
                       !Shown("notepad_dialog") && !NoSaveFlag;
  ENG* eng = GetEngine();
  const float frameTime = eng ? eng->Timer_GetDelta(0) : 0.0f;
  // Counted down before the returns below, so the delay also runs while the line itself is not
  // drawn. It may go below zero, since the test is for zero or less.
  if (charges) skipDelay_ -= frameTime;
  // 3.
  if ((skipFill_ >= 100.0f && params.inventory_type == 0) || (profile && !profile->options.skipPuzzleEnabled))
    return;
  // 4.
  skipBackSprite_->SetColor(White(GameFadeAlpha));
  // Drawn whether or not the line is charging, so a paused charge stays visible at its last
  // length.
  skipBackSprite_->Render(skip->x, skip->y);
  LogDraw("spt_back_skip_btn", skip->x, skip->y, skipBackSprite_->width);
  if (skipDelay_ <= 0.0f && charges) {
    if (difficulty == 3) {
      const float recharge = profile ? profile->options.skipRechargeSeconds : 0.0f;
      // The fill is a percentage, and the recharge time is in the same unit as the frame time.
      // With a recharge of 20 and a frame of 0.05 it grows by 0.25, reaching 100 after 400 frames.
      // A recharge of zero adds nothing, which also avoids the division.
      if (recharge > 0.0f) skipFill_ += frameTime * 100.0f / recharge;
    } else {
      const float speed = params.procent_line_int * (difficulty == 1 ? params.norm_level_skip_coeff : 1.0f);
      ApproachScalar(&skipFill_, 100.0f, speed);
    }
  }
  // 5. The fill, cut to its share.
  CEngSprite& line = *skipLineSprite_;
  const float texX = line.texX;
  const float texY = line.texY;
  const float width = line.width;
  const float height = line.height;
  // A step can carry the fill past 100, so the share is clamped to keep the cut inside the sprite.
  // At 100 or more the line is not drawn and just its background remains.
  const float share = std::clamp(skipFill_ / 100.0f, 0.0f, 1.0f);
  line.SetTextureRect(texX, texY, width * share, height);
  if (skipFill_ < 100.0f) {
    line.Render(skip->x, skip->y);
    LogDraw("spt_line_skip_btn", skip->x, skip->y, width * share);
  }
  // The full rectangle goes back for the same reason as with the green hint sprite: the next frame
  // reads its width from here.
  line.SetTextureRect(texX, texY, width, height);
}
