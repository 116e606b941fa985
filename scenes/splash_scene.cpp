// The splash scene: the logos of the branding folder over black.
#include "scenes/splash_scene.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/resources/main_resources.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_timer.h"
#include "scenes/shell_drawing.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"

namespace fs = std::filesystem;

namespace {

// Shows a folder of pictures one after another and then asks for the main menu. Load lists the
// files and turns the usable ones into a texture and a sprite each; Update steps the state, the
// phase and the alpha, which the two render methods only read. That one alpha drives both layers:
// as the picture grows opaque, the black overlay clears. Load must run before the first Update,
// which decides from the number of sprites whether there are logos to show.
constexpr int kSplashPage = 3;

void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

}  // namespace

CSplashScene::CSplashScene() = default;

CSplashScene::~CSplashScene() = default;

std::vector<std::string> CSplashScene::ListLogoFiles(const std::string& folder) {
  std::vector<std::string> names;
  const fs::path path(folder);
  if (folder.empty() || path.is_absolute()) {
    Log("Splash: the logo folder \"" + folder + "\" is not a folder of the game");
    return names;
  }
  // Whole path parts are compared, so "art/../logos" is refused while "art..old" passes.
  for (const fs::path& part : path)
    if (part == "..") {
      Log("Splash: the logo folder \"" + folder + "\" leaves the game's folder");
      return names;
    }
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return names;  // no folder: no logos
  // A failed step turns the iterator into the end iterator, so the loop stops and the names found
  // so far are kept.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == "." || name == "..") continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    names.push_back(name);
  }
  // Directory order is unspecified, so the sort has to come before the cut to kMaxLogos, or the
  // pictures dropped could differ between machines. Names compare by character code: "logo10.png"
  // comes before "logo2.png".
  std::sort(names.begin(), names.end());
  if (names.size() > kMaxLogos) {
    Log("Splash: the logo folder \"" + folder + "\" holds more pictures than are shown");
    names.resize(kMaxLogos);
  }
  for (std::string& name : names) name = folder + "/" + name;
  return names;
}

bool CSplashScene::Load(const char* path) {
  if (!CBaseScene::Load(path) || !gResources) return false;
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(kSplashPage);
  skipButton_ = gui.FindControl(kSplashPage, kSkipButton);
  if (skipButton_)
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, skipButton_, this, &CSplashScene::OnSkipClicked,
                               true);

  const std::string& configured = GetGameParams().branding_folder;
  const std::string folder = configured.empty() ? kDefaultFolder : configured;
  logos_.clear();
  textures_.clear();
  ENG* eng = GetEngine();
  if (!eng) return true;
  for (const std::string& file : ListLogoFiles(folder)) {
    const TextureHandle texture = eng->Texture_Load(file.c_str());
    if (!texture) continue;
    const float w = static_cast<float>(eng->Texture_GetWidth(texture, true));
    const float h = static_cast<float>(eng->Texture_GetHeight(texture, true));
    // RenderMiddleLayer divides by the sprite's width and height, so a texture without a size must
    // not become a logo.
    if (w <= 0 || h <= 0) {
      eng->Texture_Free(texture);
      continue;
    }
    textures_.push_back(texture);
    logos_.push_back(std::make_unique<CEngSprite>(texture, 0.0f, 0.0f, w, h));
  }
  return true;
}

void CSplashScene::OnSkipClicked(void* /*source*/, void* owner) {
  auto* scene = static_cast<CSplashScene*>(owner);
  scene->phase_ = kFadeOut;
  if (scene->skipButton_) scene->skipButton_->SetEnabled(false);
}

void CSplashScene::Update(float dt) {
  gCursorSet.Select(CCursorSet::kNoCursor);
  // The skip button belongs to the video phase, which is never entered.
  if (skipButton_) {
    skipButton_->SetVisible(false);
    skipButton_->SetEnabled(false);
  }
  ENG* eng = GetEngine();
  // Runs before the phase switch, so a click starts the fade-out in the same update and from the
  // present alpha: from 100 it takes 0.2 seconds. In the first update the kStart step below sets
  // the fade-in again.
  if (eng && eng->Input_KeyDown(ENGK_LEFT_MOUSE_BUTTON)) phase_ = kFadeOut;

  if (state_ == kStart) {
    phase_ = kFadeIn;
    alpha_ = 0.0f;
    state_ = logos_.empty() ? kDone : kLogos;
  }
  if (state_ == kLogos) {
    switch (phase_) {
      case kFadeIn: {
        const float target = 255.0f;
        if (!ApproachScalarDt(&alpha_, &target, kFadeSpeed, &dt)) {
          holdTimer_ = kHoldSeconds;
          phase_ = kHold;
        }
        break;
      }
      case kHold:
        if (CountTowards(&holdTimer_, 0.0f, 1.0f, dt)) phase_ = kFadeOut;
        break;
      case kFadeOut: {
        const float target = 0.0f;
        if (!ApproachScalarDt(&alpha_, &target, kFadeSpeed, &dt)) {
          phase_ = kFadeIn;
          // Moving past the last index ends the show, and the kDone test below asks for the menu
          // in this same update. The alpha has reached 0 by then, so the overlay stays fully
          // black.
          if (++logoIndex_ >= static_cast<int>(logos_.size())) state_ = kDone;
        }
        break;
      }
      default:
        break;
    }
  }
  if (state_ == kDone) GetSceneManager().ChangeScene(SCENE_MAIN_MENU, false);
}

void CSplashScene::RenderMiddleLayer() {
  if (state_ != kLogos || logoIndex_ < 0 || logoIndex_ >= static_cast<int>(logos_.size())) return;
  CEngSprite* logo = logos_[static_cast<size_t>(logoIndex_)].get();
  const TGameParams& params = GetGameParams();
  const float w = static_cast<float>(params.default_window_width > 0 ? params.default_window_width : 1024);
  const float h = static_cast<float>(params.default_window_height > 0 ? params.default_window_height : 768);
  // The alpha goes into the top byte over white, which leaves the picture's own colours: 127.5
  // becomes 0x7FFFFFFF.
  const uint32_t colour =
      static_cast<uint32_t>(std::clamp(static_cast<int>(alpha_), 0, 255)) << 24 | 0x00FFFFFFu;
  RenderSprite(logo, 0.0f, 0.0f, 0.0f, w / logo->width, h / logo->height, &colour);
}

void CSplashScene::RenderUpperLayer() { RenderBlackOverlay(255 - static_cast<int>(alpha_)); }

void CSplashScene::Release() {
  // The subscription holds this scene as its owner and OnSkipClicked casts that pointer back, so
  // it has to go before the scene does.
  gEventDispatcher.RemoveOwner(this);
  skipButton_ = nullptr;
  CBaseScene::Release();
  // The sprites were made from the texture handles, so they go before the textures are freed.
  logos_.clear();
  if (ENG* eng = GetEngine())
    for (TextureHandle texture : textures_) eng->Texture_Free(texture);
  textures_.clear();
}
