// Roads through the demo's house as new players take them, the player's way
// (tests/scenes/room_driver.h: pushed input only, the fake clock): the map's
// places in the orders a player can choose them (the Cellar's board before,
// between and after the Hall's list; the Attic as soon as it opens), the
// game ended and started again (Continue) on the map, at a title card, in
// the middle of a list, inside a puzzle and at a level-end card, a leave by
// the pause menu and the way back, on Normal and once on each other
// difficulty. At every step the test checks what the screen shows: each
// room's opening conversation before its game and its closing one after its
// list, once each; no place drawn finished before its game was played to
// its end; every unfinished place open on the map once it may be; the arrow
// over the place to play next; the Hall's counter as its list stands; the
// points of the cards, the head-up display and the records adding up; a
// rank that never falls; the level-end card's circles for the places
// played, named "Rank progress" beside them, the card and the records
// keeping the layout rules; after Continue, play where it stopped, the finds, the items (the
// key in its cell), the score and the finished places as before, and at
// each start after a restart or a leave the records and the difficulty as
// they were. The game's window closed on the story's end view or on its
// comic: the next Play shows the end view and the comic again, once; after
// the end History tells the ending too, page by page as the end drew it.
// The Hall's list is followed as a player follows it: the painting's puzzle
// drawn and solved for the chest's key (on one road skipped, the key then
// read in its cell), the curtain drawn back for the bell, and the shop then
// shows the curtain's gold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "dialogs/book_dialogs.h"
#include "dialogs/conversation_dialog.h"
#include "dialogs/global_map_dialog.h"
#include "engine/helpers/localization.h"
#include "minigames/puzzle_game.h"
#include "profiles/profile.h"
#include "scenes/authorize_scene.h"
#include "services/translate_table.h"
#include "tests/scenes/difficulty_choice.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/helper_hand.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/level_board.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace house_roads {

using namespace test;

constexpr int kMenuPage = 1, kPlayPage = CGameController::kPlayPage;

// ---- What the screen shows ----

// The demo's ranks by total score (RankProfiles.xml), lowest first: the
// points the story's end adds (Game_Param.xml) reach the second, the rooms
// and the board alone never do.
const std::vector<std::wstring> kRanks = {L"Recruit", L"Seeker", L"Detective"};
constexpr int kStoryEndScore = 5000;
std::wstring RankFor(int total) { return total >= 20000 ? kRanks[2] : total >= 5000 ? kRanks[1] : kRanks[0]; }
int RankIndex(const std::wstring& rank) {
  const auto at = std::find(kRanks.begin(), kRanks.end(), rank);
  return at == kRanks.end() ? -1 : static_cast<int>(at - kRanks.begin());
}

// The number a label shows ("1,234" is 1234); -1 without digits.
int NumberIn(const std::wstring& text) {
  int number = -1;
  for (wchar_t c : text)
    if (std::iswdigit(c)) number = (number < 0 ? 0 : number * 10) + (c - L'0');
  return number;
}

// The first line of a column of the records table ("@" ends a line).
std::wstring FirstLine(const std::wstring& column) { return column.substr(0, column.find(L'@')); }

int InkOf(CBaseGui* control) {
  if (!control) return -1;
  const engVector at = control->GetScreenPosition(true);
  return InkPixelsIn(static_cast<int>(at.x), static_cast<int>(at.y), control->size.width, control->size.height);
}

// The pixels of the rectangle that pass the test of their channels.
template <class Test>
int PixelsIn(float x, float y, float w, float h, Test test) {
  int count = 0;
  for (uint32_t p :
       ScreenRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)))
    count += test((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) ? 1 : 0;
  return count;
}

// The types of the room's list it shows found.
std::set<std::string> FoundTypes(const CFindObject* room) {
  std::set<std::string> found;
  if (room)
    for (const TFindListEntry& entry : room->findEntries)
      if (HallSteps::FoundIn(*room, entry.type)) found.insert(entry.type);
  return found;
}

// What the room counted found in this session: the list is the window's
// while a helper game plays in it.
std::set<std::string> Counted(const CFindObject& room) {
  std::set<std::string> found;
  for (const auto& [type, count] : room.foundCounts)
    if (count > 0) found.insert(type);
  return found;
}

CFindObject* Attic() {
  return CurrentSubLocation == 1 && CurrentGameNumber == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
}

// The place's level plays: Continue went on in it where play stopped.
bool PlayingIn(const std::string& place) {
  if (ControllerState != STATE_PLAYING) return false;
  if (place == "Hall") return HallSteps::Room() != nullptr;
  if (place == "Cellar") return board::LevelBoard() != nullptr;
  return place == "Attic" && Attic() != nullptr;
}

// The story's map, or Free play's ("global_map_dialog_locations").
CGlobalMapHidingDialog* SettledMap(const char* name = "global_map_dialog") {
  auto* map = dynamic_cast<CGlobalMapHidingDialog*>(GetGuiManager().FindControl(kPlayPage, name));
  return DialogSettled(map) && map->CBlackBlender::GetAlpha() <= 0.0f && map->GetDialogState() == XDIALOG_IDLE
             ? map
             : nullptr;
}

CAuthorizeScene* MenuUp() {
  auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
  return menu && menu->GetState() == CAuthorizeScene::kMenuState ? menu : nullptr;
}

bool Free() { return gRun.clickFrame == -1 && gRun.frames >= gRun.waitUntil; }

// A place of the map as drawn: its picture in colour (open) or grey, the
// stamp of a place played to its end, the caption under it (what it reads,
// among the captions the place may show), the red arrow over it.
struct PlaceLook {
  bool finished = false;  // what the map holds; the picture tells open from closed
  int coloured = -1, caption = -1, arrow = -1, stamp = -1;
  std::wstring reads;  // the caption as the screen shows it; empty when none of the candidates
  bool covered = false;  // an achievement's popup lies over the place's picture or caption
};
struct MapLook : std::map<std::string, PlaceLook> {
  std::wstring title;  // the map's title as its caption holds it
  int titleInk = -1;   // drawn over the plan
};

// The number of things a room's list names, by place.
const std::map<std::string, int> kListLengths = {{"Hall", 4}, {"Attic", 3}};

MapLook ReadMap() {
  MapLook look;
  if (CGlobalMapHidingDialog* map = SettledMap()) {
    CBaseGui* title = map->FindChild("level_name");
    look.title = TextOf(title);
    look.titleInk = InkOf(title);
  }
  for (const TGlobalMapSub& place : GlobalMapShared().room.location) {
    PlaceLook& seen = look[place.name];
    seen.finished = place.finished;
    const float w = static_cast<float>(place.rect.right - place.rect.left),
                h = static_cast<float>(place.rect.bottom - place.rect.top);
    seen.coloured = PixelsIn(place.position.x + 12, place.position.y + 10, w - 24, h - 20,
                             [](int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 40; });
    // Dark ink on the light plate: a caption one can read.
    seen.caption = PixelsIn(place.text_position.x, place.text_position.y, 200, 28,
                            [](int r, int g, int b) { return std::max({r, g, b}) < 110; });
    seen.arrow = PixelsIn(place.position.x, place.position.y - 70, w, 70,
                          [](int r, int g, int b) { return r > 180 && g < 100 && b < 100; });
    // The stamp's green seal, at the picture's top right corner.
    seen.stamp = PixelsIn(place.position.x + w - 72, place.position.y, 72, 72,
                          [](int r, int g, int b) { return g > 120 && r < 80 && b < 100; });
    for (CAchievementDialog* popup : AchievementPopups().Shown()) {
      if (!popup || !popup->IsVisible()) continue;
      const engVector at = popup->GetScreenPosition(true);
      if (at.x < place.position.x + w && at.x + popup->size.width > place.position.x &&
          at.y < place.text_position.y + 28 && at.y + popup->size.height > place.position.y)
        seen.covered = true;
    }
    std::vector<std::wstring> captions;
    const std::wstring name(place.default_name_desc.begin(), place.default_name_desc.end());
    captions = {name, name + L" " + gTranslateTable.Lookup("MapPlaceDone")};
    if (const auto list = kListLengths.find(place.name); list != kListLengths.end())
      for (int found = 0; found <= list->second; ++found)
        captions.push_back(name + L" (" + std::to_wstring(found) + L"/" + std::to_wstring(list->second) + L")");
    // The caption's ink at its darkest (the floor plan's walls are lighter).
    seen.reads = TextAmong(place.state_general.fontRef, static_cast<int>(place.text_position.x),
                           static_cast<int>(place.text_position.y), 200, 28, captions,
                           [](uint32_t p) { return BrightestChannel(p) < 76; });
  }
  return look;
}

// A comic's page as drawn: the written part of its sheet.
std::vector<int> PageWords() { return BrightnessIn(64, 40, 896, 140); }

// The seed of every deal of the Cellar's board.
constexpr int kBoardSeed = 2;

// ---- The roads ----

enum class Act {
  Hall,     // the Hall's list up to `count` finds (4: the room ends)
  Helper,   // the helper match-three until its reward finds one of the list
            // (with a count: that many swaps at most, a reward or none)
  Map,      // the head-up display's map button, from a room
  Choose,   // the place on the map
  Board,    // the Cellar's board played until its card shows (with a count:
            // that many swaps, the board left half-played); a board left
            // half-played before comes back as it was left, and one played
            // to its end before adds nothing to the records
  Card,     // the level-end card read and closed
  Attic,    // the Attic's list, from its last line up (with a count: up to
            // that many finds)
  Puzzle,   // the painting's puzzle opened in the Hall
  Title,    // the next title card waited for (it stays up)
  MapRead,  // the map, once it shows, read
  Restart,  // the game ended and started again: Continue, where play stopped
            // (or, after the story's end, on the menu: the menu again)
  Leave,    // the pause menu's Main menu, then Play and Continue, the same
  Finished,  // a finished place chosen on the map: its help tells it is done
  Menu,     // the menu (the map's Menu button first, unless the story's end
            // brought it): the rank, the records, the achievements; after the
            // end, Free play open and Play asking to start over (with a
            // count: then, in the same run, the story played again (1) or
            // Free play (2), up to its first room)
  Unlisted,  // every object of the Hall its list does not name clicked, each
             // puzzle window opened closed unsolved: the list shows the lines
             // it showed, in their order, the chest's still asked for
  Shop,     // the hub's shop opened from the Hall and read: the gold the
            // player holds, as drawn; closed again
  End,      // the end of the story over the map: the end view's score and
            // rank, the ending comic's pages, then the menu (with a count:
            // the game's window is closed on the end view (1) or on the
            // comic's first page (2) and the game starts again, its Play
            // showing the end again)
};
struct Step {
  Act act;
  int count = 0;
  std::string place;
};
struct Road {
  const char* name;
  int difficulty;  // 0 Easy, 1 Normal, 2 Hard, 3 Custom
  std::vector<Step> steps;
  bool clock = false;  // relax mode unticked in the settings: the rooms run their clock
  bool skipPainting = false;  // the painting's puzzle skipped by the window's Skip, not solved
};

Step HallTo(int count) { return {Act::Hall, count, {}}; }
Step HelperSwaps(int swaps) { return {Act::Helper, swaps, {}}; }
Step BoardSwaps(int swaps) { return {Act::Board, swaps, {}}; }
Step Choose(const char* place) { return {Act::Choose, 0, place}; }
Step ChooseFinished(const char* place) { return {Act::Finished, 0, place}; }
Step Do(Act act) { return {act, 0, {}}; }
Step EndRestartingOn(int screen) { return {Act::End, screen, {}}; }
constexpr int kPlayAgain = 1, kFreePlay = 2;
Step MenuThen(int road) { return {Act::Menu, road, {}}; }
Step AtticTo(int count) { return {Act::Attic, count, {}}; }
const Step kHelper = Do(Act::Helper), kMap = Do(Act::Map), kBoard = Do(Act::Board), kCard = Do(Act::Card),
           kAttic = Do(Act::Attic), kPuzzle = Do(Act::Puzzle), kTitle = Do(Act::Title), kMapRead = Do(Act::MapRead),
           kRestart = Do(Act::Restart), kLeave = Do(Act::Leave), kMenu = Do(Act::Menu), kEnd = Do(Act::End),
           kUnlisted = Do(Act::Unlisted), kShop = Do(Act::Shop);

// A moment a player may quit at: the map or a card settled, a room taking
// clicks, a puzzle open.
bool Quittable() {
  if (GetSceneManager().GetCurrentType() != SCENE_PLAY || !LoadingFinished || ConversationUp()) return false;
  return SettledMap() || SettledDialog(kPlayPage, "end_location_dialog") || SettledDialog(kPlayPage, "title_game_dialog") || SettledDialog(kPlayPage, "exit_splash") ||
         (MiniWindowActive && MiniWindowGame) || ControllerState == STATE_PLAYING;
}

// What a road saw, for the checks.
struct Seen {
  std::vector<std::string> errors;  // the checks that failed, each with its step
  // Conversations by file, each with the Hall's finds when it opened.
  std::vector<std::pair<std::string, int>> talks;
  bool talkUp = false;
  std::set<std::string> hallFound, foundByHelper;
  bool hallDone = false, boardDone = false, atticDone = false;
  bool hallBegun = false, atticBegun = false;  // the room was entered
  std::vector<int> boardLeft;  // the board's kinds as it was left half-played
  int listBesideBoard = 0, boardReads = 0;  // the list's plate beside the board, at most
  std::wstring finishedText;   // the help of the finished place chosen
  int finishedHelpInk = -1;
  size_t atticFound = 0;
  int hallPoints = 0, atticPoints = 0, cardTotals = 0, cardScore = 0;
  std::vector<std::wstring> ranks;  // every rank read, in order
  std::wstring cardTitle, cardRank, cardRankEarned;
  int cardRankInk = -1, cardTotalInk = -1, atticFirstFindPoints = -1;
  int okInk = -1, offersInk = -1;  // the card's OK caption; the replay's and the bonus's
  int difficulty = -1;              // as the profile holds it after the menu's settings
  std::set<std::wstring> timeCaptions;  // what the rooms' clock caption read
  // The menu's reading at the end.
  std::wstring menuRank, recordsScore, recordsRank;
  int menuRankInk = -1, recordsScoreInk = -1;
  std::set<std::string> earned, drawnReceived, drawnVivid;
  int mapReads = 0;
  // The story's end: the end view's score and rank as drawn, the comic's
  // pages (the ink of the words on each, its button's caption), the menu
  // after it.
  bool storyEnded = false;
  std::wstring endScore, endRank;
  int endScoreInk = -1, endRankInk = -1;
  std::vector<int> comicWordsInk, comicButtonInk;
  int comicPages = -1;
  // The end view's comings (again at the Play after a game closed on the
  // end); the comic's pages read after such a close; each page as drawn.
  int endViews = 0, comicPagesAgain = 0;
  std::map<int, std::vector<int>> endComicPages;
  // History after the end: its pages as drawn, in order.
  std::vector<std::vector<int>> historyPages;
  bool historyRead = false;
  int freePlayEnabled = -1, freePlayClosedInk = -1;  // the button; the line saying it is closed
  int restartQuestionInk = -1, continueEnabled = -1, menusAfterEnd = 0;
  // Played again or Free play after the end, in the same run: the lit
  // pixels of the map and of the first room as drawn; the room reached by
  // a click on the map.
  int againMapLit = -1, againRoomLit = -1;
  bool againRoom = false;
  bool playersClosed = false;  // the Players dialog opened and closed before Play
  // After Continue, and after the painting's puzzle was skipped: the key
  // shows in its cell of the inventory strip.
  bool keyToSee = false;
  int keyWaits = 0, keysSeen = 0, keysKept = 0;
  int recordsReads = 0, difficultyReads = 0;  // at the starts after a restart or a leave
  // The Hall's palette as drawn there; how much of it the board's screen
  // shows at most; the key held when the board began.
  std::vector<uint32_t> hallPalette;
  // Each room's list as first drawn (its lines' types, top down), and the
  // lines as last read off the screen.
  std::map<std::string, std::vector<std::string>> firstOrder;
  std::vector<std::string> listDrawn;
  int listScreenReads = 0;
  int paletteBesideBoard = 0;
  // Frames of the story's end (the map that brings it, whose picture the
  // continue question keeps, the end view, the comic) with an award's popup
  // drawn over them.
  int endFrames = 0, popupsOverEnd = 0;
  std::string underPalette = "unread";  // the Hall's things under its palette
  int keyAtBoard = -1;
  // The Hall where the painting's puzzle opens, as drawn before it opened;
  // how much of it the puzzle's picture covered when it showed.
  std::vector<uint32_t> hallUnderPuzzle;
  int puzzleCover = -1;
  // The shop's gold as drawn and as the profile holds it.
  std::wstring shopGold;
  int shopGoldInk = -1, goldHeld = -1;
};

// Where the painting's puzzle shows its picture (its field).
constexpr int kPuzzleX = 320, kPuzzleY = 192, kPuzzleSide = 384;
std::vector<uint32_t> PuzzleRect() { return ScreenRect(kPuzzleX, kPuzzleY, kPuzzleSide, kPuzzleSide); }

// What stood before a restart or a leave, compared after coming back.
struct Kept {
  bool taken = false;
  std::set<std::string> hallFound;
  std::vector<std::string> items;
  std::map<std::string, bool> finished;
  int total = -1;
  bool completed = false;  // the story's end reached
  // Where play stopped: a place's level, "map", or empty (a card up).
  std::string where;
};

// The menu's records opened, read and closed, one call a free frame; true
// once the dialog is closed again (or failed).
struct RecordsRead {
  int step = 0, waits = 0;
  bool failed = false;
  std::wstring score, rank;  // the first line of each column
  int scoreInk = -1;
  std::string faults = "unread";  // the layout rules on the table
  bool operator()() {
    CBaseGui* records = SettledDialog(kMenuPage, "records");
    switch (step) {
      case 0:
        failed = !ClickControl(GetGuiManager().FindControl(kMenuPage, "Rating"), "Records", 30);
        step = 1;
        return failed;
      case 1:
        if (!records) return (failed = ++waits > 300);
        rank = FirstLine(TextOf(records->FindChild("rank")));
        score = FirstLine(TextOf(records->FindChild("score")));
        gScreenRead = [this, records] {
          scoreInk = InkOf(records->FindChild("score"));
          faults = DialogLayoutFaults(dynamic_cast<CXDialog*>(records));
        };
        step = 2;
        return false;
      case 2:
        failed = !records || !ClickControl(records->FindChild("button_ok"), "Records OK", 30);
        step = 3;
        return failed;
      default:
        return !IsShown(GetGuiManager().FindControl(kMenuPage, "records"));
    }
  }
};

// The types of the list's lines as drawn, in order, an asked line with "+".
std::vector<std::string> ListLines(const CFindObject& room) {
  std::vector<std::string> lines;
  if (const auto* list = dynamic_cast<const CBaseListBox*>(room.listWidget))
    for (const CListBoxBaseElement& row : list->Items())
      if (const auto* desc = row.holdsObjectDesc ? reinterpret_cast<const THidingObjectDesc*>(row.value) : nullptr)
        lines.push_back(desc->type + (row.active ? "+" : ""));
  return lines;
}

// The palette's place on the play page.
ScreenBox PaletteBox() {
  CBaseGui* palette = GetGuiManager().FindControl(kPlayPage, "main_palette");
  return palette ? BoxOf(palette) : ScreenBox{};
}
std::vector<uint32_t> PaletteRect() {
  const ScreenBox at = PaletteBox();
  return ScreenRect(at.x, at.y, at.w, at.h);
}

// The room's things under the palette (which takes their clicks), by type.
std::string UnderPalette(CBaseGame* room) {
  const ScreenBox at = PaletteBox();
  std::set<std::string> under;
  for (int y = at.y; y < at.y + at.h; y += 4)
    for (int x = at.x; x < at.x + at.w; x += 4)
      if (const CWorldObject* object =
              gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(x), static_cast<float>(y), room, false);
          object && object->GetDesc())
        under.insert(object->GetDesc()->type);
  std::string names;
  for (const std::string& type : under) names += type + " ";
  return names;
}

std::vector<std::string> InventoryNames() {
  std::vector<std::string> names;
  if (CProfile* profile = GetProfileManager().GetCurrentProfile())
    for (const TInventoryItem& item : profile->progress.GetGameProgress(CurrentPlayer).items)
      if (item.count > 0) names.push_back(item.name);
  return names;
}

class HouseRoads : public ScreenReadingTest, public testing::WithParamInterface<Road> {
 protected:
  // The road's run: the step under way and its own state.
  struct Run {
    const Road* road = nullptr;
    size_t at = 0;
    int phase = 0, waits = 0;
    HallSteps hall;
    HelperHand hand;
    std::set<std::string> beforeHelper;
    board::BoardPlay board;
    bool restartNow = false;
    Kept kept;
    int menuStep = 0;
    DifficultySteps choose;
    bool difficultyChosen = false;
    int swapsAtStart = 0;
    int startWaits = 0;  // frames of the menu at a start, before its rank is read
    RecordsRead records;
    // At a start after a restart or a leave: 1 the records read, 2 to 5 the
    // settings' difficulty read, 0 done.
    int recheck = 0, recheckWaits = 0;
    std::vector<std::string> unlisted, lines;  // to click; the list's lines before
    std::vector<std::string> listLines;  // a room's list as it stands, since the frame
    int listSince = 0;
    int windows = 0;                            // puzzle windows closed
    bool skipKeyDue = false;                    // the key of the skipped painting is to be seen
  };
  Run run_;
  Seen seen_;
  bool hallFindsToCheck_ = false;
  int endScene_ = -1, endState_ = -1;  // where the last start ended
  std::string log_;                      // the clicks of the starts before the last  // the Hall's finds, once it shows again, against those kept

  const Step* Current() const { return run_.at < run_.road->steps.size() ? &run_.road->steps[run_.at] : nullptr; }
  void Fail(const std::string& what) {
    seen_.errors.push_back("step " + std::to_string(run_.at) + ": " + what + " (frame " +
                           std::to_string(gRun.frames) + ")");
  }
  void Next() {
    ++run_.at;
    run_.phase = 0;
    run_.waits = 0;
    if (!Current()) gRun.done = true;
    // Each board played has a card of its own; a number of swaps counts
    // from the step's start.
    if (Current() && Current()->act == Act::Board) {
      run_.board.complete = false;
      run_.swapsAtStart = run_.board.swaps;
    }
  }
  // A step that waits too long fails the road.
  bool TimedOut(int frames) {
    if (++run_.waits <= frames) return false;
    Fail("no way on");
    gRun.done = true;
    return true;
  }

  // ---- Every frame ----

  void Watch() {
    // What the road saw is of its story: one begun afresh after its end is
    // only looked at by the menu's step.
    if (run_.menuStep >= 20) return;
    // Conversations, as they open.
    CXDialog* talk = ConversationUp();
    if (talk && !seen_.talkUp) {
      auto* script = dynamic_cast<CDialogsDialog*>(talk);
      std::string file = script ? script->GetDialogFile() : talk->GetName();
      file = file.substr(file.find_last_of("/\\") + 1);
      seen_.talks.push_back({file, static_cast<int>(seen_.hallFound.size())});
    }
    seen_.talkUp = talk != nullptr;
    if (CFindObject* hall = HallSteps::Room()) {
      seen_.hallBegun = true;
      if (hallFindsToCheck_ && ControllerState == STATE_PLAYING) {
        hallFindsToCheck_ = false;
        if (FoundTypes(hall) != run_.kept.hallFound) Fail("the Hall's finds changed over the restart");
      }
      // The window's games write their own lines into the shared list, up
      // to the end of its closing.
      if (!MiniWindowActive && ControllerState != STATE_MINI_WINDOW_CLOSING) seen_.hallFound = FoundTypes(hall);
      if (seen_.hallFound.size() == hall->findEntries.size()) seen_.hallDone = true;
      if (const int points = NumberIn(TextOf(GetGuiManager().FindControl(kPlayPage, "text_scores")));
          points >= 0 && ControllerState == STATE_PLAYING) {
        // The room's points shown never fall, whatever was played between.
        if (points < seen_.hallPoints)
          Fail("the Hall's points fell from " + std::to_string(seen_.hallPoints) + " to " + std::to_string(points));
        seen_.hallPoints = points;
      }
      if (ControllerState == STATE_PLAYING && !MiniWindowActive)
        if (CBaseGui* time = GetGuiManager().FindControl(kPlayPage, "text_time_left"); time && time->IsVisible())
          seen_.timeCaptions.insert(TextOf(time));
      // The painting's puzzle as drawn: its picture over the room, where the
      // room showed before it opened.
      if (!ScreenReadPending() && Free() && !ConversationUp()) {
        auto* puzzle = PaintingPuzzleShown();
        if (!puzzle && seen_.hallUnderPuzzle.empty() && ControllerState == STATE_PLAYING && !seen_.hallFound.empty())
          gScreenRead = [this] { seen_.hallUnderPuzzle = PuzzleRect(); };
        else if (puzzle && seen_.puzzleCover < 0 && !seen_.hallUnderPuzzle.empty() && GameFadeAlpha >= 255.0f) {
          const TMiniGameField& field = puzzle->puzzle.field_data;
          if (static_cast<int>(field.position.x) != kPuzzleX || static_cast<int>(field.position.y) != kPuzzleY ||
              field.width != kPuzzleSide)
            Fail("the painting's puzzle shows elsewhere");
          gScreenRead = [this] {
            const std::vector<uint32_t> now = PuzzleRect();
            seen_.puzzleCover = 0;
            for (size_t i = 0; i < now.size() && i < seen_.hallUnderPuzzle.size(); ++i) {
              const uint32_t a = now[i], b = seen_.hallUnderPuzzle[i];
              for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40) {
                  ++seen_.puzzleCover;
                  break;
                }
            }
          };
        }
      }
    }
    if (CFindObject* attic = Attic()) {
      seen_.atticBegun = true;
      if (!MiniWindowActive) seen_.atticFound = FoundTypes(attic).size();
      const int points = NumberIn(TextOf(GetGuiManager().FindControl(kPlayPage, "text_scores")));
      if (points >= 0) {
        if (seen_.atticFirstFindPoints < 0 && !FoundTypes(attic).empty()) seen_.atticFirstFindPoints = points;
        seen_.atticPoints = points;
      }
      if (FoundTypes(attic).size() == attic->findEntries.size()) seen_.atticDone = true;
    }
    for (const char* place : {"Hall", "Attic"}) WatchList(place);
    auto* map = dynamic_cast<CGlobalMapHidingDialog*>(GetGuiManager().FindControl(kPlayPage, "global_map_dialog"));
    if ((map && map->IsVisible() && map->IsLocationComplete()) ||
        IsShown(GetGuiManager().FindControl(kPlayPage, "end_location_dialog")) ||
        IsShown(GetGuiManager().FindControl(kPlayPage, "comics_dialog"))) {
      ++seen_.endFrames;
      for (CAchievementDialog* popup : AchievementPopups().Shown())
        if (popup && popup->IsVisible()) {
          ++seen_.popupsOverEnd;
          break;
        }
    }
    run_.board.Watch();
    // Continue goes on where play stopped: in that place's level, or on the
    // map; never in another place first.
    if (!run_.kept.where.empty() && gRun.continueClicked && !run_.restartNow) {
      std::string now = SettledMap() ? "map" : "";
      for (const char* place : {"Hall", "Cellar", "Attic"})
        if (PlayingIn(place)) now = place;
      if (!now.empty()) {
        if (now != run_.kept.where) Fail("Continue goes on in " + now + ", play stopped in " + run_.kept.where);
        run_.kept.where.clear();
      }
    }
    // The key the skipped painting gave is to be seen in its cell, as one
    // kept over a restart is.
    if (run_.hall.painting.skipped && !run_.skipKeyDue) {
      run_.skipKeyDue = true;
      seen_.keyToSee = true;
      seen_.keyWaits = 0;
      ++seen_.keysKept;
    }
    // The key kept over a restart shows in its cell of the inventory strip.
    if (seen_.keyToSee && HallSteps::Room() && ControllerState == STATE_PLAYING && !MiniWindowActive &&
        gRun.inRoom && Free() && !ConversationUp() && !IsShown(GetGuiManager().FindControl(kPlayPage, "title_game_dialog")) &&
        !ScreenReadPending()) {
      int x = 0, y = 0;
      if (StripItemPoint("key", &x, &y)) {
        seen_.keyToSee = false;
        gScreenRead = [this, x, y] {
          if (GoldenPixelsIn(x - 20, y - 20, 40, 40) > 30) ++seen_.keysSeen;
          else Fail("the key held is not drawn in its cell of the inventory strip");
        };
      } else if (++seen_.keyWaits > 200) {
        seen_.keyToSee = false;
        Fail("the key held is not in the inventory strip");
      }
    }
  }

  // A room's list keeps the lines it first drew, in their order, for as
  // long as it shows any: a found line stays, greyed, in its place, over
  // the finds, the puzzle windows, the map and a Continue. A list that
  // changed is read off the screen once it has rested a few frames.
  void WatchList(const std::string& place) {
    CFindObject* room = place == "Hall" ? HallSteps::Room() : Attic();
    if (!room || ControllerState != STATE_PLAYING || MiniWindowActive) return;
    const std::vector<std::string> lines = ListLines(*room);
    std::vector<std::string> types;
    for (const std::string& line : lines) types.push_back(line.substr(0, line.find('+')));
    if (types.empty()) return;
    std::vector<std::string>& first = seen_.firstOrder[place];
    if (first.empty()) first = types;
    if (types != first) {
      Fail("the " + place + "'s list reads " + ::testing::PrintToString(lines) + ", it first read " +
           ::testing::PrintToString(first));
      first = types;
    }
    if (lines != run_.listLines) {
      run_.listLines = lines;
      run_.listSince = gRun.frames;
    }
    const auto* box = dynamic_cast<CBaseListBox*>(room->listWidget);
    // Read over the room alone: no card or dialog dims it.
    if (!ModalDialogList.empty() || IsShown(GetGuiManager().FindControl(kPlayPage, "title_game_dialog")))
      run_.listSince = gRun.frames;
    if (gRun.frames - run_.listSince < 20 || !box || box->GetAlpha() < 255 ||
        lines == seen_.listDrawn || ScreenReadPending())
      return;
    seen_.listDrawn = lines;
    gScreenRead = [this, room, place, lines] { ReadListOffScreen(*room, place, lines); };
  }

  // Each row of the list draws its line's name: white while it is asked
  // for, grey once found; the row under the last is blank.
  void ReadListOffScreen(const CFindObject& room, const std::string& place, const std::vector<std::string>& lines) {
    auto* list = dynamic_cast<CBaseListBox*>(room.listWidget);
    CText* row = list ? list->GetTemplate() : nullptr;
    if (!row) return;
    ++seen_.listScreenReads;
    std::vector<std::wstring> names;
    std::map<std::wstring, std::string> typeOf;
    for (const TFindListEntry& entry : room.findEntries)
      if (const THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByType(entry.type.c_str())) {
        names.push_back(gLocalization.GetText(desc->name_desc.c_str()));
        typeOf[names.back()] = entry.type;
      }
    const engVector at = list->GetScreenPosition(true);
    const int x = static_cast<int>(at.x + row->x), w = row->size.width, h = static_cast<int>(list->GetHeightStep());
    std::vector<std::string> drawn;
    for (size_t i = 0; i <= lines.size(); ++i) {
      // The row's text stands centred on its line.
      const int y = static_cast<int>(at.y + row->y) + static_cast<int>(i) * h - h / 2;
      // The glyphs' cores: the brightest part of the row's ink.
      const int brightest = BrightestIn(x, y, w, h), level = std::max(100, brightest * 3 / 4);
      const std::wstring name = TextAmong(row->GetFont(), x, y, w, h, names,
                                          [level](uint32_t p) { return BrightestChannel(p) > level; }, 200, 0.4f);
      if (name.empty()) {
        if (BrightPixelsIn(x, y, w, h, 120) > 20) drawn.push_back("?");
        continue;
      }
      drawn.push_back(typeOf[name] + (brightest > 230 ? "+" : ""));
    }
    if (drawn != lines)
      Fail("the " + place + "'s list draws " + ::testing::PrintToString(drawn) + " for its lines " +
           ::testing::PrintToString(lines));
  }

  // ---- The map ----

  // The map as drawn, against what the road played so far.
  void CheckMap(const MapLook& look) {
    ++seen_.mapReads;
    const std::map<std::string, bool> played = {
        {"Hall", seen_.hallDone}, {"Cellar", seen_.boardDone}, {"Attic", seen_.atticDone}};
    std::string arrowAt;
    int most = 30;
    for (const auto& [name, place] : look)
      if (place.arrow > most) {
        most = place.arrow;
        arrowAt = name;
      }
    std::string next;  // the first open place not finished, in the map's order
    for (const TGlobalMapSub& place : GlobalMapShared().room.location) {
      const PlaceLook& drawn = look.at(place.name);
      const bool done = played.count(place.name) && played.at(place.name);
      if (drawn.finished && !done) Fail(place.name + " is drawn finished before its game ended");
      if (!drawn.finished && done) Fail(place.name + " is not drawn finished after its game ended");
      // A finished place carries the stamp and says so under it; an
      // unfinished room its counter as its list stands, once it was begun.
      if (!drawn.covered) {
        if ((drawn.stamp > 1500) != done)
          Fail(place.name + (done ? " has no stamp" : " has a stamp") + " (" + std::to_string(drawn.stamp) + ")");
        const std::wstring name(place.default_name_desc.begin(), place.default_name_desc.end());
        std::wstring caption = name;
        if (done) {
          caption += L" " + gTranslateTable.Lookup("MapPlaceDone");
        } else if (const auto list = kListLengths.find(place.name); list != kListLengths.end()) {
          const bool begun = place.name == "Hall" ? seen_.hallBegun : seen_.atticBegun;
          const size_t found = place.name == "Hall" ? seen_.hallFound.size() : seen_.atticFound;
          if (begun) caption += L" (" + std::to_wstring(found) + L"/" + std::to_wstring(list->second) + L")";
        }
        if (drawn.reads != caption)
          Fail(place.name + "'s caption reads \"" + std::string(drawn.reads.begin(), drawn.reads.end()) +
               "\" where \"" + std::string(caption.begin(), caption.end()) + "\" is due");
      }
      // The Attic opens with the ground floor's sub-location, which the
      // Hall's whole list completes (its board may follow later).
      const bool mayOpen = place.name != "Attic" || seen_.hallDone;
      const bool open = drawn.coloured > 10000;
      if (mayOpen != open) Fail(place.name + (open ? " is drawn open too early" : " is not drawn open"));
      if (drawn.caption < 20) Fail(place.name + " has no caption one can read under it");
      if (next.empty() && mayOpen && !done) next = place.name;
    }
    if (arrowAt != next) Fail("the arrow stands over '" + arrowAt + "', the place to play next is '" + next + "'");
    // The title names the same place as the arrow, drawn over the plan.
    static const std::map<std::string, std::wstring> kTitles = {{"Hall", L"The first search"},
                                                                {"Cellar", L"The match in the cellar"},
                                                                {"Attic", L"Deeper into the house"}};
    const std::wstring due = kTitles.count(next) ? kTitles.at(next) : L"Deeper into the house";
    if (look.title != due || look.titleInk < 60)
      Fail("the map's title reads \"" + std::string(look.title.begin(), look.title.end()) + "\" (ink " +
           std::to_string(look.titleInk) + "), the place to play next is '" + next + "'");
  }

  // ---- A step a frame ----

  // In a room, when the driver gives the road a free frame.
  bool RoomStep() {
    const Step* step = Current();
    if (!step) return true;
    CGameMatch3FromHidden* helper = HelperHand::Game();
    if (helper && run_.hand.Finish(*helper)) return false;
    switch (step->act) {
      case Act::Hall: {
        CFindObject* hall = HallSteps::Room();
        if (!hall || seen_.keyToSee) return false;
        if (static_cast<int>(seen_.hallFound.size()) >= step->count && step->count < 4) {
          Next();
          return false;
        }
        run_.hall();
        if (run_.hall.failed) {
          Fail("the Hall's list could not be found (step " + std::to_string(run_.hall.step) + ")");
          Next();
        }
        return false;
      }
      case Act::Helper:
        switch (run_.phase) {
          case 0:
            if (!HallSteps::Room()) return false;
            if (!ClickControl(HudButton("ButtonSwitchToHelperMatch3"), "helper match-three", 20)) {
              Fail("no helper button");
              Next();
              return false;
            }
            run_.beforeHelper = Counted(*HallSteps::Room());
            run_.phase = 1;
            return false;
          case 1:
            if (!helper) return TimedOut(200);
            run_.phase = 2;
            Wait(20);
            return false;
          case 2:
            if (!helper) return false;
            if (!HelperHand::Settled(*helper)) return TimedOut(2000);
            if (const std::set<std::string> now = HallSteps::Room() ? Counted(*HallSteps::Room()) : run_.beforeHelper;
                now.size() > run_.beforeHelper.size()) {
              for (const std::string& type : now)
                if (!run_.beforeHelper.count(type)) seen_.foundByHelper.insert(type);
              Wait(60);  // the find flies into the list
              run_.phase = 3;
              return false;
            }
            if (step->count > 0 && run_.hand.swaps >= step->count) {
              Wait(60);  // a reward of the last swap flies into the list
              run_.phase = 3;
            } else if (run_.hand.swaps > 60 || !run_.hand.Begin(*helper)) {
              Fail("the helper's reward found nothing");
              run_.phase = 3;
            }
            return false;
          case 3:
            if (HallSteps::Room())
              for (const std::string& type : Counted(*HallSteps::Room()))
                if (!run_.beforeHelper.count(type)) seen_.foundByHelper.insert(type);
            ClickControl(HudButton("ButtonSwitchToHiddenGame"), "back to the Hall", 20);
            run_.phase = 4;
            return false;
          default:
            if (MiniWindowActive) return TimedOut(400);
            Next();
            return false;
        }
      case Act::Board: {
        CMatch3* game = board::LevelBoard();
        // No room's list beside the board: the list's plate (a deep blue)
        // is not drawn where it stands in a room.
        if (game && run_.board.drawnFrame == gRun.frames - 1 && board::Resting(*game)) {
          seen_.boardReads++;
          seen_.listBesideBoard = std::max(seen_.listBesideBoard,
                                           PixelsIn(836, 272, 176, 388, [](int r, int, int b) { return b > 60 && b > r + 30; }));
          if (!seen_.hallPalette.empty()) {
            const std::vector<uint32_t> now = PaletteRect();
            int same = 0;
            for (size_t i = 0; i < now.size() && i < seen_.hallPalette.size(); ++i) same += now[i] == seen_.hallPalette[i];
            seen_.paletteBesideBoard = std::max(seen_.paletteBesideBoard, same);
          }
        }
        if (game && seen_.keyAtBoard < 0 && !run_.lines.empty()) {
          const std::vector<std::string> items = InventoryNames();
          seen_.keyAtBoard = std::count(items.begin(), items.end(), "key") ? 1 : 0;
        }
        // A board left half-played comes back as the screen showed it.
        if (game && !seen_.boardLeft.empty()) {
          std::vector<int> kinds;
          if (!run_.board.Read(*game, &kinds)) return false;
          if (kinds != seen_.boardLeft) Fail("the board does not come back as it was left");
          seen_.boardLeft.clear();
        }
        if (game && step->count > 0 && run_.board.swaps - run_.swapsAtStart >= step->count &&
            run_.board.second < 0) {
          if (!board::Resting(*game)) return false;  // the swap's pieces come to rest
          seen_.boardLeft = board::BoardKinds(*game);
          Next();
          return false;
        }
        return run_.board();
      }
      case Act::Attic: {
        CFindObject* attic = Attic();
        if (!attic || seen_.atticDone) return false;
        if (step->count > 0 && static_cast<int>(seen_.atticFound) >= step->count) {
          Next();
          return false;
        }
        // From the list's last line up: a found line then stands under
        // lines still asked for.
        const std::vector<std::string> lines = ListLines(*attic);
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
          const std::string type = line->substr(0, line->find('+'));
          int x = 0, y = 0;
          if (line->back() != '+' || !ObjectPoint(attic, type, &x, &y)) continue;
          Click(x, y, type, 40);
          break;
        }
        return false;
      }
      case Act::Puzzle: {
        int x = 0, y = 0;
        if (MiniWindowActive) {
          Wait(30);
          Next();
        } else if (HallSteps::Room() && ObjectPoint(CurrentGame, "painting", &x, &y)) {
          Click(x, y, "painting", 40);
        } else {
          TimedOut(200);
        }
        return false;
      }
      case Act::Unlisted: {
        CFindObject* hall = HallSteps::Room();
        if (!hall) return false;
        if (run_.phase == 0) {
          run_.lines = ListLines(*hall);
          std::set<std::string> listed;
          for (const TFindListEntry& entry : hall->findEntries) listed.insert(entry.type);
          for (const auto& [number, field] : gWorldObjectRegistry.Fields())
            if (field.owner == hall)
              for (const CWorldObject* object : field.objects)
                if (object->desc && !object->desc->decor && !listed.count(object->desc->type) &&
                    std::find(run_.unlisted.begin(), run_.unlisted.end(), object->desc->type) == run_.unlisted.end())
                  run_.unlisted.push_back(object->desc->type);
          run_.phase = 1;
          return false;
        }
        int x = 0, y = 0;
        if (MiniWindowActive) {
          if (CBaseGui* close = GetGuiManager().FindControl(kPlayPage, "CloseMiniWindowBtn"); close && close->IsVisible())
            ClickControl(close, "close the window", 30);
          else
            Click(40, 740, "outside the window", 30);
          run_.windows += run_.phase == 1 ? 1 : 0;
          run_.phase = 2;  // one close counted a window
          return TimedOut(100);
        }
        run_.phase = 1;
        while (!run_.unlisted.empty() && !ObjectPoint(hall, run_.unlisted.front(), &x, &y))
          run_.unlisted.erase(run_.unlisted.begin());
        if (!run_.unlisted.empty()) {
          run_.waits = 0;
          Click(x, y, run_.unlisted.front(), 40);
          run_.unlisted.erase(run_.unlisted.begin());
          return false;
        }
        // The list as it was: its lines in their order, the chest's asked.
        const std::vector<std::string> lines = ListLines(*hall);
        if (lines != run_.lines)
          Fail("the list changed from " + ::testing::PrintToString(run_.lines) + " to " + ::testing::PrintToString(lines));
        if (std::find(lines.begin(), lines.end(), "chest+") == lines.end()) Fail("the list no longer asks for the chest");
        if (run_.windows < 2) Fail("the Hall's objects opened " + std::to_string(run_.windows) + " puzzle windows");
        gScreenRead = [this] { seen_.hallPalette = PaletteRect(); };
        seen_.underPalette = UnderPalette(hall);
        Next();
        return false;
      }
      case Act::Shop: {
        CXDialog* hub = SettledDialog(kPlayPage, "map_levels_dialog");
        CXDialog* shop = SettledDialog(kPlayPage, "GameShopDialog");
        switch (run_.phase) {
          case 0:
            if (!HallSteps::Room() || MiniWindowActive || ToolbarDisabled) return TimedOut(600);
            if (ClickControl(HudButton("MapLevelsBtn"), "hub", 30)) run_.phase = 1;
            return false;
          case 1:
            if (!hub) return TimedOut(300);
            if (ClickControl(hub->FindChild("Button_Shop"), "hub's shop", 30)) run_.phase = 2;
            return false;
          case 2: {
            if (!shop) return TimedOut(300);
            auto* count = dynamic_cast<CText*>(shop->FindChild("MoneyCount"));
            if (!count) {
              Fail("the shop has no gold count");
              Next();
              return false;
            }
            if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
              seen_.goldHeld = profile->progress.GetResourceCount("gold");
            seen_.shopGold = TextOf(count);
            gScreenRead = [this, count] {
              const engVector at = count->GetScreenPosition(true);
              // Light words on the shop's dark plate.
              seen_.shopGoldInk = BrightPixelsIn(static_cast<int>(at.x), static_cast<int>(at.y), count->size.width,
                                                 count->size.height, 150);
            };
            run_.phase = 3;
            return false;
          }
          case 3:
            if (shop && ClickControl(shop->FindChild("button_close"), "close shop", 20)) run_.phase = 4;
            return false;
          case 4:
            if (hub && !shop && ClickControl(hub->FindChild("button_ok"), "close hub", 20)) run_.phase = 5;
            return false;
          default:
            if (!IsShown(GetGuiManager().FindControl(kPlayPage, "map_levels_dialog"))) Next();
            return false;
        }
      }
      case Act::Map:
        if (ControllerState == STATE_PLAYING && ClickControl(HudButton("ButtonGlobalMap"), "map button", 30)) Next();
        return false;
      default:
        return false;
    }
  }

  // After each frame's update: the steps outside rooms (the map, the card,
  // the menus, restarts).
  void FrameStep() {
    const Step* step = Current();
    if (!step || !Free() || ScreenReadPending()) return;
    switch (step->act) {
      case Act::Choose: {
        // Back after a restart or a leave in the place's level: Continue
        // went on there, where play stopped, with no map between.
        if (!SettledMap() && run_.kept.taken && gRun.continueClicked && PlayingIn(step->place)) {
          CheckKept();
          Next();
          return;
        }
        if (!SettledMap()) return;
        if (run_.phase == 0) {
          gScreenRead = [this] { CheckMap(ReadMap()); };
          run_.phase = 1;
          return;
        }
        for (const TGlobalMapSub& place : GlobalMapShared().room.location)
          if (place.name == step->place) {
            gRun.roomSub = place.sub_location;
            Click(static_cast<int>(place.position.x) + (place.rect.right - place.rect.left) / 2,
                  static_cast<int>(place.position.y) + (place.rect.bottom - place.rect.top) / 2,
                  "map " + place.name, 20);
            Next();
            return;
          }
        Fail("no place " + step->place);
        Next();
        return;
      }
      case Act::Card: {
        CXDialog* card = SettledDialog(kPlayPage, "exit_splash");
        if (!card) return;
        if (run_.phase == 0) {
          Wait(20);
          run_.phase = 1;
          return;
        }
        if (run_.phase == 1) {
          seen_.cardTitle = TextOf(card->FindChild("title"));
          seen_.cardScore = NumberIn(TextOf(card->FindChild("scores")));
          const int total = NumberIn(TextOf(card->FindChild("game_score")));
          if (total != seen_.cardScore + NumberIn(TextOf(card->FindChild("bonus"))))
            Fail("the card's total is not its score and bonus");
          seen_.cardRank = TextOf(card->FindChild("rank"));
          seen_.ranks.push_back(seen_.cardRank);
          seen_.cardRankEarned = RankFor(EarnedSoFar());
          // The card's row of circles: the house is the first of the demo's
          // two levels, its places fill the first half of the row (2, 4, 7 of
          // 14 for one, two, three played to their end, this board among
          // them; a game begun is not).
          const int played = (seen_.hallDone ? 1 : 0) + 1 + (seen_.atticDone ? 1 : 0);
          const int due = played * 7 / 3;
          gScreenRead = [this, card, due] {
            const engVector at = card->GetScreenPosition(true);
            int circles = 0;
            for (int i = 0; i < 14; ++i)
              circles += PixelsIn(at.x + 148 + 30 * i, at.y + 125, 24, 24,
                                  [](int r, int g, int b) { return r > 0xC0 && g > 0x90 && b < 0xA0; }) > 200;
            if (circles != due)
              Fail("the card draws " + std::to_string(circles) + " circles, " + std::to_string(due) + " are due");
            // The circles' caption on their row says what they count.
            CBaseGui* caption = card->FindChild("label_progress");
            const std::wstring words = TextOf(caption);
            if (!caption || !caption->IsVisible() || words.find(L"ank") == std::wstring::npos ||
                InkOf(caption) < 100 || !BoxOf(caption).Meets({static_cast<int>(at.x), static_cast<int>(at.y) + 125, 620, 24}))
              Fail("the circles' caption beside them, naming the rank, is not drawn");
            if (const std::string faults = DialogLayoutFaults(card, {GetGuiManager().GetPage(kPlayPage)}); !faults.empty())
              Fail("the level card: " + faults);
            seen_.cardRankInk = InkOf(card->FindChild("rank"));
            seen_.cardTotalInk = InkOf(card->FindChild("game_score"));
            seen_.okInk = InkOf(card->FindChild("label_button_ok"));
            seen_.offersInk =
                InkOf(card->FindChild("label_button_replay")) + InkOf(card->FindChild("label_button_bonus"));
          };
          run_.phase = 2;
          return;
        }
        if (ClickControl(card->FindChild("button_ok"), "level-end OK", 30)) Next();
        return;
      }
      case Act::Hall:  // the whole list: the room has ended
        if (step->count >= 4 && seen_.hallDone && !HallSteps::Room()) Next();
        return;
      case Act::Attic:
        if (seen_.atticDone && !Attic()) Next();
        return;
      case Act::Board:
        if (!run_.board.complete) return;
        // The card's total counts once the board is played to its end,
        // whether the card is then read or the game ends on it; a board
        // played again adds nothing.
        if (CXDialog* card = SettledDialog(kPlayPage, "exit_splash"); card && !seen_.boardDone)
          seen_.cardTotals += NumberIn(TextOf(card->FindChild("game_score")));
        seen_.boardDone = true;
        Next();
        return;
      case Act::Finished:
        FinishedStep(*step);
        return;
      case Act::Title:
        if (SettledDialog(kPlayPage, "title_game_dialog")) Next();
        return;
      case Act::MapRead:
        if (!SettledMap()) return;
        gScreenRead = [this] { CheckMap(ReadMap()); };
        Next();
        return;
      case Act::Restart:
        if (!Quittable() && !(seen_.storyEnded && MenuUp())) return;
        TakeKept();
        run_.restartNow = true;
        gRun.done = true;
        return;
      case Act::Leave:
        if (run_.phase == 0) {
          if (!Quittable() || SettledMap()) return;
          TakeKept();
        }
        if (LeaveForMenuStep(&run_.phase)) {
          gRun.mapClicked = true;  // the map's place is the road's to click
          run_.recheck = 1;
          run_.records = RecordsRead{};
          Next();
        }
        return;
      case Act::Menu:
        MenuStep();
        return;
      case Act::End:
        EndStep(*step);
        return;
      default:
        return;
    }
  }

  // A finished place chosen on the map: the help panel names it and says
  // it is done; its button closes it, back to the map.
  void FinishedStep(const Step& step) {
    CXDialog* help = SettledDialog(kPlayPage, "help_dialog");
    switch (run_.phase) {
      case 0:
        if (!SettledMap()) return;
        for (const TGlobalMapSub& place : GlobalMapShared().room.location)
          if (place.name == step.place) {
            if (!place.finished) Fail(place.name + " is chosen as finished but is not");
            Click(static_cast<int>(place.position.x) + (place.rect.right - place.rect.left) / 2,
                  static_cast<int>(place.position.y) + (place.rect.bottom - place.rect.top) / 2,
                  "finished " + place.name, 20);
            seen_.finishedText = std::wstring(place.finish_text.begin(), place.finish_text.end());
            run_.phase = 1;
            return;
          }
        Fail("no place " + step.place);
        Next();
        return;
      case 1:
        if (!help) {
          TimedOut(200);
          return;
        }
        if (TextOf(help->FindChild("rich_text")) != seen_.finishedText) Fail("the finished place's help tells another text");
        gScreenRead = [this, help] { seen_.finishedHelpInk = InkOf(help->FindChild("rich_text")); };
        run_.phase = 2;
        return;
      case 2:
        if (help && ClickControl(help->FindChild("button_ok"), "help OK", 20)) run_.phase = 3;
        return;
      default:
        if (SettledMap()) Next();
        return;
    }
  }

  // The end of the story, from the map: the end view, the comic, the menu.
  void EndStep(const Step& step) {
    auto* comics = dynamic_cast<CComicsDialog*>(GetGuiManager().FindControl(kPlayPage, "comics_dialog"));
    switch (run_.phase) {
      case 0: {
        CXDialog* view = SettledDialog(kPlayPage, "end_location_dialog");
        if (!view) {
          TimedOut(600);
          return;
        }
        seen_.storyEnded = true;
        ++seen_.endViews;
        Wait(10);
        run_.phase = 1;
        return;
      }
      case 1: {
        CXDialog* view = SettledDialog(kPlayPage, "end_location_dialog");
        if (!view) return;
        seen_.endScore = TextOf(view->FindChild("game_score"));
        seen_.endRank = TextOf(view->FindChild("rank"));
        seen_.ranks.push_back(seen_.endRank);
        gScreenRead = [this, view] {
          seen_.endScoreInk = InkOf(view->FindChild("game_score"));
          seen_.endRankInk = InkOf(view->FindChild("rank"));
        };
        if (step.count == 1) {
          run_.phase = 90;
          return;
        }
        if (ClickControl(view->FindChild("button_ok"), "end view OK", 20)) run_.phase = 2;
        return;
      }
      case 2:  // a page of the comic, once it has come in
        if (!comics || !IsShown(comics) || comics->GetState() != CComicsDialog::kShowing ||
            comics->CBlackBlender::GetAlpha() > 0.0f) {
          if (MenuUp()) run_.phase = 4;
          else TimedOut(600);
          return;
        }
        seen_.comicPages = comics->GetPageCount();
        if (seen_.endViews > 1) ++seen_.comicPagesAgain;
        gScreenRead = [this, comics] {
          // The words on the page's sheet, the button's caption.
          seen_.endComicPages[comics->GetPage()] = PageWords();
          seen_.comicWordsInk.push_back(InkPixelsIn(64, 40, 896, 140));
          const bool last = comics->GetPage() + 1 >= comics->GetPageCount();
          seen_.comicButtonInk.push_back(InkOf(comics->FindChild(last ? "label_close" : "label_next")));
        };
        run_.phase = 3;
        return;
      case 3:
        if (!comics) return;
        if (step.count == 2) {
          run_.phase = 90;
          return;
        }
        if (ClickControl(comics->FindChild("button_ok"), "comic's button", 20)) run_.phase = 2;
        return;
      case 4:
        Next();
        return;
      case 90:  // the window closed on the end screen; the game starts again
        if (!Quittable() && !(comics && IsShown(comics))) return;
        TakeKept();
        run_.restartNow = true;
        PushWindowClose();
        run_.phase = 91;
        return;
      default:
        return;
    }
  }

  // The points shown so far of the rooms and cards played to their end.
  int EarnedSoFar() const {
    return (seen_.hallDone ? seen_.hallPoints : 0) + (seen_.atticDone ? seen_.atticPoints : 0) + seen_.cardTotals +
           (seen_.storyEnded ? kStoryEndScore : 0);
  }

  // The finds, items, score and finished places before the game goes.
  void TakeKept() {
    run_.kept.taken = true;
    run_.kept.where = SettledMap() ? "map" : "";
    if (!SettledDialog(kPlayPage, "title_game_dialog") && !SettledDialog(kPlayPage, "exit_splash"))
      for (const char* place : {"Hall", "Cellar", "Attic"})
        if (PlayingIn(place)) run_.kept.where = place;
    // A finished board played again comes back by the map, as it was left.
    if (run_.kept.where == "Cellar" && seen_.boardDone) run_.kept.where.clear();
    run_.kept.hallFound = seen_.hallFound;
    run_.kept.items = InventoryNames();
    run_.kept.finished.clear();
    for (const TGlobalMapSub& place : GlobalMapShared().room.location)
      run_.kept.finished[place.name] = place.finished;
    if (const CProfile* profile = GetProfileManager().GetCurrentProfile()) {
      run_.kept.total = profile->totalScore;
      run_.kept.completed = profile->progress.gameCompleted != 0;
    }
  }

  // Back after Continue, on the map or in the level: what was kept, as before.
  void CheckKept() {
    if (!run_.kept.taken) return;
    run_.kept.taken = false;
    hallFindsToCheck_ = !seen_.hallDone;
    if (InventoryNames() != run_.kept.items) Fail("the inventory changed over the restart");
    if (std::count(run_.kept.items.begin(), run_.kept.items.end(), "key")) {
      seen_.keyToSee = true;
      seen_.keyWaits = 0;
      ++seen_.keysKept;
    }
    // A save whose places were all played ends the story at this Continue,
    // which adds the end's points; nothing else changes the score.
    const auto endPoints = [this](const CProfile& profile) {
      return profile.progress.gameCompleted && !run_.kept.completed ? kStoryEndScore : 0;
    };
    if (const CProfile* profile = GetProfileManager().GetCurrentProfile();
        profile && profile->totalScore != run_.kept.total + endPoints(*profile))
      Fail("the score changed over the restart: " + std::to_string(profile->totalScore) + " after " +
           std::to_string(run_.kept.total));
    for (const TGlobalMapSub& place : GlobalMapShared().room.location)
      if (run_.kept.finished.count(place.name) && run_.kept.finished[place.name] && !place.finished)
        Fail(place.name + " is no longer finished after the restart");
  }

  void MenuStep() {
    if (run_.menuStep >= 20) {
      AfterEndStep();
      return;
    }
    if (run_.menuStep == 0 && MenuUp()) run_.menuStep = 1;  // the story's end brought it
    if (run_.menuStep == 0) {  // the map's Menu button
      if (!SettledMap()) return;
      ClickControl(SettledMap()->FindChild("button_menu"), "map Menu", 20);
      run_.menuStep = 1;
      return;
    }
    if (!MenuUp()) return;
    CBaseGui* rank = GetGuiManager().FindControl(kMenuPage, "rank_text");
    auto* page = dynamic_cast<CAchievementsDialog*>(GetGuiManager().FindControl(kMenuPage, "achievements_dialog"));
    switch (run_.menuStep) {
      case 1:
        if (++run_.waits < 30) return;
        seen_.menuRank = TextOf(rank);
        seen_.ranks.push_back(seen_.menuRank);
        gScreenRead = [this, rank] { seen_.menuRankInk = InkOf(rank); };
        run_.menuStep = 2;
        return;
      case 2:
        run_.records = RecordsRead{};
        run_.menuStep = 3;
        return;
      case 3:
        if (!run_.records()) return;
        seen_.recordsRank = run_.records.rank;
        seen_.recordsScore = run_.records.score;
        seen_.recordsScoreInk = run_.records.scoreInk;
        run_.menuStep = run_.records.failed ? 99 :
            ClickControl(GetGuiManager().FindControl(kMenuPage, "Achievments"), "Achievements", 30) ? 6 : 99;
        run_.waits = 0;
        return;
      case 6:
        if (!page || !page->IsVisible() || ++run_.waits < 20) return;
        for (const CAchievementsDialog::TDrawStep& drawn : page->DrawSteps())
          if (drawn.entry && !drawn.halfAlpha && drawn.sprite == drawn.entry->sprite)
            seen_.drawnReceived.insert(drawn.entry->name);
        if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
          for (const auto& [name, count] : profile->progress.achievements) seen_.earned.insert(name);
        gScreenRead = [this] {
          for (const TAchievementEntry& entry : AchievementTable().Entries()) {
            if (!entry.sprite) continue;
            const int x = static_cast<int>(entry.position.x - entry.sprite->hotX),
                      y = static_cast<int>(entry.position.y - entry.sprite->hotY);
            if (InkPixelsIn(x, y, static_cast<int>(entry.sprite->width), static_cast<int>(entry.sprite->height),
                            130) > 200)
              seen_.drawnVivid.insert(entry.name);
          }
        };
        run_.menuStep = 7;
        return;
      case 7: {
        if (!seen_.storyEnded) {
          Next();
          return;
        }
        // After the end: Free play open, and Play asks to start over.
        if (IsShown(page)) {
          if (!ClickControl(page->FindChild("button_close"), "Achievements Close", 30)) run_.menuStep = 99;
          return;
        }
        // History tells the story to its end: its pages, then the ending's.
        if (!seen_.historyRead) {
          run_.menuStep = ClickControl(GetGuiManager().FindControl(kMenuPage, "History"), "History", 30) ? 13 : 99;
          run_.waits = 0;
          return;
        }
        // Before the story begins again: the Players dialog, opened and
        // closed, leaves Play as it was.
        if (Current()->count != 0 && !seen_.playersClosed) {
          run_.menuStep = ClickControl(GetGuiManager().FindControl(kMenuPage, "ch_profile"), "Players", 30) ? 11 : 99;
          return;
        }
        CBaseGui* freePlay = GetGuiManager().FindControl(kMenuPage, "FreePlay");
        seen_.freePlayEnabled = freePlay && freePlay->IsEnabled() ? 1 : 0;
        gScreenRead = [this] {
          // Bright text over the menu's dark sky and its drifting motes.
          if (CBaseGui* why = GetGuiManager().FindControl(kMenuPage, "text_free_play_closed")) {
            const engVector at = why->GetScreenPosition(true);
            seen_.freePlayClosedInk = BrightPixelsIn(static_cast<int>(at.x), static_cast<int>(at.y),
                                                     why->size.width, why->size.height, 0xB0);
          }
        };
        CBaseGui* play = GetGuiManager().FindControl(kMenuPage, "Play");
        if (play && !play->IsEnabled()) Fail("Play is closed after the end");
        run_.menuStep = ClickControl(play, "Play", 30) ? 8 : 99;
        return;
      }
      case 11: {
        CXDialog* players = SettledDialog(kMenuPage, "profile_dialog");
        if (players && ClickControl(players->FindChild("button_cancel"), "Players Cancel", 30)) run_.menuStep = 12;
        return;
      }
      case 12:
        if (IsShown(GetGuiManager().FindControl(kMenuPage, "profile_dialog"))) return;
        seen_.playersClosed = true;
        run_.menuStep = 7;
        return;
      case 13: {  // a page of History, once it has come in
        auto* comics = dynamic_cast<CComicsDialog*>(GetGuiManager().FindControl(kMenuPage, "comics_dialog"));
        if (!comics || !IsShown(comics) || comics->GetState() != CComicsDialog::kShowing ||
            comics->CBlackBlender::GetAlpha() > 0.0f) {
          if (++run_.waits > 300) run_.menuStep = 99;
          return;
        }
        const size_t page = static_cast<size_t>(comics->GetPage());
        if (page != seen_.historyPages.size()) Fail("History shows page " + std::to_string(page) + " out of order");
        gScreenRead = [this] { seen_.historyPages.push_back(PageWords()); };
        run_.menuStep = 14;
        return;
      }
      case 14: {
        auto* comics = dynamic_cast<CComicsDialog*>(GetGuiManager().FindControl(kMenuPage, "comics_dialog"));
        run_.menuStep = comics && ClickControl(comics->FindChild("button_ok"), "History's button", 30) ? 15 : 99;
        run_.waits = 0;
        return;
      }
      case 15: {  // the next page, or the menu again
        auto* comics = dynamic_cast<CComicsDialog*>(GetGuiManager().FindControl(kMenuPage, "comics_dialog"));
        if (comics && IsShown(comics)) {
          if (comics->GetState() == CComicsDialog::kShowing &&
              static_cast<size_t>(comics->GetPage()) == seen_.historyPages.size())
            run_.menuStep = 13;
          else if (++run_.waits > 300)
            run_.menuStep = 99;
          return;
        }
        seen_.historyRead = true;
        run_.menuStep = 7;
        return;
      }
      case 8: {
        CXDialog* confirm = SettledDialog(kMenuPage, "play_game_confirm_dialog");
        if (!confirm) {
          if (++run_.waits > 300) run_.menuStep = 99;
          return;
        }
        CBaseGui* resume = confirm->FindChild("button_continue_game");
        seen_.continueEnabled = resume && resume->IsEnabled() ? 1 : 0;
        ++seen_.menusAfterEnd;
        gScreenRead = [this, confirm] { seen_.restartQuestionInk = InkOf(confirm->FindChild("restart_game_text")); };
        run_.menuStep = 9;
        return;
      }
      case 9: {
        CXDialog* confirm = SettledDialog(kMenuPage, "play_game_confirm_dialog");
        const bool again = Current()->count == kPlayAgain;
        run_.menuStep = confirm && ClickControl(confirm->FindChild(again ? "button_restart_ok" : "button_cancel"),
                                                again ? "play again" : "Back", 30)
                            ? (again ? 20 : 10)
                            : 99;
        return;
      }
      case 10:
        if (Current()->count != kFreePlay) {
          Next();
          return;
        }
        if (IsShown(GetGuiManager().FindControl(kMenuPage, "play_game_confirm_dialog"))) return;
        run_.menuStep = ClickControl(GetGuiManager().FindControl(kMenuPage, "FreePlay"), "Free play", 30) ? 20 : 99;
        run_.waits = 0;
        return;
      default:
        Fail("the menu's reading stopped at its step " + std::to_string(run_.menuStep));
        Next();
        return;
    }
  }

  // After the end, in the same run: the story begun again or Free play
  // shows its map, which takes the click on its first open place; the
  // place's room is drawn. The story begun again has nothing done and
  // starts in the Hall, its list untouched.
  void AfterEndStep() {
    CGlobalMapHidingDialog* map = SettledMap(NoSaveFlag ? "global_map_dialog_locations" : "global_map_dialog");
    const bool again = Current()->count == kPlayAgain;
    switch (run_.menuStep) {
      case 20:
        if (!map) {
          TimedOut(600);
          return;
        }
        Wait(20);
        run_.menuStep = 21;
        return;
      case 21:
        gScreenRead = [this] { seen_.againMapLit = BrightPixelsIn(0, 0, 1024, 768, 48); };
        run_.menuStep = 22;
        return;
      case 22:
        if (!map) return;
        for (const TGlobalMapSub& place : GlobalMapShared().room.location)
          if (again && place.finished) Fail(place.name + " is finished in the story begun again");
        for (const TGlobalMapSub& place : GlobalMapShared().room.location)
          if (place.available && place.conditionsMet) {
            if (again && place.name != "Hall") Fail("the story begun again opens at " + place.name);
            gRun.roomSub = place.sub_location;
            Click(static_cast<int>(place.position.x) + (place.rect.right - place.rect.left) / 2,
                  static_cast<int>(place.position.y) + (place.rect.bottom - place.rect.top) / 2,
                  "map " + place.name, 20);
            run_.menuStep = 23;
            run_.waits = 0;
            return;
          }
        Fail("no open place on the map after the end");
        Next();
        return;
      case 23:
        if (!LoadingFinished || !CurrentGame || CurrentSubLocation != gRun.roomSub ||
            (ControllerState != STATE_PLAYING && !ConversationUp())) {
          TimedOut(600);
          return;
        }
        Wait(20);  // the room fades in
        run_.menuStep = 24;
        return;
      case 24:
        if (again && (!HallSteps::Room() || !FoundTypes(HallSteps::Room()).empty()))
          Fail("the story begun again is not in the Hall with nothing found");
        seen_.againRoom = true;
        gScreenRead = [this] { seen_.againRoomLit = BrightPixelsIn(0, 0, 1024, 768, 48); };
        run_.menuStep = 25;
        return;
      default:
        Next();
        return;
    }
  }

  // At a start after a restart or a leave, before Play: the records show
  // the score as it stood, and the settings the difficulty chosen. True
  // once done.
  bool Recheck() {
    if (run_.recheck == 1) {
      if (!run_.records()) return false;
      ++seen_.recordsReads;
      if (!run_.records.faults.empty()) Fail("the records: " + run_.records.faults);
      if (run_.records.failed || NumberIn(run_.records.score) != run_.kept.total || run_.records.scoreInk < 20)
        Fail("the records show \"" + std::string(run_.records.score.begin(), run_.records.score.end()) +
             "\" (ink " + std::to_string(run_.records.scoreInk) + ") at a start, the score stood at " +
             std::to_string(run_.kept.total));
      run_.recheck = 2;
      return false;
    }
    // The settings say the difficulty in words; Cancel closes them as they were.
    CBaseGui* settings = SettledDialog(kMenuPage, "setting_dialog");
    switch (run_.recheck) {
      case 2:
        run_.recheck = ClickControl(GetGuiManager().FindControl(kMenuPage, "Settings"), "Settings", 30) ? 3 : 6;
        run_.recheckWaits = 0;
        return false;
      case 3: {
        if (!settings) {
          if (++run_.recheckWaits > 300) run_.recheck = 6;
          return false;
        }
        static const char* const kWords[] = {"DifficultyEasy", "DifficultyNormal", "DifficultyHard",
                                             "DifficultyCustom"};
        CBaseGui* words = settings->FindChild("text_play_mode");
        const std::wstring shown = TextOf(words);
        ++seen_.difficultyReads;
        if (shown.empty() || shown != gTranslateTable.Lookup(kWords[run_.road->difficulty]))
          Fail("the settings show the difficulty \"" + std::string(shown.begin(), shown.end()) + "\" at a start");
        gScreenRead = [this, words] {
          if (InkOf(words) < 20) Fail("the settings draw no difficulty at a start");
        };
        run_.recheck = 4;
        return false;
      }
      case 4:
        run_.recheck = settings && ClickControl(settings->FindChild("button_cancel"), "Settings Cancel", 30) ? 5 : 6;
        return false;
      case 5:
        if (IsShown(GetGuiManager().FindControl(kMenuPage, "setting_dialog"))) return false;
        run_.recheck = 0;
        return true;
      case 6:
        Fail("the settings could not be read at a start");
        run_.recheck = 0;
        return true;
      default:
        return true;
    }
  }

  // The run's hooks on the driver, for each start of the game.
  void Arm() {
    gRun.scanRight = 820;  // the room's objects, not the right menu
    gRun.mapClicked = true;  // the map's places are the road's to click
    run_.startWaits = 0;
    gRun.beforePlay = [this] {
      // The road's own reading of the menu: Play is not pressed.
      if (Current() && Current()->act == Act::Menu) return false;
      // The menu's rank as a start shows it, never below what the points
      // of the rooms and cards played so far earned.
      if (run_.startWaits >= 0) {
        if (++run_.startWaits < 20) return false;
        run_.startWaits = -1;
        const std::wstring rank = TextOf(GetGuiManager().FindControl(kMenuPage, "rank_text"));
        seen_.ranks.push_back(rank);
        if (RankIndex(rank) < RankIndex(RankFor(EarnedSoFar())))
          Fail("the menu shows the rank " + std::string(rank.begin(), rank.end()) + " at a start");
      }
      if (ScreenReadPending() || !Recheck()) return false;
      if (run_.difficultyChosen) return true;
      if (!run_.choose()) return false;
      run_.difficultyChosen = true;
      if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
        seen_.difficulty = static_cast<int>(profile->options.difficulty);
      return true;
    };
    gRun.steps = [this] { return RoomStep(); };
    gRun.drawNow = [this] { return run_.board.DrawNow() || ScreenReadPending(); };
    gRun.afterFrame = [this] {
      // The board's pieces come from the engine's random numbers, of which
      // the rooms' effects draw as many as their data and the frames make
      // them: a seed after each frame until the board is dealt deals the
      // same board whatever the road played before it.
      if (const Step* step = Current(); step && !board::LevelBoard() &&
                                        (step->act == Act::Board || (step->act == Act::Hall && seen_.hallDone) ||
                                         (step->act == Act::Choose && step->place == "Cellar")))
        GetEngine()->Random_Seed(kBoardSeed);
      // A title card the road waits for stays up.
      // (the one after a whole list too: the room ends and the next game's
      // card comes up before the road's next step).
      const bool titleNext = Current() && (Current()->act == Act::Title ||
                                           (Current()->act == Act::Hall && seen_.hallDone &&
                                            run_.at + 1 < run_.road->steps.size() &&
                                            run_.road->steps[run_.at + 1].act == Act::Title));
      gRun.closeTitleCards = !titleNext;
      Watch();
      // Back on the map after Continue: what was kept, as before.
      if (run_.kept.taken && !run_.restartNow && SettledMap() && run_.at < run_.road->steps.size() &&
          Current()->act != Act::Leave)
        CheckKept();
      FrameStep();
    };
  }

  void PlayRoad(const Road& road) {
    run_.road = &road;
    run_.choose.difficulty = road.difficulty;
    run_.choose.relaxOff = road.clock;
    run_.board.runLength = 3 + road.difficulty;
    run_.hall.painting.skip = road.skipPainting;
    GetProfileManager().Clear();  // a new player
    for (int starts = 0; starts < 8 && Current(); ++starts) {
      Arm();
      Play("novfs", 9000, ReadingRender);
      endScene_ = static_cast<int>(GetSceneManager().GetCurrentType());
      endState_ = ControllerState;
      if (!run_.restartNow) break;
      run_.restartNow = false;
      run_.recheck = 1;
      run_.records = RecordsRead{};
      Next();
      log_ += gRun.log + "| the game starts again | ";
      EndForRestart();
    }
  }
};

TEST_P(HouseRoads, EachStepShowsWhatThePlayerPlayed) {
  const Road& road = GetParam();
  PlayRoad(road);
  const Seen& s = seen_;
  EXPECT_TRUE(s.errors.empty()) << ::testing::PrintToString(s.errors) << "\n" << log_ << gRun.log;
  EXPECT_EQ(run_.at, road.steps.size()) << "the road ends; frame " << gRun.frames << ", scene "
                                         << endScene_ << ", state " << endState_ << "; " << log_ << gRun.log;
  // Each room's opening conversation once, before its finds; its closing
  // one once, after its whole list.
  int intros = 0, outros = 0;
  for (const auto& [file, finds] : s.talks) {
    if (file == "intro.xml") {
      ++intros;
      EXPECT_EQ(finds, 0) << "the Hall opens with its conversation";
    } else if (file == "outro.xml") {
      ++outros;
      EXPECT_EQ(finds, 4) << "the Hall's closing conversation after its list";
    }
  }
  EXPECT_EQ(intros, 1) << "the Hall's opening conversation, once";
  EXPECT_EQ(outros, s.hallDone ? 1 : 0) << "the Hall's closing conversation, once";
  // The helper's reward finds what can be found now: never the chest, which
  // opens with its key.
  EXPECT_FALSE(s.foundByHelper.count("chest"));
  // The card: the Cellar's board, what its captions say.
  EXPECT_EQ(s.difficulty, road.difficulty) << "the settings' difficulty";
  // Each start after a restart or a leave read the records and the
  // difficulty; each key kept over one, and the one the skipped painting
  // gave, was seen in its cell. (The menu's own step after a start reads
  // the menu, not the records.)
  long starts = 0;
  for (size_t i = 0; i + 1 < road.steps.size(); ++i) {
    const Step& step = road.steps[i];
    if ((step.act == Act::Restart || step.act == Act::Leave || (step.act == Act::End && step.count != 0)) &&
        road.steps[i + 1].act != Act::Menu)
      ++starts;
  }
  EXPECT_EQ(s.recordsReads, starts);
  EXPECT_EQ(s.difficultyReads, starts);
  EXPECT_EQ(s.keysSeen, s.keysKept);
  EXPECT_GE(s.listScreenReads, 4) << "the rooms' lists read off the screen as they changed";
  if (!s.cardTitle.empty()) {
    EXPECT_EQ(s.cardTitle, L"The Cellar") << "the card names the game its figures are of";
    EXPECT_GE(s.cardScore, 300) << "the board's goal";
    EXPECT_EQ(s.cardRank, s.cardRankEarned) << "the rank the points shown so far earn";
    EXPECT_GT(s.cardRankInk, 20) << "the card draws the rank";
    EXPECT_GT(s.cardTotalInk, 20) << "the card draws the total";
    // It goes on by its OK only: no caption of a button it hides.
    EXPECT_GT(s.okInk, 20);
    EXPECT_LT(s.offersInk, 5) << "no \"Replay\" nor \"Bonus\" without their buttons";
  }
  // The rooms' finds score, a room begun after a board's card or
  // continued after a restart too: each find the player clicked at least
  // the room's click score (10).
  if (s.hallDone) {
    EXPECT_GE(s.hallPoints, 10 * static_cast<int>(4 - s.foundByHelper.size())) << "the Hall's finds score";
    // The list's road goes through the painting's puzzle (its key opens the
    // chest) and, unless a helper's reward found the bell, the curtain.
    EXPECT_TRUE(run_.hall.painting.opened) << "the painting's puzzle opened on the list's road";
    EXPECT_EQ(run_.hall.painting.skipped, road.skipPainting) << "skipped by the window's Skip";
    EXPECT_GT(s.puzzleCover, kPuzzleSide * kPuzzleSide / 2) << "the puzzle's picture drawn over the room";
    if (!s.foundByHelper.count("bell")) {
      EXPECT_TRUE(run_.hall.curtainDrawn) << "the bell stands behind the curtain";
    }
  }
  // The shop shows the gold the player holds, the curtain's among it.
  if (std::any_of(road.steps.begin(), road.steps.end(), [](const Step& step) { return step.act == Act::Shop; })) {
    EXPECT_GT(s.goldHeld, 0) << "the curtain's gold earned";
    EXPECT_EQ(s.shopGold, std::to_wstring(s.goldHeld)) << "the shop shows the gold held";
    EXPECT_GT(s.shopGoldInk, 20) << "and draws it";
  }
  // The clock, as the settings left it: relax mode's caption or the time.
  const std::wstring relaxed = gTranslateTable.Lookup("Relax Mode");
  EXPECT_FALSE(s.timeCaptions.empty());
  for (const std::wstring& caption : s.timeCaptions)
    EXPECT_EQ(caption == relaxed, !road.clock) << "the Hall's time caption";
  if (s.atticDone) {
    EXPECT_GT(s.atticFirstFindPoints, 0) << "the Attic's first find scores";
  }
  // A rank never falls.
  for (size_t i = 1; i < s.ranks.size(); ++i)
    EXPECT_GE(RankIndex(s.ranks[i]), RankIndex(s.ranks[i - 1])) << "rank " << i;
  // The menu: the points each screen showed, their rank.
  if (!s.menuRank.empty()) {
    const int total = s.hallPoints + s.cardTotals + s.atticPoints + (s.storyEnded ? kStoryEndScore : 0);
    EXPECT_EQ(NumberIn(s.recordsScore), total) << "the records' score";
    EXPECT_GT(s.recordsScoreInk, 20) << "the records draw the score";
    EXPECT_EQ(s.menuRank, RankFor(total)) << "the menu's rank";
    EXPECT_GT(s.menuRankInk, 20) << "the menu draws the rank";
    EXPECT_EQ(s.recordsRank, s.menuRank);
    EXPECT_EQ(s.drawnReceived, s.earned) << "the achievements page draws what the player earned";
    EXPECT_EQ(s.drawnVivid, s.earned) << "in full colour, the rest faded";
  }
  if (s.boardDone) {
    EXPECT_GT(s.boardReads, 0);
    EXPECT_LT(s.listBesideBoard, 500) << "a room's list beside the board";
    EXPECT_LT(s.paletteBesideBoard, 500) << "the Hall's palette beside the board";
  }
  if (!run_.lines.empty()) {
    EXPECT_EQ(s.hallPalette.size(), 96u * 64u) << "the Hall's palette read";
    EXPECT_EQ(s.underPalette, "") << "the palette, made, covers none of the Hall's things";
    EXPECT_EQ(s.keyAtBoard, 1) << "the key held in the Hall is held at the board";
  }
  if (!s.finishedText.empty()) {
    EXPECT_GT(s.finishedHelpInk, 20) << "the finished place's help draws its text";
  }
  // The story's end: the end view shows the score the records hold and its
  // rank; the comic its words and button, page by page; then the menu with
  // Free play open, and Play asking to start over.
  EXPECT_TRUE(s.storyEnded) << "the house played to its end ends the story";
  if (s.storyEnded) {
    EXPECT_GT(s.endFrames, 0);
    EXPECT_EQ(s.popupsOverEnd, 0) << "frames of the story's end with an award's popup over it";
    EXPECT_EQ(NumberIn(s.endScore), NumberIn(s.recordsScore)) << "the end view's score";
    EXPECT_EQ(s.endRank, s.menuRank) << "the end view's rank";
    EXPECT_GT(s.endScoreInk, 20);
    EXPECT_GT(s.endRankInk, 20);
    for (size_t i = 0; i < s.comicWordsInk.size(); ++i) {
      EXPECT_GT(s.comicWordsInk[i], 2000) << "the words of the comic's page " << i;
      EXPECT_GT(s.comicButtonInk[i], 20) << "the caption of the comic's button on page " << i;
    }
    // The game closed on the end view or the comic's first page: the next
    // Play shows the end view again, then the comic to its last page.
    if (std::any_of(road.steps.begin(), road.steps.end(),
                    [](const Step& step) { return step.act == Act::End && step.count != 0; })) {
      EXPECT_EQ(s.endViews, 2) << "the end view again at the Play after the close";
      EXPECT_EQ(s.comicPagesAgain, s.comicPages) << "the comic's pages after the close";
    } else {
      EXPECT_EQ(s.endViews, 1);
    }
    // History, once the story is over: its own pages, then the ending's,
    // each drawn as the end drew it.
    EXPECT_TRUE(s.historyRead);
    EXPECT_EQ(static_cast<int>(s.endComicPages.size()), s.comicPages);
    ASSERT_GT(s.historyPages.size(), s.endComicPages.size());
    const size_t own = s.historyPages.size() - s.endComicPages.size();
    for (const auto& [page, words] : s.endComicPages)
      EXPECT_LT(ChangedShare(s.historyPages[own + static_cast<size_t>(page)], words), 0.005)
          << "History's page " << own + page << " is the ending's page " << page;
    for (size_t page = 0; page < own; ++page)
      for (const auto& [end, words] : s.endComicPages)
        EXPECT_GT(ChangedShare(s.historyPages[page], words), 0.02)
            << "History's own page " << page << " is not the ending's page " << end;
    EXPECT_EQ(s.freePlayEnabled, 1) << "Free play opens with the story's end";
    EXPECT_LT(s.freePlayClosedInk, 40) << "no line says Free play is closed (it draws over 100 bright pixels)";
    EXPECT_EQ(s.continueEnabled, 0) << "after the end, Play offers no Continue";
    EXPECT_GT(s.restartQuestionInk, 20) << "Play asks whether to play the story again";
  }
  // The story played again or Free play, in the run that saw the end: its
  // map drawn, its first room reached by a click on it and drawn.
  if (std::any_of(road.steps.begin(), road.steps.end(),
                  [](const Step& step) { return step.act == Act::Menu && step.count != 0; })) {
    EXPECT_GT(s.againMapLit, 100000) << "the map after the end is drawn";
    EXPECT_TRUE(s.againRoom) << "the map after the end takes a click";
    EXPECT_TRUE(s.playersClosed) << "the Players dialog after the end";
    EXPECT_GT(s.againRoomLit, 100000) << "the first room after the end is drawn";
  }
}

const Road kRoads[] = {
    // The story's order: the Hall with its helper, the board after its list,
    // the Attic after the board (the game ended inside the board, which
    // Continue goes on with); the end of the story; the menu, and the
    // story played again.
    {"StoryOrder",
     1,
     {Choose("Hall"), HallTo(1), kHelper, HallTo(4), BoardSwaps(1), kRestart, Choose("Cellar"), kBoard, kCard, kAttic,
      kEnd, MenuThen(kPlayAgain)}},
    // The board first, then the Hall; from the Attic by the map, the
    // finished Hall chosen (its help), then the finished board played
    // again (dealt afresh), left by the pause menu after a swap and chosen
    // again, as it was left, to its card: the records as they were; the
    // Attic.
    {"CellarFirst",
     1,
     {Choose("Cellar"), kBoard, kCard, HallTo(4), kMap, ChooseFinished("Hall"), Choose("Cellar"), BoardSwaps(1),
      kLeave, Choose("Cellar"), kBoard, kCard, kAttic, kEnd, kMenu}},
    // The board between two halves of the Hall's list, by the map, then the
    // Hall again from the half-played board, its painting's puzzle skipped
    // (the key it gives opens the chest); the board as it was left after the
    // Hall's list.
    {"CellarBetween",
     1,
     {Choose("Hall"), HallTo(2), kMap, Choose("Cellar"), BoardSwaps(1), kMap, Choose("Hall"), HallTo(4), kBoard, kCard,
      kAttic, kEnd, kMenu},
     false,
     true},
    // A restart at each boundary: the map, the middle of the list, inside a
    // puzzle, the board's title card, the level-end card of the last place
    // (the next start shows the end), the window closed on the end view
    // (the next Play shows it again), the game ended on the menu after the
    // end (the next Play asks to start over); Continue goes on where
    // play stopped (the room, the board), the map where it stopped on it. The Attic chosen as soon as it
    // opens (the Hall's list done, by the map from the board), the board
    // after it.
    {"RestartAtEachBoundary",
     1,
     {kRestart, Choose("Hall"), HallTo(2), kRestart, Choose("Hall"), kPuzzle, kRestart, Choose("Hall"),
      HallTo(4), kTitle, kRestart, Choose("Cellar"), kMap, Choose("Attic"), kAttic, Choose("Cellar"), kBoard,
      kRestart, EndRestartingOn(1), kEnd, kRestart, kMenu}},
    // Leaving by the pause menu from the Hall and from the half-played
    // board, and back; the board's card while the Hall is half-played; the
    // Hall's list after it.
    {"LeaveAndComeBack",
     1,
     {Choose("Hall"), HallTo(2), kLeave, Choose("Hall"), kMap, Choose("Cellar"), BoardSwaps(1), kLeave,
      Choose("Cellar"), kBoard, kCard, HallTo(4), kAttic, kEnd, kMenu}},
    // Each other difficulty once, the board first; the house's points reach
    // the second rank, which the next start keeps; the window closed on the
    // ending comic's first page: the next Play shows the end view and the
    // comic again.
    {"Easy", 0, {Choose("Cellar"), kBoard, kCard, HallTo(4), kAttic, EndRestartingOn(2), kEnd, kMenu}},
    // The helper played when only the chest is left: its key opens it, not a
    // reward.
    // The shop, opened then, shows the curtain's gold.
    {"Hard", 2, {Choose("Hall"), HallTo(3), kShop, HelperSwaps(3), HallTo(4), kBoard, kCard, kAttic, kEnd, kMenu}},
    // The custom difficulty kept over a restart as the Attic begins; Free
    // play after the end, in the same run.
    {"Custom", 3, {Choose("Hall"), HallTo(4), kBoard, kCard, kRestart, Choose("Attic"), kAttic, kEnd,
                   MenuThen(kFreePlay)}},
    // Every object of the Hall the list does not name clicked (the palette,
    // the paints, the basket, the curtain, each puzzle window opened and
    // closed) with the chest still to open and its key held; the board;
    // the list then done.
    {"EveryUnlistedObject",
     1,
     {Choose("Hall"), HallTo(3), kUnlisted, kMap, Choose("Cellar"), kBoard, kCard, HallTo(4), kAttic, kEnd, kMenu}},
    // Relax mode unticked: the clock runs, and a room continued after a
    // restart goes on with the time it had, its finds scoring: the Hall
    // while the key is held, the Attic half-searched (then its counter on
    // the map).
    {"ClockRunning",
     1,
     {Choose("Hall"), HallTo(3), kRestart, Choose("Hall"), HallTo(4), kBoard, kCard, AtticTo(1), kRestart,
      Choose("Attic"), kMap, Choose("Attic"), kAttic, kEnd, kMenu},
     true},
};

std::string RoadName(const testing::TestParamInfo<Road>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(TheHouse, HouseRoads, testing::ValuesIn(kRoads), RoadName);

}  // namespace house_roads
