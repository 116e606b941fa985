// The engine's own parse of a whole-file buffer (shared by the localization
// table and LoadFileInto).
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

#include "engine/core/eng_types.h"

// The text of a buffer read through the virtual file system.
std::string VfsBufferText(const void* buffer, uint32 size);

// Parses a text of that length into the document (emptied first) after the
// nesting check, the text kept as UTF-8 (text that is not valid UTF-8 and does
// not say it is UTF-8 is read as Latin-1). False for a text refused for its
// nesting or its encoding (the document then reports an empty document, the
// encoding's reason goes to *encodingError when given) or one that does not
// parse.
bool ParseXmlBuffer(TiXmlDocument* document, const char* text, size_t length, bool* tooDeep,
                    std::string* encodingError = nullptr);
