// The fake registry of the scene-document tests.
#include "tests/schema/fake_scene_registry.h"

#include <cstdio>

namespace scenetest {

// Implements the fake registry: it hands out numbered fields, creates objects inside them and
// writes one log line per call before deciding whether to refuse it. Fields live in a map keyed by
// number, which the owner change, the object creation and the field listing all work on. A field
// must therefore be added before objects can be created in it. Numbers are logged in "%g" form, so
// 2.0 appears as "2" and a true flag as "1", and expected log texts must be written that way.
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A null owner is logged as "none" and one missing from gameNames as "game?", so a test has to
// register its games to see their names.
std::string FakeSceneRegistry::GameName(const CBaseGame* game) const {
  if (!game) return "none";
  auto it = gameNames.find(game);
  return it == gameNames.end() ? "game?" : it->second;
}

int FakeSceneRegistry::AddField(const TWorldField& record, CBaseGame* owner) {
  // Incrementing first makes the first field number 1, so 0 is never handed out.
  const int number = ++counter_;
  Field& field = fields_[number];
  field.rect = record.rect;
  field.owner = owner;
  log.push_back("AddField " + Num(number) + " rect " + Num(record.rect.left) + " " +
                Num(record.rect.top) + " " + Num(record.rect.right) + " " +
                Num(record.rect.bottom) + " owner " + GameName(owner));
  return number;
}

bool FakeSceneRegistry::ChangeFieldOwner(CBaseGame* from, CBaseGame* to) {
  log.push_back("ChangeFieldOwner " + GameName(from) + " " + GameName(to));
  if (!from || !to) return false;
  for (auto& [number, field] : fields_) {
    // The loop stops at the first match in number order: if fields 1 and 2 both belong to "from",
    // only field 1 changes hands. With two valid games the result is true even when no field
    // matched.
    if (field.owner == from) {
      field.owner = to;
      break;
    }
  }
  return true;
}

ISceneObject* FakeSceneRegistry::CreateObject(const char* name, int kind, int field, int layer,
                                              bool loop) {
  log.push_back(std::string("CreateObject ") + (name ? name : "(null)") + " kind " + Num(kind) +
                " field " + Num(field) + " layer " + Num(layer) + " loop " + Num(loop));
  auto it = fields_.find(field);
  if (!name || it == fields_.end()) return nullptr;
  if (kind < WORLD_OBJECT_SPRITE || kind > WORLD_OBJECT_MOVIE) return nullptr;
  // Kinds other than a movie need their name in "descriptions"; a movie is created under any
  // non-null name.
  if (kind != WORLD_OBJECT_MOVIE && !descriptions.count(name)) return nullptr;
  it->second.objects.push_back(std::make_unique<FakeSceneObject>(&log, kind, name));
  // The field keeps ownership. The returned pointer stays valid as the vector grows, because each
  // object has its own allocation.
  return it->second.objects.back().get();
}

std::vector<SceneFieldInfo> FakeSceneRegistry::GetSceneFields() const {
  std::vector<SceneFieldInfo> result;
  for (const auto& [number, field] : fields_) {
    SceneFieldInfo info;
    info.number = number;
    info.rect = field.rect;
    info.owner = field.owner;
    // These are borrowed pointers, listed in order of creation and valid only while the registry
    // keeps the objects.
    for (const auto& object : field.objects) info.objects.push_back(object.get());
    result.push_back(std::move(info));
  }
  return result;
}

}  // namespace scenetest
