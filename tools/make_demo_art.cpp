// Writes the demo game's global pictures and its particle-info file, the
// files that Data/main.res declares:
//   Data/Sprites/black.png         the splash and menu cover
//   Data/Sprites/cursors.png       the twenty cursors of the cursor set
//   Data/Sprites/back_default.png  the menu background
//   Data/Sprites/back_loading.png  the loading-screen background
//   Data/Sprites/loading.png       the loading bar (frame, glass, fill) and its spinner
//   Data/Sprites/effects.png       a soft spark and a ripple pattern for the mesh
//   Data/Particles/sparkle.psi     a spark emitter
//   make_demo_art <demo folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/safe_file.h"
#include "engine/gfx/particle_system.h"
#include "engine/resources/image_codec.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Image {
  int w, h;
  std::vector<uint32_t> px;
  Image(int width, int height, uint32_t fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  uint32_t& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
};

uint32_t Argb(float a, float r, float g, float b) {
  const auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Colour steps keep the large backgrounds small as PNG files.
float Band(float v, int steps) { return std::floor(v * steps) / steps; }

float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Draws over the pixel with the colour's alpha.
void Blend(Image& img, int x, int y, float a, float r, float g, float b) {
  if (x < 0 || y < 0 || x >= img.w || y >= img.h || a <= 0) return;
  const uint32_t d = img.at(x, y);
  const float da = static_cast<float>(d >> 24) / 255, dr = static_cast<float>((d >> 16) & 255) / 255;
  const float dg = static_cast<float>((d >> 8) & 255) / 255, db = static_cast<float>(d & 255) / 255;
  const float oa = a + da * (1 - a);
  if (oa <= 0) return;
  img.at(x, y) = Argb(oa, (r * a + dr * da * (1 - a)) / oa, (g * a + dg * da * (1 - a)) / oa,
                      (b * a + db * da * (1 - a)) / oa);
}

// A background of two colours from top to bottom in bands, with rings of
// light, for a screen of 1024 x 768.
Image Background(float r0, float g0, float b0, float r1, float g1, float b1, unsigned seed) {
  Image img(1024, 768);
  for (int y = 0; y < img.h; ++y) {
    const float t = Band(static_cast<float>(y) / static_cast<float>(img.h - 1), 48);
    const uint32_t c = Argb(1, Mix(r0, r1, t), Mix(g0, g1, t), Mix(b0, b1, t));
    for (int x = 0; x < img.w; ++x) img.at(x, y) = c;
  }
  for (int i = 0; i < 9; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float cx = static_cast<float>(seed % 1024);
    seed = seed * 1664525u + 1013904223u;
    const float cy = static_cast<float>(seed % 768);
    const float radius = 40.0f + static_cast<float>(i * 23 % 110);
    for (int y = static_cast<int>(cy - radius - 2); y <= static_cast<int>(cy + radius + 2); ++y) {
      for (int x = static_cast<int>(cx - radius - 2); x <= static_cast<int>(cx + radius + 2); ++x) {
        const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
        const float ring = 1 - Smooth(0, 1.5f, std::fabs(d - radius));
        const float disc = d < radius ? 0.08f : 0.0f;
        Blend(img, x, y, std::max(ring * 0.35f, disc), 1.0f, 0.95f, 0.8f);
      }
    }
  }
  return img;
}

// The cursors, 32 x 32 each, in two rows of ten. Row 0: the default arrow,
// the custom ring with a dot, a hand, a magnifier, the arrow with a chain
// link, a gun sight, an arrow pointing on, a magnifier on a pole and a text
// line. Row 1: the arrow with a badge in ten hues, the numbered cursors.
Image Cursors() {
  Image img(320, 64);
  // The arrow: the triangle (1, 1) (1, 23) (16, 17) and a stem, outlined.
  const auto side = [](float ax, float ay, float bx, float by, float x, float y) {
    return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
  };
  const auto nearSegment = [](float ax, float ay, float bx, float by, float x, float y, float r) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(x - ax - vx * t, y - ay - vy * t) <= r;
  };
  const auto inArrow = [&](float x, float y) {
    const float d1 = side(1, 1, 1, 23, x, y), d2 = side(1, 23, 16, 17, x, y), d3 = side(16, 17, 1, 1, x, y);
    const bool head = (d1 <= 0 && d2 <= 0 && d3 <= 0) || (d1 >= 0 && d2 >= 0 && d3 >= 0);
    return head || nearSegment(7, 15, 12, 28, x, y, 2.5f);
  };
  // A shape filled light with a dark outline, in the cell at (ox, oy).
  const auto outlined = [&](int ox, int oy, auto inside, uint32_t fill) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        if (!inside(fx, fy)) continue;
        const bool edge = !inside(fx - 1.2f, fy) || !inside(fx + 1.2f, fy) || !inside(fx, fy - 1.2f) ||
                          !inside(fx, fy + 1.2f);
        img.at(ox + x, oy + y) = edge ? 0xFF101010u : fill;
      }
    }
  };
  const uint32_t arrowFill = Argb(1, 0.98f, 0.96f, 0.9f);
  outlined(0, 0, inArrow, arrowFill);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - 16, static_cast<float>(y) + 0.5f - 16);
      const float ring = 1 - Smooth(1.0f, 2.5f, std::fabs(d - 11));
      const float dot = 1 - Smooth(2.0f, 3.5f, d);
      Blend(img, x + 32, y, std::max(ring, dot), 1.0f, 0.82f, 0.35f);
    }
  }
  // The hand: a palm with three short fingers, the index finger raised and
  // the thumb to the left; light with a dark outline.
  const auto inBox = [](float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float qx = std::max(std::max(x0 + r - x, x - (x1 - r)), 0.0f);
    const float qy = std::max(std::max(y0 + r - y, y - (y1 - r)), 0.0f);
    return std::hypot(qx, qy) <= r;
  };
  const auto inHand = [&](float x, float y) {
    return inBox(x, y, 9, 15, 25, 30, 3) || inBox(x, y, 10, 2, 15, 18, 2.5f) ||
           inBox(x, y, 15, 10, 19, 18, 2) || inBox(x, y, 19, 11, 23, 18, 2) ||
           inBox(x, y, 22, 13, 26, 20, 2) || inBox(x, y, 4, 16, 11, 21, 2.5f);
  };
  outlined(64, 0, inHand, Argb(1, 0.98f, 0.9f, 0.8f));
  // The magnifier: a glass ring with a handle to the lower right; on a pole,
  // the handle runs on to the corner with a grip across it.
  const auto magnifier = [&](int ox, bool pole) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        const float d = std::hypot(fx - 12, fy - 12);
        const float glass = d < 8 ? 0.3f : 0.0f;
        const float ring = 1 - Smooth(1.0f, 2.0f, std::fabs(d - 9));
        Blend(img, x + ox, y, std::max(ring, glass), ring > glass ? 0.3f : 0.75f, ring > glass ? 0.25f : 0.9f,
              ring > glass ? 0.2f : 1.0f);
        const bool handle = pole ? (nearSegment(19, 19, 31, 31, fx, fy, 1.6f) ||
                                    nearSegment(22, 28, 28, 22, fx, fy, 1.4f))
                                 : nearSegment(19, 19, 28, 28, fx, fy, 2.5f);
        if (handle && d > 10) Blend(img, x + ox, y, 1, 0.45f, 0.3f, 0.15f);
      }
    }
  };
  magnifier(96, false);
  // The link: the arrow with two rings of a chain below its tip.
  outlined(128, 0, inArrow, arrowFill);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      const float a = std::fabs(std::hypot(fx - 20, fy - 25) - 4), b = std::fabs(std::hypot(fx - 26, fy - 25) - 4);
      Blend(img, x + 128, y, 1 - Smooth(0.6f, 1.6f, std::min(a, b)), 0.3f, 0.6f, 1.0f);
    }
  }
  // The gun sight: a red ring with four ticks that leave the centre open.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      const float d = std::hypot(fx - 16, fy - 16);
      const float ring = 1 - Smooth(0.8f, 2.0f, std::fabs(d - 10));
      const bool tick = (std::fabs(fx - 16) < 1.1f || std::fabs(fy - 16) < 1.1f) && d > 4 && d < 15;
      Blend(img, x + 160, y, std::max(ring, tick ? 1.0f : 0.0f), 0.95f, 0.2f, 0.15f);
    }
  }
  // Onwards: a green arrow pointing up, its tip at (16, 2).
  const auto inOnwards = [&](float x, float y) {
    const float d1 = side(16, 2, 5, 15, x, y), d2 = side(5, 15, 27, 15, x, y), d3 = side(27, 15, 16, 2, x, y);
    const bool head = (d1 <= 0 && d2 <= 0 && d3 <= 0) || (d1 >= 0 && d2 >= 0 && d3 >= 0);
    return head || inBox(x, y, 12, 14, 20, 29, 1);
  };
  outlined(192, 0, inOnwards, Argb(1, 0.45f, 0.9f, 0.4f));
  magnifier(224, true);
  // The text line: an upright bar with serifs, centred.
  const auto inLine = [&](float x, float y) {
    return inBox(x, y, 14, 4, 18, 28, 1) || inBox(x, y, 10, 3, 22, 7, 1) || inBox(x, y, 10, 25, 22, 29, 1);
  };
  outlined(256, 0, inLine, arrowFill);
  // The numbered cursors: the arrow with a round badge, each in its own hue.
  for (int i = 0; i < 10; ++i) {
    const int ox = 32 * i;
    outlined(ox, 32, inArrow, arrowFill);
    const float hue = static_cast<float>(i) / 10.0f * 6.0f;
    const auto channel = [hue](float shift) {
      const float k = std::fmod(hue + shift, 6.0f);
      return std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f) * 0.8f + 0.2f;
    };
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const float d = std::hypot(static_cast<float>(x) + 0.5f - 24, static_cast<float>(y) + 0.5f - 24);
        const float disc = 1 - Smooth(5.0f, 6.0f, d);
        const float rim = 1 - Smooth(0.5f, 1.2f, std::fabs(d - 6));
        Blend(img, ox + x, 32 + y, disc, channel(5), channel(3), channel(1));
        Blend(img, ox + x, 32 + y, rim, 0.06f, 0.06f, 0.06f);
      }
    }
  }
  return img;
}

// The loading bar, 512 wide: its frame (row 0), the glass drawn over the
// fill (row 48), the fill that the loading progress uncovers from the left,
// 480 x 24 (row 96), and a 32 x 32 spinner that rides its end (row 128).
Image Loading() {
  Image img(512, 160);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 512; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      // A rounded rectangle 8 px in from the sides.
      const float qx = std::max(std::fabs(fx - 256) - (256 - 24), 0.0f);
      const float qy = std::max(std::fabs(fy - 24) - (24 - 24), 0.0f);
      const float d = std::hypot(qx, qy) - 16;
      const float frame = 1 - Smooth(0, 1.5f, std::fabs(d + 2) - 2);
      const float inside = d < -4 ? 0.35f : 0.0f;
      Blend(img, x, y, std::max(frame, inside), frame > 0.5f ? 0.85f : 0.05f, frame > 0.5f ? 0.75f : 0.05f,
            frame > 0.5f ? 0.55f : 0.1f);
      // The glass: a light band over the upper half of the inside.
      if (d < -4) Blend(img, x, y + 48, fy < 22 ? 0.25f * (1 - fy / 22) : 0.0f, 1, 1, 1);
    }
  }
  for (int y = 0; y < 24; ++y) {
    const float t = static_cast<float>(y) / 23;
    for (int x = 0; x < 480; ++x)
      img.at(x, 96 + y) = Argb(1, Mix(1.0f, 0.85f, t), Mix(0.8f, 0.45f, t), Mix(0.3f, 0.1f, t));
  }
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - 16, dy = static_cast<float>(y) + 0.5f - 16;
      const float d = std::hypot(dx, dy);
      const float a = std::atan2(dy, dx) / (2 * kPi) + 0.5f;  // 0..1 round the circle
      const float ring = 1 - Smooth(0.5f, 2.0f, std::fabs(d - 11));
      Blend(img, x, 128 + y, ring * (0.2f + 0.8f * a), 1.0f, 0.9f, 0.6f);
    }
  }
  return img;
}

// A soft white spark (32 x 32 at the top) and a 256 x 256 ripple pattern
// below it for the distortion mesh.
Image Effects() {
  Image img(256, 288);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - 16, static_cast<float>(y) + 0.5f - 16) / 16;
      const float a = std::pow(std::max(0.0f, 1 - d), 2.2f);
      img.at(x, y) = Argb(a, 1, 1, 1);
    }
  }
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const bool check = ((x / 32) + (y / 32)) % 2 == 0;
      const float d = std::hypot(static_cast<float>(x) - 128, static_cast<float>(y) - 128);
      const float ring = std::fabs(std::fmod(d, 24.0f) - 12) < 2 ? 1.0f : 0.0f;
      const float base = check ? 0.55f : 0.35f;
      img.at(x, 32 + y) = Argb(1, base + 0.3f * ring, base * 0.8f + 0.2f * ring, base * 1.3f);
    }
  }
  return img;
}

// Sparks that rise and fade, 40 a second for as long as the system runs.
TEngParticleSystemInfo Sparkle() {
  TEngParticleSystemInfo info;
  info.emission = 40;
  info.lifetime = -1;
  info.particleLifeMin = 0.6f;
  info.particleLifeMax = 1.2f;
  info.direction = 0;
  info.spread = 1.2f;
  info.speedMin = 40;
  info.speedMax = 90;
  info.gravityMin = 20;
  info.gravityMax = 60;
  info.radialAccelMin = -10;
  info.radialAccelMax = 10;
  info.sizeStart = 0.9f;
  info.sizeEnd = 0.2f;
  info.sizeVar = 0.3f;
  info.spinStart = 1;
  info.spinEnd = 4;
  info.spinVar = 0.5f;
  const float start[4] = {1.0f, 0.85f, 0.45f, 1.0f};
  const float end[4] = {1.0f, 0.4f, 0.1f, 0.0f};
  for (int c = 0; c < 4; ++c) {
    info.colorStart[c] = start[c];
    info.colorEnd[c] = end[c];
  }
  info.colorVar = 0.2f;
  info.alphaVar = 0.1f;
  return info;
}

bool WritePng(const std::string& path, const Image& img) {
  const std::string png = EncodePng(img.px.data(), img.w, img.h);
  if (!png.empty() && WriteFileWhole(path, png)) return true;
  std::fprintf(stderr, "make_demo_art: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_art <demo folder>\n");
    return 2;
  }
  const std::string root = std::string(argv[1]) + "/Data/";
  std::error_code ec;
  std::filesystem::create_directories(root + "Sprites", ec);
  std::filesystem::create_directories(root + "Particles", ec);
  bool ok = WritePng(root + "Sprites/black.png", Image(16, 16, 0xFF000000u));
  ok = WritePng(root + "Sprites/cursors.png", Cursors()) && ok;
  ok = WritePng(root + "Sprites/back_default.png", Background(0.10f, 0.14f, 0.26f, 0.30f, 0.20f, 0.34f, 7)) &&
       ok;
  ok =
      WritePng(root + "Sprites/back_loading.png", Background(0.05f, 0.05f, 0.08f, 0.22f, 0.16f, 0.12f, 11)) &&
      ok;
  ok = WritePng(root + "Sprites/loading.png", Loading()) && ok;
  ok = WritePng(root + "Sprites/effects.png", Effects()) && ok;
  const auto psi = WriteParticleInfo(Sparkle());
  if (!WriteFileWhole(root + "Particles/sparkle.psi",
                      std::string(reinterpret_cast<const char*>(psi.data()), psi.size()))) {
    std::fprintf(stderr, "make_demo_art: cannot write %sParticles/sparkle.psi\n", root.c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
