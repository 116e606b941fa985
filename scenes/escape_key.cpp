// Escape: the topmost dialog's own Cancel or Close, else the screen's answer.
#include "scenes/escape_key.h"

#include <string_view>

#include "dialogs/global_map_dialog.h"
#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "scenes/authorize_scene.h"
#include "scenes/base_game_scene.h"
#include "scenes/scene_manager.h"
#include "schema/location_records.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "world/base_game.h"

namespace {

// GUI pages by number.
constexpr int kMiniGamesPage = 0;
constexpr int kMenuPage = 1;
constexpr int kPlayPage = 2;
constexpr int kSplashPage = 3;
constexpr int kIntroPage = 4;
constexpr int kMoviePage = 5;

constexpr int kDialogOnTop = 100;  // render order of a pause menu or a question over the rest

// Dialogs whose way out is not a child named as a cancel or a close: the
// child Escape presses (its OK, which only closes it), or, with none, the
// result it closes with. Any other dialog without a cancel whose one usable
// answer is its OK (a card, a word after a save) takes Escape as that OK; one
// with several answers and no cancel (a level's card with Again) leaves
// Escape to the screen: play pauses over it.
struct EscapeClose {
  const char* dialog;
  const char* button;
  int result;
  // Until its button shows, the dialog takes Escape and stays: no pause
  // menu comes over it meanwhile.
  bool waitsForButton = false;
};
constexpr EscapeClose kEscapeCloses[] = {
    // Pages and notes whose OK only closes them (Help, Records, the
    // mini-games menu, the hub, the notepad, the mini-games' map page...).
    {"help_global", "button_ok", 0},
    {"difficulty_help", "button_ok", 0},  // the words on the difficulties, over Settings
    {"records", "button_ok", 0},
    {"mini_games_dialog", "button_ok", 0},
    {"help_dialog", "button_ok", 0},
    {"global_map_dialog", "button_ok", 0},  // the house's map has none: play pauses over it
    {"map_levels_dialog", "button_ok", 0},
    {"notepad_dialog", "button_ok", 0},
    {"profile_already_exist_dialog", "button_ok", 0},
    {"resolution_windowed_mode", "button_ok", 0},
    {"GameShopNoMoneyDialog", "button_ok", 0},
    {"minigame_help_dialog", "button_ok", 0},
    {"HelperGame_Help_Dialog", "button_ok", 0},
    {"show_all_game_dialog", "button_ok", 0},
    // Questions whose No is no button: the low resolution's OK quits, the
    // difficulty offer's only button starts with the choice, a comic's (the
    // history's, the house's ending) turns the page.
    {"screen_resolution", nullptr, 0},
    {"offer_dialog", nullptr, 1},
    {"comics_dialog", nullptr, 0},
    // A conversation ends by its "Skip all" (its OK; its other button only
    // turns to the next line), shown a moment after it begins.
    {"dialog_dialogs", "button_ok", 0, true},
    {"dialog_dialogs_obj", "button_ok", 0, true},
    {"glob_obj_dlg", "button_ok", 0, true},
};

// The names a dialog's own cancel or close carries, in the order asked.
constexpr const char* kCancelNames[] = {"button_cancel", "button_close", "Button_Close", "btn_close"};

bool IsUsable(const CBaseGui* control) { return control && control->IsEnabled() && control->IsVisible(); }

// The button pressed as by a click: its sound, then its click's handlers.
bool PressIfUsable(CBaseGui* control) {
  auto* button = dynamic_cast<CButton*>(control);
  if (!IsUsable(button)) return false;
  button->PlayPressSound();
  button->Press();
  return true;
}

// The dialog's OK (its ok id's child, else "button_ok") when it is usable
// and no other button of the dialog is: the one answer it offers.
CButton* OnlyAnswer(CXDialog* dialog) {
  CBaseGui* ok = dialog->GetOkId() != -1 ? dialog->GetChildById(dialog->GetOkId()) : dialog->FindChild("button_ok");
  auto* button = dynamic_cast<CButton*>(ok);
  if (!IsUsable(button)) return nullptr;
  if (CInterface* children = dialog->GetChildInterface())
    for (CBaseGui* child : children->Controls())
      if (child != button && dynamic_cast<CButton*>(child) && IsUsable(child)) return nullptr;
  return button;
}

}  // namespace

bool ShowOnTop(int page, const char* name, bool pauseMusic) {
  CXDialog* dialog = FindDialog(page, name);
  if (!dialog) return false;
  if (!dialog->IsEnabled()) {
    dialog->SetRenderOrder(kDialogOnTop);
    dialog->Show();
    if (pauseMusic) GetSoundManager().PauseMusic();
  }
  return true;
}

namespace {

// The menu's movie (the first-run one, or the new game's) cut short as its
// Skip does; false with none running.
bool SkipMenuMovie() {
  auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
  if (!menu || !menu->GetMovie() || menu->IsMovieHandedOver()) return false;
  menu->OnSkip();
  return true;
}

// What the play page holds open outside the modal dialogs, topmost first:
// the tutorial's hint (play goes on under it) takes Escape as its No or
// its Skip, or its OK where that is its one answer; a close-up in the
// window as its X. False when neither is open.
bool EscapePlayOpen() {
  if (CXDialog* hint = FindDialog(kPlayPage, "hint_splash"); IsUsable(hint)) {
    for (const char* answer : {"button_no", "button_skip"})
      if (PressIfUsable(hint->FindChild(answer))) return true;
    if (PressIfUsable(OnlyAnswer(hint))) return true;
  }
  if (MiniWindowActive && MiniWindowGame && MiniWindowGame->desc &&
      MiniWindowGame->desc->game_type == kDialGameType)
    return PressIfUsable(GetGuiManager().FindControl(kPlayPage, "CloseMiniWindowBtn"));
  return false;
}

}  // namespace

bool EscapeDialog(CXDialog* dialog) {
  if (!dialog) return false;
  // One already on its way out takes this press too: the one under it was
  // not what the player saw.
  if (dialog->GetDialogState() == XDIALOG_ZOOM_OUT) return true;
  // So does a map fading out into a room (or wherever its choice leads):
  // the room opens as the fade ends, with no pause menu over the map.
  if (auto* map = dynamic_cast<CGlobalMapHidingDialog*>(dialog); map && map->IsFadingOut()) return true;
  const std::string& name = dialog->GetName();
  for (const EscapeClose& rule : kEscapeCloses) {
    if (name != rule.dialog) continue;
    if (rule.button) {
      if (PressIfUsable(dialog->FindChild(rule.button))) return true;
      if (rule.waitsForButton) return true;
      continue;  // no such OK here: the dialog's cancel, if any, below
    }
    dialog->Close(rule.result);
    return true;
  }
  const int cancelId = dialog->GetCancelId();
  if (cancelId != -1 && PressIfUsable(dialog->GetChildById(cancelId))) return true;
  for (const char* cancel : kCancelNames)
    if (PressIfUsable(dialog->FindChild(cancel))) return true;
  return PressIfUsable(OnlyAnswer(dialog));
}

EscapeResult HandleEscape() {
  CGuiManager& gui = GetGuiManager();
  const int page = gui.GetCurrentPageIndex();
  if (page < 0) return EscapeResult::kNothing;
  if (EscapeDialog(gui.GetTopModalDialog())) return EscapeResult::kDialogClosed;
  switch (page) {
    case kMenuPage:
      if (SkipMenuMovie()) return EscapeResult::kSkipped;
      return ShowOnTop(kMenuPage, "exit_dialog", false) ? EscapeResult::kLeaveQuestion : EscapeResult::kNothing;
    case kPlayPage:
      if (EscapePlayOpen()) return EscapeResult::kDialogClosed;
      return ShowOnTop(kPlayPage, "menu_dialog", true) ? EscapeResult::kPauseMenu : EscapeResult::kNothing;
    case kMiniGamesPage: {
      auto* mode = dynamic_cast<CBaseGameScene*>(GetSceneManager().GetCurrentScene());
      return mode && mode->ShowPauseMenu() ? EscapeResult::kPauseMenu : EscapeResult::kNothing;
    }
    case kSplashPage:
      gui.CloseAllDialogsExcept(nullptr);
      GetSceneManager().ChangeScene(SCENE_MAIN_MENU, false);
      return EscapeResult::kSkipped;
    case kIntroPage:
    case kMoviePage:
      return SkipMenuMovie() ? EscapeResult::kSkipped : EscapeResult::kNothing;
    default:
      return EscapeResult::kNothing;
  }
}
