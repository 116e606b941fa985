// The neutral dialogs and the scene-change request.
#include "play/play_dialogs.h"
#include "engine/helpers/seam_list.h"

#include "engine/core/eng.h"
#include "gui/xdialog.h"
#include "services/game_context.h"

namespace {

IPlayDialogs gNeutralDialogs;
IPlayDialogs* gDialogs = &gNeutralDialogs;
void (*gSceneChanger)(int) = nullptr;

[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] {
    gDialogs = &gNeutralDialogs;
    gSceneChanger = nullptr;
  });
  return true;
}();

}  // namespace

// A plain dialog has no conversation to run: it is only shown.
void IPlayDialogs::StartConversation(CXDialog* dialog, bool) {
  if (dialog && !dialog->IsEnabled()) dialog->Show();
}

IPlayDialogs& PlayDialogs() { return *gDialogs; }
void SetPlayDialogs(IPlayDialogs* dialogs) {
  gDialogs = dialogs ? dialogs : &gNeutralDialogs;
  SetDialogServices(dialogs);
}
IHintDialogView& HintDialogView() { return *gDialogs; }
IMiniGamesMap& MiniGamesMap() { return *gDialogs; }

void SetPlaySceneChanger(void (*changer)(int)) { gSceneChanger = changer; }

void RequestPlaySceneChange(int sceneType) {
  if (gSceneChanger) {
    gSceneChanger(sceneType);
    return;
  }
  if (ENG* eng = GetEngine()) eng->System_Log("Play: no scene changer installed for scene %d", sceneType);
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("PlaySceneChanger", [] { return gSceneChanger != nullptr; }) &&
    RegisterSeam("IPlayDialogs", [] { return gDialogs != &gNeutralDialogs; });

}  // namespace
