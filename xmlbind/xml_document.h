// Whole XML documents: parsing a text with its size and nesting checked,
// finding the root by its exact name, and building and printing the
// documents the game writes (declaration version "1.0", four blanks of
// indentation).
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

#include "engine/helpers/xml_files.h"  // XmlNestingWithin, run before every parse
#include "xmlbind/xml_binding.h"

// Documents larger than this are refused before they are parsed.
constexpr size_t kMaxXmlDocumentBytes = 64u << 20;

// Parses the text into an empty document, its text kept as UTF-8: text that
// is not valid UTF-8 and does not say it is UTF-8 is read as Latin-1. On
// failure gives the reason in *error (with the line where the parser has one).
bool ParseXmlText(TiXmlDocument* doc, const std::string& text, std::string* error);

// The document's first element when its name is exactly rootName (letter case
// included); null otherwise. A declaration or comments before it are skipped.
const TiXmlElement* XmlDocumentRoot(const TiXmlDocument& doc, const char* rootName);

// The printed document, four blanks of indentation per level.
std::string PrintXmlDocument(const TiXmlDocument& doc);

// Fills an empty document with the declaration and a root element named
// rootName that holds the record.
template <class T>
void BuildXmlDocument(TiXmlDocument* doc, const char* rootName, const T& record) {
  doc->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  auto* root = new TiXmlElement(rootName);
  WriteXmlRecord(root, record);
  doc->LinkEndChild(root);
}

// The text of a document holding the record under rootName.
template <class T>
std::string WriteXmlDocumentText(const char* rootName, const T& record) {
  TiXmlDocument doc;
  BuildXmlDocument(&doc, rootName, record);
  return PrintXmlDocument(doc);
}
