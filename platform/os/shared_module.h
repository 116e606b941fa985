// Shared modules loaded at run time (the plug-in modules beside the game
// binary). Modules stay loaded until unloaded or until the process ends.
#pragma once

#include <string>

namespace plat {

// Loads the module at `path`; null, with the system's reason in *error when
// given, when it cannot be loaded.
void* LoadSharedModule(const std::string& path, std::string* error = nullptr);

// The address of an exported symbol of a loaded module, or null (with the
// reason in *error when given).
void* FindModuleSymbol(void* module, const char* name, std::string* error = nullptr);

// Gives back one load of the module; with its last one the module and the
// libraries only it used leave the process. Nothing of it may be used after.
void UnloadSharedModule(void* module);

}  // namespace plat
