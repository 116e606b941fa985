// Resource descriptors: what a resource script declares of each resource
// (its parameters), and the resource itself once it has been made. A
// descriptor makes its resource on first use and releases it on Free.
#pragma once

#include <memory>
#include <string>

#include "engine/core/eng_ref.h"

class CEngResourceManager;
class CEngScriptParser;
class CEngSprite;
class CEngAnimation;
class CEngFont;
class CEngParticleSystem;
class CEngDistortionMesh;
class CEngStringTable;

// Resource types: the manager's map numbers, and the script keywords' token
// kinds minus kResTypeTokenOffset.
enum EngResourceType : int {
  RES_SCRIPT = 0,
  RES_RESOURCE = 1,
  RES_TEXTURE = 2,
  RES_EFFECT = 3,
  RES_MUSIC = 4,
  RES_STREAM = 5,
  RES_TARGET = 6,
  RES_SPRITE = 7,
  RES_ANIMATION = 8,
  RES_FONT = 9,
  RES_PARTICLE = 10,
  RES_DISTORT = 11,
  RES_STRTABLE = 12,
};
constexpr int kResTypeCount = 13;

class ResDesc {
 public:
  ResDesc() = default;
  ResDesc(const ResDesc&) = delete;
  ResDesc& operator=(const ResDesc&) = delete;
  // Does not free the resource: the manager calls Free first.
  virtual ~ResDesc() = default;
  // Releases the resource (when made) and empties the handle.
  virtual void Free() = 0;
  // Whether the resource exists now.
  virtual bool IsLoaded() const = 0;
  // Copies the parameters of a descriptor of the same type (the group
  // included); name and resource stay.
  virtual void CopyParams(const ResDesc& base) { resgroup = base.resgroup; }

  std::string name;
  int resgroup = 0;  // 0 = none

 protected:
  CEngRef eng_;
};

// Type 0: a script being loaded; it only marks the script as parsed.
class RScript : public ResDesc {
 public:
  void Free() override {}
  bool IsLoaded() const override { return false; }
  // Loads and parses one script into the manager. parent is the including
  // script's parser, or null for a script the manager loads itself.
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* parent, const char* name);
};

// The script parameters of RFileDesc; a descriptor made from a base copies them
// whole.
struct TFileParams {
  std::string filename;
  bool operator==(const TFileParams&) const = default;
};

// The four types that are only a file: raw data, sound effect, stream,
// string table.
class RFileDesc : public ResDesc, public TFileParams {
 public:
  void CopyParams(const ResDesc& base) override;
};

class RResource : public RFileDesc {
 public:
  ~RResource() override { Free(); }
  void* Get(CEngResourceManager* mgr, uint32* size = nullptr);
  void Free() override;
  bool IsLoaded() const override { return data_ != nullptr; }
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);
  // Registers a block loaded on demand.
  void Adopt(void* data, uint32 size) {
    data_ = data;
    size_ = size;
  }

 private:
  void* data_ = nullptr;
  uint32 size_ = 0;
};

// The script parameters of RTexture; a descriptor made from a base copies them
// whole.
struct TTextureParams {
  std::string filename;
  bool mipmap = false;
  bool operator==(const TTextureParams&) const = default;
};

class RTexture : public ResDesc, public TTextureParams {
 public:
  ~RTexture() override { Free(); }
  // Loads the texture when it is not there yet.
  TextureHandle& GetTextureRef(CEngResourceManager* mgr);
  void Free() override;
  bool IsLoaded() const override { return tex != nullptr; }
  void CopyParams(const ResDesc& base) override;
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);

  TextureHandle tex = nullptr;
};

class REffect : public RFileDesc {
 public:
  ~REffect() override { Free(); }
  EffectHandle Get(CEngResourceManager* mgr);
  void Free() override;
  bool IsLoaded() const override { return handle != 0; }
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);
  EffectHandle handle = 0;
};

// The script parameters of RMusic; a descriptor made from a base copies them
// whole.
struct TMusicParams {
  std::string filename;
  int amplify = 50;
  bool operator==(const TMusicParams&) const = default;
};

class RMusic : public ResDesc, public TMusicParams {
 public:
  ~RMusic() override { Free(); }
  MusicHandle Get(CEngResourceManager* mgr);
  void Free() override;
  bool IsLoaded() const override { return handle != 0; }
  void CopyParams(const ResDesc& base) override;
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);

  MusicHandle handle = 0;
};

class RStream : public RFileDesc {
 public:
  ~RStream() override { Free(); }
  StreamHandle Get(CEngResourceManager* mgr);
  void Free() override;
  bool IsLoaded() const override { return handle != 0; }
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);
  StreamHandle handle = 0;
};

// The script parameters of RTarget; a descriptor made from a base copies them
// whole.
struct TTargetParams {
  int width = 256, height = 256;
  bool zbuffer = false;
  bool operator==(const TTargetParams&) const = default;
};

class RTarget : public ResDesc, public TTargetParams {
 public:
  ~RTarget() override { Free(); }
  TargetHandle Get(CEngResourceManager* mgr);
  void Free() override;
  bool IsLoaded() const override { return handle != nullptr; }
  void CopyParams(const ResDesc& base) override;
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);

  TargetHandle handle = nullptr;
};

// The script parameters of RSprite; a descriptor made from a base copies them
// whole.
struct TSpriteParams {
  std::string texture;  // a Texture resource's name, or an image file
  float x = 0, y = 0, w = 0, h = 0;
  float hotX = 0, hotY = 0;
  int blend = BLEND_DEFAULT;
  uint32 color = 0xFFFFFFFF;
  float z = 0.5f;
  bool xFlip = false, yFlip = false;
  bool operator==(const TSpriteParams&) const = default;
};

class RSprite : public ResDesc, public TSpriteParams {
 public:
  RSprite();
  ~RSprite() override;
  CEngSprite* Get(CEngResourceManager* mgr);
  void Free() override;
  bool IsLoaded() const override { return sprite_ != nullptr; }
  void CopyParams(const ResDesc& base) override;
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);
  // The sprite made, or null; the descriptor keeps owning it.
  CEngSprite* Handle() const { return sprite_.get(); }

 protected:
  // Resolves the texture and takes a reference of the descriptor's own on it.
  TextureHandle AcquireTexture(CEngResourceManager* mgr);
  // Colour, z, blend mode, hot spot and flips.
  void ApplyParams(CEngSprite* s) const;

  std::unique_ptr<CEngSprite> sprite_;
  TextureHandle texRef_ = nullptr;
};

// The script parameters of RAnimation; a descriptor made from a base copies them
// whole.
struct TAnimationParams {
  int frames = 1;
  float fps = 12.0f;
  int mode = 4;  // forward, loop
  float minDelay = 0, maxDelay = 0;
  bool operator==(const TAnimationParams&) const = default;
};

class RAnimation : public RSprite, public TAnimationParams {
 public:
  CEngAnimation* Get(CEngResourceManager* mgr);
  void CopyParams(const ResDesc& base) override;
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);
};

// The script parameters of RFont; a descriptor made from a base copies them
// whole.
struct TFontParams {
  std::string filename;
  bool mipmap = false;
  int blend = BLEND_DEFAULT;
  uint32 color = 0xFFFFFFFF;
  float z = 0.5f;
  float scale = 1, proportion = 1, rotation = 0, tracking = 0, spacing = 1;
  bool operator==(const TFontParams&) const = default;
};

class RFont : public ResDesc, public TFontParams {
 public:
  RFont();
  ~RFont() override;
  CEngFont* Get(CEngResourceManager* mgr);
  void Free() override;
  bool IsLoaded() const override { return font_ != nullptr; }
  void CopyParams(const ResDesc& base) override;
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);

 private:
  std::unique_ptr<CEngFont> font_;
};

// The script parameters of RParticle; a descriptor made from a base copies them
// whole.
struct TParticleParams {
  std::string filename;
  std::string spritename;
  bool operator==(const TParticleParams&) const = default;
};

class RParticle : public ResDesc, public TParticleParams {
 public:
  RParticle();
  ~RParticle() override;
  CEngParticleSystem* Get(CEngResourceManager* mgr);
  void Free() override;
  bool IsLoaded() const override { return ps_ != nullptr; }
  void CopyParams(const ResDesc& base) override;
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);
  // The system stops drawing with a sprite that is being deleted.
  void ForgetSprite(const CEngSprite* sprite);

 private:
  std::unique_ptr<CEngParticleSystem> ps_;
};

// The script parameters of RDistort; a descriptor made from a base copies them
// whole.
struct TDistortParams {
  std::string texture;
  float x = 0, y = 0, w = 0, h = 0;
  int cols = 2, rows = 2;
  int blend = BLEND_DEFAULT;
  uint32 color = 0xFFFFFFFF;
  float z = 0.5f;
  bool operator==(const TDistortParams&) const = default;
};

class RDistort : public ResDesc, public TDistortParams {
 public:
  RDistort();
  ~RDistort() override;
  CEngDistortionMesh* Get(CEngResourceManager* mgr);
  void Free() override;
  bool IsLoaded() const override { return mesh_ != nullptr; }
  void CopyParams(const ResDesc& base) override;
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);

 private:
  std::unique_ptr<CEngDistortionMesh> mesh_;
  TextureHandle texRef_ = nullptr;
};

class RStringTable : public RFileDesc {
 public:
  RStringTable();
  ~RStringTable() override;
  CEngStringTable* Get(CEngResourceManager* mgr);
  void Free() override;
  bool IsLoaded() const override { return table_ != nullptr; }
  static void Parse(CEngResourceManager* mgr, CEngScriptParser* p, const char* name, const char* baseName);
  // Registers a table made on demand.
  void Adopt(std::unique_ptr<CEngStringTable> table);

 private:
  std::unique_ptr<CEngStringTable> table_;
};
