// The media tests' particle set-up: an engine drawing headless on the real
// device, effect files and pictures served from memory (or else from the demo
// folder) through both the engine's load hook and the virtual file system, the
// particle manager set up fresh for each test, and the engine log read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "media/mp_device.h"

namespace mediatest {

// Files by exact name. A name not held is read from the demo folder, so the
// demo's own effects load as the game loads them.
class Files {
 public:
  static void Put(const std::string& name, const std::string& bytes);
  static void Clear();
  // How often the name was read through the virtual file system.
  static int VfsReads(const std::string& name);
  static void Install(ENG* eng);
  static void Uninstall(ENG* eng);
};

// A file of one 8 x 8 picture "dot.png" and emitter "e" with one particle
// type; the parts go into the emitter and its particle type.
std::string OneEmitter(const std::string& emitterBody, const std::string& typeBody,
                       const std::string& typeAttributes = "");
// A registry of (name, inner XML of its "particle" entry) pairs.
std::string Registry(const std::vector<std::pair<std::string, std::string>>& entries);
// An opaque square PNG of one colour.
std::string SolidPng(int side, uint32_t argb);

class ParticleTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override;
  void TearDown() override;

  // The manager set up on the registry held under its usual name.
  void InitManager(const std::string& registry);
  std::string Log() const;
  uint32_t Pixel(int x, int y);
  // One frame on a black back buffer, drawn by the body.
  void DrawFrame(const std::function<void()>& body);

  ENG* eng = nullptr;
  std::string logPath;
};

// A drawing device whose atlases record what they are asked to draw.
class RecordingDevice final : public MP_Device {
 public:
  struct Drawn {
    TMagicQuad quad;
    int cap;  // -1 when none was given
    bool additive;
  };
  class Atlas final : public MP_Atlas {
   public:
    Atlas(RecordingDevice* device, int w, int h, const char* file) : MP_Atlas(w, h, file), device_(device) {}
    void Destroy() override {}
    void LoadTexture(const TMagicAtlasChange& change) override {
      device_->loaded.push_back(change.file ? change.file : "");
    }
    void DrawParticle(const TMagicQuad& quad, const int* cap) override {
      device_->drawn.push_back({quad, cap ? *cap : -1, additive_});
    }
    void SetAdditive(bool additive) override { additive_ = additive; }

   private:
    RecordingDevice* device_;
    bool additive_ = false;
  };

  RecordingDevice() : MP_Device(1024, 768) {}
  bool Create() override { return true; }
  void DestroyAtlases() override {}
  void Prepare() override {}
  bool IsLost() override { return false; }
  MP_Atlas* NewAtlas(int w, int h, const char* file) override { return new Atlas(this, w, h, file); }

  std::vector<Drawn> drawn;
  std::vector<std::string> loaded;
};

}  // namespace mediatest
