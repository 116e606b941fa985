// A scene sound: one "sound" element of a scene, image, movie-layer or
// particle description, played by its logical name through the game's sound
// manager. The record keeps its playing state beside its members, so a copy
// carries the running state with it.
#pragma once

#include <string>

#include "engine/helpers/call_site.h"
#include "xmlbind/xml_binding.h"

// What scene sounds need of the sound manager. The manager installs itself at
// start-up; until then nothing plays and no channel counts as playing.
class ISceneSoundPlayer {
 public:
  virtual ~ISceneSoundPlayer() = default;
  // Plays the logical name once or looped; the channel, or -1 when nothing
  // plays.
  virtual int PlaySound(const std::string& name, bool loop) = 0;
  // Fades the channel out from its group's volume, then stops it.
  virtual void FadeOutChannel(int channel) = 0;
  // Silences and stops the channel at once.
  virtual void StopChannel(int channel) = 0;
  // Whether the channel plays; -1 never does.
  virtual bool IsChannelPlaying(int channel) = 0;
};

// Installs the player (null removes it; a second, different one is
// refused); the caller keeps ownership. The getter answers null while none
// is installed.
void SetSceneSoundPlayer(ISceneSoundPlayer* player);
ISceneSoundPlayer* GetSceneSoundPlayer(TCallSite where = TCallSite::Here());

struct TSoundDesc {
  static constexpr int kNoChannel = -1;
  // The wait left on a stopped looping sound: far enough never to run out.
  static constexpr float kStoppedWait = 500000.0f;

  std::string name;  // the logical name
  bool loop = false;
  float period_min = 0.0f;
  float period_max = 0.0f;
  int loopChannel = kNoChannel;     // run-time
  float timer = 0.0f;               // run-time: seconds to the next single play
  bool period = false;              // plays again after every wait
  bool active = true;               // run-time: armed for the next single play
  int oneShotChannel = kNoChannel;  // run-time: the channel of the last single play
  bool started = false;             // run-time

  // Opens the looping channel once, or arms the next single play after a wait
  // drawn in [period_min, period_max].
  void Start();
  // Runs the wait down; plays once when it runs out while armed, draws a new
  // wait, and stays armed only with "period".
  void Update(float dt);
  // Stops the looping channel (faded out or at once); -1 when none is open.
  int StopLoop(bool fade);
  // The same for the channel of the last single play; the wait is untouched.
  int StopOneShot(bool fade);
  // Whether the last single play still sounds; a channel of 0 counts as
  // playing.
  bool IsPlaying() const;

  bool operator==(const TSoundDesc&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TSoundDesc>& b);

template <>
inline constexpr const char* kXmlListItemTag<TSoundDesc> = "sound";
