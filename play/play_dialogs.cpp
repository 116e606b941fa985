// The neutral dialogs and the scene-change request.
#include "play/play_dialogs.h"
#include "engine/helpers/seam_list.h"

#include "engine/core/eng.h"
#include "gui/xdialog.h"
#include "services/game_context.h"

namespace {

IPlayDialogs gNeutralDialogs;
IPlayDialogs* gDialogs = nullptr;
void (*gSceneChanger)(int) = nullptr;

[[maybe_unused]] const bool gResetRegistered = [] {
  // Sets the pointers directly instead of going through AcceptProvider, so after a reset a
  // different provider can be installed.
  AddGameContextReset([] {
    gDialogs = nullptr;
    gSceneChanger = nullptr;
  });
  return true;
}();

}  // namespace

// A plain dialog has no conversation to run: it is only shown.
void IPlayDialogs::StartConversation(CXDialog* dialog, bool) {
  // A dialog that is already enabled is left as it is.
  if (dialog && !dialog->IsEnabled()) dialog->Show();
}

IPlayDialogs& PlayDialogs(TCallSite where) {
  return SeamAnswer(gDialogs, gNeutralDialogs, "IPlayDialogs", where);
}
void SetPlayDialogs(IPlayDialogs* dialogs) {
  // Leaving on a refusal keeps SetDialogServices from being called, so the floor below does not
  // get a provider that was turned down here.
  if (!AcceptProvider("IPlayDialogs", gDialogs, dialogs)) return;
  gDialogs = dialogs;
  SetDialogServices(dialogs);
}
// IPlayDialogs derives from both narrower interfaces, so one installed object answers for all of
// them.
IHintDialogView& HintDialogView(TCallSite where) { return PlayDialogs(where); }
IMiniGamesMap& MiniGamesMap(TCallSite where) { return PlayDialogs(where); }

void SetPlaySceneChanger(void (*changer)(int)) {
  if (AcceptProvider("PlaySceneChanger", gSceneChanger, changer)) gSceneChanger = changer;
}

void RequestPlaySceneChange(int sceneType, TCallSite where) {
  // Without a changer the request is dropped after the log line, not kept for a later one; without
  // an engine it is not logged either.
  if (void (*changer)(int) = SeamPointer(gSceneChanger, "PlaySceneChanger", where)) {
    changer(sceneType);
    return;
  }
  if (ENG* eng = GetEngine()) eng->System_Log("Play: no scene changer installed for scene %d", sceneType);
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("PlaySceneChanger", [] { return gSceneChanger != nullptr; }) &&
    RegisterSeam("IPlayDialogs", [] { return gDialogs != nullptr; });

}  // namespace
