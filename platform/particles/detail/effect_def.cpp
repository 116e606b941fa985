// Reading an effect file: the nesting check before parsing, then every element
// the format knows, each value checked against its range. What is out of
// range is clamped and what is unknown is skipped, and both are noted for the
// file's one report line.
#include "platform/particles/detail/effect_def.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/os/xml_text.h"

namespace magic {

// Turns the bytes of an effect file into an EffectFile and evaluates the key curves it holds.
// ParseEffectFile passes the data through checks of size, nesting, encoding, XML, root and
// version, and each can refuse the file with a reason in *report. After them Parser walks the
// elements, and what it clamps or skips is only noted in Notes. Curve::At and ColorCurve::At blend
// neighbouring keys and need them in ascending time, which ReadCurve and ReadColorCurve ensure by
// sorting.
float Curve::At(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      const float span = b.first - a.first;
      // The earlier keys failed the test, so t lies past a. With keys 0 -> 10 and 0.5 -> 30, t =
      // 0.25 gives f = 0.5 and the value 20. Two keys at the same time make a step: t exactly
      // there gives the first one's value, and anything later starts from the second's.
      const float f = span > 0 ? (t - a.first) / span : 1.0f;
      return a.second + (b.second - a.second) * f;
    }
  }
  return keys.back().second;
}

// Picks the keys a and b around t and blends the three channels separately. Without keys the
// colour is white.
void ColorCurve::At(float t, float rgb[3]) const {
  if (keys.empty()) {
    rgb[0] = rgb[1] = rgb[2] = 255;
    return;
  }
  const std::array<float, 3>* a = &keys.front().second;
  // With a and b the same key and f at 0, the blend below returns that key unchanged; this serves
  // times up to the first key.
  const std::array<float, 3>* b = a;
  float f = 0;
  if (t > keys.front().first) {
    // Assumes t is past the last key; the loop replaces the pair when it finds a key at or after
    // t.
    b = a = &keys.back().second;
    for (size_t i = 1; i < keys.size(); ++i) {
      if (t <= keys[i].first) {
        a = &keys[i - 1].second;
        b = &keys[i].second;
        const float span = keys[i].first - keys[i - 1].first;
        f = span > 0 ? (t - keys[i - 1].first) / span : 1.0f;
        break;
      }
    }
  }
  for (int c = 0; c < 3; ++c) rgb[c] = (*a)[c] + ((*b)[c] - (*a)[c]) * f;
}

namespace {

// What a file got wrong without being refused: one line at the end.
class Notes {
 public:
  // Counts every note but keeps the text of the first four, so a file full of mistakes still gives
  // a short report.
  void Add(std::string text) {
    ++count_;
    if (items_.size() < 4) items_.push_back(std::move(text));
  }
  std::string Line() const {
    std::string line;
    for (const std::string& item : items_) {
      if (!line.empty()) line += "; ";
      line += item;
    }
    // Six notes give four texts and then "; and 2 more".
    if (count_ > static_cast<int>(items_.size()))
      line += "; and " + std::to_string(count_ - static_cast<int>(items_.size())) + " more";
    return line;
  }

 private:
  int count_ = 0;
  std::vector<std::string> items_;
};

std::string Where(const TiXmlElement* e, const char* attr) {
  return std::string("<") + e->Value() + "> " + attr;
}

// Reads a whole attribute as a number, with blanks around it allowed. from_chars ignores the
// locale, so "1.5" reads the same where the decimal sign is a comma. On failure *out is left
// alone.
bool ParseDouble(const char* s, double* out) {
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
  const char* end = s + std::strlen(s);
  while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) --end;
  // from_chars accepts a minus sign but no plus.
  if (s < end && *s == '+') ++s;
  double v = 0;
  const auto r = std::from_chars(s, end, v);
  // The number must use up the text, so "12px" is refused. from_chars also reads "inf" and "nan",
  // which the last test keeps out of the clamping and the curves.
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// The reader behind the numeric attributes. A missing attribute gives def silently, an unreadable
// one gives def with a note, and a value outside lo to hi is clamped with a note. def itself is
// not checked, so callers must pass one inside the range.
double Num(const TiXmlElement* e, const char* attr, double def, double lo, double hi, Notes& notes) {
  const char* s = e->Attribute(attr);
  if (!s) return def;
  double v = 0;
  if (!ParseDouble(s, &v)) {
    notes.Add(Where(e, attr) + " \"" + std::string(s).substr(0, 32) + "\" is no number");
    return def;
  }
  if (v < lo || v > hi) {
    const double c = std::clamp(v, lo, hi);
    char text[160];
    std::snprintf(text, sizeof text, "%s %g clamped to %g", Where(e, attr).c_str(), v, c);
    notes.Add(text);
    v = c;
  }
  return v;
}

float NumF(const TiXmlElement* e, const char* attr, double def, double lo, double hi, Notes& notes) {
  return static_cast<float>(Num(e, attr, def, lo, hi, notes));
}

int Int(const TiXmlElement* e, const char* attr, int def, int lo, int hi, Notes& notes) {
  // Rounds after clamping, so the result fits an int when lo and hi do; 2.5 becomes 3.
  return static_cast<int>(std::lround(Num(e, attr, def, lo, hi, notes)));
}

bool Flag(const TiXmlElement* e, const char* attr, bool def, Notes& notes) {
  // Only numbers count: "true" is noted as no number and leaves the default, while 0.5 is a yes.
  return Num(e, attr, def ? 1 : 0, 0, 1, notes) != 0;
}

// Known children of an element; anything else is noted once per element.
void CheckChildren(const TiXmlElement* e, std::initializer_list<const char*> known, Notes& notes) {
  // This only writes notes. Unknown elements have no effect because the readers ask for their
  // children by name.
  for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
    const bool ok = std::any_of(known.begin(), known.end(),
                                [&](const char* k) { return std::strcmp(k, c->Value()) == 0; });
    if (!ok)
      notes.Add(std::string("unknown element <") + std::string(c->Value()).substr(0, 32) + "> ignored");
  }
}

// Names of folders, emitters, particle types and textures: plain words that
// cannot walk out of a folder.
bool GoodName(const char* s) {
  if (!s || !*s || std::strlen(s) > 128) return false;
  if (std::strcmp(s, ".") == 0 || std::strcmp(s, "..") == 0) return false;
  // The cast matters where char is signed: the bytes of non-ASCII UTF-8 letters would be negative
  // and would count as control characters.
  for (const char* p = s; *p; ++p)
    if (*p == '/' || *p == '\\' || static_cast<unsigned char>(*p) < 0x20) return false;
  return true;
}

// A picture's file name: relative, inside the texture folder.
bool GoodFileName(const char* s) {
  if (!s || !*s || std::strlen(s) > 255) return false;
  // Refuses absolute paths and, through the colon, drive letters such as "C:".
  if (*s == '/' || *s == '\\' || std::strchr(s, ':')) return false;
  std::string_view rest(s);
  while (!rest.empty()) {
    const size_t cut = rest.find_first_of("/\\");
    const std::string_view part = rest.substr(0, cut);
    // Each part between slashes is tested by itself: "fire/../x.png" fails at "..", while
    // "fire/a..b.png" passes.
    if (part.empty() || part == "." || part == "..") return false;
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  for (const char* p = s; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x20) return false;
  return true;
}

// Reads six hex digits, with or without "#": "FF8000" gives 255, 128, 0. *rgb changes only on
// success.
bool ParseHexColor(const char* s, std::array<float, 3>* rgb) {
  if (!s) return false;
  if (*s == '#') ++s;
  if (std::strlen(s) != 6) return false;
  unsigned v = 0;
  const auto r = std::from_chars(s, s + 6, v, 16);
  // from_chars stops at the first character that is no hex digit, so "12G456" fails the end test.
  if (r.ec != std::errc() || r.ptr != s + 6) return false;
  (*rgb)[0] = static_cast<float>((v >> 16) & 0xFF);
  (*rgb)[1] = static_cast<float>((v >> 8) & 0xFF);
  (*rgb)[2] = static_cast<float>(v & 0xFF);
  return true;
}

// Replaces the curve's keys with those of the element. An element without keys leaves the curve
// empty, so callers that need a value must put their default back afterwards.
void ReadCurve(const TiXmlElement* e, double lo, double hi, Curve* curve, Notes& notes) {
  CheckChildren(e, {"key"}, notes);
  curve->keys.clear();
  for (const TiXmlElement* k = e->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
    if (static_cast<int>(curve->keys.size()) >= kMaxKeys) {
      notes.Add(std::string("<") + e->Value() + "> keys past " + std::to_string(kMaxKeys) + " ignored");
      break;
    }
    const float t = NumF(k, "t", 0, 0, 1, notes);
    const float v = NumF(k, "value", 0, lo, hi, notes);
    curve->keys.emplace_back(t, v);
  }
  // The sort must be stable: keys at the same time keep their order in the file, which decides the
  // direction of a step.
  std::stable_sort(curve->keys.begin(), curve->keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void ReadColorCurve(const TiXmlElement* e, ColorCurve* curve, Notes& notes) {
  CheckChildren(e, {"key"}, notes);
  curve->keys.clear();
  for (const TiXmlElement* k = e->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
    if (static_cast<int>(curve->keys.size()) >= kMaxKeys) {
      notes.Add("<color> keys past " + std::to_string(kMaxKeys) + " ignored");
      break;
    }
    const float t = NumF(k, "t", 0, 0, 1, notes);
    std::array<float, 3> rgb{255, 255, 255};
    const char* value = k->Attribute("value");
    // A missing value means white without a note; an unreadable one means white with a note.
    if (value && !ParseHexColor(value, &rgb)) {
      notes.Add(std::string("<key> colour \"") + std::string(value).substr(0, 16) + "\" is no RRGGBB");
      rgb = {255, 255, 255};
    }
    curve->keys.emplace_back(t, rgb);
  }
  std::stable_sort(curve->keys.begin(), curve->keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Reads a min/max pair; a max below the min is raised to it.
void ReadRange(const TiXmlElement* e, const char* minName, const char* maxName, double def, double lo,
               double hi, float* outMin, float* outMax, Notes& notes) {
  *outMin = NumF(e, minName, def, lo, hi, notes);
  *outMax = NumF(e, maxName, *outMin, lo, hi, notes);
  // A missing maximum has already taken the minimum as its default, so only a written one can be
  // lower: min 500 with max 200 becomes 500 to 500.
  if (*outMax < *outMin) {
    notes.Add(Where(e, maxName) + " below " + minName + ", raised to it");
    *outMax = *outMin;
  }
}

// Builds one EffectFile from the parsed tree. textures_ and entries_ gather over the whole file
// and Read does not reset them, so each file needs a Parser of its own.
class Parser {
 public:
  explicit Parser(Notes& notes) : notes_(notes) {}

  std::unique_ptr<EffectFile> Read(const TiXmlElement* root) {
    auto file = std::make_unique<EffectFile>();
    if (const char* name = root->Attribute("name")) file->name = std::string(name).substr(0, 255);
    CheckChildren(root, {"texture", "folder", "emitter"}, notes_);
    // Textures are read in a pass of their own, so particle types may use one declared further
    // down in the file.
    for (const TiXmlElement* t = root->FirstChildElement("texture"); t; t = t->NextSiblingElement("texture"))
      ReadTexture(t);
    // Folder 0 is the root itself; ReadFolderBody hangs the top entries under it.
    file->folders.emplace_back();
    // Borrowed for the walk only: HasEntry and ReadEmitter use it too, and it is cleared before
    // the ownership goes to the caller.
    file_ = file.get();
    ReadFolderBody(root, 0, 0);
    file_ = nullptr;
    return file;
  }

 private:
  void ReadTexture(const TiXmlElement* e) {
    const char* name = e->Attribute("name");
    const char* fileName = e->Attribute("file");
    if (!GoodName(name) || !GoodFileName(fileName)) {
      notes_.Add("<texture> without a plain name and a relative file ignored");
      return;
    }
    if (static_cast<int>(textures_.size()) >= kMaxTextures) {
      notes_.Add("textures past " + std::to_string(kMaxTextures) + " ignored");
      return;
    }
    // The first declaration of a name wins.
    for (const TextureDef& t : textures_) {
      if (t.name == name) {
        notes_.Add(std::string("second <texture> ") + name + " ignored");
        return;
      }
    }
    TextureDef t;
    t.name = name;
    t.file = fileName;
    t.width = Int(e, "width", 32, 1, kMaxPictureSide, notes_);
    t.height = Int(e, "height", 32, 1, kMaxPictureSide, notes_);
    t.columns = Int(e, "columns", 1, 1, kMaxFrames, notes_);
    t.rows = Int(e, "rows", 1, 1, kMaxFrames, notes_);
    // Both counts are within the limit alone, but their product may not be. With one row the
    // number of frames equals columns, which was clamped already.
    if (t.columns * t.rows > kMaxFrames) {
      notes_.Add(std::string("<texture> ") + name + " has more than " + std::to_string(kMaxFrames) +
                 " frames; one row kept");
      t.rows = 1;
    }
    CheckChildren(e, {}, notes_);
    textures_.push_back(std::move(t));
  }

  // The folders and emitters inside a folder element (the root for the top).
  void ReadFolderBody(const TiXmlElement* e, int folder, int depth) {
    // Goes through folders and emitters in one loop, so that entries keeps their mixed order from
    // the file.
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
      const bool isFolder = std::strcmp(c->Value(), "folder") == 0;
      const bool isEmitter = std::strcmp(c->Value(), "emitter") == 0;
      if (!isFolder && !isEmitter) continue;  // noted by the caller's check
      const char* name = c->Attribute("name");
      if (!GoodName(name)) {
        notes_.Add(std::string("<") + c->Value() + "> without a plain name ignored");
        continue;
      }
      // The count runs over the whole file and not per folder. Returning ends this folder only;
      // folders further out meet the same test at their next named entry.
      if (entries_ >= kMaxEntries) {
        notes_.Add("folders and emitters past " + std::to_string(kMaxEntries) + " ignored");
        return;
      }
      // Folders and emitters of one folder share their names: an emitter cannot be called like a
      // folder beside it.
      if (HasEntry(folder, name)) {
        notes_.Add(std::string("second entry ") + name + " of a folder ignored");
        continue;
      }
      if (isFolder) {
        // The root has depth 0, so its direct folders count as 1. The limit also bounds the
        // recursion of this method.
        if (depth + 1 > kMaxFolderDepth) {
          notes_.Add(std::string("folder ") + name + " nested deeper than " +
                     std::to_string(kMaxFolderDepth) + " ignored");
          continue;
        }
        CheckChildren(c, {"folder", "emitter"}, notes_);
        ++entries_;
        // Folders are addressed by index because emplace_back, here and in the recursive call, can
        // move the vector's elements and would leave a reference dangling.
        const int index = static_cast<int>(file_->folders.size());
        file_->folders.emplace_back();
        file_->folders[static_cast<size_t>(index)].name = name;
        file_->folders[static_cast<size_t>(index)].parent = folder;
        file_->folders[static_cast<size_t>(folder)].entries.push_back({false, index});
        ReadFolderBody(c, index, depth + 1);
      } else {
        ++entries_;
        auto def = ReadEmitter(c);
        // This reference may be held because no folder is added before its last use.
        Folder& f = file_->folders[static_cast<size_t>(folder)];
        // The index is taken before push_back, when the size is still the place the new emitter
        // will get.
        f.entries.push_back({true, static_cast<int>(f.emitters.size())});
        f.emitters.push_back(std::move(def));
      }
    }
  }

  // An entry's index points into the folder's own emitters or into the file's folders, depending
  // on its emitter flag.
  bool HasEntry(int folder, const char* name) const {
    const Folder& f = file_->folders[static_cast<size_t>(folder)];
    for (const Folder::Entry& entry : f.entries) {
      const std::string& other = entry.emitter ? f.emitters[static_cast<size_t>(entry.index)]->name
                                               : file_->folders[static_cast<size_t>(entry.index)].name;
      if (other == name) return true;
    }
    return false;
  }

  std::shared_ptr<const EmitterDef> ReadEmitter(const TiXmlElement* e) {
    auto def = std::make_shared<EmitterDef>();
    // The name cannot be null: ReadFolderBody has passed it through GoodName.
    def->name = e->Attribute("name");
    CheckChildren(e, {"timeline", "random", "shape", "direction", "modes", "particles"}, notes_);
    // Without the element the fields keep the defaults of EmitterDef; with it, a missing attribute
    // takes the default given here.
    if (const TiXmlElement* t = e->FirstChildElement("timeline")) {
      def->duration = Num(t, "duration", 1000, 1, kMaxDuration, notes_);
      // The upper bound keeps the start before the end of the timeline. As the duration is at
      // least 1, the bound never drops below 0: duration 1 leaves only start 0.
      def->start = Num(t, "start", 0, 0, std::min(kMaxWarmUp, def->duration - 1), notes_);
      def->step = Num(t, "step", 1000.0 / 60, 1, 1000, notes_);
      def->loop = Flag(t, "loop", true, notes_);
    }
    // The upper limit is the largest uint32_t, which a double holds exactly, so the cast cannot
    // overflow.
    if (const TiXmlElement* r = e->FirstChildElement("random"))
      def->seed = static_cast<uint32_t>(Num(r, "seed", 1, 0, 4294967295.0, notes_));
    if (const TiXmlElement* s = e->FirstChildElement("shape")) {
      const char* kind = s->Attribute("kind");
      const std::pair<const char*, ShapeKind> kinds[] = {{"point", ShapeKind::kPoint},
                                                         {"line", ShapeKind::kLine},
                                                         {"rect", ShapeKind::kRect},
                                                         {"ellipse", ShapeKind::kEllipse},
                                                         {"ring", ShapeKind::kRing}};
      // A missing kind is no mistake and keeps the default shape. It also means that kind is not
      // null where the note below quotes it.
      bool known = !kind;
      for (const auto& k : kinds) {
        if (kind && std::strcmp(kind, k.first) == 0) {
          def->shape = k.second;
          known = true;
        }
      }
      if (!known)
        notes_.Add(std::string("<shape> kind \"") + std::string(kind).substr(0, 16) +
                   "\" unknown, point used");
      def->shapeWidth = NumF(s, "width", 0, 0, 4096, notes_);
      def->shapeHeight = NumF(s, "height", 0, 0, 4096, notes_);
    }
    if (const TiXmlElement* d = e->FirstChildElement("direction"))
      def->direction = NumF(d, "angle", 0, -360, 360, notes_);
    if (const TiXmlElement* m = e->FirstChildElement("modes")) {
      def->moveParticles = Flag(m, "move_particles", false, notes_);
      def->rotateParticles = Flag(m, "rotate_particles", false, notes_);
      def->interpolation = Flag(m, "interpolation", true, notes_);
    }
    for (const TiXmlElement* p = e->FirstChildElement("particles"); p;
         p = p->NextSiblingElement("particles")) {
      if (static_cast<int>(def->types.size()) >= kMaxTypes) {
        notes_.Add("<particles> past " + std::to_string(kMaxTypes) + " in emitter " + def->name + " ignored");
        break;
      }
      ParticleTypeDef type;
      // A refused type is dropped and takes no place in the count against kMaxTypes.
      if (ReadType(p, &type)) def->types.push_back(std::move(type));
    }
    // Only textures of particle types that were kept count here; one that is merely declared does
    // not set the flag.
    for (const ParticleTypeDef& t : def->types)
      if (!t.texture.file.empty()) file_->hasTextures = true;
    return def;
  }

  // Fills *t from a <particles> element. The one reason for refusal is a texture that is missing
  // or not declared; other mistakes are noted and replaced by defaults or limits.
  bool ReadType(const TiXmlElement* e, ParticleTypeDef* t) {
    if (const char* name = e->Attribute("name")) t->name = std::string(name).substr(0, 128);
    const char* texture = e->Attribute("texture");
    const TextureDef* found = nullptr;
    for (const TextureDef& d : textures_)
      if (texture && d.name == texture) found = &d;
    if (!found) {
      notes_.Add("<particles> " + t->name + " without a declared texture ignored");
      return false;
    }
    // A copy, so the finished definition does not depend on textures_, which goes away with the
    // parser.
    t->texture = *found;
    if (const char* blend = e->Attribute("blend")) {
      if (std::strcmp(blend, "add") == 0) {
        t->additive = true;
      } else if (std::strcmp(blend, "alpha") != 0) {
        notes_.Add(std::string("<particles> blend \"") + std::string(blend).substr(0, 16) +
                   "\" unknown, alpha used");
      }
    }
    CheckChildren(
        e,
        {"emission", "life", "speed", "direction", "gravity", "rotation", "size", "color", "alpha", "frames"},
        notes_);
    if (const TiXmlElement* c = e->FirstChildElement("emission")) {
      t->rate = NumF(c, "rate", 10, 0, 10000, notes_);
      t->burst = Int(c, "burst", 0, 0, kMaxParticles, notes_);
      t->maxParticles = Int(c, "max", 1000, 1, kMaxParticles, notes_);
    }
    if (const TiXmlElement* c = e->FirstChildElement("life"))
      ReadRange(c, "min", "max", 1000, 1, 600000, &t->lifeMin, &t->lifeMax, notes_);
    if (const TiXmlElement* c = e->FirstChildElement("speed"))
      ReadRange(c, "min", "max", 0, -10000, 10000, &t->speedMin, &t->speedMax, notes_);
    if (const TiXmlElement* c = e->FirstChildElement("direction")) {
      t->direction = NumF(c, "angle", 0, -360, 360, notes_);
      t->spread = NumF(c, "spread", 0, 0, 360, notes_);
    }
    if (const TiXmlElement* c = e->FirstChildElement("gravity")) {
      t->gravityX = NumF(c, "x", 0, -100000, 100000, notes_);
      t->gravityY = NumF(c, "y", 0, -100000, 100000, notes_);
    }
    if (const TiXmlElement* c = e->FirstChildElement("rotation")) {
      ReadRange(c, "min", "max", 0, -360, 360, &t->angleMin, &t->angleMax, notes_);
      ReadRange(c, "spin_min", "spin_max", 0, -36000, 36000, &t->spinMin, &t->spinMax, notes_);
    }
    // Set before the element is looked for, so a type without <size> gets a constant 16. The same
    // default is put back below when <size> has no keys, since ReadCurve clears the list and
    // Curve::At would then give 0.
    t->size.keys = {{0.0f, 16.0f}};
    if (const TiXmlElement* c = e->FirstChildElement("size")) {
      ReadCurve(c, 0, 4096, &t->size, notes_);
      t->sizeVariation = NumF(c, "variation", 0, 0, 1, notes_);
      if (t->size.keys.empty()) t->size.keys = {{0.0f, 16.0f}};
    }
    // No default is needed here: ColorCurve::At gives white for an empty curve.
    if (const TiXmlElement* c = e->FirstChildElement("color")) ReadColorCurve(c, &t->color, notes_);
    // As with the size, an empty curve would read as 0, so a constant 255 stands in.
    t->alpha.keys = {{0.0f, 255.0f}};
    if (const TiXmlElement* c = e->FirstChildElement("alpha")) {
      ReadCurve(c, 0, 255, &t->alpha, notes_);
      if (t->alpha.keys.empty()) t->alpha.keys = {{0.0f, 255.0f}};
    }
    if (const TiXmlElement* c = e->FirstChildElement("frames")) {
      t->fps = NumF(c, "fps", 0, 0, 1000, notes_);
      t->randomFrame = Flag(c, "random", false, notes_);
    }
    return true;
  }

  Notes& notes_;
  // Not owned, and null except while Read walks the folders.
  EffectFile* file_ = nullptr;
  // In the order of declaration, with unique names; ReadType searches it.
  std::vector<TextureDef> textures_;
  // Folders and emitters accepted so far in the whole file, without the root.
  int entries_ = 0;
};

// The deepest element nesting of the text, stopping early past the limit, so
// that a hostile file never reaches the recursive parser.
bool NestingWithin(const char* s, size_t n, int limit) {
  // Tags are only counted, not matched by name. With limit 1, "<a><b/></a>" goes to 1, stays there
  // for the empty element and returns to 0.
  int depth = 0;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] != '<') continue;
    if (i + 1 >= n) break;
    const char c = s[i + 1];
    if (c == '!' || c == '?') {
      // Comments, declarations and CDATA: skip to their end.
      const char* end = nullptr;
      // A comment may contain ">" and tags, so it ends only at "-->"; the other forms are skipped
      // to the next ">".
      if (n - i >= 4 && std::strncmp(s + i, "<!--", 4) == 0) {
        const std::string_view rest(s + i + 4, n - i - 4);
        const size_t at = rest.find("-->");
        // at counts from behind "<!--"; adding 2 lands on the ">" of "-->", and the loop's own
        // step moves past it.
        end = at == std::string_view::npos ? nullptr : rest.data() + at + 2;
      } else {
        const void* gt = std::memchr(s + i, '>', n - i);
        end = static_cast<const char*>(gt);
      }
      if (!end) return true;  // unterminated: the parser reports it
      i = static_cast<size_t>(end - s);
      continue;
    }
    if (c == '/') {
      // Stray closing tags do not push the depth below 0; otherwise they would make room for more
      // nesting than the limit allows.
      if (depth > 0) --depth;
      continue;
    }
    // An opening tag; an empty element closes itself.
    const void* gt = std::memchr(s + i, '>', n - i);
    if (!gt) return true;
    const size_t close = static_cast<size_t>(static_cast<const char*>(gt) - s);
    // The depth grows only for tags that do not end in "/>", and the scan stops at the first one
    // past the limit.
    if (s[close - 1] != '/' && ++depth > limit) return false;
    i = close;
  }
  return true;
}

}  // namespace

// Null means refused, with the reason in *report. A file that was read can also leave text there,
// namely the notes on clamped and skipped parts, so callers must judge by the pointer and not by
// the report.
std::unique_ptr<EffectFile> ParseEffectFile(const void* data, size_t size, std::string* report) {
  report->clear();
  if (!data || size == 0) {
    *report = "no data";
    return nullptr;
  }
  // Tested before the copy below, so an oversized file costs no further memory.
  if (size > kMaxFileBytes) {
    *report = "file of " + std::to_string(size) + " bytes, more than " + std::to_string(kMaxFileBytes);
    return nullptr;
  }
  // The bytes need not end with a zero.
  const std::string text(static_cast<const char*>(data), size);
  // XmlTextForParser would cut the text at a zero byte and the rest would vanish without a word,
  // so such data is refused first.
  if (std::memchr(text.data(), '\0', text.size())) {
    *report = "not an effect file (binary data)";
    return nullptr;
  }
  // Must come before Parse, whose recursion follows the nesting. Counting on the unconverted bytes
  // is enough, because the Latin-1 conversion leaves ASCII, and with it the tags, unchanged.
  if (!NestingWithin(text.data(), text.size(), kMaxXmlNesting)) {
    *report = "elements nested deeper than " + std::to_string(kMaxXmlNesting);
    return nullptr;
  }
  std::string parserText;
  std::string encodingError;
  if (!plat::XmlTextForParser(text.data(), text.size(), &parserText, &encodingError)) {
    *report = "not an effect file (" + encodingError + ")";
    return nullptr;
  }
  TiXmlDocument doc;
  // Converted text may still carry a declaration naming its old encoding; passing UTF-8 here keeps
  // the parser from going by it.
  doc.Parse(parserText.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) {
    *report = std::string("not an effect file (XML: ") + doc.ErrorDesc() + " at line " +
              std::to_string(doc.ErrorRow()) + ")";
    return nullptr;
  }
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::strcmp(root->Value(), "particle_effects") != 0) {
    *report = std::string("not an effect file (root <") +
              (root ? std::string(root->Value()).substr(0, 32) : "") + ">, <particle_effects> expected)";
    return nullptr;
  }
  const char* version = root->Attribute("version");
  // Compared as text, so "1.0" or " 1" is refused as well.
  if (!version || std::strcmp(version, "1") != 0) {
    *report = std::string("effect file version \"") + (version ? std::string(version).substr(0, 16) : "") +
              "\" is not read (1 expected)";
    return nullptr;
  }
  // Declared before the parser, which keeps a reference to it.
  Notes notes;
  Parser parser(notes);
  auto file = parser.Read(root);
  *report = notes.Line();
  return file;
}

}  // namespace magic
