// Scene sounds: their member table and how they play through the installed
// sound player.
#include "schema/sound_desc.h"

#include <atomic>

#include "engine/core/eng.h"
#include "engine/helpers/seam_list.h"

namespace {

// Plays scene sounds through one shared player pointer, held atomically. A looping sound gets its
// channel in Start, and Update leaves it alone. Any other sound gets a drawn wait in Start, which
// Update counts down before playing it. The two kinds keep separate channels, each with its own
// stop method.
std::atomic<ISceneSoundPlayer*> gSceneSoundPlayer{nullptr};

[[maybe_unused]] const bool kSoundPlayerSeamListed =
    RegisterSeam("ISceneSoundPlayer", [] { return gSceneSoundPlayer.load() != nullptr; });

// Without an engine there is no random source, so the wait is the lower bound.
float DrawWait(float low, float high) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(low, high) : low;
}

// Stops one channel through the player and reports what StopLoop and
// StopOneShot return.
int StopChannel(int* channel, bool fade) {
  // The record forgets its channel even when no player is installed, so a second stop returns -1.
  if (*channel == TSoundDesc::kNoChannel) return -1;
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) {
    if (fade) {
      player->FadeOutChannel(*channel);
    } else {
      player->StopChannel(*channel);
    }
  }
  *channel = TSoundDesc::kNoChannel;
  return 0;
}

}  // namespace

void SetSceneSoundPlayer(ISceneSoundPlayer* player) {
  if (AcceptProvider("ISceneSoundPlayer", gSceneSoundPlayer.load(), player)) gSceneSoundPlayer.store(player);
}
ISceneSoundPlayer* GetSceneSoundPlayer(TCallSite where) {
  return SeamPointer(gSceneSoundPlayer.load(), "ISceneSoundPlayer", where);
}

// The run-time members have no entry here, so reading a document does not set channels, timer or
// arming.
void DeclareXmlMembers(MemberTiXmlBinding<TSoundDesc>& b) {
  b.Optional("name", &TSoundDesc::name);
  b.Optional("loop", &TSoundDesc::loop);
  b.Optional("period", &TSoundDesc::period);
  b.Optional("period_min", &TSoundDesc::period_min);
  b.Optional("period_max", &TSoundDesc::period_max);
}

void TSoundDesc::Start() {
  started = true;
  if (loop) {
    // A repeated Start keeps the open channel; if the first try got none, the next Start tries
    // again.
    if (loopChannel == kNoChannel) {
      ISceneSoundPlayer* player = GetSceneSoundPlayer();
      loopChannel = player ? player->PlaySound(name, true) : kNoChannel;
    }
    return;
  }
  timer = DrawWait(period_min, period_max);
  active = true;
}

void TSoundDesc::Update(float dt) {
  if (loop) return;
  timer -= dt;
  // With 0.1 left and a dt of 0.25 the timer reaches -0.15 and the sound plays; the overshoot is
  // dropped when the next wait is drawn.
  if (timer > 0.0f || name.empty() || !active) return;
  ISceneSoundPlayer* player = GetSceneSoundPlayer();
  oneShotChannel = player ? player->PlaySound(name, false) : kNoChannel;
  timer = DrawWait(period_min, period_max);
  // Without period the sound stays silent after this play until Start arms it again.
  if (!period) active = false;
}

int TSoundDesc::StopLoop(bool fade) {
  if (loopChannel == kNoChannel) return -1;
  timer = kStoppedWait;
  return StopChannel(&loopChannel, fade);
}

int TSoundDesc::StopOneShot(bool fade) { return StopChannel(&oneShotChannel, fade); }

// Asks about the single-play channel only; an open looping channel does not count.
bool TSoundDesc::IsPlaying() const {
  if (oneShotChannel == 0) return true;
  ISceneSoundPlayer* player = GetSceneSoundPlayer();
  return player && oneShotChannel != kNoChannel && player->IsChannelPlaying(oneShotChannel);
}
