// The plug-in modules: the virtual file system module (libvfs.so) and the
// video module (libvideo.so), loaded from the program's folder at start-up
// and kept as global services, and the engine's file hooks that read every
// resource through the file system module.
#pragma once

#include <memory>
#include <string>

#include "platform/vfs/vfs_module.h"
#include "platform/video/video_module.h"
#include "platform/video/video_stream.h"

class ENG;

inline constexpr const char* kVfsModuleFile = "libvfs.so";
inline constexpr const char* kVideoModuleFile = "libvideo.so";

// The modules' interfaces, null while a module or its export is missing (or
// the video module is not loaded). Both belong to their modules.
extern CVfsModule* gVfsModule;
extern CVideoModule* gVideoModule;
// The video module's decoder for the game's video objects, null while the
// module is missing or not loaded (OpenModuleVideoStream loads it). Tests
// that link the decoder set it to plat::OpenVideoStreamInProcess.
extern plat::OpenVideoStreamFunc gOpenVideoStream;

// Loads the file system module from the program's folder and notes the
// folder for the video module. A module whose global is already set is not
// asked again. The file system module is initialised at once and its read
// and free operations become VfsReadFile's and VfsFreeBuffer's. A missing
// module or export leaves its global null and writes one line to the engine
// log.
void LoadPlugins();
// The same from another folder (ending with "/" or not).
void LoadPluginsFrom(const std::string& folder);
// Loads the video module from the folder noted last (the program's folder
// when none was), once after each LoadPlugins, or again after it was
// unloaded: the first video asks for it, so start-up does not load its
// decoder libraries.
void LoadVideoModule();

// A stream of the video file in `bytes` for a video object, through
// gOpenVideoStream (the video module, loaded first when it is not); null
// with the reason in *error. The video module and its decoder libraries
// stay loaded while any stream it opened lives; when the last one goes, the
// module is unloaded and the memory freed meanwhile given back to the system
// (unless its own player still holds a video).
std::unique_ptr<plat::VideoStream> OpenModuleVideoStream(plat::VideoBytes bytes, const std::string& name,
                                                         std::string* error);

// Pack mode after the command line: "novfs" turns it off (when the module is
// loaded). Otherwise a pack that could not be opened is logged, once: the
// module then reads loose files.
void ApplyVfsPackSwitch(bool novfs);

// Installs VfsReadFile and VfsFreeBuffer as the engine's resource load and
// free hooks, whether or not the module is loaded.
void InstallFileHooks(ENG* eng);

// Ends the file system module's use (shutdown) and forgets it. Buffers it
// handed out can still be given back through VfsFreeBuffer.
void ReleaseVfsModule();
