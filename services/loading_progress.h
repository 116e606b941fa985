// The progress of loading a location, shared by the two threads of the play
// scene's load: the loaders on the main thread write three percentage shares
// and the loading screen's thread reads their sum for its bar. The shares
// are touched only under the loading lock (the mutex start-up makes, or one
// of this file's own before that).
#pragma once

class CMutex;

// The three shares in percent; read and write them only inside a
// CLoadingLock.
extern float (&LoadingProgress)[3];

// Set by the play scene from the end of its load to its release; read by the
// play controller.
extern bool& PlaySceneLoaded;

// Holds the loading lock while it lives.
class CLoadingLock {
 public:
  CLoadingLock();
  ~CLoadingLock();
  CLoadingLock(const CLoadingLock&) = delete;
  CLoadingLock& operator=(const CLoadingLock&) = delete;
};

// The lock start-up makes (initialised); null goes back to the file's own.
// Installed and removed while no load runs. Not owned.
void SetLoadingMutex(CMutex* mutex);

// Each under the lock: all three shares to 0; one share (0..2, others
// ignored); the bar's fill, the sum of the shares clamped to 0..100.
void ResetLoadingProgress();
void SetLoadingShare(int share, float percent);
float GetLoadingFill();
