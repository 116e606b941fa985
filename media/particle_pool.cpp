// The engine particle pool: its resource script and the deletion of engine
// particle systems.
#include "media/particle_pool.h"

#include "engine/gfx/particle_system.h"
#include "engine/resources/resource_manager.h"

// Keeps the particle resource script loaded between Load and Unload, and ends engine particle
// systems through Release, which also clears the caller's pointer.
CEngParticlePool gEngParticlePool;

CEngParticlePool::CEngParticlePool() = default;
CEngParticlePool::~CEngParticlePool() = default;

void CEngParticlePool::Load() {
  if (!resources_) resources_ = std::make_unique<CEngResourceManager>(kScript);
}

void CEngParticlePool::Unload() {
  resources_.reset();
  Clear();
}

void CEngParticlePool::Clear() { systems_.clear(); }

void CEngParticlePool::Release(CEngParticleSystem*& system) {
  if (!system) return;
  const auto it = systems_.find(system);
  if (it != systems_.end()) {
    // Erasing the entry deletes the system through its unique_ptr, so a delete here as well would
    // free it twice.
    systems_.erase(it);
  } else {
    delete system;
  }
  system = nullptr;
}
