// A room of the mini-games mode: its load, its frame of search and its
// drawing.
#include "play/mini_games_room.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/localization.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "media/sprite_effect.h"
#include "play/detail/play_text.h"
#include "profiles/profile.h"
#include "schema/scene_document.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

constexpr int kModePage = 0;

// The room is the current game while it works, so the finding's score
// counter, the found objects' flights to their list lines and their leaving
// act for it; the points it scores are its own, and the story's current
// game and level score are as they were afterwards.
class TRoomAtWork {
 public:
  TRoomAtWork(CBaseGame* room, int* points) : points_(points), game_(CurrentGame), score_(LevelScore) {
    CurrentGame = room;
    LevelScore = *points;
  }
  ~TRoomAtWork() {
    *points_ = LevelScore;
    CurrentGame = game_;
    LevelScore = score_;
  }
  TRoomAtWork(const TRoomAtWork&) = delete;
  TRoomAtWork& operator=(const TRoomAtWork&) = delete;

 private:
  int* points_;
  CBaseGame* game_;
  int score_;
};

bool RelaxMode() {
  const CProfile* profile = GetProfileManager().GetCurrentProfile();
  return profile && profile->options.relaxMode;
}

// A control of the mode's page (a button, the list, a text) lies there.
bool OverControl(const engVector& point) {
  CBaseGui* control = nullptr;
  return GetGuiManager().HitTestPage(point.x, point.y, kModePage, GUI_TYPE_NONE, &control) && control;
}

}  // namespace

bool CMiniGamesRoom::Load(const TMiniGameLevel& record, const std::string& sceneText, CBaseGui* list) {
  const std::string& scene = record.sceneFile;
  const std::string folder = scene.substr(0, scene.find_last_of('/') + 1);
  gWorldObjectRegistry.LoadMapObjects((folder + "Objects.xml").c_str(), (folder + "Objects.res").c_str());
  gLocalization.Load((folder + "Localization.xml").c_str());

  params = record.gameParams;
  findCount = play_detail::LeadingInt(GetParam("find_count"));
  clickScore = play_detail::LeadingInt(GetParam("click_score"));
  timePerClick = std::strtof(GetParam("time_per_click").c_str(), nullptr);
  timeLimit = static_cast<int>(record.time);
  levelTimeLimit = record.time;
  listWidget = list;

  const bool loaded =
      sceneText.empty() ? LoadHOSceneFile(scene.c_str(), nullptr, this) : LoadHOScene(sceneText.c_str(), this);
  if (!loaded)
    if (ENG* eng = GetEngine())
      eng->System_Log("Mini-games: the scene of the room \"%s\" does not load (%s)", record.name.c_str(),
                      scene.c_str());
  BuildFindList(GetParam("finds"));
  // A press held from the button that started the room is no find.
  clickConsumed = IsGameMouseButtonHeld() ? 1 : 0;
  return loaded;
}

bool CMiniGamesRoom::IsTimeUp() { return !RelaxMode() && GetTimeLeft() <= 0; }

void CMiniGamesRoom::Frame(float dt, bool searching) {
  TRoomAtWork atWork(this, &points_);
  // The flights go as they arrive: a room has no inventory to land in.
  for (const auto& flight : flights)
    if (flight->effect) flight->effect->Update(dt);
  std::erase_if(flights, [](const auto& flight) { return !flight->effect || flight->effect->IsFinished(); });
  gWorldObjectRegistry.UpdateObjects(dt);

  const bool held = IsGameMouseButtonHeld();
  if (searching) {
    elapsedTime += dt;
    playClock += dt;
    UpdateCombo(dt);
    engVector mouse;
    GetGameMousePos(&mouse.x, &mouse.y);
    if (held && !clickConsumed && !OverControl(mouse)) {
      CWorldObject* object = FindObjectAt(mouse.x, mouse.y, this);
      // An object waiting for its partner of a combination takes no click.
      if (object && object->receiverMutex == 0) OnObjectFound(object, false, false, false);
    }
  }
  clickConsumed = held ? 1 : 0;
}

void CMiniGamesRoom::Draw() {
  TRoomAtWork atWork(this, &points_);
  gWorldObjectRegistry.RenderGameObjects(this, nullptr);
  RenderFlyingEffects();
}

std::vector<engVector> CMiniGamesRoom::TargetTops() {
  std::vector<engVector> tops;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
    if (field.owner != this) continue;
    for (CWorldObject* object : field.objects) {
      if (!object || !CountsAsFind(object)) continue;
      const CEngSprite* sprite = object->GetRenderSprite();
      const engVector at = object->GetPosition();
      if (!sprite) {
        tops.push_back(at);
        continue;
      }
      const float scale = object->baseScale * object->drawScale;
      tops.emplace_back(at.x + (sprite->width / 2.0f - sprite->hotX) * scale, at.y - sprite->hotY * scale);
    }
  }
  return tops;
}
