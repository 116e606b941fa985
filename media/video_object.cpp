// The video object: its clock, its readers, its two textures and its sprite,
// and the list of live video objects that device resets walk.
#include "media/video_object.h"

#include <algorithm>
#include <mutex>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/text_convert.h"
#include "media/video_file_reader.h"

namespace {

// Plays a video file as a sprite on its own millisecond clock. Open makes the readers and runs
// Update, which makes the textures when needed, lets the readers write the frames that are due,
// and at the end rewinds or stops. Objects with textures enter the shared list; on a device loss
// they give the textures up but stay listed, so the restore finds them. The mutex is recursive
// because the notify functions hold it while a video's Update may add or remove itself on the same
// thread.
std::recursive_mutex gLiveVideosMutex;
std::vector<CAVIObject*> gLiveVideos;

void AddLiveVideo(CAVIObject* video) {
  std::lock_guard<std::recursive_mutex> lock(gLiveVideosMutex);
  // A video still listed from before a device loss comes here again when its textures are remade;
  // the search keeps it from being listed twice.
  if (std::find(gLiveVideos.begin(), gLiveVideos.end(), video) == gLiveVideos.end())
    gLiveVideos.push_back(video);
}

void RemoveLiveVideo(CAVIObject* video) {
  std::lock_guard<std::recursive_mutex> lock(gLiveVideosMutex);
  gLiveVideos.erase(std::remove(gLiveVideos.begin(), gLiveVideos.end(), video), gLiveVideos.end());
}

// The companion's name: "_alpha" before the first ".", none without one.
std::string AlphaCompanionName(const std::string& name) {
  // The first dot counts, not the last: "clip.ogv" gives "clip_alpha.ogv", and "a.b.ogv" gives
  // "a_alpha.b.ogv".
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return {};
  return name.substr(0, dot) + "_alpha" + name.substr(dot);
}

void Log(const std::string& text) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", text.c_str());
}

}  // namespace

// Compares addresses only and never reads the object, so a pointer to a video already destroyed
// may be passed.
bool IsLiveVideo(const CAVIObject* video) {
  std::lock_guard<std::recursive_mutex> lock(gLiveVideosMutex);
  return std::find(gLiveVideos.begin(), gLiveVideos.end(), video) != gLiveVideos.end();
}

std::vector<CAVIObject*> LiveVideos() {
  std::lock_guard<std::recursive_mutex> lock(gLiveVideosMutex);
  return gLiveVideos;
}

void NotifyVideosDeviceLost() {
  std::lock_guard<std::recursive_mutex> lock(gLiveVideosMutex);
  // A restore may stop a video (it leaves the list): walk a copy, skipping
  // objects that left meanwhile.
  for (CAVIObject* video : std::vector<CAVIObject*>(gLiveVideos))
    if (IsLiveVideo(video)) video->OnDeviceLost();
}

void NotifyVideosDeviceRestored() {
  std::lock_guard<std::recursive_mutex> lock(gLiveVideosMutex);
  for (CAVIObject* video : std::vector<CAVIObject*>(gLiveVideos))
    if (IsLiveVideo(video)) video->OnDeviceRestored();
}

CAVIObject::CAVIObject() = default;

CAVIObject::CAVIObject(const CAVIObject& other) : CRenderConditionListener(other), IHeldVideo(other) {
  CopySettings(other);
}

CAVIObject& CAVIObject::operator=(const CAVIObject& other) {
  if (this == &other) return *this;
  // What this object held goes; it becomes an unopened copy.
  FreeTextures();
  videoReader_.reset();
  alphaReader_.reset();
  opened_ = playing_ = ended_ = hasAlpha_ = textureFailed_ = false;
  clock_ = 0.0f;
  CopySettings(other);
  return *this;
}

CAVIObject::~CAVIObject() {
  // Owners stop a video before they let it go; one that was not stopped
  // still gives its textures back.
  FreeTextures();
  videoReader_.reset();
  alphaReader_.reset();
}

void CAVIObject::CopySettings(const CAVIObject& other) {
  loop_ = other.loop_;
  x_ = other.x_;
  y_ = other.y_;
  maskSprite_ = other.maskSprite_;
}

std::unique_ptr<IHeldVideo> CAVIObject::Clone() const { return std::make_unique<CAVIObject>(*this); }

bool CAVIObject::SetOpened(const std::wstring&, const ColorKey*) {
  opened_ = true;
  return true;
}

bool CAVIObject::Open(std::string name, const ColorKey* colorKey) {
  if (opened_) return true;
  std::wstring wide;
  Utf8ToWide(name, wide);
  // Marked before the reader is made, so a file that can't be read still counts as opened and a
  // later Open returns at once.
  SetOpened(wide, colorKey);
  videoReader_ = CVideoFileReader::Create(name);
  if (videoReader_) {
    const std::string alphaName = AlphaCompanionName(name);
    // Most videos have no companion: a missing one is no problem.
    if (!alphaName.empty()) alphaReader_ = CVideoFileReader::Create(alphaName, false);
    if (alphaReader_ && (alphaReader_->GetFrameWidth() != videoReader_->GetFrameWidth() ||
                         alphaReader_->GetFrameHeight() != videoReader_->GetFrameHeight())) {
      Log("Video " + alphaName + ": the alpha companion's size differs from " + name + "'s; it is not used");
      alphaReader_.reset();
    }
    if (alphaReader_) {
      hasAlpha_ = true;
      const int64_t a = alphaReader_->GetDurationMs();
      const int64_t v = videoReader_->GetDurationMs();
      // One frame's time in milliseconds: 40 at 25 frames a second, so lengths 30 apart pass and
      // 50 apart are logged. A negative length skips the test.
      const double frame = 1000.0 / videoReader_->GetFrameRate();
      if (a >= 0 && v >= 0 && static_cast<double>(a > v ? a - v : v - a) > frame)
        Log("Video " + alphaName + ": the alpha companion's length differs from " + name +
            "'s; its last frame stays");
    }
    // With dt 0 the clock stays at 0, so the textures and the sprite can be made before any play
    // time is counted.
    Update(0.0f);
    Update(0.0f);
  }
  return true;
}

bool CAVIObject::MakeTextures() {
  if (videoTexture_) return true;
  ENG* eng = GetEngine();
  if (!eng || textureFailed_) return false;
  const int w = videoReader_->GetFrameWidth();
  const int h = videoReader_->GetFrameHeight();
  videoTexture_ = eng->Texture_Create(w, h, kVideoTextureKind);
  if (hasAlpha_ && !alphaTexture_)
    alphaTexture_ =
        eng->Texture_Create(alphaReader_->GetFrameWidth(), alphaReader_->GetFrameHeight(), kAlphaTextureKind);
  if (!videoTexture_ || (hasAlpha_ && !alphaTexture_)) {
    // Nothing is drawn; trying again every frame would only fail again.
    FreeTextures();
    textureFailed_ = true;
    return false;
  }
  AddLiveVideo(this);
  if (sprite_) {
    // After a device loss the sprite is still here without a texture, so the clock is kept and
    // play goes on from where it was.
    sprite_->SetTexture(videoTexture_);
  } else {
    sprite_ =
        std::make_unique<CEngSprite>(videoTexture_, 0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    // A first sprite, or one made after Stop, starts at clock 0, so time counted before there was
    // a picture skips no frames.
    clock_ = 0.0f;
  }
  return true;
}

void CAVIObject::FreeTextures() {
  ENG* eng = GetEngine();
  for (TextureHandle* tex : {&videoTexture_, &alphaTexture_}) {
    if (*tex && eng) eng->Texture_Free(*tex);
    *tex = nullptr;
  }
  sprite_.reset();
  // The list holds plain pointers, so an object must leave it before it dies; the destructor
  // relies on this call.
  RemoveLiveVideo(this);
}

void CAVIObject::Update(float dt) {
  clock_ += dt * 1000.0f;
  // Without a usable reader, or once stopped until rewound, only the clock
  // moves.
  if (!videoReader_ || videoReader_->HasFailed() || ended_) return;
  if (!MakeTextures()) return;
  // The companion goes first because the video's read may take its texture as the alpha source.
  // Its result is ignored: only the video's end ends play.
  if (hasAlpha_) alphaReader_->ReadFrames(clock_, alphaTexture_, nullptr);
  TextureHandle alphaSource = maskSprite_ ? maskSprite_->quad.tex : alphaTexture_;
  switch (videoReader_->ReadFrames(clock_, videoTexture_, alphaSource)) {
    case CVideoFileReader::kReadEnd:
      // A stream broken mid-way stops whether it loops or not.
      if (loop_ && !videoReader_->HasFailed()) {
        // The clock and both readers go back together, or picture and alpha would fall out of
        // step.
        clock_ = 0.0f;
        videoReader_->Rewind();
        if (alphaReader_) alphaReader_->Rewind();
      } else {
        Stop();
      }
      break;
    default:
      break;
  }
}

void CAVIObject::Play() {
  if (opened_) playing_ = true;
}

void CAVIObject::Stop() {
  playing_ = false;
  ended_ = true;
  if (videoTexture_) FreeTextures();
}

void CAVIObject::Rewind() {
  clock_ = 0.0f;
  ended_ = false;
  textureFailed_ = false;
  if (videoReader_) videoReader_->Rewind();
  if (alphaReader_) alphaReader_->Rewind();
}

void CAVIObject::Render(int alpha) {
  if (!sprite_ || !videoTexture_) return;
  // Clamped so that 256 does not shift out of the top byte and become 0; 128 gives 0x80FFFFFF.
  const int a = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
  const uint32_t colour = static_cast<uint32_t>(a) << 24 | 0x00FFFFFFu;
  RenderSprite(sprite_.get(), x_, y_, 0.0f, 1.0f, 0.0f, &colour);
}

void CAVIObject::OnDeviceLost() {
  if (!videoTexture_) return;
  ENG* eng = GetEngine();
  // Unlike FreeTextures, this keeps the sprite and the place in the list: the restore walks that
  // list, and the kept sprite preserves the clock.
  for (TextureHandle* tex : {&videoTexture_, &alphaTexture_}) {
    if (*tex && eng) eng->Texture_Free(*tex);
    *tex = nullptr;
  }
  if (sprite_) sprite_->SetTexture(nullptr);
}

void CAVIObject::OnDeviceRestored() {
  textureFailed_ = false;
  // Moves the clock 10 ms on and, through MakeTextures, remakes the textures unless the video has
  // ended.
  Update(0.01f);
}
