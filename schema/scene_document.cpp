// Scene documents between files, texts, records and the world-object
// registry.
#include "schema/scene_document.h"

#include "schema/scene_registry.h"
#include "schema/xml_loading.h"
#include "xmlbind/xml_document.h"

namespace {

// Moves scenes between XML and the world-object registry. Loading parses a document into a
// THOScene, and ApplyHOScene creates its fields and objects in the registry; saving runs the other
// way, from CollectHOSceneRecords to a document that is printed or written to a file. Both of
// those functions fetch the registry themselves and allow for its absence, in which case a load
// creates nothing and a save yields a scene without fields.
constexpr const char* kSceneRoot = "Scene";

void ApplyObject(ISceneRegistry& registry, const THOObject& o, int field) {
  ISceneObject* object =
      registry.CreateObject(o.name.c_str(), o.type, field, o.layer, o.loop);
  if (!object) return;  // unknown description or movie, or another kind
  object->SetPosition(o.position.x, o.position.y);
  object->SetRotation(o.rotation);
  object->SetHidden(o.hide);
  object->SetHideType(o.hide_type);
  object->SetStartDelay(o.anim_idle);
  object->SetDelayLeft(o.anim_begin);
  object->SetReceiverMutex(o.receiver_mutex);
  // The record stores the opposite sense: disable true means inactive.
  object->SetActive(!o.disable);
  object->SetCurrentState(o.current_state);
  object->StartLoopSound();
  object->SetCombiMutex(o.combi_mutex);
  object->SetSceneLayer(o.layer);
  object->SetSubObject(o.sub_object);
  object->SetLoop(o.loop);
  object->SetHideMutexSecret(o.hide_mutex_secret);
  object->SetHideObjectMutex(o.hide_object_mutex);
  object->SetTimeSecretLast(o.time_secret_last);
  object->SetBonusScore(o.bonus_score);
  object->SetManualRender(o.manual_render);
  object->SetClickType(o.click_type);
  object->SetInventoryObjectName(o.inventory_obj);
  object->PrepareStates();
}

// The scene document of the record: declaration and root "Scene".
void BuildSceneDocument(TiXmlDocument* doc, CBaseGame* game) {
  THOScene scene;
  CollectHOSceneRecords(&scene, game);
  BuildXmlDocument(doc, kSceneRoot, scene);
}

}  // namespace

bool LoadHOSceneFile(const char* path, std::vector<TWorldField>* fields, CBaseGame* game) {
  THOScene scene;
  if (!LoadXmlRecordDocument(path, kSceneRoot, &scene).loaded) return false;
  // The caller's fields are touched only after a successful read; a scene with no fields empties
  // them, and game goes unused.
  if (fields) {
    *fields = std::move(scene.fields);
    return true;
  }
  ApplyHOScene(scene, game);
  return true;
}

bool LoadHOScene(const char* text, CBaseGame* game) {
  TiXmlDocument doc;
  // root belongs to doc, so doc must live until ReadRootRecord is done. The label fills the place
  // a file path has in LoadHOSceneFile.
  const TiXmlElement* root = ParseXmlTextRoot(&doc, text, "(scene text)", kSceneRoot);
  if (!root) return false;
  THOScene scene;
  ReadRootRecord("(scene text)", kSceneRoot, root, &scene);
  ApplyHOScene(scene, game);
  return true;
}

void ApplyHOScene(const THOScene& scene, CBaseGame* game) {
  ISceneRegistry* registry = GetSceneRegistry();
  if (!registry) {
    LogXmlProblem("Scene: no world-object registry; nothing created");
    return;
  }
  // During a hand-over the outgoing game's objects stay and pass to the
  // incoming game; nothing of the record is created.
  const SceneHandover handover = registry->GetHandover();
  // If ChangeFieldOwner returns false, control falls through and the record's content is created
  // as in a normal load.
  if (handover.Active() && registry->ChangeFieldOwner(handover.source, handover.target)) return;
  for (const TWorldField& field : scene.fields) {
    // Objects are created under the number AddField returns, not under the index in the record.
    const int number = registry->AddField(field, game);
    for (const THOObject& object : field.objects) ApplyObject(*registry, object, number);
  }
}

void CollectHOSceneRecords(THOScene* scene, CBaseGame* game) {
  ISceneRegistry* registry = GetSceneRegistry();
  if (!scene || !registry) return;
  for (const SceneFieldInfo& info : registry->GetSceneFields()) {
    // A null game matches the fields without owner, which is what SaveHOScene relies on.
    if (info.owner != game) continue;
    TWorldField field;
    field.index = info.number;
    field.rect = info.rect;
    for (const ISceneObject* object : info.objects) {
      THOObject record;
      record.FromWorldObject(object);
      field.objects.push_back(std::move(record));
    }
    scene->fields.push_back(std::move(field));
  }
}

bool SaveHOSceneToBuffer(std::string* text, CBaseGame* game) {
  if (!text) return false;
  TiXmlDocument doc;
  BuildSceneDocument(&doc, game);
  *text = PrintXmlDocument(doc);
  return true;
}

bool SaveHOScene(const char* path) {
  TiXmlDocument doc;
  BuildSceneDocument(&doc, nullptr);
  return SaveXmlDocument(doc, path);
}

bool WriteSceneSaveDocument(std::string* text) {
  if (!text) return false;
  TiXmlDocument doc;
  // The document takes ownership of linked nodes and deletes them, so neither new needs a delete
  // here. The registry is not consulted.
  doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  doc.LinkEndChild(new TiXmlElement(kSceneRoot));
  *text = PrintXmlDocument(doc);
  return true;
}
