// The simulation of one emitter: emission over its timeline from its shape,
// particles that age, fall and turn, loops back to the first interval, moves
// with or without the live particles and with a tail, and the quads that
// draw them.
#include "platform/particles/detail/emitter.h"

#include <algorithm>
#include <cmath>

namespace magic {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr double kMaxUpdate = 10000.0;  // milliseconds of one Magic_Update
// Steps of one update and of a warm-up at most: a long one takes longer steps
// rather than stalling the frame.
constexpr int kMaxUpdateSteps = 200;
constexpr int kMaxWarmUpSteps = 600;

}  // namespace

// types_ runs parallel to the definition's types, so one index serves both throughout. The
// switches copied here are per-emitter settings that callers may change without touching the
// shared definition.
Emitter::Emitter(std::shared_ptr<EmitterShared> shared) : shared_(std::move(shared)) {
  const EmitterDef& d = Def();
  types_.resize(d.types.size());
  random_.Seed(d.seed);
  loop = d.loop;
  interpolation = d.interpolation;
  moveParticles = d.moveParticles;
  rotateParticles = d.rotateParticles;
  direction_ = d.direction;
}

std::unique_ptr<Emitter> Emitter::Duplicate() {
  auto copy = std::make_unique<Emitter>(*this);
  // Drawing the copy's seed from this emitter makes the two diverge from here on; with the same
  // random state they would emit identical particles. The draw also advances this emitter's own
  // sequence.
  copy->random_.Seed(random_.Next());
  return copy;
}

int Emitter::LiveCount() const {
  size_t n = 0;
  for (const TypeState& t : types_) n += t.particles.size();
  return static_cast<int>(n);
}

// A looping emitter can finish only once interrupted. The time test works because Step holds time_
// at the duration when not looping.
bool Emitter::Finished() const {
  return LiveCount() == 0 && (interrupt || (!loop && time_ >= Def().duration));
}

// Zero or negative time changes nothing but still reports whether the emitter is alive. Time
// beyond kMaxUpdate is dropped, not carried over.
bool Emitter::Update(double milliseconds) {
  if (milliseconds > 0) {
    const double ms = std::min(milliseconds, kMaxUpdate);
    // Rounding up keeps a step no longer than the definition's, until the cap: at 60 steps a
    // second, 50 ms gives 3 steps, while 10000 ms would need 600 and gets 200 of 50 ms. The 1e-9
    // stops rounding error from adding a step to an exact multiple.
    const int steps = std::clamp(static_cast<int>(std::ceil(ms / Def().step - 1e-9)), 1, kMaxUpdateSteps);
    const double dt = ms / steps;
    for (int i = 0; i < steps; ++i) {
      // Each step covers its share of a pending tail: with four steps, the second runs from 0.25
      // to 0.5. Without a tail both ends are 1, the present position.
      const float from = tailPending_ ? static_cast<float>(i) / steps : 1.0f;
      const float to = tailPending_ ? static_cast<float>(i + 1) / steps : 1.0f;
      Step(dt, from, to);
    }
    tailPending_ = false;
    tailX_ = x_;
    tailY_ = y_;
  }
  return !Finished();
}

// Live particles are advanced before new ones are emitted, so a newborn first ages and moves in
// the next step.
void Emitter::Step(double milliseconds, float tailFrom, float tailTo) {
  const EmitterDef& d = Def();
  const float dt = static_cast<float>(milliseconds);
  const float s = dt / 1000.0f;
  for (size_t t = 0; t < types_.size(); ++t) {
    const ParticleTypeDef& type = d.types[t];
    std::vector<Particle>& v = types_[t].particles;
    size_t kept = 0;
    for (Particle& p : v) {
      p.age += dt;
      // Skipping the copy drops a dead particle; survivors close up in place and keep their order.
      if (p.age >= p.life) continue;
      p.vx += type.gravityX * s;
      p.vy += type.gravityY * s;
      p.x += p.vx * s;
      p.y += p.vy * s;
      p.angle += p.spin * s;
      v[kept++] = p;
    }
    v.resize(kept);
  }
  if (burstPending_) {
    // Cleared even while interrupted, so a suppressed burst is lost rather than fired on resuming.
    burstPending_ = false;
    if (!interrupt)
      for (size_t t = 0; t < types_.size(); ++t)
        Emit(static_cast<int>(t), d.types[t].burst, tailFrom, tailFrom);
  }
  if (!interrupt && (loop || time_ < d.duration)) {
    for (size_t t = 0; t < types_.size(); ++t) {
      TypeState& ts = types_[t];
      // The fraction carries over between steps: a rate of 10 with 16.67 ms steps adds about 0.167
      // each time, making one particle roughly every sixth step.
      ts.residue += d.types[t].rate * s;
      const int count = static_cast<int>(ts.residue);
      ts.residue -= count;
      Emit(static_cast<int>(t), count, tailFrom, tailTo);
    }
  }
  time_ += milliseconds;
  if (time_ >= d.duration) {
    if (loop) {
      const double span = d.duration - d.start;
      // The overshoot is kept so loops don't drift: with start 200 and duration 1000, a time of
      // 1010 becomes 210. fmod handles steps longer than the span.
      time_ = span > 0 ? d.start + std::fmod(time_ - d.duration, span) : d.start;
      burstPending_ = true;
    } else {
      time_ = d.duration;
    }
  }
}

void Emitter::ShapeOffset(float* x, float* y) {
  const EmitterDef& d = Def();
  switch (d.shape) {
    case ShapeKind::kPoint:
      *x = *y = 0;
      return;
    case ShapeKind::kLine:
      *x = (random_.Unit() - 0.5f) * d.shapeWidth;
      *y = 0;
      return;
    case ShapeKind::kRect:
      *x = (random_.Unit() - 0.5f) * d.shapeWidth;
      *y = (random_.Unit() - 0.5f) * d.shapeHeight;
      return;
    case ShapeKind::kEllipse:
    case ShapeKind::kRing: {
      const float a = random_.Unit() * 6.2831853f;
      // The square root spreads particles evenly over the area: a draw of 0.25 gives half the
      // radius, which encloses a quarter of the disc.
      const float r = d.shape == ShapeKind::kRing ? 1.0f : std::sqrt(random_.Unit());
      *x = std::cos(a) * r * d.shapeWidth / 2;
      *y = std::sin(a) * r * d.shapeHeight / 2;
      return;
    }
  }
}

void Emitter::Emit(int type, int count, float tailFrom, float tailTo) {
  const ParticleTypeDef& t = Def().types[static_cast<size_t>(type)];
  std::vector<Particle>& v = types_[static_cast<size_t>(type)].particles;
  const int frames = t.texture.columns * t.texture.rows;
  for (int k = 0; k < count; ++k) {
    // Particles over the limit are not made up later, since Step has already taken them off the
    // residue.
    if (static_cast<int>(v.size()) >= t.maxParticles) return;
    // New particles of a tail move lie along the way from where the emitter
    // was to where it is.
    const float f =
        tailFrom + (tailTo - tailFrom) * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
    Particle p;
    float ox = 0, oy = 0;
    ShapeOffset(&ox, &oy);
    // Positions are relative to the emitter and unscaled. With a tail from 0 to 100, f 0.25 and
    // scale 2, the offset is -37.5.
    p.x = (tailX_ - x_) * (1 - f) / scale_ + ox;
    p.y = (tailY_ - y_) * (1 - f) / scale_ + oy;
    const float dir = (direction_ + t.direction + (random_.Unit() - 0.5f) * t.spread) * kDegToRad;
    const float speed = random_.Range(t.speedMin, t.speedMax);
    p.vx = std::cos(dir) * speed;
    p.vy = -std::sin(dir) * speed;  // 90 degrees is up the screen
    p.life = random_.Range(t.lifeMin, t.lifeMax);
    p.angle = random_.Range(t.angleMin, t.angleMax);
    p.spin = random_.Range(t.spinMin, t.spinMax);
    p.sizeFactor = 1 + (random_.Unit() * 2 - 1) * t.sizeVariation;
    p.firstFrame = t.randomFrame ? std::min(frames - 1, static_cast<int>(random_.Unit() * frames)) : 0;
    v.push_back(p);
  }
}

// The random sequence is not reseeded, so a restart does not replay the same particles. Position,
// direction, scale and interrupt stay too.
void Emitter::Restart() {
  time_ = 0;
  for (TypeState& t : types_) {
    t.particles.clear();
    t.residue = 0;
  }
  burstPending_ = true;
  tailPending_ = false;
  tailX_ = x_;
  tailY_ = y_;
}

void Emitter::ToInterval1() {
  Restart();
  // The warm-up runs whatever the interrupt says: it makes the start state.
  const bool wasInterrupted = interrupt;
  interrupt = false;
  const EmitterDef& d = Def();
  // A long warm-up takes longer steps: a start of 60000 ms uses 100 ms each. A start of 0 takes
  // none.
  const double step = std::max(d.step, d.start / kMaxWarmUpSteps);
  while (d.start - time_ > 1e-6) Step(std::min(step, d.start - time_), 1, 1);
  interrupt = wasInterrupted;
}

void Emitter::RestoreSnapshot(const Snapshot& s) {
  time_ = s.time;
  types_ = s.types;
  // The restored state must not gain a burst left pending by the state it replaces.
  burstPending_ = false;
  tailPending_ = false;
  tailX_ = x_;
  tailY_ = y_;
}

void Emitter::SetPosition(float x, float y, bool tail) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const float dx = x - x_, dy = y - y_;
  const auto stayInPlace = [&] {
    for (TypeState& t : types_) {
      for (Particle& p : t.particles) {
        // Positions are relative, so staying put means undoing the move: 10 points right at scale
        // 2 subtracts 5.
        p.x -= dx / scale_;
        p.y -= dy / scale_;
      }
    }
  };
  if (tail) {
    // Several tail moves before one update keep the first starting point, giving one straight tail
    // to the final position.
    if (!tailPending_) {
      tailX_ = x_;
      tailY_ = y_;
      tailPending_ = true;
    }
    stayInPlace();
  } else if (moveParticles) {
    // The whole effect moves, the start of a pending tail with it.
    tailX_ += dx;
    tailY_ += dy;
  } else {
    stayInPlace();
    tailPending_ = false;
  }
  x_ = x;
  y_ = y;
  // With no tail pending the start equals the position, which makes Emit's tail offset zero.
  if (!tailPending_) {
    tailX_ = x_;
    tailY_ = y_;
  }
}

void Emitter::SetDirection(float degrees) {
  if (!std::isfinite(degrees)) return;
  if (rotateParticles && degrees != direction_) {
    // A turn counter-clockwise on the screen, whose y axis points down.
    const float a = (degrees - direction_) * kDegToRad;
    const float c = std::cos(a), s = std::sin(a);
    for (TypeState& t : types_) {
      for (Particle& p : t.particles) {
        const float x = p.x, y = p.y;
        // Rotates about the emitter: a 90 degree turn takes (1, 0) to (0, -1), up the screen.
        // Gravity keeps its direction.
        p.x = x * c + y * s;
        p.y = -x * s + y * c;
        const float vx = p.vx, vy = p.vy;
        p.vx = vx * c + vy * s;
        p.vy = -vx * s + vy * c;
        p.angle += degrees - direction_;
      }
    }
  }
  direction_ = degrees;
}

void Emitter::SetScale(float scale) {
  if (!std::isfinite(scale)) return;
  // The lower bound keeps the divisions by scale_ away from zero.
  scale_ = std::clamp(scale, 0.001f, 1000.0f);
}

// Any mode other than 0 or 1 restores the definition's setting.
void Emitter::SetLoopMode(int mode) { loop = mode == 0 ? false : mode == 1 ? true : Def().loop; }

void Emitter::BuildQuad(int type, const Particle& p, TMagicQuad* quad) const {
  const ParticleTypeDef& t = Def().types[static_cast<size_t>(type)];
  const Placement& pl = shared_->placements[static_cast<size_t>(type)];
  const float f = std::clamp(p.age / p.life, 0.0f, 1.0f);

  // The frame: by the frame rate, or spread over the life.
  const int frames = t.texture.columns * t.texture.rows;
  int frame = 0;
  if (frames > 1) {
    // At 12 frames per second an age of 500 ms is step 6, and the modulo below wraps it. Spread
    // over the life, the min holds the last frame when f is 1.
    const int step = t.fps > 0 ? static_cast<int>(p.age / 1000.0f * t.fps)
                               : std::min(frames - 1, static_cast<int>(f * static_cast<float>(frames)));
    frame = (p.firstFrame + step) % frames;
  }
  const float fw = static_cast<float>(pl.width) / static_cast<float>(t.texture.columns);
  const float fh = static_cast<float>(pl.height) / static_cast<float>(t.texture.rows);
  const float u0 = (static_cast<float>(pl.x) + static_cast<float>(frame % t.texture.columns) * fw) /
                   static_cast<float>(pl.atlasWidth);
  const float v0 = (static_cast<float>(pl.y) + static_cast<float>(frame / t.texture.columns) * fh) /
                   static_cast<float>(pl.atlasHeight);
  const float u1 = u0 + fw / static_cast<float>(pl.atlasWidth);
  const float v1 = v0 + fh / static_cast<float>(pl.atlasHeight);

  // The size is the frame's width; its height keeps the authored frame's shape.
  const float w = t.size.At(f) * p.sizeFactor * scale_;
  // Taken from the authored size, not the atlas placement: 256 by 128 in 4 columns and 1 row gives
  // 64 by 128 frames, aspect 2.
  const float aspect = (static_cast<float>(t.texture.height) / static_cast<float>(t.texture.rows)) /
                       (static_cast<float>(t.texture.width) / static_cast<float>(t.texture.columns));
  const float h = w * aspect;
  float cx = 0, cy = 0;
  WorldPosition(p, &cx, &cy);
  const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  float c = 1, s = 0;
  if (p.angle != 0) {
    c = std::cos(p.angle * kDegToRad);
    s = std::sin(p.angle * kDegToRad);
  }
  for (int i = 0; i < 4; ++i) {
    const float x = corners[i][0], y = corners[i][1];
    // Turns counter-clockwise on the screen, matching SetDirection.
    quad->corner[i].x = cx + x * c + y * s;
    quad->corner[i].y = cy - x * s + y * c;
    quad->corner[i].u = uv[i][0];
    quad->corner[i].v = uv[i][1];
  }

  float rgb[3];
  t.color.At(f, rgb);
  const auto channel = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
  };
  // Packed with alpha in the top byte, then red, green and blue; opaque red is 0xFFFF0000.
  // Clamping each channel keeps it from spilling into its neighbour.
  quad->color = channel(t.alpha.At(f)) << 24 | channel(rgb[0]) << 16 | channel(rgb[1]) << 8 | channel(rgb[2]);
}

}  // namespace magic
