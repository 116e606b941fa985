// The stand-in main menu.
#include "scenes/menu_stand_in.h"

#include "engine/gfx/sprite.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_drawing.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/sound_manager.h"

// Runs page 1 of the GUI as the main menu. Load looks up the page's controls and subscribes the
// static click handlers with this scene as owner. Those handlers then act through the global
// managers, not through scene state. Release drops the subscriptions by that same owner, so Load
// and Release must stay paired.
bool CMenuStandInScene::Load(const char* path) {
  if (!CBaseScene::Load(path)) return false;
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(kMenuPage);
  back_ = gui.FindControl(kMenuPage, "back-main");
  if (CBaseGui* play = gui.FindControl(kMenuPage, "Play"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, play, this, &CMenuStandInScene::OnPlay, true);
  if (CBaseGui* exit = gui.FindControl(kMenuPage, "Exit"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, exit, this, &CMenuStandInScene::OnExit, true);

  CSoundManager& sounds = GetSoundManager();
  // Coming back with the menu track still current skips this block, so the music plays on instead
  // of restarting.
  if (sounds.GetCurrentMusicName() != CSoundManager::kMenuMusicName) {
    const int channel = sounds.PlaySoundEx(CSoundManager::kMenuMusicName, true,
                                           GetGameParams().default_settings.music_volume, true);
    sounds.SetMenuMusicChannel(channel);
    sounds.SetCurrentMusicName(CSoundManager::kMenuMusicName);
  }
  return true;
}

void CMenuStandInScene::OnPlay(void* /*source*/, void* /*owner*/) {
  // False defers the change, so this scene is not deleted while its own click handler runs.
  GetSceneManager().ChangeScene(SCENE_PLAY, false);
}

void CMenuStandInScene::OnExit(void* /*source*/, void* /*owner*/) {
  auto* dialog = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(kMenuPage, "exit_dialog"));
  // The cast also gives null for a control that is not a CXDialog, which ends the game too.
  if (!dialog) {
    RequestGameEnd();
    return;
  }
  if (!dialog->IsEnabled()) dialog->Show();
}

void CMenuStandInScene::RenderLowerLayer() {
  // Drawn before the base's lower layers, which would otherwise be covered.
  if (back_) {
    back_->Render();
  } else if (CEngSprite* back = gResources ? gResources->GetSprite(kBackground) : nullptr) {
    float w = 0, h = 0;
    GetGameSpaceSize(&w, &h);
    back->RenderStretched(0, 0, w, h);
  }
  CBaseScene::RenderLowerLayer();
}

void CMenuStandInScene::Release() {
  gEventDispatcher.RemoveOwner(this);
  back_ = nullptr;
  CBaseScene::Release();
}
