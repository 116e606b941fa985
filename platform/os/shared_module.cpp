// Shared modules over the dynamic loader.
#include "platform/os/shared_module.h"

#include <dlfcn.h>

namespace plat {
namespace {

void SetError(std::string* error, const char* fallback) {
  if (!error) return;
  const char* reason = dlerror();
  *error = reason ? reason : fallback;
}

}  // namespace

void* LoadSharedModule(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no module name";
    return nullptr;
  }
  // A name without "/" would be searched for on the system's library path;
  // modules come from a given folder only.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  dlerror();
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) SetError(error, "the module cannot be loaded");
  return module;
}

void* FindModuleSymbol(void* module, const char* name, std::string* error) {
  if (!module || !name) {
    if (error) *error = "no module or no name";
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(module, name);
  if (!symbol) SetError(error, "the symbol is not exported");
  return symbol;
}

void UnloadSharedModule(void* module) {
  if (module) dlclose(module);
}

}  // namespace plat
