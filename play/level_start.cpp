// The level start: the game of a sub-location made, restored from the
// progress or loaded fresh, the head-up display readied, the step queue
// filled and its first step run; the step runner; the way back to the
// global map and the map's handlers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/helpers/scene_draw_list.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "gui/toolbar_panel.h"
#include "gui/xdialog.h"
#include "media/wind.h"
#include "play/circles.h"
#include "play/game_controller.h"
#include "play/game_mode_factory.h"
#include "play/hint_behavior.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "play/play_dialogs.h"
#include "play/saved_game.h"
#include "play/toolbar_helpers.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/translate_table.h"
#include "world/base_game.h"
#include "world/score_counter.h"
#include "world/world_registry.h"

namespace {

constexpr int kStepDialogBefore = 0;
constexpr int kStepComics = 1;
constexpr int kStepComicsGlobal = 2;
constexpr int kStepDialogAfter = 5;
constexpr int kStepDialogAfterGlobal = 6;

CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }

CBaseGui* PageControl(const char* name) { return GetGuiManager().FindControl(CGameController::kPlayPage, name); }
CXDialog* PlayDialog(const char* name) { return dynamic_cast<CXDialog*>(PageControl(name)); }

void Log(const char* format, int a, int b) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, a, b);
}

void ShowControl(CBaseGui* control, bool shown) {
  if (control) control->SetVisible(shown);
}
void EnableControl(CBaseGui* control, bool enabled) {
  if (control) control->SetEnabled(enabled);
}

// A dialog of the page shown unless it is already up.
void ShowDialog(CXDialog* dialog) {
  if (dialog && !dialog->IsEnabled()) dialog->Show();
}

// The text of a control ("%ls" of a wide text); nothing for another kind.
void SetControlText(CBaseGui* control, const std::wstring& text) {
  if (auto* shown = dynamic_cast<CText*>(control)) shown->SetTextString(text);
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

void CGameController::DeleteCurrentGame() {
  // The window's games play over this game's scene: they go first, their
  // states kept.
  if (IsAnySubGameRunning()) StoreOpenGameStates(-1);
  DeleteWindowGames();
  if (!CurrentGame) return;
  gWorldObjectRegistry.DeleteGameObjects(CurrentGame);
  if (MiniWindowGame == CurrentGame) MiniWindowGame = nullptr;
  delete CurrentGame;
  CurrentGame = nullptr;
}

void CGameController::StartLevel(int subLocation, int gameNumber, bool resume, bool replay, bool entered) {
  // 1. Nothing before the scene has its location.
  if (!loaded_) return;
  const TGameParams& params = GetGameParams();
  // 2.-3. The page reset, the old game gone.
  for (const char* name : {"place_desc", "clicks_text", "clicks_text2", "template_btn"}) {
    CBaseGui* control = PageControl(name);
    if (!control && hudPanel_) control = hudPanel_->FindChild(name);
    if (!control) continue;
    if (std::string(name) == "place_desc")
      SetControlText(control, L"");
    else {
      ShowControl(control, false);
      EnableControl(control, false);
    }
  }
  MiniWindowTimer = 0.0f;
  GameFadeAlpha = 0.0f;
  FadeAction = 0;
  DeleteCurrentGame();
  // A board's mode buttons go with it (a board starting shows them again).
  HideMatch3BoardButtons();

  // 4.-5. The profile's save, the hint charged, where play is.
  CProfile* profile = Profile();
  if (profile) {
    PlaySavedGame().LoadSave(*profile);
    // The notepad's first pages, once per game: both players get the pages
    // the game parameters open from the start.
    CGameProgress& progress = profile->progress;
    if (!progress.firstLevelStarted) {
      for (int page : GetGameParams().pages_notebook_first)
        for (int player : {0, 1}) {
          std::vector<int>& pages = progress.notepadPages[player];
          if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
        }
      progress.firstLevelStarted = 1;
    }
    if (resume)
      if (TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, CurrentPlayer))
        block->game_time = profile->progress.GetGameProgress(CurrentPlayer).timeLeft;
  }
  gScreenBackground.SetBackSprite(nullptr);
  HintRechargeTime = 1000.0f;
  CurrentSubLocation = subLocation;
  if (profile) profile->progress.currentSubLocation = subLocation;
  CurrentGameNumber = gameNumber;

  // 6. The game to play.
  TSubLocation* sub = FindSubLocation(CurrentLocation, subLocation);
  bool startFromMap = false;
  if (gameNumber == -1 && profile) {
    CGameProgress& progress = profile->progress;
    const TPlayerBlockDesc* first = FindPlayerBlock(CurrentLocation, 0);
    const TPlayerBlockDesc* second = FindPlayerBlock(CurrentLocation, 1);
    const int firstStart = first ? first->start_game : 0;
    const int secondStart = second ? second->start_game : -1;
    const auto newPlayer = [&] {
      progress.playerSubLocation[0] = firstStart;
      progress.playerSubLocation[1] = secondStart;
      progress.currentPlayer = 0;
      CurrentPlayer = 0;
    };
    if (TLocationProgress* entry = progress.FindLocationProgress(subLocation)) {
      if (!params.global_map && entry->flagA) startFromMap = true;
      const auto current = entry->currentGame.find(CurrentPlayer);
      if (current == entry->currentGame.end() || current->second == -1) {
        entry->SetCurrentGame(CurrentPlayer, firstStart);
        newPlayer();
      } else if (progress.playerSubLocation[CurrentPlayer] != -1) {
        entry->SetCurrentGame(CurrentPlayer, progress.playerSubLocation[CurrentPlayer]);
      }
      gameNumber = entry->currentGame[CurrentPlayer];
    } else {
      gameNumber = firstStart;
      newPlayer();
    }
  } else if (gameNumber == -1) {
    const TPlayerBlockDesc* first = FindPlayerBlock(CurrentLocation, 0);
    gameNumber = first ? first->start_game : 0;
  }
  TGame* game = sub && gameNumber != -1 ? sub->FindGame(gameNumber) : nullptr;
  if (!game) {
    Log("Play: sub-location %d has no game %d; no level starts", subLocation, gameNumber);
    return;
  }
  CurrentGameNumber = gameNumber;
  // The scroll limits and the hint's in-view test read the scene's size.
  SceneSize = engVector(game->back_width, game->back_height);
  // 7.
  if (profile) profile->progress.playerSubLocation[CurrentPlayer] = game->n;

  // 8. The saved state.
  std::string savedText;
  // The entry's points belong to the game that stored it last: they are this
  // level's when that was the level itself or a sub-game played from it (or
  // the entry names none). A sub-game goes on with its level's points.
  bool ownPoints = true;
  if (profile) {
    const int key = params.HACK_Quillmoor_1 && game->return_to_game_n != -1 ? game->return_to_game_n : game->n;
    profile->progress.FindLocationString(subLocation, key, &savedText);
    if (const TLocationProgress* stored = profile->progress.FindLocationProgress(subLocation)) {
      const auto by = stored->currentGame.find(CurrentPlayer);
      const int storedBy = by == stored->currentGame.end() ? -1 : by->second;
      // A sub-game is played from the level that opens it (one of its
      // "subgames") or that it names to return to.
      const TGame* storer = sub && storedBy != -1 ? sub->FindGame(storedBy) : nullptr;
      const bool playedFromHere =
          stored->isSubGame &&
          (std::any_of(game->subgames.begin(), game->subgames.end(),
                       [&](const TSubGameDesc& entry) { return entry.game == storedBy; }) ||
           (storer && storer->return_to_game_n == game->n));
      ownPoints = storedBy == -1 || storedBy == game->n || playedFromHere || game->sub_game;
    }
  }

  // 9. The game by its type.
  std::unique_ptr<CBaseGame> made = GameModeFactory(game->game_type);
  if (!made) {
    Log("Play: game %d of sub-location %d has a type without a class; nothing is played", game->n, subLocation);
    ControllerState = STATE_IDLE;
    return;
  }
  CurrentGame = made.release();
  CurrentGame->SetDesc(game);

  // 10.-11. The head-up display for this kind of game.
  CBaseGui* hud = hudPanel_;
  const auto hudControl = [&](const char* name) { return hud ? hud->FindChild(name) : nullptr; };
  ShowControl(hudControl("ButtonSwitchToHelperGame"), false);
  ShowControl(hudControl("ButtonSwitchToHelperMatch3"), false);
  // A scene with a helper game offers the button of that helper's kind.
  if (!NoSaveFlag && !game->helper_game_number.empty() &&
      (IsHiddenObjectSearch(CurrentGame) || game->game_type == 43))
    if (const TGame* helper = FindGameInCurrentSubLocation(std::atoi(game->helper_game_number.c_str()))) {
      if (helper->game_type == 64) ShowControl(hudControl("ButtonSwitchToHelperGame"), true);
      if (helper->game_type == 65) ShowControl(hudControl("ButtonSwitchToHelperMatch3"), true);
    }
  if (NoSaveFlag) EnableControl(hudControl("MapLevelsBtn"), false);
  StandaloneInventory = CurrentGame->IgnoresSceneScroll() || params.only_match3_dlg;
  const bool mini = CurrentGame->IsMiniGame();
  ShowControl(hudControl("ButtonSkip"), mini);
  EnableControl(hudControl("ButtonSkip"), mini && !NoSaveFlag && profile && profile->options.hintEnabled);
  ShowControl(hintButton_, !mini && (hintAnim_ == -1 || hintReady_));
  ShowControl(hudControl("NotepadBtn"), true);
  EnableControl(hudControl("NotepadBtn"), !NoSaveFlag);

  // 12. The game linked to its progress.
  TLocationProgress* entry = profile ? profile->progress.FindLocationProgress(subLocation) : nullptr;
  if (entry && !(CurrentGame->RendersWorldObjects() && !game->sub_game))
    entry->SetCurrentGame(CurrentPlayer, gameNumber);
  CurrentGameDesc = game;

  // 13. Restored from the record, or loaded fresh.
  bool recordLoaded = false;
  pointsCounted_ = false;
  pointsInTotal_ = 0;
  playedAgain_ = profile && !game->sub_game && IsGamePlayedToEnd(profile->progress, subLocation, game->n);
  if (resume && savedText.empty()) {
    // The game is new and the objects of the one before went with it, so
    // its scene is loaded here too, or it would play an empty room.
    CurrentGame->LoadScene(game);
    StepGameRecord = nullptr;
    // Its clock starts from the player's time left, which the block took
    // from the progress above: no time at all would score none of its finds.
    CurrentGame->elapsedTime = 0.0f;
  } else {
    if (entry && !NoSaveFlag && !game->free_play_game && !savedText.empty()) {
      // The record names the game's own description file: the entry's
      // description name is the global one, empty for most games.
      TLocationProgress record = *entry;
      record.sceneState = savedText;
      record.gameDescription = game->path;
      recordLoaded = CurrentGame->LoadFromRecord(&record, replay);
      if (recordLoaded) {
        if (!resume) HintRechargeTime = record.timeScale;
        // The level's points so far come back with its scene (its own,
        // whatever game of the sub-location stored after it); a level
        // played again starts from none.
        gScoreCounter.Reset();
        int points = record.sessionValue;
        const bool kept = !ownPoints && entry->FindGamePoints(game->n, &points);
        if (!replay && (kept || ownPoints)) gScoreCounter.AddPoints(points, true);
        // A level saved complete had its points counted when it ended: its
        // end, met again, adds none.
        pointsCounted_ = CurrentGame->IsGoalReached() || CurrentGame->IsSolved();
      }
    }
    if (!recordLoaded) CurrentGame->LoadScene(game);
  }
  // A level that starts afresh starts from no points: those of the level
  // before reached the profile's total with it. A sub-game's points add to
  // those of its level.
  if (!recordLoaded && !game->sub_game) gScoreCounter.Reset();

  // 14. The game's clock.
  const TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, CurrentPlayer);
  CurrentGame->timeLimit = block ? block->game_time : 0;
  if (replay) {
    CurrentGame->timeLimit += CurrentGame->GetElapsedSeconds();
    CurrentGame->elapsedTime = 0.0f;
  } else if (resume) {
    CurrentGame->elapsedTime = 0.0f;
  }

  // 15. The previous game of the sub-location.
  if (skipNextProgressMark_)
    skipNextProgressMark_ = false;
  else if (profile)
    profile->progress.SetLocationReturnGame(subLocation, gameNumber);

  // 16. The background and what the game is given.
  if (!StepGameRecord) StepGameRecord = game;
  ShowGameBackground(*game);
  // A level started while its location still loads (a replay of the bonus
  // menu starts so) would keep the loading screen's picture: the background
  // takes no picture until the loading ends, so it comes then.
  if (!gLocationReady) pendingBackground_ = game;
  CurrentGame->params = game->game_params;
  CurrentGame->subGames = game->subgames;
  CurrentGame->levelTimeLimit = static_cast<float>(game->level_time);
  CurrentGame->descText = game->game_desc_local;
  CurrentGame->isSubGame = game->sub_game ? 1 : 0;
  if (block) CurrentGame->promptScope = {block->Name, CurrentSubLocation, game->n};
  if (block) CurrentGame->prompts = block->promts;

  // 17.-18. The search list, then Init. A game that searches no list (a
  // match-three board) shows none: the lines of the room played before
  // stay with that room, which writes them again when it comes back.
  if (CBaseGui* list = toolbarPanel_ ? toolbarPanel_->FindChild("list_game") : nullptr) {
    if (!IsHiddenObjectSearch(CurrentGame) && game->game_desc_local.empty()) {
      list->Clear();
      if (list->IsVisible()) listHiddenForGame_ = true;
      list->SetVisible(false);
    } else if (!game->game_desc_local.empty() || listHiddenForGame_) {
      list->SetVisible(true);
      listHiddenForGame_ = false;
    }
  }
  // The painting kit goes with the rooms too: a board shows none of it,
  // a game that paints takes it whatever it is.
  ShowControl(PageControl("main_palette"),
              IsHiddenObjectSearch(CurrentGame) || !game->game_desc_local.empty() || game->palette_on);
  StepGameRecord = game;
  for (const char* name : {"Image", "Picture", "Cells"}) ShowControl(PageControl(name), false);
  ReleaseCircles();
  LoadCircles(kCirclesFile);
  CurrentGame->Init();
  // The scene's wind is the game's: the one before goes (a game without
  // "wind_name" has none).
  gWindManager.SetSceneWind(game->wind_name);
  ArmOpenCircles(CurrentGame);

  // 19. The step queue.
  if (ControllerState != STATE_PLAYING_FROM_MAP) ControllerState = STATE_IDLE;
  BuildLevelSteps(game);
  if (std::find(stepQueue_.begin(), stepQueue_.end(), kStepGame) == stepQueue_.end())
    Log("Play: game %d of sub-location %d has no \"game\" in its \"game_behavior\"; it is not played", game->n,
        subLocation);
  // The introduction plays once: a game whose play was reached before (its
  // help key is kept from the "game" step on) starts without it, however
  // play comes back to it (the map, a restart, the level before it ending).
  // Without a key to ask, a resumed game keeps its introduction unless play
  // enters it or comes back to it from a sub-game.
  const std::string helpKey = MakeGameKey();
  const bool introSeen = profile && !helpKey.empty()
                             ? profile->progress.namedFlagsB.count(helpKey) != 0
                             : recordLoaded && (!resume || enteringSubGame_ || returningToParent_);
  if (!replay && introSeen) DropIntroSteps();
  dialogAfterPlayed_ = false;
  StepGameRecord = game;
  CurrentSubLocationRecord = sub;
  if (!levelFinished_) fadeInOnGameStep_ = false;
  if (CXDialog* title = PlayDialog("title_game_dialog"); title && !game->title_game.empty()) {
    PlayDialogs().SetTitle(title, game->title_game, game->declaration_game);
    ShowDialog(title);
  }
  levelFinished_ = false;
  BeginLevelSteps();
  cameFromMap_ = false;
  if (startFromMap) ControllerState = STATE_PLAYING_FROM_MAP;

  // 20. The tutorial steps the sub-location keeps by game; this game's own
  // is where its tutorial goes on.
  if (const TLocationProgress* kept = profile ? profile->progress.FindLocationProgress(subLocation) : nullptr;
      kept && CurrentGame) {
    CurrentGame->numberTable = kept->gameValues;
    const auto step = kept->gameValues.find(CurrentGameNumber);
    CurrentGame->savedNumber = step != kept->gameValues.end() ? step->second : 0;
  }

  // 21. The level's starting inventory; the strip shows what the player
  // holds (a saved game's items too).
  if (profile) {
    TInventoryList& items = profile->progress.GetGameProgress(CurrentPlayer).items;
    for (const std::string& name : params.inventory_per_create) AddInventoryItem(items, name, -1, 1, 0, 0);
    if (!recordLoaded && params.inventory_type == 2) {
      std::erase_if(items, [](const TInventoryItem& item) { return item.count == 0; });
      for (const std::string& name : game->inventory_start) AddInventoryItem(items, name, -1, 1, 0, 0);
    }
  }
  if (CMultiElement* strip = CMultiElement::GetInventoryWidget()) strip->RestoreItems();

  // 23. The game's tutorial (a window game's tutorial went with the window).
  windowTutorialRunning_ = false;
  gHintBehavior.Load(game->hint_path_name, game->hint_path_res);

  // 24. The level's progress is kept from its start on.
  if (profile && CurrentGame) PlaySavedGame().StoreGameProgress(*profile, CurrentLocation, sub, game, replay);
  // The continue dialog's picture of where play is, once the game has come
  // to rest (a board whose pieces are still coming in would show empty).
  snapshotWanted_ = true;

  // 25.-26. The level's name; the toolbar told of the game.
  if (CBaseGui* name = PageControl("level_name")) SetControlText(name, PlayDialogs().GetLevelText());
  ShowControl(PageControl("level_name_text"), StandaloneInventory);
  if (toolbarPanel_ && CurrentGame) toolbarPanel_->ShowFindObjectInfo(CurrentGame);
  // The pictures of the sub-games the scene can open are made ready.
  CollectOpenableSubGames(nullptr);
  PrepareSubGameObjects();

  // 27. A location game starts its default game right after itself.
  if (!recordLoaded && CurrentGameDesc && CurrentGameDesc->starting_default_game_n != -1) {
    const int next = CurrentGameDesc->starting_default_game_n;
    // A game that names itself would start for ever.
    if (next != CurrentGameNumber) StartLevel(CurrentSubLocation, next, false, false, entered);
  }
  if (!CurrentGame) return;
  // 28.
  CurrentGame->skipLineWaitTime = params.wait_time_skip_line;
  skipFill_ = 0.0f;

  // 29. Entering a sub-location with its first game finished tells the
  // tutorial.
  if (entered && profile && !TutorialEvents.firstHiddenAccept)
    if (TLocationProgress* target = profile->progress.FindLocationProgress(targetSubLocation_);
        target && target->openedGames.size() == 1) {
      TutorialEvents.firstHiddenAccept = true;
      profile->progress.AddShownPromt(kFirstHiddenAcceptMark);
    }

  // 31. After a player switch the notepad holds the new player's pages.
  if (notepadReloadPending_) {
    notepadReloadPending_ = false;
    PlayDialogs().ReloadNotepadPages(
        dynamic_cast<CXDialog*>(GetGuiManager().FindControl(kPlayPage, "notepad_dialog")));
  }

  // 32. After a player switch the head-up display takes the new player's
  // look and button.
  if (PlayerSwitchPending) {
    PlayerSwitchPending = false;
    SetupToolbarForPlayer();
    SelectPlayerButton(CurrentPlayer == 1);
  }

  // 33. A location game's background sounds play until another location game.
  if (game->Location && BackgroundSounds.record != &game->SoundsBack) UseBackgroundSounds(&game->SoundsBack);

  // 34. The hint lock: a level without hints has its hint charged and locked.
  if (game == CurrentGameDesc && game->disable_hint) {
    HintRechargeTime = HintChargeTime();
    hintReady_ = true;
  }
}

// ---- The step runner ----

void CGameController::RunLevelStep() {
  switch (currentStep_) {
    case kStepDialogBefore: {
      if (GetGameParams().delay_play_persdialog) {
        delayedConversationPending_ = true;
        NextLevelStep();
        return;
      }
      CXDialog* dialog = PlayDialog("dialog_dialogs");
      if (!dialog || !StepGameRecord) {
        NextLevelStep();
        return;
      }
      PlayDialogs().SetDialogFile(dialog, StepGameRecord->dialog_before);
      PlayDialogs().StartConversation(dialog, true);
      return;
    }
    case kStepComics:
    case kStepComicsGlobal: {
      CXDialog* dialog = PlayDialog("comics_dialog");
      if (!dialog) {
        NextLevelStep();
        return;
      }
      if (currentStep_ == kStepComics && StepGameRecord)
        PlayDialogs().SetComicsPages(dialog, StepGameRecord->comics);
      else if (const TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, CurrentPlayer))
        PlayDialogs().SetComicsPages(dialog, block->comics);
      ShowDialog(dialog);
      return;
    }
    case kStepGlobalMap: {
      CXDialog* dialog = PlayDialog(NoSaveFlag ? "global_map_dialog_locations" : "global_map_dialog");
      if (!dialog) {
        NextLevelStep();
        return;
      }
      // A map with no room to show (its file missing or broken, which the
      // map has logged) stays closed: on the next frame the level starts as
      // after a map closed without a choice.
      if (!PlayDialogs().PrepareGlobalMap(dialog)) {
        levelWithoutMap_ = true;
        return;
      }
      mapAfterFinalConversation_ = false;
      ShowDialog(dialog);
      return;
    }
    case kStepGame: {
      if (fadeInOnGameStep_) fader_.Start(true, false, false, nullptr);
      if (IsHiddenObjectSearch(CurrentGame) && CurrentGameDesc &&
          CurrentGameDesc->starting_default_game_n == -1)
        gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_LEVEL_STARTED, kNoSenderObject});
      // The help of a game is shown once per player block, sub-location and
      // game.
      const std::string key = MakeGameKey();
      CProfile* profile = Profile();
      if (profile && !key.empty() && !profile->progress.namedFlagsB.count(key)) {
        profile->progress.namedFlagsB.insert(key);
        CXDialog* help = PlayDialog("help_dialog");
        if (help && CurrentGame && CurrentGameDesc &&
            (!CurrentGameDesc->game_capiton.empty() || !CurrentGameDesc->game_desc.empty())) {
          SetControlText(help->FindChild("rich_text"), gTranslateTable.Lookup(CurrentGameDesc->game_desc.c_str()));
          SetControlText(help->FindChild("rich_text_level"), Widen(CurrentGameDesc->game_capiton));
          ShowDialog(help);
          return;
        }
      }
      if (ControllerState != STATE_PLAYING_FROM_MAP) ControllerState = STATE_PLAYING;
      // The steps after the game (its closing conversation) wait for its
      // end, which takes the next step (the level-end wait).
      if (!stepQueue_.empty()) return;
      NextLevelStep();
      return;
    }
    case kStepDialogAfter: {
      CXDialog* dialog = PlayDialog("dialog_dialogs");
      if (!dialog || !StepGameRecord) {
        NextLevelStep();
        return;
      }
      dialogAfterPlayed_ = true;
      PlayDialogs().SetDialogFile(dialog, StepGameRecord->dialog_after);
      PlayDialogs().StartConversation(dialog, false);
      return;
    }
    case kStepDialogAfterGlobal:
      mapAfterFinalConversation_ = true;
      NextLevelStep();
      return;
    default:
      NextLevelStep();
      return;
  }
}

// ---- The global map ----

void CGameController::ReturnToGlobalMap() {
  if (CProfile* profile = Profile()) {
    char key[512];
    std::snprintf(key, sizeof key, "%s%d", CurrentLocation.TechName.c_str(), CurrentPlayer);
    profile->progress.seenGlobalMaps.insert(key);
  }
  DeleteCurrentGame();
  CurrentSubLocation = -1;
  CurrentGameNumber = -1;
  ControllerState = STATE_IDLE;
  stepQueue_.push_front(kStepGame);
  currentStep_ = kStepGlobalMap;
  RunLevelStep();
}

void CGameController::OnGlobalMapButton(void*, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  if (!self) return;
  self->StoreCurrentGameProgress(false);
  self->ReturnToGlobalMap();
}

void CGameController::OnMapLocationChosen(void* source, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  auto* dialog = static_cast<CXDialog*>(source);
  if (!self || !dialog || ReleasingScene) return;
  std::string name;
  int sub = -1;
  int game = -1;
  int mode = 0;
  if (!PlayDialogs().GetChosenLocation(dialog, &name, &sub, &game, &mode)) return;
  if (!name.empty() && name != CurrentLocation.TechName && !LoadCurrentLocation(name)) {
    Log("Play: the chosen location did not load (sub-location %d, game %d)", sub, game);
    return;
  }
  self->cameFromMap_ = true;
  // A replayed puzzle opens in the mini window under the game it belongs to.
  if (mode == 4) {
    TSubLocation* record = FindSubLocation(CurrentLocation, sub);
    TGame* parent = record ? record->FindGame(ReplayParentGame) : nullptr;
    const TSubGameDesc* entry = nullptr;
    if (parent)
      for (const TSubGameDesc& candidate : parent->subgames)
        if (candidate.game == game) entry = &candidate;
    if (!entry) {
      Log("Play: the replayed game %d is not a sub-game of the replay's parent game in sub-location %d", game,
          sub);
      return;
    }
    ControllerState = STATE_PLAYING_FROM_MAP;
    CurrentSubLocationRecord = record;
    StepGameRecord = parent;
    CurrentGameDesc = parent;
    // The window stands over the picture of its room; the room's search is
    // not played, so its list, strip, buttons and counters stay away (the
    // window's own buttons close or skip it, Escape pauses).
    self->pendingBackground_ = parent;
    for (const char* name : {"right_menu", "toolbar_panel", "inventory"})
      ShowControl(PageControl(name), false);
    gScoreCounter.Reset();  // the card shows this replay's points alone
    self->OpenMiniGameWindow(entry->game, entry, false);
    return;
  }
  self->StartLevel(sub, game, false, false, false);
}

void CGameController::OnGlobalMapClosed(void* source, void* owner) {
  auto* self = static_cast<CGameController*>(owner);
  auto* dialog = static_cast<CXDialog*>(source);
  if (!self || !dialog || ReleasingScene) return;
  PlayDialogs().MarkGlobalMapDone(dialog);
  self->StartLevelFromMap(PlayDialogs().GetGlobalMapChosenGame(dialog));
}

void CGameController::StartLevelFromMap(int game) {
  CProfile* profile = Profile();
  int sub = -1;
  if (profile) {
    if (GetGameParams().global_map || NoSaveFlag) {
      sub = profile->progress.GetGameProgress(CurrentPlayer).entrySubLocation;
      if (sub < 0) sub = 0;
    } else {
      sub = profile->progress.currentSubLocation;
    }
  } else {
    sub = CurrentLocation.Location.empty() ? -1 : CurrentLocation.Location.front().n;
  }
  if (sub == -1) {
    EndStepDialog();
    return;
  }
  cameFromMap_ = true;
  collectSubGamesOnStart_ = true;
  StartLevel(sub, game, false, false, false);
  collectSubGamesOnStart_ = false;
}
