// The interface of the video module (libvideo.so beside the game binary),
// reached like the file system module through its exported
// GetModuleDescription. The splash scene plays the intro video with it.
#pragma once

#include <cstdint>

// What the module needs of the game. The game hands its host to Open where a
// drawing device would go: the engine keeps its device's states to itself, so
// the module shows its pictures through the game's drawing and reads its
// files through the game's file reads (the data pack).
class CVideoHost {
 public:
  // The whole file and its size, or null when there is none; the buffer goes
  // back through FreeBuffer.
  virtual void* ReadFile(const char* name, uint32_t* size) = 0;
  virtual void FreeBuffer(void* buffer) = 0;
  // Seconds of the game's clock; the video plays as it moves.
  virtual double Seconds() = 0;
  // Draws a picture of width x height words (0xAARRGGBB, rows top-down) over
  // the screen. `changed` is false while the picture is the last call's.
  virtual void ShowFrame(const uint32_t* pixels, int width, int height, bool changed) = 0;

 protected:
  ~CVideoHost() = default;
};

class CVideoModule {
 public:
  // Starts playing the file from its beginning; whatever played before is
  // closed. The window is not used: pictures go to the host, which must stay
  // alive until Close. A file that can't be played leaves the module
  // finished.
  virtual void Open(CVideoHost* host, void* window, const char* file) = 0;
  // Advances to the game clock's time, then shows the current picture;
  // called every frame while the video plays.
  virtual void Render() = 0;
  virtual void Close() = 0;
  // True once the video has played to its end (or none plays).
  virtual bool IsFinished() = 0;
  // Continues from a position that GetPosition gave.
  virtual void Seek(int32_t position) = 0;
  // Milliseconds played.
  virtual int32_t GetPosition() = 0;

 protected:
  // The object belongs to the module; the game never deletes it.
  ~CVideoModule() = default;
};

using GetVideoModuleDescriptionFunc = CVideoModule* (*)();
