// The animation manager: named animations made of parts (engine frame
// animations of one resource script each) played by instance id. All
// instances of one name share one description and its engine animations;
// each instance keeps a small play state that is copied into the shared
// animation before it is advanced or drawn and copied back afterwards.
// Descriptions come from "data/Scripts/Animations/Animations.xml"; their
// resources load with the first instance. The loading screen's thread draws
// while the main thread loads, so every operation takes the manager's lock.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

class CEngAnimation;
class RandomStream;
class CEngResourceManager;
class CAnimationManager;

inline constexpr const char* kAnimationsListPath = "data/Scripts/Animations/Animations.xml";

// While set, releasing the last instance of a description unloads its
// resources even when the caller did not ask for it (set by the play
// controller while it tears a location down).
inline std::atomic<bool> gUnloadUnusedAnimations{false};

// One named animation: its parts and, once an instance exists, the resource
// manager that holds their engine animations.
struct AnimationDesc {
  std::string resourcePath;  // the script that declares the parts
  std::string name;
  int useCount = 0;  // instances acquired since the resources loaded
  std::unique_ptr<CEngResourceManager> resources;
  std::vector<std::string> parts;  // engine animation names, in play order
  int currentPart = 0;             // scratch: the part of the state being applied
  // The frame window of the parts (the last part's, when they differ).
  float frameX = 0.0f, frameWidth = 0.0f, frameY = 0.0f, frameHeight = 0.0f;
  bool forward = true;  // scratch: the direction of the state being applied

  AnimationDesc();
  ~AnimationDesc();
  AnimationDesc(AnimationDesc&&) noexcept;
  AnimationDesc& operator=(AnimationDesc&&) noexcept;

  // Reads an animation file ("Animation" / "Resource" path="…" / "part" /
  // "name"); true when at least one part was named.
  bool LoadFile(const char* path);
  // The engine animation of part n, or null (out of range, not loaded, or not
  // declared by the script).
  CEngAnimation* PartAnimation(int n) const;
};

// Identifies one play state: the manager, the instance id, the description.
struct AnimationKey {
  const CAnimationManager* owner = nullptr;
  int id = -1;
  AnimationDesc* desc = nullptr;

  bool operator<(const AnimationKey& o) const {
    return std::tie(owner, id, desc) < std::tie(o.owner, o.id, o.desc);
  }
  bool operator==(const AnimationKey& o) const = default;
};

// What one instance remembers of the shared animation between its turns.
struct AnimationPlayState {
  const CAnimationManager* owner = nullptr;
  int part = 0;
  int frame = 0;
  float frameTimer = -1.0f;  // -1: the part has not begun (a pause is drawn first)
  AnimationDesc* desc = nullptr;
  bool playing = false;
  float rotation = 0.0f, x = 0.0f, y = 0.0f;  // free-running entries only
  bool forward = true;                        // false plays every part backwards
  float pauseLeft = 0.0f;
  RandomStream* pauses = nullptr;  // where its pauses are drawn from; null: the engine's stream
};

struct AnimationInstance {
  AnimationPlayState* state = nullptr;  // null when the first part is missing
  AnimationKey key;
};

class CAnimationManager {
 public:
  CAnimationManager();
  ~CAnimationManager();
  CAnimationManager(const CAnimationManager&) = delete;
  CAnimationManager& operator=(const CAnimationManager&) = delete;

  // Reads "data/Scripts/Animations/Animations.xml".
  bool Load();
  // Replaces the descriptions by those of the file ("Animations" /
  // "Animation" {"name", "path"}; the first entry of a name wins). Instances
  // of the replaced descriptions are dropped. True when the list was read.
  bool LoadDescriptions(const char* path);

  // A new instance of the named animation, not playing; -1 for a null or
  // empty name or one not in the list. Loads the resources on first use.
  int CreateInstance(const char* name);
  // False for -1; otherwise forgets the instance (unloading the resources of
  // its description when unload or gUnloadUnusedAnimations is set and it was
  // the last one), sets id to -1 and returns true.
  bool ReleaseInstance(int& id, bool unload = false);

  // Starts a stopped instance where its state stands (play true on a playing
  // one changes nothing, and play false does not stop it); restart also goes
  // back to part 0, frame 0; delayed holds the first frame for one second.
  // False for -1 or an unknown id.
  bool Play(int id, bool play = true, bool restart = false, bool delayed = false);
  // Not playing, at part 0, frame 0 (the scene animations wait this way).
  void Stop(int id);
  void Update(int id, float dt);
  // The instance draws its pauses from `stream` (kept by the caller while the
  // instance lives) instead of the engine's stream, which belongs to the
  // main thread: for an instance advanced on another thread.
  void DrawPausesFrom(int id, RandomStream* stream);
  // Draws the current frame with its hot spot at (x, y); scale null is 1,
  // alpha null is opaque.
  void Render(int id, float x, float y, float rotation = 0.0f, const float* scale = nullptr,
              const int* alpha = nullptr);
  // Part 0, frame 0, not playing.
  void Reset(int id);
  // Part 0, frame 0, playing unchanged; restarts the first part.
  void Rewind(int id);
  // Every part loops (true) or plays once; the number of parts.
  int SetLooping(int id, bool loop);
  // A playing instance shows the last frame of its last part.
  void SkipToEnd(int id);
  bool IsPlaying(int id);
  // True for -1 and unknown ids; otherwise whether the instance stands at the
  // end of its last part.
  bool IsFinished(int id);

  AnimationInstance* FindInstance(int id);
  CEngAnimation* GetCurrentAnimation(int id, AnimationDesc** desc = nullptr);
  CEngAnimation* GetPartAnimation(const char* name, int n);
  CEngAnimation* GetStateAnimation(const AnimationKey& key);
  // The key's play state, made from its description when missing; null when
  // the key has no owner or description or the first part is missing.
  AnimationPlayState* AddPlayState(const AnimationKey& key);
  // One step of the sequence on a description whose state has been applied;
  // pauses drawn from `pauses`, or the engine's stream without one.
  void AdvanceState(float dt, AnimationDesc* desc, RandomStream* pauses = nullptr);

  // The free-running list: advanced every frame, drawn by the scene's list.
  void UpdateAutoStates(float dt);
  void RenderAutoStates();
  void ClearAutoStates();

  // Deletes every description's resources, the descriptions and every play
  // state and instance (their descriptions are gone).
  void UnloadAll();

  // Set by the update that passed the end of a sequence.
  std::atomic<bool> LastUpdateEnded{false};

 private:
  friend struct AnimationManagerTestAccess;

  AnimationDesc* FindDescription(const char* name);
  // Loads the resources on first use; counts the use.
  void AcquireDescription(AnimationDesc* desc);
  AnimationPlayState* StateOf(int id);
  // The state's part animation, or null.
  CEngAnimation* StateAnimation(const AnimationPlayState& state) const;
  void ApplyState(const AnimationPlayState& state, CEngAnimation* anim);
  void ReadBackState(AnimationPlayState* state);
  // Advances a state already in the play-state map (Update's work).
  void UpdateState(AnimationPlayState* state, float dt);
  void RenderState(AnimationPlayState* state, float x, float y, float rotation, float scale,
                   const int* alpha);
  void RenderDescription(AnimationDesc* desc, float x, float y, float rotation, float scale,
                         const int* alpha);
  // Forgets the key's play state (and an instance's pointer to it).
  void ErasePlayState(const AnimationKey& key);
  // The same, and the key's free-running entry.
  void RemovePlayState(const AnimationKey& key);
  void RemoveStoppedAutoStates();
  // Forgets every instance, play state and free-running entry.
  void DropInstances();

  mutable std::recursive_mutex mutex_;
  std::map<std::string, AnimationDesc> descriptions_;
  std::map<AnimationKey, AnimationPlayState> playStates_;
  std::map<AnimationKey, AnimationPlayState> autoStates_;
  int nextId_ = 0;
  std::map<int, AnimationInstance> instances_;
};

// The one manager of the game.
extern CAnimationManager gAnimationManager;
inline CAnimationManager& GetAnimationManager() { return gAnimationManager; }
