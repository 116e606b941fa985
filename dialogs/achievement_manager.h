// Achievement tracking: rules of six kinds read from the achievement
// definitions file, fed by the game events of play (levels started and
// finished, objects found, mini-games solved, resources spent) and by a clock
// that runs every frame. Per-game flags and times live in the current
// profile's tracker maps; a rule that is met is awarded through the current
// game. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

enum AchievementKind : int {
  ACH_NONE = 0,
  ACH_LEVELS_WITHOUT_HINT = 1,
  ACH_FINDS_WITHIN_TIME = 2,
  ACH_LEVELS_WITHIN_TIME = 3,
  ACH_MINIGAMES_WITHOUT_SKIP = 4,
  ACH_MINIGAME_WITHIN_TIME = 5,
  ACH_RESOURCE_SPENT = 6,
};

struct TAchievementDef {
  std::string name;
  int kind = ACH_NONE;
  std::vector<std::string> params;
};

class CAchievementManager {
 public:
  static constexpr const char* kFile = "Data/Scripts/Game/Achievements/achievements_desc.xml";

  CAchievementManager();
  virtual ~CAchievementManager() = default;

  void Init();
  void LoadDefinitions(const char* file);
  void SubscribeGameEvents();
  void Unsubscribe();
  void AddFrameTime(float seconds) { clock_ += seconds; }
  bool HasKind(int kind) const;
  void Evaluate(int kind);

  const std::vector<TAchievementDef>& Definitions() const { return definitions_; }
  float Clock() const { return clock_; }
  bool HintUsed() const { return hintUsed_; }
  bool SkipUsed() const { return skipUsed_; }
  const std::vector<float>& FoundIntervals() const { return foundIntervals_; }
  // Back to the start-up state (the game context's reset).
  void Reset();

 private:
  // One callback per event code: the dispatcher does not pass the code.
  template <int Code>
  static void OnEvent(void* source, void* owner);
  static void OnHint(void* source, void* owner);
  static void OnSkip(void* source, void* owner);
  void Handle(int code);
  // Whether a rule reads the skip of a mini-game (the no-skip run, and the
  // time rule, which a skipped game does not meet).
  bool TracksSkips() const;
  void LevelFinished();
  void MiniGameSolved();
  void Award(const std::string& name);

  std::map<std::string, int> kinds_;
  std::vector<TAchievementDef> definitions_;
  bool hintUsed_ = false;
  bool skipUsed_ = false;
  std::vector<float> foundIntervals_;
  float clock_ = 0.0f;
  float lastFoundTime_ = 0.0f;
  std::vector<std::string> spentResources_;
};

CAchievementManager& AchievementManager();

// The key of a game in the tracker maps: the location's place in the level
// list x 1 000 000 + sub-location x 1 000 + game number. False (one log line)
// for a location not in the list or a number outside 0..999.
bool AchievementGameKey(const std::string& location, int subLocation, int game, int* key);
