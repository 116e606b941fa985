// A shared module that exports something, but not GetModuleDescription.
extern "C" __attribute__((visibility("default"))) int NotAModuleDescription() { return 0; }
