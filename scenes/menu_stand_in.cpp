// The stand-in main menu.
#include "scenes/menu_stand_in.h"

#include "engine/gfx/sprite.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_manager.h"
#include "scenes/shell_drawing.h"
#include "schema/game_params.h"
#include "services/sound_manager.h"

bool CMenuStandInScene::Load(const char* path) {
  if (!CBaseScene::Load(path)) return false;
  GetGuiManager().SwitchPage(kMenuPage);
  CSoundManager& sounds = GetSoundManager();
  if (sounds.GetCurrentMusicName() != CSoundManager::kMenuMusicName) {
    const int channel = sounds.PlaySoundEx(CSoundManager::kMenuMusicName, true,
                                           GetGameParams().default_settings.music_volume, true);
    sounds.SetMenuMusicChannel(channel);
    sounds.SetCurrentMusicName(CSoundManager::kMenuMusicName);
  }
  return true;
}

void CMenuStandInScene::RenderLowerLayer() {
  if (CEngSprite* back = gResources ? gResources->GetSprite(kBackground) : nullptr) {
    float w = 0, h = 0;
    GetGameSpaceSize(&w, &h);
    back->RenderStretched(0, 0, w, h);
  }
  CBaseScene::RenderLowerLayer();
}
