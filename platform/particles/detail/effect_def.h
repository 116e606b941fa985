// The parsed form of an effect file: textures, folders and emitter
// descriptions, every value checked and clamped, and the parser with the
// limits that bound what a file can make the library allocate.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace magic {

// Limits on what one file may hold.
inline constexpr size_t kMaxFileBytes = 4u << 20;
inline constexpr int kMaxXmlNesting = 32;
inline constexpr int kMaxFolderDepth = 8;
inline constexpr int kMaxEntries = 256;  // folders and emitters of a file
inline constexpr int kMaxTextures = 64;
inline constexpr int kMaxTypes = 16;  // particle types of an emitter
inline constexpr int kMaxKeys = 32;   // keys of a curve
inline constexpr int kMaxParticles = 10000;
inline constexpr int kMaxPictureSide = 1024;
inline constexpr int kMaxFrames = 256;
inline constexpr double kMaxDuration = 3600000.0;  // one hour
inline constexpr double kMaxWarmUp = 60000.0;

// A value over a particle's life, t from 0 (birth) to 1 (death): linear
// between its keys, held flat before the first and after the last.
struct Curve {
  std::vector<std::pair<float, float>> keys;  // (t, value), t ascending
  float At(float t) const;
};

struct ColorCurve {
  std::vector<std::pair<float, std::array<float, 3>>> keys;  // (t, r g b 0..255)
  void At(float t, float rgb[3]) const;
};

struct TextureDef {
  std::string name;
  std::string file;
  int width = 1, height = 1;  // the picture as authored
  int columns = 1, rows = 1;  // its frames, left to right, top to bottom
};

enum class ShapeKind { kPoint, kLine, kRect, kEllipse, kRing };

struct ParticleTypeDef {
  std::string name;
  TextureDef texture;
  bool additive = false;
  int maxParticles = 1000;
  float rate = 10;                       // per second
  int burst = 0;                         // at every start of the timeline
  float lifeMin = 1000, lifeMax = 1000;  // milliseconds
  float speedMin = 0, speedMax = 0;      // points per second
  float direction = 0;                   // degrees, added to the emitter's direction
  float spread = 0;                      // degrees, the whole width of the cone
  float gravityX = 0, gravityY = 0;      // points per second squared, y down
  float angleMin = 0, angleMax = 0;      // degrees at birth
  float spinMin = 0, spinMax = 0;        // degrees per second
  Curve size;                            // points, the picture's width
  float sizeVariation = 0;               // 0..1: each particle's size factor 1 +- this
  ColorCurve color;
  Curve alpha;    // 0..255
  float fps = 0;  // frames per second; 0 spreads the frames over the life
  bool randomFrame = false;
};

struct EmitterDef {
  std::string name;
  double duration = 1000;  // milliseconds
  double start = 0;        // the shown part begins here (a first interval when > 0)
  double step = 1000.0 / 60;
  bool loop = true;
  uint32_t seed = 1;
  ShapeKind shape = ShapeKind::kPoint;
  float shapeWidth = 0, shapeHeight = 0;
  float direction = 0;
  bool moveParticles = false;    // position mode
  bool rotateParticles = false;  // direction mode
  bool interpolation = true;
  std::vector<ParticleTypeDef> types;
};

struct Folder {
  std::string name;
  int parent = -1;
  struct Entry {
    bool emitter = false;
    int index = 0;  // into the file's folders or this folder's emitters
  };
  std::vector<Entry> entries;  // in document order
  std::vector<std::shared_ptr<const EmitterDef>> emitters;
};

struct EffectFile {
  std::string name;  // the root's "name", empty when none
  bool hasTextures = false;
  std::vector<Folder> folders;  // [0] is the top folder
  int current = 0;
};

// Parses the bytes. Null with *report saying why when they are no effect file
// of this format; otherwise the file, with *report listing what was clamped or
// ignored (empty when nothing was).
std::unique_ptr<EffectFile> ParseEffectFile(const void* data, size_t size, std::string* report);

}  // namespace magic
