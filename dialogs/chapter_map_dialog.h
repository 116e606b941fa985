// The chapter map of the mini-games mode ("global_map_dialog" on the
// mini-games page): five part pictures, a cloud over every part not yet
// reached, the path of dots through the levels of the current part, the
// player's name, rank and score, and, under the mouse, a bar of fourteen
// cells telling how much of a part is done. The mini-games session sets the
// part and whether it is animated, then shows it. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "gui/xdialog.h"

class CEngSprite;
class TiXmlElement;

// One level point of the map: where its dot stands and its number.
struct TMapLevelPoint {
  float x = 0.0f;
  float y = 0.0f;
  int num = 0;
};
// The points by part number, each list in file order.
using MapLevelPoints = std::map<int, std::vector<TMapLevelPoint>>;

inline constexpr const char* kMainMapLevelsFile = "Data/Gui/Dialogs/Global_Map_Dialog/MainMapLevels.xml";
inline constexpr const char* kMainMapLevelsRoot = "MainMapLevels";

// Appends the "level" elements of a "MainMapLevels" root to their parts'
// lists; values are the element texts read as decimal numbers.
void ReadMainMapLevels(const TiXmlElement* root, MapLevelPoints* points);

class CGlobalMapDialog : public CXDialog {
 public:
  static constexpr int kPartCount = 5;
  static constexpr int kLastPart = 5;  // everything done: no cloud, no big dot
  static constexpr int kCells = 14;
  static constexpr float kCloudSpeed = 100.0f;
  static constexpr float kDotSpeed = 50.0f;
  static constexpr float kCloudOff = -1000.0f;

  // One sprite drawn by Render, in drawing order.
  struct TMapDraw {
    CEngSprite* sprite = nullptr;
    float x = 0.0f;
    float y = 0.0f;
  };

  bool Init() override;
  // The cloud, dot and bar sprites of the main resources.
  void FetchMapSprites();
  // Name, rank and score of the current profile, then the part to show.
  int Show() override;
  void Update(float dt) override;
  void Render() override;

  // Reads the level points (through the virtual file system only); without
  // the file the lists stay empty.
  void LoadMainMapLevels(const char* path = kMainMapLevelsFile);
  // Shows a part (0 to 5, anything else 0): places the cloud and the dots.
  // Returns the number of points of the part's path.
  int SetPart(int index);
  // What the mini-games session sets before Show.
  void SetPartToShow(int part) { partToShow_ = part; }
  void SetAnimate(bool animate) { animate_ = animate; }
  // The hover of the part pictures under the game-space mouse, with the
  // completion cells of the hovered part.
  void UpdateHover();
  // The completion cells of a hovered part: 14 for a finished part, else the
  // current part's share of 13.
  static int CompletionCells(int hovered, int currentRoom, int counted);
  // The sprites Render draws after the dialog itself, in order.
  std::vector<TMapDraw> DrawList() const;

  static engVector PartAnchor(int part);
  static float CloudTarget(int part);

  int GetShownPart() const { return shownPart_; }
  bool IsCloudMoving() const { return cloudMoving_; }
  bool IsCountingUp() const { return countUp_; }
  engVector GetCloudPos() const { return cloudPos_; }
  float GetDotsShown() const { return dotsShown_; }
  float GetDotsTarget() const { return dotsTarget_; }
  bool IsHovering() const { return hover_; }
  int GetHoveredPart() const { return hovered_; }
  int GetCells() const { return cells_; }
  const std::wstring& GetScoreLabel() const { return scoreLabel_; }
  const MapLevelPoints& Points() const { return points_; }

 private:
  static void OnHelpClicked(void* source, void* owner);
  static void OnMenuClicked(void* source, void* owner);

  CEngSprite* cloud_ = nullptr;
  CEngSprite* bigDot_ = nullptr;
  CEngSprite* tinyDot_ = nullptr;
  int shownPart_ = 0;
  bool cloudMoving_ = false;
  bool countUp_ = false;
  engVector cloudPos_;
  int cloudMotion_ = 0;
  int partToShow_ = 0;
  MapLevelPoints points_;
  float dotsShown_ = 0.0f;
  float dotsTarget_ = 0.0f;
  bool animate_ = false;
  std::vector<CBaseGui*> partButtons_;
  bool hover_ = false;
  int hovered_ = -1;
  int cells_ = -1;
  CEngSprite* barBack_ = nullptr;
  CEngSprite* barBlue_ = nullptr;
  CEngSprite* barRed_ = nullptr;
  // The caption the score follows, taken from "scores_text" at the first
  // Init; each map keeps its own.
  std::wstring scoreLabel_;
};
