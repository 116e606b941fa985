// The particle wrapper's drawing side: MP_Atlas, a texture atlas the library
// packs particle pictures into, and MP_Device, which makes atlases; with their
// engine implementations MP_Atlas_WRAP (an engine texture, every particle one
// engine quad) and MP_Device_WRAP.
#pragma once

#include "engine/core/eng.h"
#include "media/mp_string.h"
#include "platform/particles/magic.h"

class MP_Atlas {
 public:
  MP_Atlas(int width, int height, const char* file) : width_(width), height_(height), file_(file) {}
  virtual ~MP_Atlas() = default;
  MP_Atlas(const MP_Atlas&) = delete;
  MP_Atlas& operator=(const MP_Atlas&) = delete;

  // Frees what the atlas holds.
  virtual void Destroy() = 0;
  // Draws the change's picture into its rectangle, stretched to it.
  virtual void LoadTexture(const TMagicAtlasChange& change) = 0;
  virtual void ClearRect(const TMagicAtlasChange&) {}
  virtual void BeginDrawEmitter() {}
  virtual void EndDrawEmitter() {}
  virtual void BeginDrawParticles() {}
  virtual void EndDrawParticles() {}
  // Draws one particle; a cap below its alpha lowers the alpha to the cap.
  virtual void DrawParticle(const TMagicQuad& quad, const int* alphaCap) = 0;
  virtual void SetAdditive(bool additive) = 0;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  const MP_String& GetFile() const { return file_; }

 private:
  int width_;
  int height_;
  MP_String file_;  // empty when the atlas is drawn into rather than loaded
};

class MP_Atlas_WRAP final : public MP_Atlas {
 public:
  // Without a file name, an empty engine texture of that size; with one, the
  // picture of that name from the effect's folder ("particle_texture_new") or
  // "Data/Sprites/fx_textures".
  MP_Atlas_WRAP(int width, int height, const char* file);
  ~MP_Atlas_WRAP() override;

  void Destroy() override;
  void LoadTexture(const TMagicAtlasChange& change) override;
  // Clears the rectangle in the atlas texture itself.
  void ClearRect(const TMagicAtlasChange& change) override;
  void DrawParticle(const TMagicQuad& quad, const int* alphaCap) override;
  void SetAdditive(bool additive) override;

  TextureHandle GetTexture() const { return texture_; }
  const TEngQuad& GetQuad() const { return quad_; }

 private:
  TextureHandle texture_ = nullptr;
  TEngQuad quad_;
};

class MP_Device {
 public:
  MP_Device(int width, int height);
  virtual ~MP_Device();
  MP_Device(const MP_Device&) = delete;
  MP_Device& operator=(const MP_Device&) = delete;

  // The one device while it lives, else null.
  static MP_Device* GetDevice();

  virtual bool Create() = 0;
  virtual void DestroyAtlases() = 0;
  virtual void RestoreIfLost() {}
  virtual void Prepare() = 0;
  virtual bool IsLost() = 0;
  virtual MP_Atlas* NewAtlas(int width, int height, const char* file) = 0;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

 private:
  int width_;
  int height_;
};

class MP_Device_WRAP final : public MP_Device {
 public:
  MP_Device_WRAP(int width, int height, ENG* eng) : MP_Device(width, height), eng_(eng) {}

  bool Create() override { return true; }
  void DestroyAtlases() override {}
  void Prepare() override {}
  // The flag is never set: engine textures outlive a device reset.
  bool IsLost() override {
    const bool lost = lost_;
    lost_ = false;
    return lost;
  }
  MP_Atlas* NewAtlas(int width, int height, const char* file) override;

  ENG* GetEngine() const { return eng_; }

 private:
  ENG* eng_;  // not owned
  bool lost_ = false;
};
