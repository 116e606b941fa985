// The map of the house built in code on page 2 over a location made here:
// the level captions by range, the level's caption and movie between games,
// the place conditions of every kind, the choices (a plain place, a
// match-three place, a finished one, none), the ways between the rooms, the
// map switched off, the bonus menu's replay, the end of the location; and
// the map of the locations for free play.
#include "dialogs/global_map_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/book_dialogs.h"
#include "dialogs/dialogs_provider.h"
#include "dialogs/dialogs_shell.h"
#include "gui/text.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "play/game_controller.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/saved_game.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/dev_flags.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/served_files.h"
#include "world/base_game.h"

namespace {

using guitest::GuiTest;

// The map with its click handling reachable: a press or a release at a
// point, as Update hands them on.
struct ClickableMap : CGlobalMapHidingDialog {
  // Feigns the moment the button goes down: the earlier state is set to up, then the handler gets
  // a held button. wasHeld_ stays true afterwards, as it would while the button is kept down, so a
  // test that wants a release calls LetGo.
  void Press(float x, float y) {
    wasHeld_ = false;
    HandleClicks(x, y, true);
    wasHeld_ = true;
  }
  // The mirror of Press: the earlier state is down and the button is now up. It sets wasHeld_
  // itself, so a release can be tested without a Press before it.
  void LetGo(float x, float y) {
    wasHeld_ = true;
    HandleClicks(x, y, false);
    wasHeld_ = false;
  }
};

// A running game whose scene scroll is ignored, which is what lets GetLevelText give a caption in
// the range test. It serves as CurrentGame there and must be taken out again before it goes out of
// scope.
struct ScrollFreeGame : CBaseGame {
  bool IgnoresSceneScroll() override { return true; }
};

// Notes the scene types asked for, in order, and changes no scene, so the map under test stays
// alive after it has asked to leave.
struct MapScenes : IDialogsShell {
  std::vector<int> asked;
  void ChangeScene(int type, bool /*immediate*/) override { asked.push_back(type); }
  int GetCurrentSceneType() override { return 2; }
};

// The saved game as a copy kept here: a write stores the progress, a read
// puts it back, and each read notes whether play was being saved.
struct KeptSave : IPlaySavedGame {
  CGameProgress kept;
  int writes = 0;
  std::vector<bool> readsWithoutSaving;
  // Only the progress comes back from the kept copy; the profile's total score and rank stay as
  // they are. The flag is noted before the copy, so it shows the state the caller read under.
  bool LoadSave(CProfile& profile) override {
    readsWithoutSaving.push_back(NoSaveFlag);
    profile.progress = kept;
    return true;
  }
  bool WriteSave(CProfile& profile) override { return SerializeSave(profile); }
  bool SerializeSave(CProfile& profile) override {
    kept = profile.progress;
    profile.totalScore = kept.score;  // as a written save sets it
    ++writes;
    return true;
  }
};

// Collects how a map was closed. Both handlers get the watch back through the owner pointer, so a
// watch must be removed from the dispatcher before it is destroyed.
struct CloseWatch {
  std::vector<int> codes;
  static void OnOk(void*, void* owner) { static_cast<CloseWatch*>(owner)->codes.push_back(GUI_DIALOG_CLOSED_OK); }
  static void OnCancel(void*, void* owner) {
    static_cast<CloseWatch*>(owner)->codes.push_back(GUI_DIALOG_CLOSED_CANCEL);
  }
};

// The rectangle is an offset from the position, not a place on the page: Place("Hall", 0, 0, 0,
// 100, 100) covers 100 to 220 across and 100 to 140 down. The name doubles as the description that
// the map draws as the caption.
TGlobalMapSub Place(const std::string& name, int sub, int game, int n, float x, float y) {
  TGlobalMapSub place;
  place.name = name;
  place.sub_location = sub;
  place.start_game = game;
  place.n = n;
  place.default_name_desc = name;
  place.position = engVector(x, y);
  place.rect.right = 120;
  place.rect.bottom = 40;
  return place;
}

// The sounds of the places, without those of the dialogs opening.
std::vector<std::string> MapSounds(const guitest::SoundRecorder& sounds) {
  std::vector<std::string> out;
  // rfind with position 0 can match at the very start alone, so this is a prefix test:
  // "location_click" is kept, a name with "location_" further on is not.
  for (const std::string& name : sounds.played)
    if (name.rfind("location_", 0) == 0) out.push_back(name);
  return out;
}

// Replaces the shared level list. The order of the names counts: the locations map opens places up
// to the reached one by it, and the end of the story depends on whether another level is left.
void SetLevels(const std::vector<std::string>& names) {
  gLevelList.Records().clear();
  for (const std::string& name : names) {
    TLevelEntry level;
    level.name = name;
    gLevelList.Records().push_back(level);
  }
}

// The radius of 30 is measured from the position: for a way at (900, 150) a release at (940, 150)
// is 40 away and misses, one at (910, 160) is about 14 away and hits.
TTransitionGlobalMap Way(float x, float y, int room) {
  TTransitionGlobalMap way;
  way.position = engVector(x, y);
  way.click_radius = 30.0f;
  way.dst_room = room;
  return way;
}

// Games are numbered from 0 in the order they are added, so Sub(0, 3) holds games 0, 1 and 2. With
// no conditions given the sub-location depends on nothing.
TSubLocation Sub(int n, int games, std::vector<std::string> conditions = {}) {
  TSubLocation sub;
  sub.n = n;
  sub.enable_work_dependes = std::move(conditions);
  for (int i = 0; i < games; ++i) {
    TGame game;
    game.n = i;
    sub.Games.push_back(game);
  }
  return sub;
}

class GlobalMap : public GuiTest {
 protected:
  // The order matters: the parameters are copied before anything alters them, the files are put up
  // and the server installed before the resource manager opens "map.res", and the profile is
  // selected before its pointer is taken.
  void SetUp() override {
    GuiTest::SetUp();
    saved_ = GetGameParams();
    test::FileServer::Get().Reset();
    test::FileServer::Get().Put("map.res", "");
    test::FileServer::Get().Put("marks.xml",
                                "<map_level_sprites><map_level_sprites_array>"
                                "<level_sprite><spt_name>m</spt_name><coord><x>1</x><y>2</y></coord></level_sprite>"
                                "</map_level_sprites_array></map_level_sprites>");
    test::FileServer::Install(eng);
    test::FileServer::InstallVfs();
    GetGuiManager().SwitchPage(2);
    InstallDialogs();
    SetDialogsShell(&scenes);
    SetPlaySavedGame(&save);
    ASSERT_TRUE(GetProfileManager().CreateProfile(L"Ann", "rank"));
    GetProfileManager().SelectProfile(L"Ann");
    ann = GetProfileManager().GetCurrentProfile();
    ASSERT_NE(ann, nullptr);
    resources = std::make_unique<CEngResourceManager>("map.res");

    // Room 0: the hall, the cellar (match-three) and a way up; room 1: the
    // attic, open once sub-location 0 is complete, and a way down.
    location.TechName = "House";
    location.LevelSpritesPath = "marks.xml";
    // Sub-location 0 has games 0 to 2 and sub-location 1 has games 0 and 1, so the location is
    // played to its end with five games. The Hall and the Cellar below share sub-location 0 and
    // differ in their start game, 0 against 2.
    location.Location = {Sub(0, 3), Sub(1, 2, {"subloc:0"})};
    TPlayerBlockDesc block;
    block.Name = "Hero";
    TGlobalMapDesc ground;
    ground.map_desc = "Ground";
    ground.location = {Place("Hall", 0, 0, 0, 100, 100), Place("Cellar", 0, 2, 0, 300, 100)};
    ground.location[1].is_match3 = true;
    ground.transitions = {Way(900, 150, 1)};
    TGlobalMapDesc upper;
    upper.location = {Place("Attic", 1, 0, 1, 400, 300)};
    upper.transitions = {Way(120, 150, 0)};
    block.rooms.Rooms = {ground, upper};
    location.Players_Desc_Blocks = {block};
    // CurrentLocation is a copy. The tests change conditions, ways and comics in it, and a change
    // shows in the map after the next BuildMapRoom.
    CurrentLocation = location;
    GetGameParams().global_map = true;
  }
  // The watch leaves the dispatcher first, since the subscriptions hold its address and the
  // dialogs are taken down later by the base class. The parameters go back to the copy made in
  // SetUp, because they are shared with other tests.
  void TearDown() override {
    gEventDispatcher.RemoveOwner(&closes);
    test::FileServer::UninstallVfs();
    test::FileServer::Uninstall(eng);
    test::FileServer::Get().Reset();
    GetGameParams() = saved_;
    GuiTest::TearDown();
  }

  // Makes a hidden, disabled map with its children and runs Init, but builds no room and shows
  // nothing. The children are added before Init so that they are there when it runs. A test that
  // must change the layer, the location or the progress first starts from here and calls
  // BuildMapRoom and Show itself.
  template <class T = ClickableMap>
  T* Make(const char* name = "global_map_dialog", bool withBackground = true) {
    auto* map = Add<T>(Page(2), name, 0, 0, 1024, 768, GUI_TYPE_DIALOG);
    map->SetVisible(false);
    map->SetEnabled(false);
    CInterface* children = Children(map, Page(2));
    if (withBackground) Add<CBaseGui>(children, "MainBackGround");
    Add<CText>(children, "level_name");
    EXPECT_TRUE(map->Init());
    // Both outcomes are watched for this map as the sender, so codes tells in order whether it was
    // closed with a choice or cancelled. Tests clear it between steps.
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, static_cast<CBaseGui*>(map), &closes,
                               &CloseWatch::OnOk, false);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, static_cast<CBaseGui*>(map), &closes,
                               &CloseWatch::OnCancel, false);
    return map;
  }
  // Goes the whole way from Make to Show. The room is built from the progress as it stands at the
  // call, so a test sets the room and the flags it needs before calling this.
  ClickableMap* Open(bool withBackground = true) {
    ClickableMap* map = Make<ClickableMap>("global_map_dialog", withBackground);
    map->BuildMapRoom(CurrentLocation, resources.get());
    map->SetLocation(&CurrentLocation);
    map->Show();
    return map;
  }
  // Frames until the map's fade has run out.
  void Run(CGlobalMapHidingDialog* map, int frames = 40) {
    // The frame length of 50 ms and the 0.05 s given to Update are the same step, so the default
    // 40 frames make 2 seconds of map time. A press settles the choice at once, but the close code
    // comes after these frames.
    for (int i = 0; i < frames; ++i) Frame(50, [&] { map->Update(0.05f); });
  }
  // The places of the room built last, whichever map built it. BuildMapRoom and a way to another
  // room fill it anew, so take the entries afresh after either.
  static std::vector<TGlobalMapSub>& Places() { return GlobalMapShared().room.location; }
  static bool IsOpen(const CXDialog* d) { return d->IsVisible() && d->IsEnabled(); }

  TGameParams saved_;
  MapScenes scenes;
  KeptSave save;
  CloseWatch closes;
  CProfile* ann = nullptr;
  std::unique_ptr<CEngResourceManager> resources;
  TLocation location;
};

TEST_F(GlobalMap, TheLevelLayerTakesTheFirstMatchingRange) {
  TGlobalMapAdvanced& layer = GlobalMapLayer();
  TElementGlobalMap low, high;
  // The two ranges share level 2 on purpose. Both ends count as inside, so level 2 fits both and
  // the first, "low", wins; level 3 fits "high" alone; level 9 fits neither and gives an empty
  // text and an arrow at (-1000, -1000), off the page.
  low.min_level = 0, low.max_level = 2, low.text = "low", low.pos = engVector(1, 2);
  high.min_level = 2, high.max_level = 5, high.text = "high", high.pos = engVector(3, 4);
  layer.Level_Text = {low, high};
  layer.Arrow_Pos = {low, high};
  layer.Movies = {low, high};
  ScrollFreeGame game;
  CurrentGame = &game;
  CGameProgress& progress = ann->progress;
  progress.currentSubLocation = 0;
  EXPECT_EQ(GetLevelText(), L"low") << "without a progress entry the first element, whatever its range";
  struct Case {
    int level;
    std::wstring text;
    engVector arrow;
  };
  for (const Case& c : {Case{2, L"low", {1, 2}}, Case{3, L"high", {3, 4}}, Case{9, L"", {-1000, -1000}}}) {
    progress.locations[0].currentGame[0] = c.level;
    EXPECT_EQ(GetLevelText(), c.text) << "level " << c.level;
    EXPECT_EQ(GetArrowPosition(), c.arrow) << "level " << c.level;
  }
  // With no game running GetLevelText is empty although level 1 lies in the range of "low", while
  // GetLevelMovie still goes by the range. This also drops the pointer to the local game before
  // the test ends.
  CurrentGame = nullptr;
  progress.locations[0].currentGame[0] = 1;
  EXPECT_EQ(GetLevelText(), L"") << "a game that scrolls its scene has no caption";
  EXPECT_EQ(GetLevelMovie(), "low");
  // layer is a reference to the shared layer, so this empties what later tests would see too. It
  // also makes the check after the failed load meaningful, as no old text is left to be found.
  layer = TGlobalMapAdvanced{};
  EXPECT_FALSE(LoadGlobalMapDesc("missing.xml"));
  EXPECT_TRUE(GlobalMapLayer().Level_Text.empty());
}

// The map opens between games, when none runs: it shows the caption of the
// level by its range (the level of the place to play next, the Cellar once
// the Hall's games are played) and plays the level's movie over and over,
// holding one reference, given back at the next build and when the map goes.
TEST_F(GlobalMap, BetweenGamesTheMapShowsTheLevelsCaptionAndPlaysItsMovie) {
  test::FileServer::Get().Put("movies.xml",
                              "<Movies><Movies_array><Movie><Name>candle</Name><Dir>candle.xml</Dir></Movie>"
                              "</Movies_array></Movies>");
  test::FileServer::Get().Put("candle.xml",
                              "<Scene><life_time>1</life_time><fast_stop>1</fast_stop><Layers/></Scene>");
  test::FileServer::Get().Put("none.xml", "<Movies><Movies_array/></Movies>");
  ASSERT_TRUE(gMovieManager.LoadDescriptions("movies.xml"));
  ClickableMap* map = Make();  // reads the layer's file, which is missing here
  TElementGlobalMap first, later, movie;
  first.min_level = 0, first.max_level = 0, first.text = "The first search";
  later.min_level = 1, later.max_level = 9, later.text = "Deeper";
  movie.min_level = 0, movie.max_level = 9, movie.text = "candle";
  // Filled after Make and before BuildMapRoom: Make's reading of the layer's file can no longer
  // disturb it, and the build takes the movie from it.
  GlobalMapLayer().Level_Text = {first, later};
  GlobalMapLayer().Movies = {movie};
  ann->progress.currentSubLocation = 0;
  // Games 0 and 1 are played, so the level has moved past 0 and falls into the range 1 to 9. A map
  // that took the first element without looking at the range would show "The first search".
  ann->progress.locations[0].currentGame[0] = 1;
  ann->progress.locations[0].openedGames = {0, 1};
  ASSERT_EQ(CurrentGame, nullptr);
  map->BuildMapRoom(CurrentLocation, resources.get());
  map->Show();
  auto* caption = dynamic_cast<CText*>(map->FindChild("level_name"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetTextW(), L"Deeper");
  CMovieInstance* candle = map->GetLevelMovieInstance();
  ASSERT_NE(candle, nullptr);
  EXPECT_EQ(candle->GetName(), "candle");
  Run(map, 30);  // 1.5 s, past the movie's life of 1 s
  EXPECT_GT(candle->GetClock(), 0.0f);
  EXPECT_LT(candle->GetClock(), 1.0f) << "it starts over";
  EXPECT_FALSE(candle->finished);

  map->BuildMapRoom(CurrentLocation, resources.get());
  EXPECT_EQ(gMovieManager.GetInstanceCount(), 1u);
  EXPECT_EQ(map->GetLevelMovieInstance()->GetReferenceCount(), 1) << "the earlier reference given back";
  map->Release();
  EXPECT_EQ(gMovieManager.GetInstanceCount(), 0u);
  EXPECT_TRUE(gMovieManager.LoadDescriptions("none.xml"));
}

// The attic's conditions, one kind at a time, read through the map.
TEST_F(GlobalMap, EachConditionKindOpensThePlaceWhenItHolds) {
  // One condition with a function that puts the progress into a state where it holds or fails. A
  // failing condition always makes the place unavailable; softClearedWhenFalse marks the emotion
  // kinds, where conditionsMet goes false as well. For the other kinds conditionsMet stays true.
  struct Case {
    const char* condition;
    void (*make)(CGameProgress&, bool holds);
    bool softClearedWhenFalse;
  };
  // The values sit on the edges. "game:0|1" fails at current game 1 and holds at 2; "window:w"
  // needs the entry alone, even with value 0, while "finish_window:w" needs it to be 1 here; the
  // emotion limits count themselves, so 80 meets a minimum of 80 and 60 a maximum of 60.
  const Case cases[] = {
      {"subloc:0", [](CGameProgress& p, bool h) { p.locations[0].subFlagB = h; }, false},
      {"game:0|1", [](CGameProgress& p, bool h) { p.locations[0].currentGame[0] = h ? 2 : 1; }, false},
      {"game:0|1", [](CGameProgress& p, bool h) {
         // Current game 0 would not meet "game:0|1" by itself, so here the flag of the finished
         // sub-location alone decides.
         p.locations[0].currentGame[0] = 0;
         p.locations[0].subFlagB = h;
       }, false},
      {"sub:key|", [](CGameProgress& p, bool h) { if (h) p.namedFlags.insert("key"); }, false},
      {"sub:x|7", [](CGameProgress& p, bool h) { if (h) p.locations[0].gameNumbers.insert(7); }, false},
      {"window:w", [](CGameProgress& p, bool h) { if (h) p.objectFlags["w"] = 0; }, false},
      {"finish_window:w", [](CGameProgress& p, bool h) { p.objectFlags["w"] = h ? 1 : 0; }, false},
      {"min_emotion:80", [](CGameProgress& p, bool h) { p.GetGameProgress(0).emotion = h ? 80 : 70; }, true},
      {"max_emotion:60", [](CGameProgress& p, bool h) { p.GetGameProgress(0).emotion = h ? 60 : 70; }, true},
  };
  ann->progress.GetGameProgress(0).mapRoom = 1;
  for (const Case& c : cases)
    for (bool holds : {false, true}) {
      CurrentLocation.Location[1].enable_work_dependes = {c.condition};
      ann->progress = CGameProgress{};
      // The fresh progress above has wiped the map room, so it is set again; room 1 holds the
      // Attic as its one place, which is why Places()[0] is the place with the condition.
      ann->progress.GetGameProgress(0).mapRoom = 1;
      c.make(ann->progress, holds);
      ClickableMap* map = Make();
      map->BuildMapRoom(CurrentLocation, resources.get());
      ASSERT_EQ(Places().size(), 1u);
      EXPECT_EQ(Places()[0].available, holds) << c.condition;
      // A condition that holds gives true for each kind. A failing "subloc:0" still gives true, a
      // failing "min_emotion:80" gives false.
      EXPECT_EQ(Places()[0].conditionsMet, holds || !c.softClearedWhenFalse) << c.condition;
    }
}

TEST_F(GlobalMap, APlainPlaceStartsItsSubLocationAndTheCellarItsGame) {
  guitest::SoundRecorder sounds;
  ClickableMap* map = Open();
  ASSERT_EQ(Places().size(), 2u);
  EXPECT_TRUE(Places()[0].available);
  EXPECT_FALSE(GlobalMapShared().room.transitions[0].active) << "the attic upstairs is still closed";
  // The point lies in the Hall's rectangle, 100 to 220 by 100 to 140. A plain place picks a
  // sub-location, so the selected game stays -1; the Cellar, pressed below, answers with its start
  // game 2.
  map->Press(150, 120);
  Run(map);
  EXPECT_EQ(closes.codes, std::vector<int>{GUI_DIALOG_CLOSED_OK});
  EXPECT_EQ(map->GetSelectedPlace(), 0);
  EXPECT_EQ(map->GetSelectedGame(), -1);
  EXPECT_EQ(ann->progress.GetGameProgress(0).entrySubLocation, 0);
  EXPECT_EQ(MapSounds(sounds), std::vector<std::string>{"location_click"});

  // The cellar, left half-played: its game comes back as it was.
  closes.codes.clear();
  // A kept state without an entry in openedGames is what makes a place played but not finished.
  ann->progress.locations[0].gameStates[2] = "board";
  map->BuildMapRoom(CurrentLocation, resources.get());
  EXPECT_TRUE(Places()[1].played);
  EXPECT_FALSE(Places()[1].finished);
  map->Show();
  map->Press(310, 110);
  EXPECT_EQ(map->GetSelectedGame(), 2);
  EXPECT_EQ(save.writes, 0);
  EXPECT_EQ(ann->progress.locations[0].gameStates.count(2), 1u);
  Run(map);
  EXPECT_EQ(closes.codes, std::vector<int>{GUI_DIALOG_CLOSED_OK});

  // Played to its end and played again: the record decides how it comes
  // back (a finished board keeps no scene), the map changes nothing.
  closes.codes.clear();
  // The kept state stays beside the new entry, so the place is finished and still has its board.
  // The press must leave both alone and write no save.
  ann->progress.locations[0].openedGames.insert(2);
  map->BuildMapRoom(CurrentLocation, resources.get());
  EXPECT_TRUE(Places()[1].finished);
  map->Show();
  map->Press(310, 110);
  EXPECT_EQ(map->GetSelectedGame(), 2);
  EXPECT_EQ(save.writes, 0);
  EXPECT_EQ(ann->progress.locations[0].gameStates.count(2), 1u);
  Run(map);
  EXPECT_EQ(closes.codes, std::vector<int>{GUI_DIALOG_CLOSED_OK});
  EXPECT_EQ(PlayDialogs().GetGlobalMapChosenGame(map), 2);

  // Closed without a choice.
  closes.codes.clear();
  // Shown again without a new build, after a map that was closed with game 2: that earlier choice
  // must not pass for an answer when the map is closed with 0.
  map->Show();
  map->Close(0);
  Run(map);
  EXPECT_EQ(closes.codes, std::vector<int>{GUI_DIALOG_CLOSED_CANCEL});
  EXPECT_TRUE(map->ClosedWithoutChoice());
}

// A caption control that keeps each text it is drawn with.
class CaptionLog : public CText {
 public:
  // One caption control is drawn once per place with its text changed in between, so after a frame
  // GetTextW would tell the last place alone. The text is noted before the base class draws it.
  void Render() override {
    drawn.push_back(GetTextW());
    CText::Render();
  }
  std::vector<std::wstring> drawn;
};

// The hall's search, half done, keeps its counter under the hall; the cellar,
// whose match-three game belongs to the same sub-location, shows its name
// alone.
TEST_F(GlobalMap, AMatchThreePlaceShowsNoCounterOfTheSubLocationItShares) {
  // Built by hand because Make runs Init itself, and "desc_name" has to be among the children
  // before that.
  auto* map = Add<ClickableMap>(Page(2), "global_map_dialog", 0, 0, 1024, 768, GUI_TYPE_DIALOG);
  CInterface* children = Children(map, Page(2));
  Add<CBaseGui>(children, "MainBackGround");
  auto* captions = Add<CaptionLog>(children, "desc_name");
  ASSERT_TRUE(map->Init());
  ann->progress.locations[0].progressText = "(2/4)";
  map->BuildMapRoom(CurrentLocation, resources.get());
  map->Show();
  // A single Render, so the log holds exactly one text per place, in the order of the places.
  Frame(50, [&] { map->Render(); });
  EXPECT_EQ(captions->drawn, (std::vector<std::wstring>{L"Hall (2/4)", L"Cellar"}));
}

TEST_F(GlobalMap, ClosedFinishedAndMissedPlacesTakeTheirOwnPaths) {
  guitest::SoundRecorder sounds;
  auto* help = Add<CXDialog>(Page(2), "help_dialog", 0, 0, 400, 200, GUI_TYPE_DIALOG);
  help->SetVisible(false);
  help->SetEnabled(false);
  CInterface* helpTexts = Children(help, Page(2));
  auto* helpCaption = Add<CText>(helpTexts, "rich_text_level");
  auto* helpText = Add<CText>(helpTexts, "rich_text");
  // Set before Open, which then builds the attic's room at once. The Hall's sub-location is not
  // complete yet, so the attic is closed.
  ann->progress.GetGameProgress(0).mapRoom = 1;
  ClickableMap* map = Open();
  EXPECT_FALSE(Places()[0].available);
  map->Press(410, 310);
  Run(map);
  EXPECT_TRUE(MapSounds(sounds).empty()) << "a closed place makes no sound";
  EXPECT_TRUE(IsOpen(map));
  map->Press(5, 5);
  EXPECT_TRUE(IsOpen(map)) << "a press beside every place";

  // The attic finished: its help opens, the map stays.
  ann->progress.locations[0].subFlagB = 1;
  // Two different flags are at work: subFlagB of sub-location 0 meets the attic's condition,
  // subFlagA of sub-location 1 makes the attic finished. Both are needed for a press to reach the
  // help.
  ann->progress.locations[1].subFlagA = 1;
  map->BuildMapRoom(CurrentLocation, resources.get());
  // The texts are written into the built place, so they must come after BuildMapRoom, which fills
  // the places anew.
  Places()[0].finish_caption = "Attic";
  Places()[0].finish_text = "done";
  ASSERT_TRUE(Places()[0].finished && Places()[0].available);
  map->Press(410, 310);
  EXPECT_EQ(MapSounds(sounds), std::vector<std::string>{"location_end_click"});
  EXPECT_TRUE(IsOpen(help));
  EXPECT_EQ(helpCaption->GetTextW(), L"Attic");
  EXPECT_EQ(helpText->GetTextW(), L"done");
  // The frames are run although nothing should happen: a close begun by the press would send its
  // code only after the fade.
  Run(map);
  EXPECT_TRUE(closes.codes.empty());
}

TEST_F(GlobalMap, AWayFiresOnTheReleaseInsideItsRadius) {
  // Completing sub-location 0 opens the attic, and with it the way up becomes active; without this
  // the releases below would do nothing.
  ann->progress.locations[0].subFlagB = 1;
  ClickableMap* map = Open();
  ASSERT_TRUE(GlobalMapShared().room.transitions[0].active);
  map->Press(900, 150);
  EXPECT_EQ(GlobalMapShared().roomIndex, 0) << "not on the press";
  map->LetGo(940, 150);
  EXPECT_EQ(GlobalMapShared().roomIndex, 0) << "outside the radius";
  map->LetGo(910, 160);
  EXPECT_EQ(GlobalMapShared().roomIndex, 1);
  EXPECT_EQ(ann->progress.GetGameProgress(0).mapRoom, 1);
  // The test has not called BuildMapRoom here: taking the way builds the new room itself and notes
  // it in the progress, so the next build starts in room 1 as well.
  EXPECT_EQ(Places().at(0).name, "Attic");
  EXPECT_TRUE(Places()[0].available);

  // A way to a room the block lacks stays closed, with a log line.
  StartLog();
  CurrentLocation.Players_Desc_Blocks[0].rooms.Rooms[1].transitions[0].dst_room = 5;
  map->BuildMapRoom(CurrentLocation, resources.get());
  EXPECT_FALSE(GlobalMapShared().room.transitions[0].active);
  EXPECT_NE(Log().find("room 5"), std::string::npos);
  // The release is at the very centre of the way, so the radius cannot be what keeps the map in
  // room 1.
  map->LetGo(120, 150);
  EXPECT_EQ(GlobalMapShared().roomIndex, 1);
}

TEST_F(GlobalMap, BuildingWithoutRoomsOrBackgroundPreparesNoPlace) {
  StartLog();
  ClickableMap* map = Make();
  TLocation empty = CurrentLocation;
  empty.Players_Desc_Blocks[0].rooms.Rooms.clear();
  // A return of 0 goes with a map that counts as not built, be it for want of rooms or, below, of
  // a resource manager.
  EXPECT_EQ(map->BuildMapRoom(empty, resources.get()), 0);
  EXPECT_NE(Log().find("no map rooms"), std::string::npos);
  EXPECT_FALSE(map->IsRoomBuilt()) << "nothing to show: the map stays closed";
  EXPECT_EQ(map->BuildMapRoom(CurrentLocation, nullptr), 0);
  EXPECT_FALSE(map->IsRoomBuilt());

  ClickableMap* bare = Make<ClickableMap>("global_map_dialog", false);
  // The 2 counts the Hall and the Cellar. They are in the room even though neither was prepared,
  // so the count does not say that a place can be chosen.
  EXPECT_EQ(bare->BuildMapRoom(CurrentLocation, resources.get()), 2);
  EXPECT_TRUE(bare->IsRoomBuilt());
  EXPECT_FALSE(Places()[0].available) << "without \"MainBackGround\" no place is prepared";
  EXPECT_TRUE(bare->LevelSprites().size() == 1u) << "the level sprites are read before";
}

TEST_F(GlobalMap, APlaceIsHitWithinItsRectangle) {
  ClickableMap* map = Open();
  struct Case {
    float x, y;
    int place;
  };
  // The edges belong to the rectangle: (100, 100) and (220, 140) hit the Hall, one unit further to
  // the right, below or to the left hits nothing. (300, 100) is the first corner of the Cellar,
  // index 1.
  for (const Case& c : {Case{100, 100, 0}, Case{220, 140, 0}, Case{221, 120, -1}, Case{150, 141, -1},
                        Case{99, 120, -1}, Case{300, 100, 1}})
    EXPECT_EQ(map->HitTestPlace(c.x, c.y), c.place) << c.x << "," << c.y;
}

TEST_F(GlobalMap, SwitchedOffOrReplayedTheMapClosesAtOnce) {
  GetGameParams().global_map = false;
  ClickableMap* map = Open();
  // One Update without Run is enough: a map that is switched off closes without the fade a click
  // would bring.
  map->Update(0.05f);
  EXPECT_EQ(closes.codes, std::vector<int>{GUI_DIALOG_CLOSED_OK});

  GetGameParams().global_map = true;
  struct Case {
    int mode, becomes;
  };
  // The mode moves on as the request is taken, 1 to 3 and 2 to 4. The cancel code here does not
  // mean that the player declined, so the mode has to be looked at along with it.
  for (const Case& c : {Case{1, 3}, Case{2, 4}}) {
    closes.codes.clear();
    ExtrasReplayMode = c.mode;
    map->Show();
    map->Update(0.05f);
    EXPECT_EQ(ExtrasReplayMode, c.becomes);
    EXPECT_EQ(closes.codes, std::vector<int>{GUI_DIALOG_CLOSED_CANCEL});
  }
}

TEST_F(GlobalMap, ALocationPlayedToItsEndShowsItsEndViewTheComicsThenLeaves) {
  // After the last location the story is over from the moment the map
  // shows: the completed flag is saved before the end view comes up.
  CurrentLocation.Players_Desc_Blocks[0].comics_end = {"page"};
  auto* comics = Add<CComicsDialog>(Page(2), "comics_dialog", 0, 0, 1024, 768, GUI_TYPE_DIALOG);
  comics->SetVisible(false);
  comics->SetEnabled(false);
  auto* end = Add<CXDialog>(Page(2), "end_location_dialog", 0, 0, 400, 200, GUI_TYPE_DIALOG);
  end->SetVisible(false);
  end->SetEnabled(false);
  ClickableMap* map = Make();
  guitest::SoundRecorder sounds;
  // The story's end is worth its points once, and the rank they reach.
  GetGameParams().story_end_score = 5000;
  test::FileServer::Get().Put("ranks.xml",
                              "<Ranks><Rank><Name>Recruit</Name><MinScores>0</MinScores></Rank>"
                              "<Rank><Name>Seeker</Name><MinScores>5000</MinScores></Rank></Ranks>");
  ASSERT_TRUE(GetProfileManager().LoadRanks("ranks.xml"));
  struct Case {
    std::vector<std::string> levels;
    int scene;  // where leaving goes
    bool completed;
    int score;
    const char* rank;
  };
  // With "Next" still to come, leaving goes to scene 5 and the score stays 300. With no level
  // left, it goes to scene 1, the story counts as completed and 300 + 5000 = 5300 passes the 5000
  // that "Seeker" asks for.
  for (const Case& c : {Case{{"Hero", "Next"}, 5, false, 300, "Recruit"}, Case{{"Hero"}, 1, true, 5300, "Seeker"}}) {
    SCOPED_TRACE(c.levels.size());
    SetLevels(c.levels);
    scenes.asked.clear();
    ann->totalScore = 300;
    ann->rankTitle = "Recruit";
    // The kept save is emptied along with the progress, so a completed flag found in it later was
    // written in this round.
    ann->progress = save.kept = CGameProgress{};
    ann->progress.currentLocationName = "House";
    // Every game but the last played: the map is a map.
    for (int game : {0, 1, 2}) ann->progress.locations[0].openedGames.insert(game);
    // Sub-location 1 has two games, so game 1 is the one still missing; adding it further down
    // completes the location.
    ann->progress.locations[1].openedGames.insert(0);
    map->BuildMapRoom(CurrentLocation, resources.get());
    map->SetLocation(&CurrentLocation);
    map->Show();
    EXPECT_FALSE(map->IsLocationComplete());
    Run(map);
    EXPECT_FALSE(IsOpen(end));
    // The qualified call runs the base class's Close and skips an override in the map, so the map
    // can be shown again without frames in between.
    map->CXDialog::Close(0);
    ann->progress.locations[1].openedGames.insert(1);
    map->Show();
    EXPECT_TRUE(map->IsLocationComplete());
    EXPECT_EQ(save.kept.gameCompleted != 0, c.completed) << "written as the map shows";
    map->CXDialog::Close(0);
    map->Show();  // shown again: the points came once
    EXPECT_EQ(ann->totalScore, c.score);
    EXPECT_EQ(ann->rankTitle, c.rank);
    EXPECT_FALSE(IsOpen(end)) << "the map comes in first";
    Run(map);
    EXPECT_TRUE(IsOpen(end));
    map->Press(110, 110);
    EXPECT_TRUE(MapSounds(sounds).empty()) << "the map behind the end takes no click";
    // Each step is set off by the closing of the one before: the end view opens the comics, the
    // comics start the leaving, and the scene is asked for once the map has faded out.
    end->Close(1);
    EXPECT_EQ(map->GetEndComicsState(), 2);
    EXPECT_TRUE(IsOpen(comics));
    comics->CXDialog::Close(1);
    EXPECT_TRUE(map->IsLeaving());
    Run(map);
    EXPECT_EQ(scenes.asked, std::vector<int>{c.scene});
    EXPECT_TRUE(ann->progress.currentLocationName.empty());
    EXPECT_EQ(ann->progress.gameCompleted != 0, c.completed);
  }
}

// ---- The map of the locations ----

class LocationsMap : public GlobalMap {
 protected:
  // The levels carry the names of the places, A, B and C. B starts game 1 of sub-location 2, so a
  // state kept under that pair is what marks B as reached.
  void SetUp() override {
    GlobalMap::SetUp();
    SetLevels({"A", "B", "C"});
    room.location = {Place("A", 0, 0, 0, 100, 100), Place("B", 2, 1, 1, 300, 100), Place("C", 4, 0, 2, 500, 100)};
  }
  // NoSaveFlag is raised before the preparation, so that a test can see it lowered for the first
  // read of the save and back in place for the second.
  CGlobalMapLocations* Prepare() {
    auto* map = Make<CGlobalMapLocations>("global_map_dialog_locations");
    NoSaveFlag = true;
    map->PrepareForLocation(room, resources.get());
    return map;
  }
  std::vector<bool> OpenFlags() {
    std::vector<bool> open;
    for (const TGlobalMapSub& place : Places()) open.push_back(place.available);
    return open;
  }
  TGlobalMapDesc room;
};

TEST_F(LocationsMap, TheReachedLocationsOpen) {
  save.kept.currentLocationName = "A";
  CGlobalMapLocations* map = Prepare();
  EXPECT_EQ(OpenFlags(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(NoSaveFlag);
  EXPECT_EQ(save.readsWithoutSaving, (std::vector<bool>{false, true}));
  EXPECT_EQ(ann->progress, save.kept);

  save.kept.locations[2].gameStates[1] = "x";
  map->PrepareForLocation(room, resources.get());
  EXPECT_EQ(OpenFlags(), (std::vector<bool>{true, true, false})) << "B's sub-location records its start game";

  save.kept.currentLocationName = "C";
  map->PrepareForLocation(room, resources.get());
  EXPECT_EQ(OpenFlags(), (std::vector<bool>{true, true, true})) << "C and everything before it";

  // Back at A and with B's record gone, A alone would be open as in the first step, so the three
  // open places come from the toggle.
  save.kept.currentLocationName = "A";
  save.kept.locations.clear();
  DevToggleF = true;
  map->PrepareForLocation(room, resources.get());
  EXPECT_EQ(OpenFlags(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(map->PrepareForLocation(room, nullptr), 0);
}

TEST_F(LocationsMap, AReplayAnswersInsteadOfTheClickedPlace) {
  save.kept.currentLocationName = "B";
  CGlobalMapLocations* map = Prepare();
  map->Show();
  // No place has game 7, and none is clicked, so these answers can come from the replay request
  // alone. The mode is handed on as 4, the value it takes when the map accepts a 2.
  ReplayLocation = "C";
  ReplaySubLocation = 4;
  ReplayGame = 7;
  std::string name;
  int sub = 0, game = 0, mode = 0;
  ExtrasReplayMode = 2;
  map->Update(0.05f);
  EXPECT_EQ(closes.codes, std::vector<int>{GUI_DIALOG_CLOSED_CANCEL});
  ASSERT_TRUE(PlayDialogs().GetChosenLocation(map, &name, &sub, &game, &mode));
  EXPECT_EQ(name, "C");
  EXPECT_EQ(sub, 4);
  EXPECT_EQ(game, 7);
  EXPECT_EQ(mode, 4);
  // With the replay over the map answers from its own choice again, and as nothing was clicked
  // that is an empty name and -1.
  ExtrasReplayMode = 0;
  EXPECT_EQ(map->GetSelectedLocationName(), "");
  EXPECT_EQ(map->GetSelectedSubLocation(), -1);
}

}  // namespace
