// Wind declarations, instances and the drifters' motion.
#include "media/wind.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/vfs_files.h"


namespace {

// Turns wind declarations into drifting sprites. CreateInstance looks a declaration up, loads its
// images and only then places the drifters, since they are made for each loaded sprite. Update
// then moves, fades and turns the drifters and brings back those that left, and Render draws them.
// Positions are kept in game space but the area is in screen units, so the code divides or
// multiplies by the screen scale between the two. The manager owns the scene's wind; the
// background gets a plain pointer.
constexpr float kTwoPi = 6.2831855f;

float RandomFloat(float a, float b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

int RandomInt(int a, int b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Int(a, b) : a;
}

// Game space from the screen: the transform's scale without its offsets.
float ScreenScale() {
  // Callers divide by this, so a scale of 0 or less becomes 1.
  const float scale = GetScreenTransform().scale;
  return scale > 0.0f ? scale : 1.0f;
}

// A texture from an image file read whole through the file system, with its
// size; null when the file is missing or not an image.
TextureHandle TextureFromFile(ENG* eng, const std::string& name, float* width, float* height) {
  uint32 size = 0;
  void* data = VfsReadFile(name.c_str(), &size);
  if (!data) {
    eng->System_Log("Wind: no image %s", name.c_str());
    return nullptr;
  }
  TEngImageInfo info;
  TextureHandle tex = eng->Texture_LoadFromMemory(data, size, &info, nullptr);
  // Freed before the result is tested, so a failed load leaves no buffer behind.
  VfsFreeBuffer(data);
  if (!tex) {
    eng->System_Log("Wind: %s is not an image", name.c_str());
    return nullptr;
  }
  *width =
      static_cast<float>(info.width ? info.width : static_cast<uint32>(eng->Texture_GetWidth(tex, true)));
  *height =
      static_cast<float>(info.height ? info.height : static_cast<uint32>(eng->Texture_GetHeight(tex, true)));
  return tex;
}

}  // namespace

// ---- Instances ----

CWindInstance::CWindInstance() = default;

CWindInstance::~CWindInstance() { Clear(); }

void CWindManager::SetSceneWind(const std::string& name) {
  std::unique_ptr<CWindInstance> next = name.empty() ? nullptr : CreateInstance(name.c_str());
  if (!name.empty() && !next) {
    if (ENG* eng = GetEngine()) eng->System_Log("Wind: no wind named %s", name.c_str());
  }
  // The background lets go of the old wind before it is freed.
  gScreenBackground.SetWind(next.get());
  if (sceneWind_) sceneWind_->Clear();
  sceneWind_ = std::move(next);
}

CWindInstance::Area CWindInstance::GetArea() const {
  Area area;
  if (declaration_.nostandart) {
    area.left = static_cast<float>(declaration_.rect.left);
    area.top = static_cast<float>(declaration_.rect.top);
    area.right = static_cast<float>(declaration_.rect.right);
    area.bottom = static_cast<float>(declaration_.rect.bottom);
  } else {
    const CScreenTransform& screen = GetScreenTransform();
    area.right = static_cast<float>(screen.width);
    area.bottom = static_cast<float>(screen.height);
  }
  return area;
}

void CWindInstance::PlaceDrifters(const TWindStruct& declaration) {
  drifters_.clear();
  gravityX_ = declaration.gravity.x;
  gravityY_ = declaration.gravity.y;
  // GetArea reads declaration_, so the copy must come first. It also keeps the instance
  // independent of a later reload of the manager's map.
  declaration_ = declaration;
  const Area area = GetArea();
  const float scale = ScreenScale();
  // This many for each image: 3 images and a density of 50 make 150 drifters. Zero or less makes
  // none.
  const int density = std::min(declaration.density, kMaxDensity);
  for (const auto& sprite : sprites_) {
    for (int i = 0; i < density; ++i) {
      WindDrifter d;
      d.sprite = sprite.get();
      d.turnsUp = RandomInt(0, 1) != 0;
      d.x = RandomFloat(area.left, area.right) / scale;
      // With a bottom of 600, risers start between 600 and 1200 and, without a declared rect,
      // fallers between -600 and 0, so they come into view spread over time.
      if (gravityY_ < 0.0f)
        d.y = RandomFloat(area.bottom, 2.0f * area.bottom);  // below the area
      else if (declaration_.nostandart)
        d.y = RandomFloat(area.top, area.bottom);  // anywhere inside
      else
        d.y = RandomFloat(-area.bottom, area.top);  // above the area
      // From screen units to game space: at scale 1.5, 300 becomes 200.
      d.y /= scale;
      drifters_.push_back(d);
    }
  }
}

void CWindInstance::Update(float) {
  const Area area = GetArea();
  const float scale = ScreenScale();
  for (WindDrifter& d : drifters_) {
    engVector at(d.x, d.y);
    // The goal is set anew from the drifter's own place at each step, so it moves along with it;
    // the random x gives the sway.
    const engVector to(d.x + RandomFloat(-0.05f, 0.05f), d.y + gravityY_);
    MoveTowards(&at, &to, RandomFloat(5.0f, 16.0f));
    d.x = at.x;
    d.y = at.y;
    const float screenY = d.y * scale;

    ApproachScalarDt(&d.alpha, &declaration_.max_alpha, 80.0f);

    // Back in at the far edge once out of the area.
    if (gravityY_ > 0.0f && screenY >= area.bottom + 20.0f) {
      // Falling out means 20 units past the bottom: 620 for a bottom of 600. In a declared rect
      // the drifter returns near the top edge with alpha 0, to fade in again; otherwise it returns
      // above the screen and keeps its alpha.
      if (declaration_.nostandart) {
        d.y = RandomFloat(area.top + 20.0f, area.top - 20.0f) / scale;
        d.alpha = 0.0f;
      } else {
        d.y = RandomFloat(-area.bottom, area.top) / scale;
      }
    } else if (gravityY_ < 0.0f && screenY <= 0.0f) {
      d.y = RandomFloat(area.bottom, 2.0f * area.bottom) / scale;
    }

    // Each drifter turns on in its own direction.
    const float target = d.turnsUp ? 10.0f : -10.0f;
    // The goal of 10 or -10 radians lies outside the range the angle is wrapped to, so the turning
    // goes on without reaching it: 6.30 wraps to about 0.017.
    ApproachScalarDt(&d.angle, &target, RandomFloat(0.1f, 1.0f));
    if (d.angle > kTwoPi)
      d.angle -= kTwoPi;
    else if (d.angle < 0.0f)
      d.angle += kTwoPi;
  }
}

void CWindInstance::Render() {
  for (const WindDrifter& d : drifters_) {
    // Limited before the cast, because a negative float has no defined unsigned value and more
    // than 255 would spill out of the top byte.
    const uint32_t alpha = d.alpha > 0.0f ? static_cast<uint32_t>(std::min(d.alpha, 255.0f)) : 0u;
    const uint32_t colour = alpha << 24 | 0xFFFFFFu;
    RenderSpriteScreen(d.sprite, d.x, d.y, d.angle, 1.0f, 0.0f, &colour);
  }
}

void CWindInstance::Clear() {
  // Drifters point at the sprites, so they go first; each texture is freed while its sprite still
  // holds the handle. A second call finds nothing to do.
  drifters_.clear();
  ENG* eng = GetEngine();
  for (auto& sprite : sprites_)
    if (eng && sprite->quad.tex) eng->Texture_Free(sprite->quad.tex);
  sprites_.clear();
}

// ---- The manager ----

bool CWindManager::Load() { return LoadDeclarations(kWindDeclarationPath); }

bool CWindManager::LoadDeclarations(const char* path) {
  // The old winds go even when the new list can't be read.
  winds_.clear();
  TDeclarations declarations;
  return path && LoadWindSet(path, &declarations, &winds_);
}

std::unique_ptr<CWindInstance> CWindManager::CreateInstance(const char* name) {
  if (!name) return nullptr;
  auto it = winds_.find(name);
  if (it == winds_.end()) return nullptr;
  ENG* eng = GetEngine();
  auto wind = std::make_unique<CWindInstance>();
  if (eng) {
    for (const std::string& file : it->second.Sprites) {
      if (wind->sprites_.size() >= CWindInstance::kMaxSprites) {
        eng->System_Log("Wind %s: more than %zu images, the rest are left out", name,
                        CWindInstance::kMaxSprites);
        break;
      }
      float w = 0.0f, h = 0.0f;
      if (TextureHandle tex = TextureFromFile(eng, file, &w, &h))
        wind->sprites_.push_back(std::make_unique<CEngSprite>(tex, 0.0f, 0.0f, w, h));
    }
  }
  wind->speedFactor_ = it->second.coeff_speed;
  wind->PlaceDrifters(it->second);
  return wind;
}
