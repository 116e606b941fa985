// The loading progress shares and the loading lock.
#include "services/loading_progress.h"

#include <algorithm>
#include <mutex>

#include "engine/core/thread.h"


namespace {

CMutex* gInstalled = nullptr;
std::recursive_mutex gOwnLock;  // until start-up installs its mutex

}  // namespace

CLoadingLock::CLoadingLock() {
  if (gInstalled)
    gInstalled->Lock();
  else
    gOwnLock.lock();
}

CLoadingLock::~CLoadingLock() {
  if (gInstalled)
    gInstalled->Unlock();
  else
    gOwnLock.unlock();
}

void SetLoadingMutex(CMutex* mutex) { gInstalled = mutex; }

void ResetLoadingProgress() {
  CLoadingLock lock;
  std::fill(std::begin(LoadingProgress), std::end(LoadingProgress), 0.0f);
}

void SetLoadingShare(int share, float percent) {
  if (share < 0 || share >= 3) return;
  CLoadingLock lock;
  LoadingProgress[share] = percent;
}

float GetLoadingFill() {
  CLoadingLock lock;
  const float fill = LoadingProgress[0] + LoadingProgress[1] + LoadingProgress[2];
  if (!(fill > 0.0f)) return 0.0f;  // also a share that is not a number
  return std::min(fill, 100.0f);
}
