// The particle wrapper: MP_Manager keeps the library's emitters in a table
// indexed by their handles, loads effect files by folder, applies the atlas
// changes the library asks for and draws emitters through their atlases;
// MP_Emitter is one emitter with its run state; MP_Copy is the kept state at
// the start of an emitter's first interval.
//
// Every operation takes ParticleLock(): the loading thread draws while the
// main thread loads.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "media/mp_string.h"
#include "platform/particles/magic.h"

class MP_Atlas;
class MP_Emitter;
class MP_Manager;
class MP_Platform;

// The one lock of the particle system: the wrapper's tables, the library
// behind them and the effect manager's lists.
std::recursive_mutex& ParticleLock();

class MP_Copy {
 public:
  // Takes the emitter's identifier and makes its copy.
  explicit MP_Copy(MP_Emitter* emitter);
  virtual ~MP_Copy();
  MP_Copy(const MP_Copy&) = delete;
  MP_Copy& operator=(const MP_Copy&) = delete;

  // Makes the copy (the first time) or counts one more user.
  void Make(MP_Emitter* emitter);
  // Restarts the emitter at the start of its first interval from the copy.
  void ToInterval1(MP_Emitter* emitter);
  // Forgets the kept state; the count becomes 0.
  void Clear();
  // One user less; the count left.
  int Drop() { return count_ > 0 ? --count_ : 0; }

  int GetCount() const { return count_; }
  int GetEmitterID() const { return emitterId_; }
  const MP_String& GetFileName() const { return file_; }

 private:
  int count_ = 0;
  MP_String file_;  // the name the library keeps the state under
  int emitterId_ = 0;
};

class MP_Emitter {
 public:
  static constexpr int kStopped = 0;
  static constexpr int kRunning = 1;
  static constexpr int kFinishing = 2;  // no new particles; the live ones finish

  MP_Emitter(MP_Manager* manager, MagicEmitter emitter);
  virtual ~MP_Emitter();
  MP_Emitter(const MP_Emitter&) = delete;
  // Becomes an independent copy of the other: its state, atlas flag, z, copy
  // and file name, and a duplicate of its library emitter; a restart stays
  // pending.
  MP_Emitter& operator=(const MP_Emitter& from);

  void SetState(int state);
  int GetState() const { return state_; }
  // Advances a running or finishing emitter by milliseconds (or its own step
  // without interpolation); stops it when the library says it has finished.
  void Update(double milliseconds);
  void Restart();
  void Move(float x, float y, float z, bool restart);
  void GetPosition(float* x, float* y, float* z);
  void SetDirection(float angle);
  // Draws the particles, their alpha capped when a cap is given; the number
  // drawn.
  int Render(const int* alphaCap);

  MagicEmitter GetEmitter() const { return emitter_; }
  MP_Copy* GetCopy() const { return copy_; }
  bool IsRestartPending() const { return restartPending_; }
  bool IsAtlasMade() const { return atlasMade_; }
  void SetAtlasMade(bool made) { atlasMade_ = made; }
  const MP_String& GetFileName() const { return fileName_; }
  void SetFileName(const char* name) { fileName_ = name; }

 private:
  // Gives up the copy (counted down and deleted at 0 unless copies are kept).
  void DropCopy();

  int state_ = kRunning;
  MP_Manager* manager_;
  MagicEmitter emitter_;
  float z_ = 0;
  MP_Copy* copy_ = nullptr;  // owned by the manager
  bool restartPending_ = true;
  bool atlasMade_ = false;
  MP_String fileName_;
};

class MP_Manager {
 public:
  static constexpr int kTableGrowth = 10;

  static MP_Manager& GetInstance();
  virtual ~MP_Manager();
  MP_Manager(const MP_Manager&) = delete;
  MP_Manager& operator=(const MP_Manager&) = delete;

  // Stores the settings (the platform is owned from now on; the starting
  // scale only goes to the library).
  void Initialization(MP_Platform* platform, int interpolation, int loop, int positionMode, int atlasWidth,
                      int atlasHeight, int frameStep, float startingScale, float scaleStep, bool keepCopies);

  // Null outside the table or for an empty slot.
  MP_Emitter* GetEmitter(int handle);
  // Opens the effect file held in the buffer and loads all its emitters; the
  // library's file handle, 0 when it is no effect file.
  MagicFile LoadFileInMemory(const void* buffer, size_t size);
  // Loads every emitter of the folder and of its sub-folders.
  void LoadFolder(MagicFile file, const char* path);
  MP_Emitter* LoadEmitter(MagicFile file, const char* name);
  // Enters the emitter in the table (grown by 10 until its handle fits) and
  // the live list.
  void AddEmitter(std::unique_ptr<MP_Emitter> emitter);
  // A new handle for an independent copy; 0 when the handle has no emitter.
  int DuplicateEmitter(int handle);
  // -1 when deleted, -2 when the handle is not live.
  int DeleteEmitter(int handle);
  // Builds the atlases still pending and applies the library's changes.
  void RefreshAtlas();
  void CloseFiles();
  int RenderEmitter(int handle, const int* alphaCap);
  // The live handle after this one (0 starts), 0 at the end.
  int GetNextEmitter(int handle);

  MP_Copy* FindCopy(int emitterId);
  MP_Copy* NewCopy(MP_Emitter* emitter);
  void DeleteCopy(MP_Copy* copy);

  // What the destructor does, while the engine still lives (shutdown, tests):
  // every emitter, atlas and copy deleted and the library emptied; the
  // settings and the platform stay.
  void Clear();

  MP_Platform* GetPlatform() const { return platform_.get(); }
  int GetCapacity() const { return capacity_; }
  int GetLiveCount() const { return liveCount_; }
  int GetLiveHandle(int position) const { return liveList_[static_cast<size_t>(position)]; }
  int GetLastAdded() const { return lastAdded_; }
  // Emitters entered in the table so far (loaded and duplicated).
  long long GetAddedCount() const { return added_; }
  int GetAtlasCount() const { return static_cast<int>(atlases_.size()); }
  MP_Atlas* GetAtlas(int index) const;
  int GetCopyCount() const { return static_cast<int>(copies_.size()); }
  bool GetKeepCopies() const { return keepCopies_; }

 private:
  MP_Manager();
  void ResetCursor();
  void ApplyAtlasChange(const TMagicAtlasChange& change);
  void LoadFolderAt(MagicFile file, const char* path, int depth);

  std::unique_ptr<MP_Platform> platform_;
  int liveCount_ = 0;
  int capacity_ = kTableGrowth;
  std::vector<std::unique_ptr<MP_Emitter>> table_;
  std::vector<int> liveList_;
  std::vector<std::unique_ptr<MP_Atlas>> atlases_;  // null where no device made one
  std::vector<std::unique_ptr<MP_Copy>> copies_;
  int interpolation_ = 0;
  int loop_ = 0;
  int positionMode_ = 0;
  int atlasWidth_ = 1024;
  int atlasHeight_ = 1024;
  int frameStep_ = 0;
  float scaleStep_ = 0.01f;
  bool keepCopies_ = false;
  int cursorHandle_ = 0;
  int cursorPosition_ = -1;
  bool refreshPending_ = false;
  int lastAdded_ = 0;
  long long added_ = 0;
};
