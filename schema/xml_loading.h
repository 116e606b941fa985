// The one way documents are loaded: the file from the disk, else the whole
// file through the virtual file system; the root element compared by its
// exact name; the record read with its binding. Problems go to the engine
// log with the document's name.
#pragma once

#include <tinyxml.h>

#include <string>

#include "xmlbind/xml_binding.h"
#include "xmlbind/xml_document.h"

// Reads a data file whole from the disk, the name taken relative to the
// program folder. Every disk read of a document goes through here.
bool ReadDocumentFile(const char* name, std::string* text);

// Loads and parses the document into an empty TiXmlDocument. Logs a parse
// error, and a document found nowhere.
bool LoadXmlDocument(TiXmlDocument* doc, const char* name);

// The same through the virtual file system only, for the documents that are
// never read from the disk directly (the location's main.xml, its prompts).
bool LoadVfsXmlDocument(TiXmlDocument* doc, const char* name);

// LoadXmlDocument, then the root element when its name is exactly rootName
// (logged otherwise).
const TiXmlElement* LoadXmlDocumentRoot(TiXmlDocument* doc, const char* name,
                                        const char* rootName);

// What loading a record document gave.
struct XmlDocumentRead {
  bool loaded = false;      // found, parsed, and the root's name matched
  bool recordRead = false;  // the record's own read succeeded
  std::string firstUnread;  // the first element no member consumed, or empty
  std::string firstMissing;  // the first required member not found, or empty
};

// Writes a line to the engine log.
void LogXmlProblem(const std::string& line);

void LogXmlRecordRead(const char* name, const char* rootName, const XmlDocumentRead& read);

// Reads the root element into *record, which keeps its values where the
// element says nothing. Logs a failed read and the first element that no
// member consumed, under the document's name. A null root reads nothing.
template <class T>
XmlDocumentRead ReadRootRecord(const char* name, const char* rootName, const TiXmlElement* root,
                               T* record) {
  XmlDocumentRead result;
  if (!root) return result;
  result.loaded = true;
  XmlUnreadElementReport report;
  result.recordRead = ReadXmlRecord(root, record);
  result.firstUnread = report.Describe();
  result.firstMissing = report.DescribeMissing();
  LogXmlRecordRead(name, rootName, result);
  return result;
}

// Loads the document at name and reads its root into *record.
template <class T>
XmlDocumentRead LoadXmlRecordDocument(const char* name, const char* rootName, T* record) {
  TiXmlDocument doc;
  return ReadRootRecord(name, rootName, LoadXmlDocumentRoot(&doc, name, rootName), record);
}

// LoadVfsXmlDocument, then the root element when its name is exactly
// rootName (logged otherwise).
const TiXmlElement* LoadVfsXmlDocumentRoot(TiXmlDocument* doc, const char* name, const char* rootName);
// The same without a log line: what is wrong (missing, damaged, another
// root) goes into *problem, for the caller's own one line.
const TiXmlElement* LoadVfsXmlDocumentRoot(TiXmlDocument* doc, const char* name, const char* rootName,
                                           std::string* problem);

// LoadXmlDocument (or LoadVfsXmlDocument), then the first element whatever
// its name, for the documents whose root is not compared (logged when there
// is none).
const TiXmlElement* LoadXmlDocumentFirstElement(TiXmlDocument* doc, const char* name, bool vfsOnly = false);

// Loads the document at name and reads its first element, whatever its name,
// into *record.
template <class T>
XmlDocumentRead LoadXmlAnyRootDocument(const char* name, T* record, bool vfsOnly = false) {
  TiXmlDocument doc;
  const TiXmlElement* root = LoadXmlDocumentFirstElement(&doc, name, vfsOnly);
  return ReadRootRecord(name, root ? root->Value() : "", root, record);
}

// Parses a document held in a text (a saved state) and returns its root when
// the root's name is exactly rootName; logs under `description` otherwise.
const TiXmlElement* ParseXmlTextRoot(TiXmlDocument* doc, const char* text,
                                     const char* description, const char* rootName);

// Prints the document and writes it whole (a temporary file renamed over the
// target), the name taken relative to the program folder.
bool SaveXmlDocument(const TiXmlDocument& doc, const char* name);
