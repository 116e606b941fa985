// CParticleEffectManager: particle effects by name. It reads the effect
// registry "Data/Scripts/Particles/magic.xml", lets the current player's
// options decide whether an effect plays at all, loads each effect's file once
// through the particle wrapper and keeps its emitter as a template, and hands
// out independent copies of it as integer handles (-1 is none). Copies that
// should finish on their own can be handed to a numbered group that the
// manager updates and ends by itself.
//
// Every operation takes the particle system's one lock (ParticleLock): the
// loading thread draws while the main thread loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/media_objects.h"

class MP_Device_WRAP;

// One "particle" entry of the registry.
struct TParticleEffectDesc {
  std::string dir;  // the effect file, read through the virtual file system
  bool loop = true;
  int need_level = 2;  // the highest difficulty (0 easy .. 2 hard) a plain effect plays at
  int type = 0;        // 0 plain, 1 sparkle on active areas, 2 on hidden objects, 3 special effect
  bool hide_on_active_hint = false;

  bool operator==(const TParticleEffectDesc&) const = default;
};

// Kinds of effect the player's options filter.
enum ParticleEffectType : int {
  PARTICLE_PLAIN = 0,
  PARTICLE_SPARKLE_ACTIVE_AREAS = 1,
  PARTICLE_SPARKLE_HIDDEN_OBJECTS = 2,
  PARTICLE_SPECIAL_EFFECT = 3,
};

// The folder of the effect file being loaded ("" between loads); atlas
// pictures may come from it ("particle_texture_new").
extern std::string& CurrentEffectFolder;

class CParticleEffectManager final : public IRecordParticles {
 public:
  static constexpr const char* kRegistryFile = "Data/Scripts/Particles/magic.xml";

  CParticleEffectManager();
  ~CParticleEffectManager() override;
  CParticleEffectManager(const CParticleEffectManager&) = delete;
  CParticleEffectManager& operator=(const CParticleEffectManager&) = delete;

  // Reads the registry, makes the drawing device for the game space and sets
  // up the wrapper; installs itself as the records' particle system.
  void Init();
  // Drops every copy, template, group and description, the device and the
  // wrapper's atlases while the engine still lives (shutdown).
  void Shutdown();

  bool LoadDescriptions(const char* path);
  // The registry's description when the player's options let it play, else
  // null.
  const TParticleEffectDesc* FindDescription(const char* name);
  bool HasEffect(const char* name);
  // Whether the copy is alive and its effect still known.
  bool HasEffect(int handle);
  // The type of the copy's effect; -1 for an unknown handle.
  int GetEffectType(int handle);
  int GetNeedLevel(const char* name);

  // A new stopped copy of the effect, or -1.
  int Create(const char* name);
  // Loads the effect's template ahead of its first use, whatever the options.
  void Preload(const char* name);
  void Start(int handle);
  // Stops at once (the particles go) or lets the live particles finish.
  void Stop(int handle, bool atOnce);
  bool IsAlive(int handle);
  void Update(int handle, float seconds);
  // withoutTail set: the emitter and its live particles jump there; clear:
  // the emitter moves leaving a tail of new particles.
  void Move(int handle, const engVector& point, bool withoutTail);
  // Draws the copy; the alpha cap (0..255) limits every particle's alpha;
  // toScreen maps the copy's game-space place through the screen transform.
  void Render(int handle, const int* alphaCap, bool toScreen);
  // Degrees: 0 right, 90 up.
  void SetDirection(int handle, float angle);
  void SetLoop(int handle, bool loop);
  void SetScale(int handle, float scale);
  // Leaves *point as it was for an unknown handle.
  void GetPosition(int handle, engVector* point);
  // Walks the copy's live particles, every particle type in turn. `visit`
  // gets each one's place and answers true to move it by *by; returns how
  // many were moved (0 for an unknown handle).
  int MoveLiveParticles(int handle, const std::function<bool(const engVector& at, engVector* by)>& visit);
  // Ends the copy; the caller's handle becomes -1.
  void Destroy(int& handle);

  // Hands the copy over to the group, which ends it once it has finished.
  void AddToGroup(int handle, int group);
  void UpdateGroups(float seconds);
  void RenderGroup(int group);

  // IRecordParticles: records free their emitters through Destroy.
  void FreeEmitter(int handle) override;

  // For tests: the handles a group holds, and the template of a name (-1).
  std::vector<int> GetGroup(int group);
  int GetTemplate(const char* name);

 private:
  const TParticleEffectDesc* FindUnfiltered(const char* name) const;
  // Loads the effect's file; the template's handle or -1.
  int LoadEffectFile(const std::string& name, const TParticleEffectDesc& desc);

  std::map<std::string, int> templates_;
  std::map<int, std::string> copyNames_;  // the effect of each live copy
  std::map<std::string, TParticleEffectDesc> descriptions_;
  std::unique_ptr<MP_Device_WRAP> device_;
  std::map<int, std::vector<int>> groups_;
};

// The one manager (main thread and the loading thread's drawing).
extern CParticleEffectManager gParticleEffectManager;
