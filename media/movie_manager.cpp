// The movie manager: descriptions by name and the shared, counted instances.
#include "media/movie_manager.h"

#include <utility>
#include <vector>

#include "media/movie_services.h"

CMovieManager gMovieManager;

CMovieManager::CMovieManager() = default;

CMovieManager::~CMovieManager() {
  // At the process end the hooks above may be gone: instances still live
  // then talk to the neutral ones.
  SetMovieHooks(nullptr);
  ReleaseAll();
}

bool CMovieManager::Load() { return LoadDescriptions(kMoviesDeclarationPath); }

bool CMovieManager::LoadDescriptions(const char* path) {
  // Live instances point at the descriptions being replaced.
  ReleaseAll();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  declared_ = TMovieDescStr();
  descriptions_.clear();
  return LoadMovieSet(path, &declared_, &descriptions_);
}

CMovieInstance* CMovieManager::GetInstance(const std::string& name) {
  if (name.empty()) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (const auto live = instances_.find(name); live != instances_.end()) {
    ++live->second->referenceCount_;
    return live->second.get();
  }
  const auto desc = descriptions_.find(name);
  if (desc == descriptions_.end()) return nullptr;
  auto instance = std::make_unique<CMovieInstance>(name, &desc->second);
  instance->Start(true);
  return instances_.emplace(name, std::move(instance)).first->second.get();
}

CMovieInstance* CMovieManager::FindInstance(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto live = instances_.find(name);
  return live == instances_.end() ? nullptr : live->second.get();
}

void CMovieManager::Release(CMovieInstance* instance) {
  if (!instance) return;
  std::unique_ptr<CMovieInstance> gone;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Found by address: a pointer that is no longer live is never read.
    auto live = instances_.begin();
    while (live != instances_.end() && live->second.get() != instance) ++live;
    if (live == instances_.end()) return;
    if (instance->referenceCount_ > 1) {
      --instance->referenceCount_;
      return;
    }
    gone = std::move(live->second);
    instances_.erase(live);
  }
  // Destroyed outside the lock: its "END_MOVIE" may ask for other movies.
  gone.reset();
}

void CMovieManager::ReleaseByName(const std::string& name) {
  if (name.empty()) return;
  Release(FindInstance(name));
}

void CMovieManager::ReleaseAll() {
  std::vector<std::unique_ptr<CMovieInstance>> gone;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& live : instances_) gone.push_back(std::move(live.second));
    instances_.clear();
  }
  gone.clear();
}

const TVarnekMovie* CMovieManager::FindDescription(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto desc = descriptions_.find(name);
  return desc == descriptions_.end() ? nullptr : &desc->second;
}

size_t CMovieManager::GetInstanceCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return instances_.size();
}
