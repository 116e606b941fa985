// Writes the demo's intro video and its alpha companion: a few seconds of
// moving shapes (a circle on a wave, a turning square, a widening ring) at
// 1024 x 768 and 25 frames a second, Motion JPEG in AVI, through the video
// encoder of platform/video. The companion holds each pixel's coverage as
// grey, which the game reads as the picture's alpha.
//   make_demo_video <demo folder>   writes Data/Movies/intro.avi and intro_alpha.avi
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/video/video_encoder.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFps = 25;
constexpr int kFrames = 3 * kFps;
constexpr int kQuality = 7;
constexpr float kPi = 3.14159265f;

struct Rgb {
  float r, g, b;
};

// One picture being drawn: colour and coverage per pixel.
struct Canvas {
  std::vector<Rgb> colour = std::vector<Rgb>(static_cast<size_t>(kWidth) * kHeight, Rgb{0, 0, 0});
  std::vector<float> alpha = std::vector<float>(static_cast<size_t>(kWidth) * kHeight, 0.0f);

  // Covers the pixels within the box by coverage(x, y) (0..1) x opacity.
  template <class Coverage>
  void Paint(int x0, int y0, int x1, int y1, Rgb c, float opacity, Coverage coverage) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kWidth - 1);
    y1 = std::min(y1, kHeight - 1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float a = std::clamp(coverage(x + 0.5f, y + 0.5f), 0.0f, 1.0f) * opacity;
        if (a <= 0.0f) continue;
        const size_t i = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
        Rgb& p = colour[i];
        p.r += (c.r - p.r) * a;
        p.g += (c.g - p.g) * a;
        p.b += (c.b - p.b) * a;
        alpha[i] += (1.0f - alpha[i]) * a;
      }
    }
  }

  static uint32_t Pack(float r, float g, float b) {
    const auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
  }
};

// A soft edge one pixel wide: 1 inside, 0 outside.
float Edge(float insideDistance) { return std::clamp(insideDistance + 0.5f, 0.0f, 1.0f); }

void DrawFrame(int n, Canvas* canvas) {
  const float t = static_cast<float>(n) / kFrames;  // 0..1 over the clip

  // The ring widens from the centre and fades as it goes.
  const float ringRadius = 40.0f + 300.0f * t;
  const float ringHalfWidth = 8.0f;
  const int ringBox = static_cast<int>(ringRadius + ringHalfWidth + 2);
  canvas->Paint(512 - ringBox, 384 - ringBox, 512 + ringBox, 384 + ringBox, {0.69f, 0.44f, 0.94f}, 1.0f - t,
                [&](float x, float y) {
                  const float d = std::hypot(x - 512.0f, y - 384.0f);
                  return Edge(ringHalfWidth - std::fabs(d - ringRadius));
                });

  // The square turns once and comes in over the first fifth.
  const float angle = 2.0f * kPi * t;
  const float half = 80.0f;
  const float ca = std::cos(angle), sa = std::sin(angle);
  canvas->Paint(512 - 120, 384 - 120, 512 + 120, 384 + 120, {0.19f, 0.75f, 0.69f}, std::min(1.0f, t * 5.0f),
                [&](float x, float y) {
                  const float dx = x - 512.0f, dy = y - 384.0f;
                  const float u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
                  return Edge(half - std::max(std::fabs(u), std::fabs(v)));
                });

  // The circle rides a wave from left to right.
  const float cx = 150.0f + 724.0f * t;
  const float cy = 384.0f + 160.0f * std::sin(2.0f * kPi * t);
  const float radius = 70.0f;
  canvas->Paint(static_cast<int>(cx - radius - 2), static_cast<int>(cy - radius - 2),
                static_cast<int>(cx + radius + 2), static_cast<int>(cy + radius + 2), {0.94f, 0.63f, 0.19f},
                1.0f, [&](float x, float y) { return Edge(radius - std::hypot(x - cx, y - cy)); });
}

bool Write(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::string error;
  auto picture = plat::VideoEncoder::Create(folder + "intro.avi", kWidth, kHeight, kFps, kQuality, &error);
  auto alpha = picture ? plat::VideoEncoder::Create(folder + "intro_alpha.avi", kWidth, kHeight, kFps,
                                                    kQuality, &error)
                       : nullptr;
  if (!picture || !alpha) {
    std::fprintf(stderr, "make_demo_video: %s\n", error.c_str());
    return false;
  }
  std::vector<uint32_t> colourPixels(static_cast<size_t>(kWidth) * kHeight);
  std::vector<uint32_t> alphaPixels(colourPixels.size());
  for (int n = 0; n < kFrames; ++n) {
    Canvas canvas;
    DrawFrame(n, &canvas);
    for (size_t i = 0; i < colourPixels.size(); ++i) {
      const Rgb& c = canvas.colour[i];
      colourPixels[i] = Canvas::Pack(c.r, c.g, c.b);
      const float a = canvas.alpha[i];
      alphaPixels[i] = Canvas::Pack(a, a, a);
    }
    if (!picture->AddFrame(colourPixels.data(), &error) || !alpha->AddFrame(alphaPixels.data(), &error)) {
      std::fprintf(stderr, "make_demo_video: %s\n", error.c_str());
      return false;
    }
  }
  if (!picture->Finish(&error) || !alpha->Finish(&error)) {
    std::fprintf(stderr, "make_demo_video: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_video <demo folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/Data/Movies/";
  if (!Write(folder)) return 1;
  std::printf("wrote %sintro.avi and %sintro_alpha.avi\n", folder.c_str(), folder.c_str());
  return 0;
}
