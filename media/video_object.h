// Video objects: CAVIObject shows a video file as a sprite. Each update it
// advances its own clock in milliseconds and lets its reader convert the
// frames that are due straight into the texture that is drawn (the frame
// lives there once, and once more in the driver). An "_alpha" companion file (the same name with "_alpha"
// before its first ".") or the owner's mask sprite gives the picture its
// alpha. Objects that hold textures are listed in gLiveVideos, which the
// graphics-lost and graphics-restored callbacks walk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"
#include "schema/common_records.h"
#include "schema/media_objects.h"

class CEngSprite;
class CVideoFileReader;

// Objects that hold device resources and remake them after a device reset.
class CRenderConditionListener {
 public:
  virtual ~CRenderConditionListener() = default;
  virtual void OnDeviceLost() {}
  virtual void OnDeviceRestored() {}
};

class CAVIObject : public CRenderConditionListener, public IHeldVideo {
 public:
  // Texture kinds of Texture_Create: the companion's frames go into a
  // texture in memory that is never drawn; the video's into the one drawn.
  static constexpr int kAlphaTextureKind = 1;
  static constexpr int kVideoTextureKind = 2;

  CAVIObject();
  // A copy is an unopened object with the same settings (loop, position,
  // mask sprite): readers, textures and the sprite stay with one object.
  CAVIObject(const CAVIObject& other);
  CAVIObject& operator=(const CAVIObject& other);
  ~CAVIObject() override;

  void OnDeviceLost() override;
  void OnDeviceRestored() override;

  // Opens the file (UTF-8 name) once; later calls do nothing. The object
  // counts as opened even when the file can't be read (it then only counts
  // its clock). The colour key is not used. Always true.
  virtual bool Open(std::string name, const ColorKey* colorKey);
  // Marks the object opened (the arguments are not used). True.
  virtual bool SetOpened(const std::wstring& name, const ColorKey* colorKey);
  // Advances the clock by dt seconds and writes the frames that are due.
  virtual void Update(float dt);
  // Sets playing when the object is opened.
  virtual void Play();
  virtual bool IsPlaying() const { return playing_; }
  // Clears playing, marks the video ended and frees its textures and sprite.
  // Rewind, then Update, shows it again.
  virtual void Stop();

  void SetLooping(bool loop) { loop_ = loop; }
  // Clock 0, not ended, both readers back at their first frame.
  void Rewind();
  // Draws the sprite at the position with that alpha (0..255).
  void Render(int alpha);

  void SetPosition(float x, float y) {
    x_ = x;
    y_ = y;
  }
  // The mask's texture replaces the companion as the alpha source; the
  // sprite stays the owner's.
  void SetMaskSprite(CEngSprite* mask) { maskSprite_ = mask; }

  bool IsOpened() const { return opened_; }
  bool HasEnded() const { return ended_; }
  bool IsLooping() const { return loop_; }
  bool HasAlphaCompanion() const { return hasAlpha_; }
  float GetClock() const { return clock_; }
  float GetX() const { return x_; }
  float GetY() const { return y_; }
  CEngSprite* GetMaskSprite() const { return maskSprite_; }
  TextureHandle GetVideoTexture() const { return videoTexture_; }
  TextureHandle GetAlphaTexture() const { return alphaTexture_; }
  CEngSprite* GetSprite() const { return sprite_.get(); }
  CVideoFileReader* GetVideoReader() const { return videoReader_.get(); }
  CVideoFileReader* GetAlphaReader() const { return alphaReader_.get(); }

  std::unique_ptr<IHeldVideo> Clone() const override;

 private:
  void CopySettings(const CAVIObject& other);
  // Makes the textures that are missing and the sprite over the video
  // texture; false while there is no video texture.
  bool MakeTextures();
  void FreeTextures();

  TextureHandle videoTexture_ = nullptr;
  TextureHandle alphaTexture_ = nullptr;
  bool opened_ = false;
  bool playing_ = false;
  std::unique_ptr<CEngSprite> sprite_;
  float clock_ = 0.0f;  // milliseconds of play
  bool hasAlpha_ = false;
  CEngSprite* maskSprite_ = nullptr;
  bool loop_ = false;
  float x_ = 0.0f;
  float y_ = 0.0f;
  bool ended_ = false;
  std::unique_ptr<CVideoFileReader> videoReader_;
  std::unique_ptr<CVideoFileReader> alphaReader_;
  // A texture could not be made: no retry until the device is restored or
  // the video rewound.
  bool textureFailed_ = false;
};

// The video objects that hold textures, in the order they got them. Kept by
// the objects themselves; read it through these functions (the loading
// thread's movies may change it).
bool IsLiveVideo(const CAVIObject* video);
std::vector<CAVIObject*> LiveVideos();
// What the graphics-lost and graphics-restored callbacks do: every live video
// object's OnDeviceLost, or OnDeviceRestored, in list order.
void NotifyVideosDeviceLost();
void NotifyVideosDeviceRestored();
