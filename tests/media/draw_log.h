// A draw recorder that keeps what it is told, for the tests of what the
// sprites, the animations and the particle systems tell one.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/draw_recorder.h"
#include "engine/gfx/sprite.h"

namespace mediatest {

struct DrawLog final : IDrawRecorder {
  struct Sprite {
    float x, y, texX, texY;
  };
  struct Animation {
    std::string name;
    int frame;
    float x, y;
  };
  struct Particles {
    int handle;
    float x, y;
    bool toScreen;
  };
  void RecordSprite(const CEngSprite& sprite, float x, float y, float, float, float) override {
    sprites.push_back({x, y, sprite.texX, sprite.texY});
  }
  void RecordAnimation(const char* name, int frame, const CEngSprite&, float x, float y, float, float) override {
    animations.push_back({name, frame, x, y});
  }
  void RecordParticles(int handle, float x, float y, bool toScreen) override {
    particles.push_back({handle, x, y, toScreen});
  }
  std::vector<Sprite> sprites;
  std::vector<Animation> animations;
  std::vector<Particles> particles;
};

}  // namespace mediatest
