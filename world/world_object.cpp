#include "world/world_object.h"

#include "media/scale_effects.h"
#include "schema/object_records.h"
#include "world/world_registry.h"

bool WorldObjectCreationOrder::operator()(const CWorldObject* a, const CWorldObject* b) const {
  return a->creationSerial < b->creationSerial;
}

CWorldObject::CWorldObject() : creationSerial(gWorldObjectRegistry.NoteObjectMade(this)) {}

CWorldObject::~CWorldObject() {
  ReleaseResources();
  gWorldObjectRegistry.ForgetObject(this);
}

void CWorldObject::BeginRemove() { DetachFromRegistry(); }

bool CWorldObject::InitFromName(const char* /*name*/) { return false; }

bool CWorldObject::InitFromDesc(THidingObjectDesc* description) {
  if (!description) return false;
  desc = description;
  return true;
}

void CWorldObject::DetachFromRegistry() { gWorldObjectRegistry.DetachObject(this); }

void CWorldObject::PrepareStates() {
  if (const TStateHidingObjDesc* state = GetCurrentStateDesc())
    gWorldObjectRegistry.SubscribeObjectEvent(state->event, state->event_parameters, this);
}

void CWorldObject::ReleaseResources() { gWorldObjectRegistry.UnsubscribeObject(this); }

void CWorldObject::SetPosition(float x, float y) {
  position.x = x;
  position.y = y;
}

const TStateHidingObjDesc* CWorldObject::GetCurrentStateDesc() const {
  if (!desc || desc->states.empty()) return nullptr;
  const int last = static_cast<int>(desc->states.size()) - 1;
  return &desc->states[stateIndex < 0 ? 0 : (stateIndex > last ? last : stateIndex)];
}

void CWorldObject::SetState(int index) {
  previousStateIndex = stateIndex;
  stateIndex = index;
  waitTimeLeft = 999999.0f;
}

std::string CWorldObject::GetDescName() const { return desc ? desc->name : std::string(); }

std::string CWorldObject::GetMovieName() const {
  std::string name;
  GetMovieName(&name);
  return name;
}

void CWorldObject::GetPosition(float* x, float* y) const {
  if (x) *x = position.x;
  if (y) *y = position.y;
}

bool CAnimWorldObject::InitFromDesc(THidingObjectDesc* description) {
  LogWorldProblem("World object \"" + (description ? description->name : std::string()) +
                  "\": animated objects cannot be made yet");
  return false;
}
