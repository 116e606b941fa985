// CEngResourceManager: the resources declared by resource scripts, fetched
// by name. It keeps one descriptor per declared resource and type, makes
// the resource the first time it is asked for and hands every caller the
// same object from then on. Objects obtained from a manager belong to it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/eng_ref.h"
#include "engine/resources/res_desc.h"

class CEngResourceManager {
 public:
  // Given a script name, loads that script.
  explicit CEngResourceManager(const char* scriptName = nullptr);
  ~CEngResourceManager();
  CEngResourceManager(const CEngResourceManager&) = delete;
  CEngResourceManager& operator=(const CEngResourceManager&) = delete;

  // Parses the script (and its includes) into the maps; names already
  // declared by an earlier load are reported and keep their first
  // declaration.
  void LoadScript(const char* scriptName);
  // Frees and removes everything, then loads the script.
  void ChangeScript(const char* scriptName);
  // Frees and deletes every descriptor.
  void RemoveAll();

  // Registers the descriptor under its name; one without a name is dropped.
  void AddResource(int type, std::unique_ptr<ResDesc> desc);
  ResDesc* FindResource(int type, const char* name) const;
  // Frees every resource of the group; group 0 frees all.
  void Purge(int group = 0);

  // Declared names only; null (0) for an undeclared one.
  CEngSprite* GetSprite(const char* name);
  CEngAnimation* GetAnimation(const char* name);
  CEngFont* GetFont(const char* name);
  CEngParticleSystem* GetParticleSystem(const char* name);
  CEngDistortionMesh* GetDistortionMesh(const char* name);
  TargetHandle GetTarget(const char* name);

  // An undeclared name is loaded as a file of that name and registered in
  // the group.
  TextureHandle GetTexture(const char* name, int group = 0);
  // The data block; its size goes to size when given.
  void* GetResource(const char* name, int group = 0, uint32* size = nullptr);
  EffectHandle GetEffect(const char* name, int group = 0);
  MusicHandle GetMusic(const char* name, int group = 0);
  StreamHandle GetStream(const char* name, int group = 0);
  // Made (empty) and registered even when the file cannot be read.
  CEngStringTable* GetStringTable(const char* name, int group = 0);

  // The file of the Texture resource that the sprite's texture names, or
  // null.
  const char* GetSpriteTextureFile(const char* spriteName) const;
  // Deletes a sprite made by this manager; its name makes a fresh one next
  // time. Anything else changes nothing.
  void DeleteSprite(CEngSprite* sprite);

  // How many descriptors a type holds.
  size_t Count(int type) const;

 private:
  using Map = std::map<std::string, std::unique_ptr<ResDesc>, std::less<>>;
  template <class T>
  T* Find(int type, const char* name) const {
    return static_cast<T*>(FindResource(type, name));
  }
  // Whether an undeclared name may be loaded as a file (logs when not).
  bool MayLoadFile(const char* name) const;
  // Particle systems stop drawing with a sprite about to be deleted.
  void ForgetSprite(const CEngSprite* sprite);

  CEngRef eng_;
  Map res_[kResTypeCount];
};
