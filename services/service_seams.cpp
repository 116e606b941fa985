// The installed providers of the services' seams and their neutral stand-ins.
#include "services/service_seams.h"
#include "engine/helpers/seam_list.h"

#include <string_view>

#include "engine/helpers/number_format.h"
#include "engine/helpers/scene_draw_list.h"
#include "platform/os/text.h"

namespace {

// Keeps one pointer for each of three providers (profile, GUI, music track selector) and routes
// calls to whichever is installed. The setters store a pointer once AcceptProvider agrees, and the
// profile and GUI setters then pass the same pointer to the engine's hooks. The two getters let
// SeamAnswer choose between that pointer and a neutral object, while the track selector has no
// such object and its wrappers test for null. The profile name check uses none of this state.
class NoGui final : public IGuiService {
 public:
  int GetCurrentPage() override { return -1; }
  bool FindControlFlags(int, const std::string&, bool*, bool*) override { return false; }
  std::string GetTopModalDialogName() override { return std::string(); }
  void OnChar(int) override {}
  void OnKey(int) override {}
};

IProfileService gNoProfile;
NoGui gNoGui;
IProfileService* gProfile = nullptr;
IGuiService* gGui = nullptr;
IMusicTrackSelector* gTrackSelector = nullptr;

}  // namespace

bool& LoadingFinished = gLocationReady;

void SetProfileService(IProfileService* service) {
  // A refused provider returns before both steps below, so gProfile and the engine's hooks keep
  // naming the same object.
  if (!AcceptProvider("IProfileService", gProfile, service)) return;
  gProfile = service;
  SetEngineProfileHooks(service);
}
IProfileService& GetProfileService(TCallSite where) {
  return SeamAnswer(gProfile, gNoProfile, "IProfileService", where);
}
void SetGuiService(IGuiService* service) {
  if (!AcceptProvider("IGuiService", gGui, service)) return;
  gGui = service;
  SetEngineGuiHooks(service);
}
IGuiService& GetGuiService(TCallSite where) {
  return SeamAnswer<IGuiService>(gGui, gNoGui, "IGuiService", where);
}
void SetMusicTrackSelector(IMusicTrackSelector* selector) {
  if (AcceptProvider("IMusicTrackSelector", gTrackSelector, selector)) gTrackSelector = selector;
}

bool SelectNextMusicTrack(std::string* name, float* pause, TCallSite where) {
  IMusicTrackSelector* selector = SeamPointer(gTrackSelector, "IMusicTrackSelector", where);
  // The output pointers are checked here, so a selector is not called with a null one.
  if (!selector || !name || !pause) return false;
  return selector->SelectNextMusicTrack(name, pause);
}

void ClearMusicTracks(TCallSite where) {
  if (IMusicTrackSelector* selector = SeamPointer(gTrackSelector, "IMusicTrackSelector", where))
    selector->ClearTracks();
}

// The tests run in order and the first that fails supplies the reason; why may be null when only
// the answer matters.
bool IsUsableProfileName(const std::wstring& name, std::string* why) {
  constexpr size_t kMaxLength = 64;
  constexpr size_t kMaxBytes = 200;
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return refuse("the name is empty");
  if (name.size() > kMaxLength) return refuse("the name is longer than 64 characters");
  // The character limit does not bound the bytes: where wchar_t holds a whole code point, 51
  // characters of four bytes each pass the test above but make 204 bytes.
  if (plat::WideToUtf8String(name).size() > kMaxBytes) return refuse("the name is longer than 200 bytes");
  if (name == L"." || name == L"..") return refuse("the name is a folder reference");
  for (wchar_t c : name) {
    if (c < 0x20 || c == 0x7F) return refuse("the name holds a control character");
    if (std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
      return refuse("the name holds one of \\ / : * ? \" < > |");
  }
  // The folder walk takes any file holding ".prf" for the profile's file.
  if (ToLowerWide(name).find(L".prf") != std::wstring::npos) return refuse("the name holds \".prf\"");
  return true;
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IProfileService", [] { return gProfile != nullptr; }) &&
    RegisterSeam("IGuiService", [] { return gGui != nullptr; }) &&
    RegisterSeam("IMusicTrackSelector", [] { return gTrackSelector != nullptr; });

}  // namespace
