// The base of every game mode that plays on a scene: the description and
// its key:value parameters, the clocks and time limits, the prompts and
// awards a game scripts, its picture, frame and translate arrow, the hit
// tests of the head-up display, and the links from scene objects and items
// to sub-games. The play controller makes a mode, wires it, calls Init once,
// then Update, UpdateEffects and the render slots every frame, and deletes
// it. Every slot has a body here, so a mode overrides only what it changes.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/location_records.h"

class CBaseGui;
class CEngSprite;
class CParticleHint;
class CSpriteEffect;
class CWorldObject;
struct TGlobalObject;
struct THidingObjectDesc;
struct TLocationProgress;

// One line of a find list: an object type and how many are wanted.
struct TFindListEntry {
  std::string type;
  int count = 0;
  bool operator==(const TFindListEntry&) const = default;
};

// One item on its way to the inventory, the palette or the notepad button.
// The game that keeps it owns it.
struct TItemFlight {
  TItemFlight();
  ~TItemFlight();
  TItemFlight(const TItemFlight&) = delete;
  TItemFlight& operator=(const TItemFlight&) = delete;
  std::unique_ptr<CSpriteEffect> effect;
  std::string itemName;       // the item's object type
  bool addOnArrival = false;  // the strip takes the item when it lands
  bool newItem = false;       // the item was not in the profile's list before
  engVector start;            // where it started, game space
};

// The player block and the controller's position a prompt is shown under.
struct TPromptScope {
  std::string blockName;
  int first = 0;
  int second = 0;
};

// The prompt trigger kinds and the achievement kinds, by index.
enum TPromptTriggerKind : int { PROMPT_TIME = 0, PROMPT_FIND = 1, PROMPT_COUNT = 2 };
enum TAchievementKind : int {
  ACHIEVEMENT_END = 0,
  ACHIEVEMENT_FIND = 1,
  ACHIEVEMENT_ATTENTIVENESS = 2,
  ACHIEVEMENT_FALSE_CLICKS = 3,
  ACHIEVEMENT_FINDS_ALL = 4,
  ACHIEVEMENT_SPEED = 5,
};
extern const char* const kPromptTriggerNames[3];
extern const char* const kAchievementNames[6];

// 1 "medal", 2 "statue", 3 "wincup" (the first the text contains), else 0.
int TrophyKindOf(const std::string& text);

class CBaseGame {
 public:
  CBaseGame();
  // 0: releases the hint particles, the game's pictures and the arrow.
  virtual ~CBaseGame();
  CBaseGame(const CBaseGame&) = delete;
  CBaseGame& operator=(const CBaseGame&) = delete;

  // ---- The slots, in order ----
  virtual bool Init();                                       // 1
  virtual bool IgnoresSceneScroll() { return false; }        // 2
  virtual bool InitField() { return true; }                  // 3
  virtual void Update(float dt);                             // 4
  virtual void UpdateEffects(float dt);                      // 5
  virtual void SetAlpha(float value) { alpha = value; }      // 6
  virtual void UpdateAsBackground(float /*dt*/) {}           // 7
  virtual void Render();                                     // 8
  virtual void RenderAsBackground() {}                       // 9
  virtual void RenderBoard() {}                              // 10
  virtual void RenderOverlay() {}                            // 11
  virtual void RenderFrame();                                // 12
  virtual void RenderCompletedBackground();                  // 13
  virtual void RenderNextLocationText() {}                   // 14
  virtual bool IsGoalReached() { return false; }             // 15
  virtual bool CanFinish() { return true; }                  // 16
  virtual bool IsSolved() { return false; }                  // 17
  virtual bool GetModeFlag() { return false; }               // 18
  virtual bool LoadScene(const TGame* /*record*/) { return false; }  // 19
  virtual bool LoadSolvedScene(int /*which*/) { return false; }      // 20
  virtual void RenderTranslateArrow();                       // 21
  virtual bool ConsumesClick() { return false; }             // 22
  virtual void SetTranslateArrow(bool hidden);               // 23
  // 24: a mode may change the count an object needs.
  virtual int GetTargetCount(const THidingObjectDesc* /*desc*/, int* /*need*/) { return 0; }
  virtual void RenderCursorMarks() {}                        // 25
  virtual CEngSprite* GetHelperSprite(int /*a*/, int /*b*/) { return nullptr; }  // 26
  virtual std::string GetFirstBackgroundName();              // 27
  virtual bool CheckGoal() { return false; }                 // 28
  virtual bool LoadStartScene(int /*which*/) { return false; }  // 29
  virtual void ApplyPlayMode() {}                            // 30
  virtual void UpdateSolvedFromCheck() {}                    // 31
  virtual void VerifySolution() {}                           // 32
  virtual void RotateField(int /*direction*/) {}             // 33
  virtual int GetTimeLeft();                                 // 34
  virtual void SetTimeLeft(int /*seconds*/) {}               // 35
  virtual bool SaveToRecord(TLocationProgress* /*record*/) { return false; }        // 36
  virtual bool SaveStateToRecord(TLocationProgress* /*record*/) { return false; }   // 37
  virtual bool SaveInsideToRecord(TLocationProgress* /*record*/) { return true; }   // 38
  virtual bool LoadFromRecord(TLocationProgress* /*record*/, bool /*inside*/) { return false; }  // 39
  virtual bool LoadStateFromRecord(TLocationProgress* /*record*/, int /*flag*/) { return false; }  // 40
  virtual bool RendersWorldObjects() { return false; }       // 41
  virtual CWorldObject* FindObjectAtEx(float x, float y, CBaseGame* game, int mode);  // 42
  virtual CWorldObject* FindObjectAt(float x, float y, CBaseGame* game);            // 43
  virtual void UseHint() {}                                  // 44
  virtual bool IsOnVisibleList(const THidingObjectDesc* desc);  // 45
  virtual bool IsOnFindList(const THidingObjectDesc* /*desc*/) { return false; }  // 46
  virtual void SetSolved(bool /*solved*/) {}                 // 47
  virtual bool IsMouseOverGameArea();                        // 48
  virtual void ReleaseSceneField() {}                        // 49
  virtual std::string GetProgressText() { return {}; }       // 50
  virtual void SetDesc(TGame* description) { desc = description; }  // 51
  virtual bool IsNotBusy() { return true; }                  // 52
  virtual void SetMiniFlag(bool /*on*/) {}                   // 53
  virtual bool IsMiniGame() { return false; }                // 54
  virtual void CollectCellIds(std::vector<int>* /*ids*/) {}  // 55
  virtual void ApplySubGameResult(int /*gameNumber*/) {}     // 56
  // 57: an object woken by an object event: a game may show what was got.
  virtual void ShowGetObjectDialog(CWorldObject* /*object*/) {}
  virtual void EmptyHook() {}                                // 58
  virtual bool IsMiniFlagClear() { return false; }           // 59
  virtual bool UsesSolveCheck() { return false; }            // 60
  virtual void RaiseMiniFlag() {}                            // 61
  virtual void RenderHeldItem() {}                           // 62
  virtual void RenderFlyingEffects();                        // 63
  virtual bool GetScrollCorrection(engVector* /*offset*/) { return false; }  // 64
  virtual void ShowMoveLocationArrows() {}                   // 65
  virtual bool FindAllRemaining() { return false; }          // 66
  virtual bool CanClickScene(int /*button*/) { return true; }  // 67
  virtual bool IsInteractionLocked() { return false; }       // 68
  virtual float GetWinDisplayTime() { return 0.0f; }         // 69
  virtual void RefreshFindList();                            // 70
  virtual bool HasObjectInProfileRange(const std::string& type);  // 71
  virtual void FormatListLine(const THidingObjectDesc* desc, CBaseGui* list, int count);  // 72
  virtual bool CountPlacedObjects(const THidingObjectDesc* desc, int* count);          // 73
  virtual int GetFoundCount(const THidingObjectDesc* desc);  // 74
  virtual int GetMaxListEntries() { return maxListEntries; }  // 75

  // ---- Parameters, clocks, kinds ----
  // The text after the first colon at or after the first occurrence of the
  // key in the first parameter holding it; empty otherwise.
  std::string GetParam(const char* key) const;
  int GetElapsedSeconds() const;
  // 1 for game type 14, 2 for 43, else 0.
  int GetSpecialTypeKind() const;
  // The description's number, -1 without one.
  int GetGameNumber() const;
  // A hint asked for in this game, kept in `numberTable` (so with the
  // level's saved state) under the key -1 - the game's number: keys of game
  // numbers are 0 and up. "Without help" awards are not given after one.
  void NoteHintUsed();
  bool WasHintUsed() const;

  // ---- Prompts and awards ----
  void ParsePromptTriggers(const std::string& text);
  void ParseAchievementRules(const std::string& text);
  void OnTimePrompt(int seconds);
  void OnFindPrompt(const std::string& type);
  void OnCountPrompt(int findNumber);
  void ShowPromptByKey(const std::string& key);
  void CheckAchievement(int kind);
  bool AwardAchievement(const std::string& text, int dialogNumber);
  void CollectGlobalObjectPart(const TGlobalObject* object, const THidingObjectDesc* part);

  // ---- Picture and HUD ----
  void RenderHintEmitters(const int* alphaCap);
  bool IsPointOverHud(float x, float y);
  bool IsMouseOverHud();

  // ---- The find list ----
  // Builds the starred, plain and alias lists from a "finds" text (in free
  // play from the placed objects) and refreshes the list.
  void BuildFindList(const std::string& text);
  // Writes listEntries into the list box; the number of lines shown.
  int ShowFindList();
  // The objects found whose type the list names: what takes lines off the
  // list and what decides that nothing is left to find.
  int ListedFoundCount() const;
  void MoveDoneLinesToEnd();
  // Drops the lines whose objects are all found and whose line is done.
  void PruneFinishedListEntries();

  // ---- Item flights ----
  // Advances the flights and lands those that finished; whether any
  // remain.
  bool UpdateFlights(float dt);
  // Lands one flight of this game and deletes it.
  bool LandFlight(TItemFlight* flight);
  // The description's inventory slot of the type, -1 without one.
  int GetInventorySlot(const std::string& type) const;

  // ---- Sub-game links ----
  int FindSubGameForObject(CWorldObject* object, TSubGameBlock** outBlock, TSubGameDesc** outEntry);
  int FindSubGameForItem(const std::string& type, TSubGameBlock** outBlock, TSubGameDesc** outEntry,
                         int state);
  int FindSubGameBySubObject(CWorldObject* object, TSubGameBlock** outBlock);
  int FindSubLocationForObject(CWorldObject* object);
  bool AllSubLocationsOnLastGame();

  // ---- Members, in the order the modes and their records rely on ----
  float hintTimer = 3.0f;
  std::unique_ptr<CParticleHint> hintParticles[2];
  int hintEmitters[2] = {-1, -1};
  float zoom = 1.0f;
  std::map<std::string, int> foundCounts;
  int timeLimit = 0;
  int money = 0;
  int searchVariant = -1;
  float elapsedTime = 0.0f;
  float levelTimeLimit = 0.0f;
  float playTime = 0.0f;
  std::vector<std::unique_ptr<TItemFlight>> flights;
  uint8_t windowFlag = 0;
  int requestedSubGame = -1;
  int requestedSubLocation = -1;
  // The game of the location the level hub chose to play next, -1 when none.
  int requestedNextGame = -1;
  int arrowAnim = -1;
  float arrowAlpha = 0.0f;
  engVector arrowPos;
  float arrowAngle = 0.0f;
  uint8_t isSubGame = 0;
  float alpha = 255.0f;
  int quickFindCount = 0;
  int autoFoundCount = 0;
  std::set<std::string> gameAwards;
  int savedNumber = 0;
  int savedNumberB = -1;
  std::map<int, int> numberTable;
  std::string recordTextA, recordTextB;  // the record slots' own
  float skipLineWaitTime = 0.0f;
  std::map<int, int> numberTableB, numberTableC;
  TGame* desc = nullptr;  // not owned
  int winState = 0;
  float winDisplayTime = 0.0f;
  std::vector<CEngSprite*> extraPictures;  // not owned
  engVector picturePos;
  CEngSprite* backgroundSprite = nullptr;
  CEngSprite* backgroundMask = nullptr;  // not released here
  CEngSprite* frameSprite = nullptr;
  CEngSprite* frameCompleteSprite = nullptr;
  CEngSprite* completeBackgroundSprite = nullptr;
  std::vector<std::string> params;
  int gameScore = 0;
  std::vector<TFindListEntry> starredEntries;
  std::vector<TFindListEntry> findEntries;
  std::vector<std::pair<std::string, std::string>> aliasEntries;
  CBaseGui* listWidget = nullptr;
  CBaseGui* remainingWidget = nullptr;
  std::map<int, std::map<std::string, std::string>> promptTriggers;
  std::map<int, std::map<std::pair<std::string, std::string>, std::string>> achievementRules;
  std::vector<TPromt> prompts;
  int remainingCount = 0;
  std::string descText;
  CBaseGui* rightMenu = nullptr;
  std::vector<TSubGameDesc> subGames;
  int findCount = 100;
  int hintState = 0;
  int maxListEntries = 20;
  std::vector<TFindListEntry> listEntries;
  int falseClicksSinceFind = 0;
  int falseClickCount = 0;
  std::vector<std::string> promptQueue;
  int listedFoundCount = 0;
  // The order the list's lines were first drawn in (random with
  // "random_list"): a rebuild keeps it. Emptied by BuildFindList.
  std::vector<std::string> listOrder;
  TPromptScope promptScope;
  // The cursor the palette chose for the game, -1 none.
  int gameCursorIndex = -1;

 private:
  // Whether the controller counts this game as complete.
  bool IsComplete();
  void DrawPicture(CEngSprite* sprite, float x, float y, float alphaValue);
};

// Whether the object's description admits the current player's emotion;
// false without a profile, an object or a description.
bool IsObjectInProfileRange(const CWorldObject* object);

// A description that is no location and whose type searches for objects
// (0, 3, 4, 6, 8), or any other type marked as a sub-game.
bool IsHiddenObjectSearch(const CBaseGame* game);
