// CEngParticleSystem: the engine's own simple emitter. Up to 500 particles,
// each drawn with one shared sprite, emitted from a point that can move, with
// life, direction, speed, gravity, radial and tangential acceleration, size,
// spin and colour drawn at random within the ranges of a 128-byte
// particle-info file.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "engine/core/eng_ref.h"
#include "engine/helpers/rect.h"

class CEngSprite;

// The particle-info record as the file holds it (little-endian, 128 bytes);
// angles in radians, times in seconds, colours 0..1.
struct TEngParticleSystemInfo {
  CEngSprite* sprite = nullptr;  // not read from the file; not owned
  int emission = 0;              // particles per second
  float lifetime = 0;            // of the system; -1 emits until stopped
  float particleLifeMin = 0, particleLifeMax = 0;
  float direction = 0;  // 0 points up the screen
  float spread = 0;
  bool relative = false;  // direction relative to the emitter's movement
  float speedMin = 0, speedMax = 0;
  float gravityMin = 0, gravityMax = 0;
  float radialAccelMin = 0, radialAccelMax = 0;
  float tangentialAccelMin = 0, tangentialAccelMax = 0;
  float sizeStart = 0, sizeEnd = 0, sizeVar = 0;
  float spinStart = 0, spinEnd = 0, spinVar = 0;
  float colorStart[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  float colorEnd[4] = {0, 0, 0, 0};
  float colorVar = 0, alphaVar = 0;
};

// The size of the record in a file.
constexpr size_t kParticleInfoFileSize = 128;

// Reads the record from the first 128 bytes of a particle-info file (the
// sprite stays null); false when fewer bytes are given.
bool ReadParticleInfo(const void* data, size_t size, TEngParticleSystemInfo* info);
// The 128 bytes of a particle-info file for the record (its sprite field
// written as 0).
std::array<unsigned char, kParticleInfoFileSize> WriteParticleInfo(const TEngParticleSystemInfo& info);

struct TEngParticle {
  float x = 0, y = 0;    // location
  float vx = 0, vy = 0;  // velocity
  float gravity = 0;
  float radialAccel = 0;
  float tangentialAccel = 0;
  float spin = 0, spinDelta = 0;
  float size = 0, sizeDelta = 0;
  float color[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  float colorDelta[4] = {0, 0, 0, 0};
  float age = 0;
  float lifetime = 0;
};

constexpr int kMaxParticles = 500;

class CEngParticleSystem {
 public:
  // Reads the info from the file through Resource_Load; a file that cannot
  // be read (or is shorter than the record) leaves the system empty and
  // stopped. The sprite is not owned.
  CEngParticleSystem(const char* fileName, CEngSprite* sprite);
  CEngParticleSystem(const CEngParticleSystem& other) = default;
  CEngParticleSystem& operator=(const CEngParticleSystem& other) = default;

  // A system from a record in memory, in the same initial state.
  static std::unique_ptr<CEngParticleSystem> CreateFromInfo(const TEngParticleSystemInfo& info);
  // Copies the whole system.
  void CopyFrom(const CEngParticleSystem& other) { *this = other; }

  void Fire();
  void Stop(bool kill = false);
  void FireAt(float x, float y);
  void MoveTo(float x, float y, bool moveParticles = false);
  void Update(float dt);
  // Draws every live particle; alpha (0..255) replaces every particle's
  // alpha when given. A system without a sprite draws nothing.
  void Render(const int* alpha = nullptr);

  // The bounding box with its edges multiplied by the scale.
  void GetBoundingBox(engRect* rect) const;
  int GetParticlesAlive() const { return particlesAlive; }
  float GetAge() const { return age; }
  const TEngParticle& GetParticle(int i) const { return particles[static_cast<size_t>(i)]; }

  // Open, as other code reads and sets them: the age tells stopped systems
  // (-2 stopped, -1 running without end, from 0 seconds since Fire).
  TEngParticleSystemInfo info;
  float age = -2;
  float emissionResidue = 0;
  float prevX = 0, prevY = 0;
  float locX = 0, locY = 0;
  float tx = 0, ty = 0;  // added when drawing
  float scale = 1;       // multiplies positions and sizes when drawing
  int particlesAlive = 0;
  engRect boundingBox;
  bool updateBoundingBox = false;

 private:
  CEngParticleSystem() = default;
  void Emit(TEngParticle& p);

  std::array<TEngParticle, kMaxParticles> particles{};
  CEngRef eng_;
};
