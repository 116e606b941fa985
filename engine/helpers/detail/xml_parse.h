// The engine's own parse of a whole-file buffer (shared by the localization
// table and LoadFileInto).
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

#include "engine/core/eng_types.h"

// The text of a buffer read through the virtual file system.
std::string VfsBufferText(const void* buffer, uint32 size);

// Parses a zero-terminated text of that length into the document (emptied
// first) after the nesting check, the encoding detected from the text. False
// for a text refused for its nesting (the document then reports an empty
// document) or one that does not parse.
bool ParseXmlBuffer(TiXmlDocument* document, const char* text, size_t length, bool* tooDeep);
