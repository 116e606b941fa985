// A live emitter: its timeline, its particles (kept relative to the emitter,
// unscaled, so that moving or scaling the whole effect costs nothing), the
// emission and movement of one step, and the quads it is drawn with.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/particles/detail/effect_def.h"
#include "platform/particles/detail/random.h"
#include "platform/particles/magic.h"

namespace magic {

// Where a particle type's picture lies: an atlas and a rectangle in pixels.
struct Placement {
  int atlas = -1;  // -1 while not packed: the type is not drawn
  int x = 0, y = 0, width = 0, height = 0;
  int atlasWidth = 1, atlasHeight = 1;
};

// What all duplicates of one loaded emitter share: its description and where
// its pictures were packed.
struct EmitterShared {
  std::shared_ptr<const EmitterDef> def;
  int id = 0;
  bool packed = false;
  std::vector<Placement> placements;  // one per particle type
};

struct Particle {
  float x = 0, y = 0;         // relative to the emitter, before its scale
  float vx = 0, vy = 0;       // points per second
  float age = 0, life = 1;    // milliseconds
  float angle = 0, spin = 0;  // degrees, degrees per second
  float sizeFactor = 1;
  int firstFrame = 0;
};

struct TypeState {
  std::vector<Particle> particles;
  double residue = 0;  // the part of a particle owed by the emission rate
};

class Emitter {
 public:
  explicit Emitter(std::shared_ptr<EmitterShared> shared);

  const EmitterDef& Def() const { return *shared_->def; }
  EmitterShared& Shared() { return *shared_; }
  // A duplicate for a new handle: the same state; its random source is drawn
  // from this one's, so copies of a template differ from each other.
  std::unique_ptr<Emitter> Duplicate();

  bool Update(double milliseconds);
  // One step of the timeline; tail runs over the part of the move to spread
  // new particles along (0..1 at the step's start and end).
  void Step(double milliseconds, float tailFrom, float tailTo);
  bool Finished() const;
  void Restart();
  void ToInterval1();
  bool InInterval() const { return !Finished() && time_ >= Def().start; }

  void SetPosition(float x, float y, bool tail);
  void SetDirection(float degrees);
  void SetScale(float scale);
  void SetLoopMode(int mode);

  int LiveCount() const;
  std::vector<TypeState>& Types() { return types_; }
  // The particle's place in the caller's space.
  void WorldPosition(const Particle& p, float* x, float* y) const {
    *x = x_ + p.x * scale_;
    *y = y_ + p.y * scale_;
  }
  // Moves one particle by a distance in the caller's space.
  void MoveParticle(Particle& p, float dx, float dy) const {
    p.x += dx / scale_;
    p.y += dy / scale_;
  }
  // The quad of particle i of type t (its placement known).
  void BuildQuad(int type, const Particle& p, TMagicQuad* quad) const;

  float x() const { return x_; }
  float y() const { return y_; }
  float direction() const { return direction_; }
  float scale() const { return scale_; }
  bool interrupt = false;
  bool loop = true;
  bool interpolation = true;
  bool moveParticles = false;
  bool rotateParticles = false;

  // The state at the start of a first interval, kept under a copy name.
  struct Snapshot {
    int id = 0;
    double time = 0;
    std::vector<TypeState> types;
  };
  Snapshot TakeSnapshot() const { return {shared_->id, time_, types_}; }
  void RestoreSnapshot(const Snapshot& s);

 private:
  void Emit(int type, int count, float tailFrom, float tailTo);
  void ShapeOffset(float* x, float* y);

  std::shared_ptr<EmitterShared> shared_;
  std::vector<TypeState> types_;
  Random random_;
  double time_ = 0;
  bool burstPending_ = true;
  float x_ = 0, y_ = 0;
  float tailX_ = 0, tailY_ = 0;  // where the emitter was at the last update
  bool tailPending_ = false;
  float direction_ = 0;
  float scale_ = 1;
};

}  // namespace magic
