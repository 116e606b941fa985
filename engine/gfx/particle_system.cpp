// CEngParticleSystem: reading the info file, emitting, moving and drawing.
#include "engine/gfx/particle_system.h"

#include <cmath>
#include <cstring>

#include "engine/core/eng_batch.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/color.h"
#include "engine/helpers/vector.h"

namespace {

// Reads and writes the emitter record and runs the particles it describes. Fire and Stop switch
// emission through the age, and MoveTo sets the position. Update then moves the live particles and
// emits new ones along the path from the previous position to the current one, and Render draws
// them all with one shared sprite, whose colour it restores. Live particles fill the first
// particlesAlive slots of a fixed array, and their order changes when a dead one is replaced by
// the last.
constexpr float kHalfPi = 1.5707964f;

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters: 00 00
// 80 3F gives 0x3F800000, which ReadF32 turns into 1.0. The casts come before the shifts so that
// the top byte is not shifted into the sign of an int.
uint32 ReadU32(const unsigned char* p) {
  return static_cast<uint32>(p[0]) | static_cast<uint32>(p[1]) << 8 | static_cast<uint32>(p[2]) << 16 |
         static_cast<uint32>(p[3]) << 24;
}

float ReadF32(const unsigned char* p) {
  const uint32 bits = ReadU32(p);
  float f;
  // Copies the bit pattern; reading it through a cast pointer would break the aliasing rules.
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void WriteU32(unsigned char* p, uint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void WriteF32(unsigned char* p, float f) {
  uint32 bits;
  std::memcpy(&bits, &f, sizeof bits);
  WriteU32(p, bits);
}

// The float fields in file order from offset 8 (the emission and the
// relative flag stand apart).
struct FloatField {
  size_t offset;
  float TEngParticleSystemInfo::*member;
};

// Reader and writer both walk this table, so an offset changed here changes for both. The jump
// from 24 to 32 leaves room for the relative flag at 28, and the jump from 84 to 120 for the two
// colours.
constexpr FloatField kFloatFields[] = {
    {8, &TEngParticleSystemInfo::lifetime},
    {12, &TEngParticleSystemInfo::particleLifeMin},
    {16, &TEngParticleSystemInfo::particleLifeMax},
    {20, &TEngParticleSystemInfo::direction},
    {24, &TEngParticleSystemInfo::spread},
    {32, &TEngParticleSystemInfo::speedMin},
    {36, &TEngParticleSystemInfo::speedMax},
    {40, &TEngParticleSystemInfo::gravityMin},
    {44, &TEngParticleSystemInfo::gravityMax},
    {48, &TEngParticleSystemInfo::radialAccelMin},
    {52, &TEngParticleSystemInfo::radialAccelMax},
    {56, &TEngParticleSystemInfo::tangentialAccelMin},
    {60, &TEngParticleSystemInfo::tangentialAccelMax},
    {64, &TEngParticleSystemInfo::sizeStart},
    {68, &TEngParticleSystemInfo::sizeEnd},
    {72, &TEngParticleSystemInfo::sizeVar},
    {76, &TEngParticleSystemInfo::spinStart},
    {80, &TEngParticleSystemInfo::spinEnd},
    {84, &TEngParticleSystemInfo::spinVar},
    {120, &TEngParticleSystemInfo::colorVar},
    {124, &TEngParticleSystemInfo::alphaVar},
};
constexpr size_t kColorStartOffset = 88;
constexpr size_t kColorEndOffset = 104;

// Truncated towards zero into 32 bits, clamped first so that the conversion
// stays defined for any float.
uint32 TruncToBits(float v) {
  // A double holds both 32-bit limits exactly, which a float cannot. For example, -1.5 becomes -1
  // and then 0xFFFFFFFF.
  double d = std::trunc(static_cast<double>(v));
  // Only a NaN differs from itself; it would pass both limit tests below.
  if (!(d == d)) d = 0;
  if (d > 2147483647.0) d = 2147483647.0;
  if (d < -2147483648.0) d = -2147483648.0;
  return static_cast<uint32>(static_cast<int32_t>(d));
}

}  // namespace

bool ReadParticleInfo(const void* data, size_t size, TEngParticleSystemInfo* info) {
  if (!data || size < kParticleInfoFileSize || !info) return false;
  const auto* b = static_cast<const unsigned char*>(data);
  // Filled apart and assigned at the end, so a refused read leaves *info untouched. A successful
  // one replaces the whole record, its sprite becoming null.
  TEngParticleSystemInfo r;
  r.emission = static_cast<int>(static_cast<int32_t>(ReadU32(b + 4)));
  r.relative = b[28] != 0;
  for (const FloatField& f : kFloatFields) r.*f.member = ReadF32(b + f.offset);
  for (int i = 0; i < 4; ++i) {
    r.colorStart[i] = ReadF32(b + kColorStartOffset + 4 * i);
    r.colorEnd[i] = ReadF32(b + kColorEndOffset + 4 * i);
  }
  *info = r;
  return true;
}

std::array<unsigned char, kParticleInfoFileSize> WriteParticleInfo(const TEngParticleSystemInfo& info) {
  // Zeroed first, since bytes 0 to 3 and 29 to 31 are not written below.
  std::array<unsigned char, kParticleInfoFileSize> b{};
  WriteU32(b.data() + 4, static_cast<uint32>(info.emission));
  b[28] = info.relative ? 1 : 0;
  for (const FloatField& f : kFloatFields) WriteF32(b.data() + f.offset, info.*f.member);
  for (int i = 0; i < 4; ++i) {
    WriteF32(b.data() + kColorStartOffset + 4 * i, info.colorStart[i]);
    WriteF32(b.data() + kColorEndOffset + 4 * i, info.colorEnd[i]);
  }
  return b;
}

CEngParticleSystem::CEngParticleSystem(const char* fileName, CEngSprite* sprite) {
  if (eng_) {
    uint32 size = 0;
    void* data = fileName && *fileName ? eng_->Resource_Load(fileName, &size) : nullptr;
    if (data) {
      if (!ReadParticleInfo(data, size, &info))
        eng_->System_Log("Particle system %s is damaged: %u bytes, %u expected.", fileName,
                         static_cast<unsigned>(size), static_cast<unsigned>(kParticleInfoFileSize));
      eng_->Resource_Free(data);
    }
  }
  // Has to follow the read, which resets the sprite.
  info.sprite = sprite;
}

std::unique_ptr<CEngParticleSystem> CEngParticleSystem::CreateFromInfo(const TEngParticleSystemInfo& info) {
  // The default constructor is private, so std::make_unique could not call it.
  std::unique_ptr<CEngParticleSystem> ps(new CEngParticleSystem());
  ps->info = info;
  return ps;
}

// Particles still alive and the emission residue carry over into the new run.
void CEngParticleSystem::Fire() { age = info.lifetime == -1.0f ? -1.0f : 0.0f; }

// Without kill only the emission ends: Update goes on moving the live particles until their
// lifetimes run out.
void CEngParticleSystem::Stop(bool kill) {
  age = -2;
  if (kill) {
    particlesAlive = 0;
    boundingBox.Clear();
  }
}

void CEngParticleSystem::FireAt(float x, float y) {
  // Stopping first makes MoveTo put the previous position at the new point as well; otherwise the
  // first burst would be spread along the way from the old one.
  Stop();
  MoveTo(x, y);
  Fire();
}

void CEngParticleSystem::MoveTo(float x, float y, bool moveParticles) {
  if (moveParticles) {
    const float dx = x - locX, dy = y - locY;
    for (int i = 0; i < particlesAlive; ++i) {
      particles[static_cast<size_t>(i)].x += dx;
      particles[static_cast<size_t>(i)].y += dy;
    }
    // Shifted by the same amount, so the stretch used for emission keeps its length: from 0 to 10,
    // moved to 30, becomes 20 to 30.
    prevX += dx;
    prevY += dy;
  } else if (age == -2) {
    // A stopped system starts its next burst here, not on the way here.
    prevX = x;
    prevY = y;
  } else {
    // With several moves between two updates, only the last leg is kept for spreading new
    // particles.
    prevX = locX;
    prevY = locY;
  }
  locX = x;
  locY = y;
}

void CEngParticleSystem::Update(float dt) {
  if (age >= 0) {
    age += dt;
    // Also skips the emission below in this same call.
    if (age >= info.lifetime) age = -2;
  }
  if (updateBoundingBox) boundingBox.Clear();

  for (int i = 0; i < particlesAlive;) {
    TEngParticle& p = particles[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle takes this slot and is updated in it.
      p = particles[static_cast<size_t>(particlesAlive - 1)];
      --particlesAlive;
      continue;
    }
    engVector n(p.x - locX, p.y - locY);
    // A particle exactly on the emitter has no outward direction; n stays zero and neither
    // acceleration acts on it.
    if (n.x != 0 || n.y != 0) n.Normalize();
    const engVector tangent(-n.y, n.x);
    const engVector accel = n * p.radialAccel + tangent * p.tangentialAccel;
    p.vx += accel.x * dt;
    p.vy += accel.y * dt;
    p.vy += p.gravity * dt;
    // The velocity is already updated, so this step's acceleration counts in this step's movement.
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    p.spin += p.spinDelta * dt;
    p.size += p.sizeDelta * dt;
    for (int c = 0; c < 4; ++c) p.color[c] += p.colorDelta[c] * dt;
    if (updateBoundingBox) boundingBox.Extend(p.x, p.y);
    ++i;
  }

  if (age != -2 && eng_) {
    // The fraction is carried over so that short frames still reach the rate: 10 per second at
    // 0.25 s needs 2.5, so 2 are emitted, and the next frame's 2.5 + 0.5 gives 3.
    const float needed = static_cast<float>(info.emission) * dt + emissionResidue;
    const float whole = std::trunc(needed);
    emissionResidue = needed - whole;
    // An infinite or NaN amount would otherwise stay in the residue and spoil every later frame.
    if (!std::isfinite(emissionResidue)) emissionResidue = 0;
    // Never more than the slots: the count comes from a file.
    const int count = whole > 0 ? (whole < kMaxParticles ? static_cast<int>(whole) : kMaxParticles) : 0;
    // Particles that find no free slot are dropped, not carried over.
    for (int k = 0; k < count && particlesAlive < kMaxParticles; ++k) {
      TEngParticle& p = particles[static_cast<size_t>(particlesAlive++)];
      Emit(p);
      if (updateBoundingBox) boundingBox.Extend(p.x, p.y);
    }
  }
  // Only after emitting, which needs the old position; an emitter that then stays put emits from
  // one point.
  prevX = locX;
  prevY = locY;
}

// Needs the engine, which Update checks before calling. Every field is set, because the slot may
// still hold a dead particle's values.
void CEngParticleSystem::Emit(TEngParticle& p) {
  ENG* e = eng_.get();
  const TEngParticleSystemInfo& in = info;
  p.age = 0;
  p.lifetime = e->Random_Float(in.particleLifeMin, in.particleLifeMax);

  // One random point on the stretch travelled since the last update, so a fast emitter leaves a
  // trail instead of clumps.
  const float t = e->Random_Float(0, 1);
  p.x = prevX + (locX - prevX) * t;
  p.y = prevY + (locY - prevY) * t;
  p.x += e->Random_Float(-2, 2);
  p.y += e->Random_Float(-2, 2);

  // The quarter turn makes direction 0 point up, as y grows downwards. The spread is centred: 1.0
  // gives -0.5 to +0.5 around the direction.
  float angle = in.direction - kHalfPi + e->Random_Float(0, in.spread) - in.spread / 2;
  // Adding the quarter turn cancels the one above, so the direction counts from the vector
  // pointing back to the previous position.
  if (in.relative) angle += engVector(prevX - locX, prevY - locY).AngleTo() + kHalfPi;
  const float speed = e->Random_Float(in.speedMin, in.speedMax);
  p.vx = std::cos(angle) * speed;
  p.vy = std::sin(angle) * speed;

  p.gravity = e->Random_Float(in.gravityMin, in.gravityMax);
  p.radialAccel = e->Random_Float(in.radialAccelMin, in.radialAccelMax);
  p.tangentialAccel = e->Random_Float(in.tangentialAccelMin, in.tangentialAccelMax);

  // The variation says how far the starting value may reach towards the end value: 1 to 3 with 0.5
  // starts between 1 and 2. Spin and colours work alike.
  p.size = e->Random_Float(in.sizeStart, in.sizeStart + (in.sizeEnd - in.sizeStart) * in.sizeVar);
  // Chosen to arrive at the end value when the life ends: from 2 to 3 in 4 seconds is 0.25 per
  // second.
  p.sizeDelta = (in.sizeEnd - p.size) / p.lifetime;
  p.spin = e->Random_Float(in.spinStart, in.spinStart + (in.spinEnd - in.spinStart) * in.spinVar);
  p.spinDelta = (in.spinEnd - p.spin) / p.lifetime;

  for (int c = 0; c < 4; ++c) {
    const float var = c < 3 ? in.colorVar : in.alphaVar;
    const float start = in.colorStart[c], end = in.colorEnd[c];
    p.color[c] = e->Random_Float(start, start + (end - start) * var);
    p.colorDelta[c] = (end - p.color[c]) / p.lifetime;
  }
}

void CEngParticleSystem::Render(const int* alpha) {
  CEngSprite* sprite = info.sprite;
  if (!sprite) return;
  const uint32 spriteColor = sprite->quad.v[0].col;
  const EngineCallBatch batch;
  for (int i = 0; i < particlesAlive; ++i) {
    const TEngParticle& p = particles[static_cast<size_t>(i)];
    uint32 color;
    // A negative starting red means that the sprite keeps its own red, green and blue and only the
    // alpha comes from the particle: 0.5 * 255 is truncated to 127, or 7F in the top byte.
    if (info.colorStart[0] < 0) {
      color = (spriteColor & 0x00FFFFFF) | TruncToBits(p.color[3] * 255) << 24;
    } else {
      color = engFloatColor(p.color[0], p.color[1], p.color[2], p.color[3]).GetPacked();
    }
    // Only the low 8 bits count, so 256 would give 0.
    if (alpha) color = (color & 0x00FFFFFF) | static_cast<uint32>(*alpha & 0xFF) << 24;
    sprite->SetColor(color);
    // Positions are scaled about the origin before the offset is added: x 10 with scale 2 and tx 5
    // is drawn at 25.
    sprite->RenderTransformed(p.x * scale + tx, p.y * scale + ty, p.spin * p.age, p.size * scale);
  }
  sprite->SetColor(spriteColor);
}

// The box encloses particle positions, not their drawn size, and tx and ty are not included. It is
// refreshed only while updateBoundingBox is set.
void CEngParticleSystem::GetBoundingBox(engRect* rect) const {
  if (!rect) return;
  *rect = boundingBox;
  rect->x1 *= scale;
  rect->y1 *= scale;
  rect->x2 *= scale;
  rect->y2 *= scale;
}
