// The named off-screen render targets of the game (the level's blur, mini
// windows and the like), each with a sprite that draws its texture. They are
// declared in "Data/Scripts/System/RenderTargets/RTList.xml", added by name
// by play code, freed at shutdown and made again after the drawing device
// was lost.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/eng_types.h"
#include "engine/gfx/sprite.h"

struct TRenderTargetEntry {
  int width = 0;
  int height = 0;
  TargetHandle target = nullptr;       // null while not created
  std::unique_ptr<CEngSprite> sprite;  // draws (0, 0, width, height) of the target's texture
  bool displayFormat = false;          // the back buffer's format instead of 32-bit ARGB
};

class CRenderTargetList {
 public:
  // LoadFile of "Data/Scripts/System/RenderTargets/RTList.xml".
  bool Load();
  // Reads the file through the file system module and creates every valid
  // item ("Item" with "name", "Width", "Height" and optional "Original");
  // an item of a name already listed replaces that entry. False for a null
  // path, an unreadable file or a missing root "Targets".
  bool LoadFile(const char* path);

  // The entry of that name, or null (also for a null name).
  TRenderTargetEntry* GetTarget(const char* name);
  // The existing entry of that name, unchanged whatever size is asked;
  // else a new target and sprite, or null (nothing listed) when the engine
  // cannot make the target.
  TRenderTargetEntry* GetOrCreateTarget(const char* name, int width, int height, bool displayFormat = false);

  // Frees every target and sprite; entries keep their sizes and flags.
  void ReleaseAll();
  // Frees every target and sprite, then makes each again at its size. An
  // entry whose target cannot be made keeps a null target and a sprite on
  // no texture.
  void RecreateAll();

  size_t Count() const { return entries_.size(); }

 private:
  std::map<std::string, TRenderTargetEntry> entries_;  // entries are never removed
};

// The game's one list, built at static initialisation. Its targets are freed
// by ReleaseAll before the engine goes.
extern CRenderTargetList gRenderTargetList;
