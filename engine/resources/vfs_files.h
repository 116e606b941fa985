// Whole-file reads through the virtual file system module. The application
// shell installs the module's read and free operations when it loads the
// module; until then, and when the module is missing, every read finds
// nothing.
#pragma once

#include "engine/core/eng_types.h"

// The module's operations: read a whole file (size out, may be null), and
// free a buffer given the address of the caller's pointer.
using VfsReadFunc = void* (*)(const char* name, uint32* size);
using VfsFreeFunc = void (*)(void** buffer);

// Installs (or, with nulls, removes) the module's operations.
void SetVfsFileOperations(VfsReadFunc read, VfsFreeFunc free);

// Whether a module's operations are installed.
bool HasVfsFileOperations();

// The whole file, ending with a zero byte, or null when the virtual file
// system has no such file. The buffer belongs to the module: give it back
// with VfsFreeBuffer.
void* VfsReadFile(const char* name, uint32* size);
void VfsFreeBuffer(void* buffer);
