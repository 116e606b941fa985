// Global objects: the objects made of parts collected over the whole game
// (one document each, root "global_object"), the pictures of the
// global-object dialog (root "Global_Object"), and the entries of the
// global-object counter drawn during play with the text of their counts that
// a profile keeps.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "schema/image_record.h"
#include "schema/xml_loading.h"
#include "xmlbind/xml_binding.h"

class CEngFont;

struct TGlobalObject {
  std::string name;
  std::string name_desc;
  std::vector<std::string> parts;  // the names of the object's parts
  std::string sprite;
  std::string desc;
  int scores = 0;          // points given when the object is complete
  int registryValueA = 0;  // run-time: kept by the world-object registry
  int registryValueB = 0;  // run-time: kept by the world-object registry

  bool operator==(const TGlobalObject&) const = default;
};

// The pictures of the global-object dialog.
struct TGlobalObjectStr {
  std::vector<TImage> Images;

  bool operator==(const TGlobalObjectStr&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TGlobalObject>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TGlobalObjectStr>& b);

inline constexpr const char* kGlobalObjectRoot = "global_object";
inline constexpr const char* kGlobalObjectListPath = "Data/Scripts/Objects/global_objects.xml";
inline constexpr const char* kGlobalObjectStrRoot = "Global_Object";
inline constexpr const char* kGlobalObjectStrPath = "Data/Scripts/Global_Object/Global_Object.xml";

// The loaders: the document from the disk or the virtual file system, its
// root compared exactly, the record read into *out. Problems go to the engine
// log.
XmlDocumentRead LoadGlobalObject(const char* path, TGlobalObject* out);
XmlDocumentRead LoadGlobalObjectStr(const char* path, TGlobalObjectStr* out);

// One line of the global-object counter: the object type it counts, its
// caption, the font it is drawn with, where, and the count so far.
//
// The font is counted: copies of an entry share it, Release gives up this
// entry's share once (a second Release gives up nothing), and the font is
// deleted exactly once, when its last holder lets it go.
struct TGlobalObjectFindEntry {
  std::string name;
  std::wstring name_render;
  std::shared_ptr<CEngFont> font;
  float pos_x = 0.0f;
  float pos_y = 0.0f;
  int count = 0;

  // Drops the font and empties the two texts; position and count stay.
  void Release();

  bool operator==(const TGlobalObjectFindEntry&) const = default;
};

// The counts of the entries in list order, each in decimal followed by "|":
// the text a profile keeps.
std::string WriteGlobalObjectCounts(const std::vector<TGlobalObjectFindEntry>& entries);

// Gives the entries, from the first, the counts of such a text: every piece
// that a "|" ends, read as a decimal number (a piece that does not start with
// one reads 0). A last piece without "|" and pieces beyond the last entry are
// ignored.
void ReadGlobalObjectCounts(std::string_view text, std::vector<TGlobalObjectFindEntry>* entries);
