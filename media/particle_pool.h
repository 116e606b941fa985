// CEngParticlePool: keeps the resource script "data/Scripts/Particles/main.res"
// loaded for the game's run and deletes engine particle systems
// (CEngParticleSystem) for the play controller.
#pragma once

#include <map>
#include <memory>

class CEngParticleSystem;
class CEngResourceManager;

class CEngParticlePool {
 public:
  static constexpr const char* kScript = "data/Scripts/Particles/main.res";

  CEngParticlePool();
  ~CEngParticlePool();
  CEngParticlePool(const CEngParticlePool&) = delete;
  CEngParticlePool& operator=(const CEngParticlePool&) = delete;

  // Creates the resource manager from the script, once (start-up).
  void Load();
  // Deletes the resource manager, then Clear (shutdown).
  void Unload();
  // Deletes every system the pool holds.
  void Clear();
  // Ends one system: a system the pool holds leaves it, any other is deleted;
  // the caller's pointer becomes null either way. Null does nothing.
  void Release(CEngParticleSystem*& system);

  CEngResourceManager* GetResources() const { return resources_.get(); }
  size_t Count() const { return systems_.size(); }

 private:
  std::unique_ptr<CEngResourceManager> resources_;
  // Systems the pool holds; nothing registers one yet.
  std::map<CEngParticleSystem*, std::unique_ptr<CEngParticleSystem>> systems_;
};

extern CEngParticlePool gEngParticlePool;
