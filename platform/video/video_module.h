// The interface of the video module (libvideo.so beside the game binary),
// reached like the file system module through its exported
// GetModuleDescription. The splash scene plays the intro video with it.
#pragma once

#include <cstdint>

class CVideoModule {
 public:
  // Starts playing the file into the game window over the engine's drawing
  // device (the engine's Gfx_GetDevice and window handle).
  virtual void Open(void* device, void* window, const char* file) = 0;
  // Draws the current video frame; called every frame while it plays.
  virtual void Render() = 0;
  virtual void Close() = 0;
  virtual bool IsFinished() = 0;
  // Continues from a position that GetPosition gave.
  virtual void Seek(int32_t position) = 0;
  virtual int32_t GetPosition() = 0;

 protected:
  // The object belongs to the module; the game never deletes it.
  ~CVideoModule() = default;
};

using GetVideoModuleDescriptionFunc = CVideoModule* (*)();
