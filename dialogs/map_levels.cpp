/*
 * Shows a hub of levels built from sprites, game pictures and arrows, from which the player can
 * jump to another game. Show reads the file anew through LoadMapLevels, which resolves names to
 * sprites and particle effects, and ShowLevel then sets the look of each game and arrow from the
 * play state. Update finds the control under the mouse and reacts to the button, while Render
 * draws the level and, over a hovered game, a frame with its tasks. A chosen game is handed to
 * play through CurrentGame and SwitchGameRequest, after which the hub closes and drops its levels.
 * The task functions at the top edit the profile's sets that the frame reads.
 */
#include "dialogs/map_levels.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

#include "dialogs/global_map_dialog.h"
#include "dialogs/notepad_dialog.h"
#include "engine/core/eng.h"
#include "engine/core/eng_batch.h"
#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/resources/data_name.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "media/particle_effects.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "schema/xml_loading.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "services/translate_table.h"
#include "world/base_game.h"

namespace {

void HubLog(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("MapLevels: %s", line.c_str());
}

// A missing parent, a missing child and a child without text all give an empty string, so callers
// need no checks of their own.
std::string HubChildText(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
  const char* text = child ? child->GetText() : nullptr;
  return text ? text : "";
}

// The fallback stands for a missing element or missing text; text that is no number is read by
// atoi as 0.
int HubElementInt(const TiXmlElement* element, int fallback) {
  const char* text = element ? element->GetText() : nullptr;
  return text ? std::atoi(text) : fallback;
}

// A missing attribute leaves its coordinate at 0, since the query does not touch the value when it
// fails.
engVector HubPoint(const TiXmlElement* element) {
  engVector point;
  if (!element) return point;
  double x = 0.0, y = 0.0;
  element->QueryDoubleAttribute("x", &x);
  element->QueryDoubleAttribute("y", &y);
  return engVector(static_cast<float>(x), static_cast<float>(y));
}

void HubPlaySound(const std::string& name) {
  if (!name.empty()) GetSoundManager().PlaySound(name.c_str(), false);
}

// The handle -1 means no effect. Setting it back makes repeated calls harmless, which matters
// because Close, Release and the destructor all come through here.
void HubDestroyParticle(int* handle) {
  if (*handle != -1) gParticleEffectManager.Destroy(*handle);
  *handle = -1;
}

void HubRenderParticle(int handle, int alpha) {
  if (handle == -1) return;
  // The particle manager takes its own lock before the engine's.
  const EngineBatchPause pause;
  gParticleEffectManager.Render(handle, &alpha, false);
}

void HubDrawSprite(CEngSprite* sprite, float x, float y, uint32_t colour, float hscale = 1.0f,
                   float vscale = 1.0f) {
  if (sprite) RenderSprite(sprite, x, y, 0.0f, hscale, vscale, &colour);
}

CProfile* HubProfile() { return GetProfileManager().GetCurrentProfile(); }

}  // namespace

// ---- The task sets ----

void ParseGameTask(const std::string& text, int* game, int* task) {
  *game = -1;
  *task = -1;
  // Numbers that cannot be read keep the -1 set above: "12|3" gives 12 and 3, "12" gives 12 and
  // -1, and "x" gives -1 for both.
  std::sscanf(text.c_str(), "%d|%d", game, task);
}

void AddGameTask(const std::string& text) {
  CProfile* profile = HubProfile();
  if (text.empty() || !profile) return;
  int game = -1, task = -1;
  ParseGameTask(text, &game, &task);
  // Creates the game's set on its first task; adding a task that is already there changes nothing.
  profile->progress.gameTasks[game].insert(task);
}

void RemoveGameTask(const std::string& text) {
  CProfile* profile = HubProfile();
  if (text.empty() || !profile) return;
  int game = -1, task = -1;
  ParseGameTask(text, &game, &task);
  // Looked up with find, so removing a task from a game that has none does not leave an empty set
  // in the profile.
  auto set = profile->progress.gameTasks.find(game);
  if (set != profile->progress.gameTasks.end()) set->second.erase(task);
}

// ---- The file ----

void ReadMapLevelsFile(const TiXmlElement* root, bool withTasks, TMapLevelsFile* out) {
  if (!root || !out) return;
  out->resources = HubChildText(root, "resources");
  for (const TiXmlElement* level = root->FirstChildElement("Level"); level;
       level = level->NextSiblingElement("Level")) {
    std::vector<TMapLevelControl> controls;
    // Declared outside the loop over the controls, so a control with a missing or unknown type
    // takes the kind of the one before it in the level. After a "Game", a control without a type
    // is a game too; at the start of a level it is a sprite.
    int kind = TMapLevelControl::kSprite;
    for (const TiXmlElement* ctrl = level->FirstChildElement("ctrl"); ctrl; ctrl = ctrl->NextSiblingElement("ctrl")) {
      TMapLevelControl control;
      const std::string type = HubChildText(ctrl, "type");
      if (type == "Sprite") kind = TMapLevelControl::kSprite;
      else if (type == "Game") kind = TMapLevelControl::kGame;
      else if (type == "Arrow") kind = TMapLevelControl::kArrow;
      control.kind = kind;
      // Here -1 stands for no game, and likewise for no layer below. An arrow's layer is the
      // index, from 0, of the level it leads to.
      control.game = HubElementInt(ctrl->FirstChildElement("game"), -1);
      control.layer = HubElementInt(ctrl->FirstChildElement("layer"), -1);
      if (const TiXmlElement* sprite = ctrl->FirstChildElement("sprite")) {
        control.spriteName = sprite->GetText() ? sprite->GetText() : "";
        control.position = HubPoint(sprite);
      }
      if (const TiXmlElement* particle = ctrl->FirstChildElement("particle")) {
        control.particleName = particle->GetText() ? particle->GetText() : "";
        control.particleOffset = HubPoint(particle);
      }
      if (const TiXmlElement* mini = ctrl->FirstChildElement("mini_frame")) {
        control.miniFrameName = mini->GetText() ? mini->GetText() : "";
        control.miniFrameOffset = HubPoint(mini);
      }
      // The position given here replaces one read from a single "sprite" element above. The names
      // are kept in file order, empty ones included, because a name's index is the number of the
      // state it is the look of.
      if (const TiXmlElement* sprites = ctrl->FirstChildElement("sprites")) {
        control.position = HubPoint(sprites);
        for (const TiXmlElement* name = sprites->FirstChildElement("sprite"); name;
             name = name->NextSiblingElement("sprite"))
          control.stateNames.push_back(name->GetText() ? name->GetText() : "");
      }
      controls.push_back(std::move(control));
    }
    // A level without controls is stored too, so the indices that arrows use keep matching the
    // order in the file.
    out->levels.push_back(std::move(controls));
  }
  if (const TiXmlElement* frame = root->FirstChildElement("Frame")) {
    out->hasFrame = true;
    out->frameOffset = HubPoint(frame);
    out->frameTop = HubChildText(frame, "frame_top");
    out->frameCenter = HubChildText(frame, "frame_center");
    out->frameBottom = HubChildText(frame, "frame_bottom");
  }
  // The caller asks for the tasks only while it has none, so they are read once and survive later
  // loads of the levels.
  if (withTasks)
    if (const TiXmlElement* tasks = root->FirstChildElement("Tasks"))
      for (const TiXmlElement* task = tasks->FirstChildElement("task"); task;
           task = task->NextSiblingElement("task")) {
        const char* text = task->GetText();
        if (!text || !*text) continue;
        // A missing attribute leaves its 0. When two tasks share game and number, the later one in
        // the file wins.
        int game = 0, number = 0;
        task->QueryIntAttribute("game", &game);
        task->QueryIntAttribute("number", &number);
        out->tasks[game][number] = text;
      }
  if (const TiXmlElement* sound = root->FirstChildElement("Sound")) {
    out->pressArrowSound = HubChildText(sound, "press_arrow");
    out->showFrameSound = HubChildText(sound, "show_frame");
  }
}

// ---- The dialog ----

CMapLevels::CMapLevels() = default;

// The particle handles are plain numbers that free nothing by themselves, so the effects have to
// be destroyed here.
CMapLevels::~CMapLevels() { ReleaseMedia(); }

bool CMapLevels::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  // Subscribes a static handler with this dialog as its owner; a button the layout lacks is
  // skipped.
  auto click = [this](const char* name, void (*handler)(void*, void*)) {
    if (CBaseGui* button = FindChild(name))
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, handler, true);
  };
  click("button_ok", &OnOk);
  click("Button_Pets", &OnPets);
  click("Button_Shop", &OnShop);
  click("Button_Dossier", &OnDossier);
  click("Button_Achievements", &OnAchievements);
  menuButton_ = FindChild("button_menu");
  // The dialog draws these itself.
  for (const char* name : {"BackGround", "text_task", "button_menu"})
    if (CBaseGui* child = FindChild(name)) child->SetManualRender(true);
  return true;
}

// The ok button leaves the hub by the same way as choosing a game, with chosen_ set.
void CMapLevels::OnOk(void*, void* owner) { static_cast<CMapLevels*>(owner)->CloseChosen(); }
void CMapLevels::OnPets(void*, void*) { ShowPlayDialog(kPetsPanel); }
void CMapLevels::OnShop(void*, void*) { ShowPlayDialog(kShopPanel); }
void CMapLevels::OnDossier(void*, void*) {
  // The dossiers are the notepad's: it opens on them, over the hub.
  if (CGlobalHelpDialog* notepad = Notepad()) {
    notepad->Show();
    notepad->SetView(CGlobalHelpDialog::kDossierView);
  }
}

// Null when there is no live GUI manager, no such panel on the play page, or a panel of another
// class. Show relies on this to hide the Dossier button.
CGlobalHelpDialog* CMapLevels::Notepad() {
  CGuiManager* gui = LiveGuiManager();
  return gui ? dynamic_cast<CGlobalHelpDialog*>(gui->FindControl(kPlayPage, kNotepadPanel)) : nullptr;
}
void CMapLevels::OnAchievements(void*, void*) { ShowPlayDialog(kAwardsPanel); }

bool CMapLevels::IsPanelShown() {
  CGuiManager* gui = LiveGuiManager();
  if (!gui) return false;
  for (const char* name : {kPetsPanel, kShopPanel, kAwardsPanel, kNotepadPanel}) {
    const CBaseGui* panel = gui->FindControl(kPlayPage, name);
    // A panel has to be both visible and enabled to count, so one that is disabled but still drawn
    // does not hide the hub's own ok button.
    if (panel && panel->IsVisible() && panel->IsEnabled()) return true;
  }
  return false;
}

void CMapLevels::ShowPlayDialog(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  if (auto* dialog = gui ? dynamic_cast<CXDialog*>(gui->FindControl(kPlayPage, name)) : nullptr) dialog->Show();
}

int CMapLevels::Show() {
  // Without its file (missing or broken, the loader has said so) the hub
  // stays closed and play goes on.
  if (!LoadMapLevels(kFile)) return 0;
  const int shown = CXDialog::Show();
  // Without a notepad to open, Dossier would do nothing: it is not drawn.
  for (const char* name : {"Button_Dossier", "label_Button_Dossier"})
    if (CBaseGui* part = FindChild(name)) part->SetVisible(Notepad() != nullptr);
  // Opens on the first level that holds the game being played. If no level does, the level shown
  // last time stays.
  if (CurrentGame) {
    const int game = CurrentGame->GetGameNumber();
    bool found = false;
    for (size_t level = 0; level < levels_.size() && !found; ++level)
      for (const TMapLevelControl& control : levels_[level])
        if (control.kind == TMapLevelControl::kGame && control.game == game) {
          currentLevel_ = static_cast<int>(level);
          found = true;
          break;
        }
  }
  // Comes after the level is settled and the file is loaded, because it sets the looks and starts
  // the particle effects of that one level.
  ShowLevel(currentLevel_);
  return shown;
}

// The argument is ignored. The media go before the levels are cleared, since the particle handles
// are stored in the controls and would be lost with them; the hover pointers lead into the same
// controls and are reset too. Show loads everything again.
void CMapLevels::Close(int) {
  CXDialog::Close(1);
  chosen_ = false;
  ReleaseMedia();
  levels_.clear();
  hovered_ = lastHovered_ = nullptr;
}

void CMapLevels::CloseChosen() {
  Close(1);
  // Set after Close, which clears it.
  chosen_ = true;
}

void CMapLevels::Release() {
  CXDialog::Release();
  ReleaseMedia();
}

// Destroys the effects and forgets the sprite pointers before the resource manager they came from
// goes. Safe to repeat, as the handles are -1 and the pointers null afterwards.
void CMapLevels::ReleaseMedia() {
  for (std::vector<TMapLevelControl>& level : levels_)
    for (TMapLevelControl& control : level) {
      HubDestroyParticle(&control.particle);
      HubDestroyParticle(&control.lockedParticle);
    }
  frameTop_ = frameCenter_ = frameBottom_ = nullptr;
  for (std::vector<TMapLevelControl>& level : levels_)
    for (TMapLevelControl& control : level) {
      control.sprite = control.miniFrame = nullptr;
      control.stateSprites.clear();
    }
  resources_.reset();
}

bool CMapLevels::LoadMapLevels(const std::string& path) {
  if (path.empty()) return false;
  TiXmlDocument doc;
  // Up to here nothing has been touched, so a document that does not load leaves the current
  // levels as they were. From the next line on the old content is gone, even if the root turns out
  // to be the wrong one.
  if (!LoadVfsXmlDocument(&doc, path.c_str())) return false;
  ReleaseMedia();
  levels_.clear();
  hovered_ = lastHovered_ = nullptr;
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::string(root->Value()) != "MapLevels") {
    HubLog(path + ": no root \"MapLevels\"");
    return false;
  }
  TMapLevelsFile file;
  ReadMapLevelsFile(root, tasks_.empty(), &file);
  // The manager has to exist before ResolveControl runs. Without one the sprites stay null and are
  // not drawn, while the particle effects are still created by name.
  if (!file.resources.empty() && StaysInDataRoot(file.resources))
    resources_ = std::make_unique<CEngResourceManager>(file.resources.c_str());
  else if (!file.resources.empty())
    HubLog(path + ": resources \"" + file.resources + "\" outside the data folder");
  levels_ = std::move(file.levels);
  for (std::vector<TMapLevelControl>& level : levels_)
    for (TMapLevelControl& control : level) ResolveControl(control);
  // Without resources the three frame pictures stay null, and RenderTaskFrame then draws nothing.
  if (file.hasFrame && resources_) {
    frameOffset_ = file.frameOffset;
    frameTop_ = resources_->GetSprite(file.frameTop.c_str());
    frameCenter_ = resources_->GetSprite(file.frameCenter.c_str());
    frameBottom_ = resources_->GetSprite(file.frameBottom.c_str());
  }
  if (tasks_.empty()) tasks_ = std::move(file.tasks);
  pressArrowSound_ = file.pressArrowSound;
  showFrameSound_ = file.showFrameSound;
  // The level remembered from an earlier showing may not exist in the file now read: index 4 with
  // three levels goes back to 0.
  if (currentLevel_ >= static_cast<int>(levels_.size())) currentLevel_ = 0;
  return true;
}

void CMapLevels::ResolveControl(TMapLevelControl& control) {
  CEngResourceManager* res = resources_.get();
  // An empty name, an unknown one or a missing manager all lead to a null sprite, which the
  // drawing helper skips.
  auto sprite = [res](const std::string& name) { return res && !name.empty() ? res->GetSprite(name.c_str()) : nullptr; };
  control.sprite = sprite(control.spriteName);
  control.miniFrame = sprite(control.miniFrameName);
  control.stateSprites.clear();
  for (size_t i = 0; i < control.stateNames.size(); ++i) {
    CEngSprite* state = sprite(control.stateNames[i]);
    if (!state && i == TMapLevelControl::kLocked) {
      // A locked look that is no sprite is a particle effect.
      control.lockedParticleName = control.stateNames[i];
      // No sprite is stored for such a look; ShowLevel and Render recognise it by this handle
      // instead.
      control.lockedParticle = gParticleEffectManager.Create(control.lockedParticleName.c_str());
      continue;
    }
    // Any other missing look is stored as null, so the looks after it keep the index that equals
    // their state.
    control.stateSprites.push_back(state);
  }
  if (!control.particleName.empty()) control.particle = gParticleEffectManager.Create(control.particleName.c_str());
}

// An index out of range gives null, including the -1 of a control without a layer. UpdateLevel
// uses this to ignore an arrow that leads nowhere.
std::vector<TMapLevelControl>* CMapLevels::Level(int level) {
  if (level < 0 || level >= static_cast<int>(levels_.size())) return nullptr;
  return &levels_[static_cast<size_t>(level)];
}

// A game is recorded once play has kept its state, as the location map reads
// the played games.
bool CMapLevels::IsGameRecorded(int game) { return IsGameRecordedIn(CurrentSubLocation, game); }

// An unknown game or task gives an empty string; find is used so that asking adds no entries.
std::string CMapLevels::GetTaskText(int game, int task) const {
  auto byGame = tasks_.find(game);
  if (byGame == tasks_.end()) return std::string();
  auto text = byGame->second.find(task);
  return text == byGame->second.end() ? std::string() : text->second;
}

// Sets the looks and starts the effects of one level. It runs when the hub opens and when an arrow
// leads to another level, so the looks reflect the recorded games at that moment.
void CMapLevels::ShowLevel(int level) {
  std::vector<TMapLevelControl>* controls = Level(level);
  if (!controls) return;
  const int current = CurrentGame ? CurrentGame->GetGameNumber() : -1;
  for (TMapLevelControl& control : *controls) {
    if (control.kind == TMapLevelControl::kGame || control.kind == TMapLevelControl::kArrow) {
      control.state = IsGameRecorded(control.game) ? TMapLevelControl::kNormal : TMapLevelControl::kLocked;
      // The game being played takes the current look, whether it is recorded or not.
      if (control.kind == TMapLevelControl::kGame && CurrentGame && control.game == current)
        control.state = TMapLevelControl::kCurrent;
      // A look the control lacks shows the normal one; a locked look given
      // as a particle effect stands.
      const bool lockedByParticle = control.state == TMapLevelControl::kLocked && control.lockedParticle != -1;
      // The state is an index into stateSprites: with two looks, a state numbered 2 or above falls
      // back to the normal one.
      if (control.state >= static_cast<int>(control.stateSprites.size()) && !lockedByParticle)
        control.state = TMapLevelControl::kNormal;
    }
    const engVector at(x + control.position.x, y + control.position.y);
    if (control.particle != -1) {
      // Moved to its place before it is started, so its first particles do not appear at the
      // earlier one.
      gParticleEffectManager.Move(control.particle, at + control.particleOffset, true);
      gParticleEffectManager.Start(control.particle);
    }
    if (control.lockedParticle != -1) {
      gParticleEffectManager.Move(control.lockedParticle, at, true);
      gParticleEffectManager.Start(control.lockedParticle);
    }
  }
}

void CMapLevels::Update(float dt) {
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
  UpdateLevel(dt);
  // The menu button is updated under the same condition under which Render draws it, so it does
  // not react while unseen.
  if (CBaseGui* hud = HudMenuButton(); hud && menuButton_) menuButton_->Update(dt);
}

// Null when the play page has no menu panel or its button is missing or hidden; the hub then
// leaves out its own menu button as well.
CBaseGui* CMapLevels::HudMenuButton() const {
  CGuiManager* gui = LiveGuiManager();
  CBaseGui* menu = gui ? gui->FindControl(kPlayPage, "right_menu") : nullptr;
  CBaseGui* button = menu ? menu->FindChild("ButtonMenu") : nullptr;
  return button && button->IsVisible() ? button : nullptr;
}

void CMapLevels::UpdateLevel(float dt) {
  // Found anew on each update. Render keeps the previous one in lastHovered_, by which the frame
  // notices a change.
  hovered_ = nullptr;
  std::vector<TMapLevelControl>* controls = Level(currentLevel_);
  if (!controls) return;
  const TGuiInput& input = GuiInput();
  const engVector mouse(input.mouseX, input.mouseY);
  const bool held = input.LeftDown();
  int chosen = -1;
  for (TMapLevelControl& control : *controls) {
    // A locked game takes no click, but the mouse over it opens the frame
    // that says why it is locked.
    if (control.kind == TMapLevelControl::kGame && control.state == TMapLevelControl::kLocked &&
        !control.stateSprites.empty() && control.stateSprites.front()) {
      CEngSprite* first = control.stateSprites.front();
      // Turns the mouse into a point of the picture, whose corner is its place less its hot spot.
      // With the place at (300, 200), the hot spot at (20, 10) and the mouse at (290, 195), the
      // corner is (280, 190) and the point (10, 5).
      const engVector point = mouse - (engVector(x + control.position.x, y + control.position.y) -
                                       engVector(first->hotX, first->hotY));
      if (SpritePixelHit(first, &point, 1.0f, 0.1f, false)) hovered_ = &control;
    }
    if (!control.stateSprites.empty() && control.stateSprites.front() &&
        control.state != TMapLevelControl::kLocked) {
      // The first look is tested whatever look is shown, so the area that reacts does not change
      // when the hover look appears.
      CEngSprite* first = control.stateSprites.front();
      const engVector point = mouse - (engVector(x + control.position.x, y + control.position.y) -
                                       engVector(first->hotX, first->hotY));
      if (SpritePixelHit(first, &point, 1.0f, 0.1f, false)) {
        // The current game keeps its look under the mouse. A control with a single look has none
        // for hovering and stays normal.
        if (control.state != TMapLevelControl::kCurrent)
          control.state = control.stateSprites.size() < 2 ? TMapLevelControl::kNormal : TMapLevelControl::kHover;
        if (control.kind == TMapLevelControl::kGame) hovered_ = &control;
        if (held && control.kind == TMapLevelControl::kArrow && Level(control.layer)) {
          HubPlaySound(pressArrowSound_);
          currentLevel_ = control.layer;
          // The control belongs to the level just left, so it is no longer hovered, and the return
          // below ends the walk over that level's controls.
          hovered_ = nullptr;
          ShowLevel(currentLevel_);
          return;
        }
        // The game already being played cannot be chosen, and if pictures overlap the first one
        // hit is taken.
        if (held && control.kind == TMapLevelControl::kGame && control.game != -1 && CurrentGame &&
            CurrentGame->GetGameNumber() != control.game && chosen == -1)
          chosen = control.game;
      } else if (control.state != TMapLevelControl::kCurrent) {
        control.state = TMapLevelControl::kNormal;
      }
    }
    if (control.particle != -1) gParticleEffectManager.Update(control.particle, dt);
    if (control.lockedParticle != -1) gParticleEffectManager.Update(control.lockedParticle, dt);
  }
  // Left until after the loop, because choosing closes the hub and clears the very controls the
  // loop walks over.
  if (chosen != -1) ChooseGame(chosen);
}

// Leaves the request for play to carry out: the next game's number goes into the current game and
// the flag asks for the switch. Closing comes last, as it destroys the controls.
void CMapLevels::ChooseGame(int game) {
  // Only a window that is open is closed: closing none would still report a
  // closed window to its listeners.
  if (CGameController* controller = GetGameController(); controller && MiniWindowActive)
    controller->CloseMiniGameWindow();
  HubPlaySound(pressArrowSound_);
  if (CurrentGame) CurrentGame->requestedNextGame = game;
  SwitchGameRequest = true;
  CloseChosen();
}

// Gives the lines for the hovered game. A locked game explains itself even when the profile has
// task indication off; for an open game that option gives no lines, and then no frame is drawn.
std::vector<std::wstring> CMapLevels::FrameLines() const {
  std::vector<std::wstring> lines;
  CProfile* profile = HubProfile();
  if (!profile || !hovered_) return lines;
  // Looks the words up in the translate table and uses the built-in ones when it has none.
  const auto words = [](const char* key, const wchar_t* fallback) {
    std::wstring text = gTranslateTable.Lookup(key);
    return text.empty() ? std::wstring(fallback) : text;
  };
  if (hovered_->state == TMapLevelControl::kLocked)
    return {words("HubGameLocked", L"Not open yet: it opens once you have found it in the room.")};
  if (profile->options.activeTaskIndication == 0) return lines;
  lines = TaskLines();
  if (lines.empty()) lines.push_back(words("HubNoTasks", L"No tasks found here yet."));
  return lines;
}

std::vector<std::wstring> CMapLevels::TaskLines() const {
  std::vector<std::wstring> lines;
  CProfile* profile = HubProfile();
  if (!profile || !hovered_) return lines;
  auto set = profile->progress.gameTasks.find(hovered_->game);
  if (set == profile->progress.gameTasks.end()) return lines;
  // The text from the file is passed through the localization as a key, so the player sees the
  // words of the chosen language.
  for (int task : set->second) lines.push_back(gLocalization.GetText(GetTaskText(hovered_->game, task).c_str()));
  return lines;
}

void CMapLevels::Render() {
  const int alpha = CBaseGui::GetAlpha();
  // The alpha goes into the top byte above plain white: an alpha of 128 gives 0x80FFFFFF, which
  // fades a sprite without tinting it.
  const uint32_t colour = (static_cast<uint32_t>(alpha & 0xFF) << 24) | 0xFFFFFFu;
  if (CBaseGui* back = FindChild("BackGround")) {
    back->SetAlpha(alpha);
    // The background's place is relative to the dialog, so it is shifted for the drawing and put
    // back. With the dialog at 100 and the background at 10 it is drawn at 110; without the return
    // it would move on with each frame.
    const float bx = back->x, by = back->y;
    back->SetPosition(bx + x, by + y);
    back->Render();
    back->SetPosition(bx, by);
  }
  if (std::vector<TMapLevelControl>* controls = Level(currentLevel_))
    for (TMapLevelControl& control : *controls) {
      const float px = x + control.position.x, py = y + control.position.y;
      HubDrawSprite(control.sprite, px, py, colour);
      // A state without a sprite of its own can be the locked look given as a particle effect,
      // which is drawn in its place.
      const size_t state = static_cast<size_t>(control.state);
      if (state < control.stateSprites.size())
        HubDrawSprite(control.stateSprites[state], px, py, colour);
      else if (control.state == TMapLevelControl::kLocked)
        HubRenderParticle(control.lockedParticle, alpha);
      HubRenderParticle(control.particle, alpha);
    }
  RenderTaskFrame();
  // Set only after the frame is drawn, as RenderTaskFrame compares the two to see that another
  // control is hovered.
  lastHovered_ = hovered_;
  // A panel opened from here stands over the hub with a Close of its own:
  // the hub's is left out meanwhile, so one Close shows.
  std::vector<CBaseGui*> hidden;
  if (IsPanelShown())
    for (const char* name : {"button_ok", "label_button_ok"})
      if (CBaseGui* part = FindChild(name); part && part->IsVisible()) {
        part->SetVisible(false);
        // Only parts that were visible are noted, so restoring them after the drawing does not
        // reveal one that was hidden for another reason.
        hidden.push_back(part);
      }
  CXDialog::Render();
  for (CBaseGui* part : hidden) part->SetVisible(true);
  CBlackBlender::Render();
  if (CBaseGui* hud = HudMenuButton(); hud && menuButton_) {
    CGuiManager* gui = LiveGuiManager();
    CBaseGui* panel = gui ? gui->FindControl(kPlayPage, "right_menu") : nullptr;
    const float bx = menuButton_->x, by = menuButton_->y;
    // Shifted by the menu panel's place, so the hub's button stands where the panel puts its own,
    // and then set back like the background above.
    if (panel) menuButton_->SetPosition(bx + panel->x, by + panel->y);
    menuButton_->Render();
    menuButton_->SetPosition(bx, by);
  }
}

void CMapLevels::RenderTaskFrame() {
  auto* text = dynamic_cast<CText*>(FindChild("text_task"));
  CProfile* profile = HubProfile();
  if (!frameTop_ || !frameCenter_ || !frameBottom_ || !hovered_ || !text || !profile) return;
  // Another control under the mouse starts the frame over from nothing, with its sound. While the
  // same one stays hovered the frame keeps growing, or stays at full size.
  if (hovered_ != lastHovered_) {
    frameScale_ = 0.0f;
    HubPlaySound(showFrameSound_);
  }
  // The scale is moved in hundredths, with 100 as full size, and stored back as 0 to 1.
  float hundredths = frameScale_ * 100.0f;
  ApproachScalar(&hundredths, 100.0f, 400.0f);
  frameScale_ = hundredths / 100.0f;
  // The frame always says something: an empty one reads as a gauge. Long
  // lines are broken to the width of the task text.
  std::vector<std::wstring> lines;
  // The font can be missing; the height of the text control then serves as the line height.
  CEngFont* font = text->GetFont();
  for (const std::wstring& line : FrameLines())
    for (const std::wstring& part : BreakToWidth(line, font, static_cast<float>(text->size.width)))
      lines.push_back(part);
  if (lines.empty()) return;
  const float lineHeight = font ? font->GetHeight() : static_cast<float>(text->size.height);
  const float textHeight = static_cast<float>(lines.size()) * (lineHeight + kTaskLineGap);
  const float s = frameScale_;
  const float fx = x + hovered_->position.x + frameOffset_.x;
  const float fy = y + hovered_->position.y + frameOffset_.y;
  const uint32_t white = 0xFFFFFFFFu;
  HubDrawSprite(frameTop_, fx, fy, white, s, s);
  const float centreY = fy + frameTop_->height * s;
  // The factor that makes the centre picture as high as the text: a picture 24 high stretches by 3
  // for a text of 72. At half scale it is drawn by 1.5, so it is 36 high, which is where the
  // bottom part is placed. A picture without height gives 0 and is left out, avoiding a division
  // by zero.
  const float stretch = frameCenter_->height > 0.0f ? textHeight / frameCenter_->height : 0.0f;
  if (stretch * s > 0.0f) HubDrawSprite(frameCenter_, fx, centreY, white, s, stretch * s);
  HubDrawSprite(frameBottom_, fx, centreY + textHeight * s, white, s, s);
  if (hovered_->miniFrame)
    HubDrawSprite(hovered_->miniFrame, fx + hovered_->miniFrameOffset.x * s, fy + hovered_->miniFrameOffset.y * s,
                  white, s, s);
  // The text is not scaled with the frame, so it waits until the frame has its full size.
  if (s >= 1.0f) {
    // The control's own place serves as an offset within the frame. One control draws all the
    // lines in turn, so its place is kept here and restored after the last one.
    const float tx = text->x, ty = text->y;
    float lineY = centreY;
    for (const std::wstring& line : lines) {
      text->SetTextString(line);
      text->SetPosition(fx + tx, lineY + ty);
      text->Render();
      lineY += lineHeight + kTaskLineGap;
    }
    text->SetPosition(tx, ty);
  }
  // The pointing hand is chosen for an open game only, as a locked one takes no click.
  if (hovered_->state != TMapLevelControl::kLocked) gCursorSet.Select(gCursorSet.IndexOf("spt_cursor_hand-finger"));
}
