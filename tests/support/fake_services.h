// Fakes of the services' seams: a current profile whose options the test
// sets, a GUI manager of named controls per page, and a music-track list that
// rotates like the play controller's. Each installs itself while it lives
// (the profile and the GUI at the engine's floor too).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/eng.h"
#include "services/service_seams.h"

namespace test {

class FakeProfileService : public IProfileService {
 public:
  FakeProfileService() { SetProfileService(this); }
  ~FakeProfileService() override { SetProfileService(nullptr); }
  bool GetCurrentProfileOptions(TProfileOptions* out) override {
    if (!hasProfile) return false;
    *out = options;
    return true;
  }

  bool hasProfile = true;
  TProfileOptions options;
};

class FakeGuiService : public IGuiService {
 public:
  struct Control {
    bool enabled = false;
    bool visible = false;
  };

  FakeGuiService() { SetGuiService(this); }
  ~FakeGuiService() override { SetGuiService(nullptr); }

  int GetCurrentPage() override { return currentPage; }
  bool FindControlFlags(int page, const std::string& name, bool* enabled, bool* visible) override {
    auto it = controls.find({Resolve(page), name});
    if (it == controls.end()) return false;
    *enabled = it->second.enabled;
    *visible = it->second.visible;
    return true;
  }
  std::string GetTopModalDialogName() override { return topModal; }
  void OnChar(int chr) override { chars.push_back(chr); }
  void OnKey(int key) override { keys.push_back(key); }

  void Put(int page, const std::string& name, bool enabled, bool visible) {
    controls[{page, name}] = Control{enabled, visible};
  }

  int currentPage = 1;
  std::map<std::pair<int, std::string>, Control> controls;
  std::string topModal;
  std::vector<int> chars, keys;

 private:
  int Resolve(int page) const { return page == kCurrentPage ? currentPage : page; }
};

// The location's track list: a random track other than the last one played
// (unless it is the only one), with the pause that follows it.
class FakeMusicTracks : public IMusicTrackSelector {
 public:
  FakeMusicTracks() { SetMusicTrackSelector(this); }
  ~FakeMusicTracks() override { SetMusicTrackSelector(nullptr); }
  bool SelectNextMusicTrack(std::string* name, float* pause) override {
    ++asked;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < tracks.size(); ++i)
      if (tracks.size() == 1 || tracks[i].first != last) candidates.push_back(i);
    if (candidates.empty()) return false;
    ENG* eng = GetEngine();
    const int k = eng ? eng->Random_Int(0, static_cast<int>(candidates.size()) - 1) : 0;
    const auto& track = tracks[candidates[static_cast<size_t>(k)]];
    last = *name = track.first;
    *pause = track.second;
    given.push_back(track.first);
    return true;
  }

  std::vector<std::pair<std::string, float>> tracks;  // name, pause after it
  std::string last;
  int asked = 0;
  std::vector<std::string> given;  // the tracks handed out, in order
};

}  // namespace test
