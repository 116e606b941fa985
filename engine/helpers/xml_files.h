// Small helpers for XML documents below the binding: printing a document into
// a text (four blanks of indentation; callers add the declaration), loading a
// file into a document through the virtual file system, and the nesting check
// that every parse of outside text runs first.
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

// Documents nested deeper are not parsed: the parser and the readers recurse
// once per level.
inline constexpr int kMaxXmlFileNesting = 256;

// True when no element of the text is nested deeper than maxDepth. A cheap
// scan run before parsing.
bool XmlNestingWithin(const char* text, size_t length, int maxDepth);

// Prints the document with four blanks per level into *out (false only for a
// null out). The savers of mini-game states and scenes write it whole.
bool XmlDocumentToBuffer(const TiXmlDocument& document, std::string* out);

// Reads the whole file through the virtual file system and parses it into
// *document, which is emptied first (its text kept as UTF-8). False
// when the name or document is null or the file is not found; true otherwise,
// whether or not the text parsed (the document then reports the error). A
// text nested too deeply, or saying it is UTF-8 when it is not, is not parsed
// and is logged.
bool LoadFileInto(const char* name, TiXmlDocument* document);
