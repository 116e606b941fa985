// The installed providers of the services' seams and their neutral stand-ins.
#include "services/service_seams.h"

#include "engine/helpers/scene_draw_list.h"

namespace {

class NoProfile final : public IProfileService {
 public:
  bool GetCurrentProfileOptions(TProfileServiceOptions*) override { return false; }
};

class NoGui final : public IGuiService {
 public:
  int GetCurrentPage() override { return -1; }
  bool FindControlFlags(int, const std::string&, bool*, bool*) override { return false; }
  void CloseDialog(int, const std::string&, int) override {}
  std::string GetTopModalDialogName() override { return std::string(); }
  void OnChar(int) override {}
  void OnKey(int) override {}
};

NoProfile gNoProfile;
NoGui gNoGui;
IProfileService* gProfile = nullptr;
IGuiService* gGui = nullptr;
IMusicTrackSelector* gTrackSelector = nullptr;

}  // namespace

bool& LoadingFinished = gLocationReady;
bool WindowHasFocus = true;
bool CheatsOn = false;
bool SceneClickFree = true;
bool MouseOverButton = false;

void SetProfileService(IProfileService* service) { gProfile = service; }
IProfileService& GetProfileService() { return gProfile ? *gProfile : gNoProfile; }
void SetGuiService(IGuiService* service) { gGui = service; }
IGuiService& GetGuiService() { return gGui ? *gGui : gNoGui; }
void SetMusicTrackSelector(IMusicTrackSelector* selector) { gTrackSelector = selector; }

bool SelectNextMusicTrack(std::string* name, float* pause) {
  if (!gTrackSelector || !name || !pause) return false;
  return gTrackSelector->SelectNextMusicTrack(name, pause);
}
