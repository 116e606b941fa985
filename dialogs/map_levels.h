// The level hub ("map_levels_dialog"): the location's games between its
// levels, drawn as pages of controls read from the hub's file at every
// Show. A game control shows whether its game was played, is the current one
// or is still locked; arrows turn to another page; hovering a game opens a
// frame that lists the tasks the player gathered for it; holding the button
// on another game chooses it and closes the hub. Beside it live the profile's
// task sets that scene objects fill ("game|task" texts).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "gui/xdialog.h"
#include "media/black_blender.h"

class CEngResourceManager;
class CGlobalHelpDialog;
class CEngSprite;
class TiXmlElement;

// The two numbers of a task text "game|task"; -1 for each one missing.
void ParseGameTask(const std::string& text, int* game, int* task);
// The current profile's task sets: nothing for an empty text or without a
// profile. A task is kept once; removing one that is absent changes nothing.
void AddGameTask(const std::string& text);
void RemoveGameTask(const std::string& text);

// One control of a page as the file gives it, with what the dialog made of
// it.
struct TMapLevelControl {
  enum Kind : int { kSprite = 0, kGame = 1, kArrow = 2 };
  enum State : int { kNormal = 0, kHover = 1, kCurrent = 2, kLocked = 3 };

  int kind = kSprite;
  int game = -1;
  int layer = -1;
  std::string spriteName;
  engVector position;
  std::vector<std::string> stateNames;  // normal, hover, current, locked
  int state = kNormal;
  std::string miniFrameName;
  engVector miniFrameOffset;
  std::string particleName;
  engVector particleOffset;

  // Resolved by the dialog.
  CEngSprite* sprite = nullptr;
  std::vector<CEngSprite*> stateSprites;
  CEngSprite* miniFrame = nullptr;
  std::string lockedParticleName;  // a fourth state name that is no sprite
  int particle = -1;
  int lockedParticle = -1;
};

// The hub's file as read, before any name is looked up.
struct TMapLevelsFile {
  std::string resources;
  std::vector<std::vector<TMapLevelControl>> levels;  // by level number
  bool hasFrame = false;
  engVector frameOffset;
  std::string frameTop, frameCenter, frameBottom;
  std::map<int, std::map<int, std::string>> tasks;  // game, number to text key
  std::string pressArrowSound, showFrameSound;
};

// Reads the root "MapLevels" element; the task texts only when `withTasks`.
void ReadMapLevelsFile(const TiXmlElement* root, bool withTasks, TMapLevelsFile* out);

class CMapLevels : public CXDialog, public CBlackBlender {
 public:
  static constexpr const char* kFile = "Data/Gui/Dialogs/MapLevels/MapLevels.xml";
  static constexpr int kPlayPage = 2;
  // The play page's panels the hub's buttons open over it.
  static constexpr const char* kPetsPanel = "PetsDialog";
  static constexpr const char* kShopPanel = "GameShopDialog";
  static constexpr const char* kAwardsPanel = "achievements_dialog";
  // Dossier opens the notepad on its dossiers.
  static constexpr const char* kNotepadPanel = "notepad_dialog";
  static constexpr float kTaskLineGap = 5.0f;

  CMapLevels();
  ~CMapLevels() override;

  bool Init() override;
  int Show() override;
  // Closes with 1 whatever is asked; the choice flag drops, the media go and
  // the pages are emptied.
  void Close(int result) override;
  void Release() override;
  void Update(float dt) override;
  void Render() override;

  // Close, then the choice flag is raised.
  void CloseChosen();
  // False, the pages emptied, for an empty path, an unreadable file or one
  // without the root "MapLevels".
  bool LoadMapLevels(const std::string& path);
  void ShowLevel(int level);
  void UpdateLevel(float dt);
  // The current sub-location's progress records the game.
  static bool IsGameRecorded(int game);
  // The text key of a task, empty when the file names none.
  std::string GetTaskText(int game, int task) const;

  bool IsChosen() const { return chosen_; }
  int GetCurrentLevel() const { return currentLevel_; }
  int GetLevelCount() const { return static_cast<int>(levels_.size()); }
  std::vector<TMapLevelControl>* Level(int level);
  const TMapLevelControl* GetHovered() const { return hovered_; }
  float GetFrameScale() const { return frameScale_; }
  // The task lines the frame lists for the hovered game.
  std::vector<std::wstring> TaskLines() const;
  // What the frame says of the hovered game: why a locked one is locked;
  // else, while tasks are shown, its tasks, or that none was found yet.
  std::vector<std::wstring> FrameLines() const;
  CEngResourceManager* Resources() const { return resources_.get(); }

 private:
  static void OnOk(void* source, void* owner);
  static void OnPets(void* source, void* owner);
  static void OnShop(void* source, void* owner);
  static void OnDossier(void* source, void* owner);
  static void OnAchievements(void* source, void* owner);
  static void ShowPlayDialog(const char* name);
  static CGlobalHelpDialog* Notepad();
  // Whether one of those panels is open.
  static bool IsPanelShown();
  void ResolveControl(TMapLevelControl& control);
  void ChooseGame(int game);
  void RenderTaskFrame();
  void ReleaseMedia();
  CBaseGui* HudMenuButton() const;

  std::unique_ptr<CEngResourceManager> resources_;
  bool chosen_ = false;
  CBaseGui* menuButton_ = nullptr;
  std::vector<std::vector<TMapLevelControl>> levels_;
  int currentLevel_ = 0;
  float frameScale_ = 1.0f;
  const TMapLevelControl* hovered_ = nullptr;
  const TMapLevelControl* lastHovered_ = nullptr;
  CEngSprite* frameTop_ = nullptr;
  CEngSprite* frameCenter_ = nullptr;
  CEngSprite* frameBottom_ = nullptr;
  engVector frameOffset_;
  std::map<int, std::map<int, std::string>> tasks_;
  std::string pressArrowSound_;
  std::string showFrameSound_;
};
