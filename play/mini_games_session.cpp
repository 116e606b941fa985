// The mini-games mode: level starts, the help panel, the buttons, the frame
// states and the level end.
#include "play/mini_games_session.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "engine/gfx/draw_recorder.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "media/animation_manager.h"
#include "play/game_controller.h"
#include "play/play_dialogs.h"
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "schema/scene_document.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/translate_table.h"

namespace {

constexpr int kMapPages = 5;
constexpr int kDisabledLook = 2;
constexpr float kStartArrowTime = 3.0f;
constexpr float kStartEndDelay = 0.5f;
// The play back steps through the recorded frames at this many a second.
constexpr float kPlayBackFramesPerSecond = 400.0f;
// The arrow's tip stands this far above the object's top; the drawing puts
// the tip 22 units left of the arrow's place.
constexpr float kArrowGap = 8.0f;
constexpr float kArrowTipOffset = 22.0f;


CBaseGui* PageControl(const char* name) { return GetGuiManager().FindControl(CMiniGamesSession::kPage, name); }
CXDialog* PageDialog(const char* name) { return dynamic_cast<CXDialog*>(PageControl(name)); }
CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }

void ShowEnable(CBaseGui* control, bool on) {
  if (!control) return;
  control->SetVisible(on);
  control->SetEnabled(on);
}
// A page-0 button with its caption "<name>_label", drawn by a text control
// over it.
void ShowButton(const char* name, bool on) {
  ShowEnable(PageControl(name), on);
  if (CBaseGui* label = PageControl((std::string(name) + "_label").c_str())) label->SetVisible(on);
}
void SetLook(CBaseGui* control, int look) {
  if (auto* button = dynamic_cast<CButton*>(control)) button->SetState(look);
}
void SetText(CBaseGui* control, const std::wstring& text) {
  if (auto* label = dynamic_cast<CText*>(control)) label->SetTextString(text);
}
std::wstring Wide(const std::string& text) {
  std::wstring wide;
  Utf8ToWide(text, wide);
  return wide;
}
void SetListInteractive(bool on) {
  if (CBaseGui* lists = PageControl("list_comp")) lists->SetInteractiveChain(on);
}
// The Pause button greyed out: nothing runs to pause.
void DisablePause() {
  CBaseGui* pause = PageControl("ButtonPause");
  if (pause) pause->SetEnabled(false);
  SetLook(pause, kDisabledLook);
}
CBaseGui* HelpChild(const char* name) {
  CBaseGui* help = PageControl("help_dialog");
  return help ? help->FindChild(name) : nullptr;
}
}  // namespace


int MiniGamesLevelBonus(int index) {
  static constexpr int kFirst[] = {100, 400, 1000, 1600, 2500};
  if (index < 0) return -1;
  if (index < 5) return kFirst[index];
  return (index + 5) * (index + 1) * 100;
}

bool MiniGamesMapPage(int position, int count, bool force, int* page, bool* startsPage) {
  if (position < 0) return false;
  const int pageSize = count / kMapPages;
  for (int j = 0; j < kMapPages; ++j)
    if (j * pageSize == position) {
      *page = j;
      *startsPage = true;
      return true;
    }
  if (!force) return false;
  // Below five levels every level lies on the first page.
  *page = pageSize > 0 ? position / pageSize : 0;
  *startsPage = false;
  return true;
}

CMiniGamesSession::CMiniGamesSession() = default;
CMiniGamesSession::~CMiniGamesSession() { gEventDispatcher.RemoveOwner(this); }

CEngResourceManager* CMiniGamesSession::LevelResources(const TMiniGameLevel* record) const {
  auto found = levelResources_.find(record);
  return found == levelResources_.end() ? nullptr : found->second.get();
}

CEngSprite* CMiniGamesSession::LevelSprite(const TMiniGameLevel* record, const std::string& name) const {
  CEngResourceManager* resources = LevelResources(record);
  return resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
}

void CMiniGamesSession::BindButtons() {
  arrowSprite_ = gResources ? gResources->GetSprite("spt_arroy") : nullptr;
  if (CBaseGui* prompt = HelpChild("button_promting")) {
    ShowEnable(prompt, false);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, prompt, this, &OnPromptButton, true);
  }
  const std::pair<const char*, TEventCallback> buttons[] = {{"ButtonHelp", &OnHelpButton},
                                                            {"ButtonRefresh", &OnRefreshButton},
                                                            {"ButtonGo", &OnGoButton},
                                                            {"ButtonStop", &OnStopButton}};
  for (const auto& [name, callback] : buttons)
    if (CBaseGui* button = PageControl(name))
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, callback, true);
}

void CMiniGamesSession::Load() {
  scoreText_ = PageControl("score");
  timeText_ = PageControl("left_time");
  levelLabel_ = PageControl("level");
  StartLevel(MiniGameLevelList.GetFirst(), true, false, true);
  MiniGameLevelList.CollectGrouped(&groupLevels_);
  if (CBaseGui* splash = PageControl("exit_splash"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, splash, this, &OnExitSplashOk, true);
}

void CMiniGamesSession::OnHelpButton(void*, void* owner) { static_cast<CMiniGamesSession*>(owner)->ShowHelpPanel(); }
void CMiniGamesSession::OnPromptButton(void*, void* owner) { static_cast<CMiniGamesSession*>(owner)->HidePrompt(); }
void CMiniGamesSession::OnRefreshButton(void*, void* owner) { static_cast<CMiniGamesSession*>(owner)->Restart(); }
void CMiniGamesSession::OnGoButton(void*, void* owner) { static_cast<CMiniGamesSession*>(owner)->Go(); }
void CMiniGamesSession::OnStopButton(void*, void* owner) { static_cast<CMiniGamesSession*>(owner)->Stop(); }
void CMiniGamesSession::OnExitSplashOk(void*, void* owner) {
  static_cast<CMiniGamesSession*>(owner)->OnExitSplashClosed(true);
}

// ---- The level ----

bool CMiniGamesSession::LoadLevelScene(const TMiniGameLevel* record, bool useSnapshot) {
  // The room before goes with its objects.
  room_.reset();
  // A story level is no room of the mode: nothing of it loads here.
  if (!record->mini_game) return false;
  if (record->sceneFile.empty()) {
    if (ENG* eng = GetEngine())
      eng->System_Log("Mini-games: the room \"%s\" names no scene file; nothing is loaded", record->name.c_str());
    return false;
  }
  if (!record->resourceScript.empty())
    levelResources_[record] = std::make_unique<CEngResourceManager>(record->resourceScript.c_str());
  room_ = std::make_unique<CMiniGamesRoom>();
  // The snapshot "ButtonGo" took stands in for the scene file.
  return room_->Load(*record, useSnapshot ? snapshot_ : std::string(), PageControl("list_comp"));
}

void CMiniGamesSession::ReleaseLevelScene(const TMiniGameLevel* record) { levelResources_.erase(record); }

void CMiniGamesSession::WriteLevelSave(const TMiniGameLevel* record) {
  if (CProfile* profile = Profile(); profile && record) profile->WriteLevelSave(&record->sceneFile);
}

void CMiniGamesSession::StartLevel(const TMiniGameLevel* record, bool showPrompt, bool useSnapshot, bool resume) {
  scoreShown_ = 0.0f;
  stepFlag_ = false;
  recording_.Clear();
  CProfile* profile = Profile();
  bool chosen = false;
  if (resume && profile && MiniGamesGroupIndex != -1) {
    const std::vector<TLevelEntry>& records = gLevelList.Records();
    if (MiniGamesLevel >= 0 && MiniGamesLevel < static_cast<int>(records.size())) {
      record = &records[static_cast<size_t>(MiniGamesLevel)];
      chosen = true;
    }
  }
  if (!record) return;
  state_ = kPlaying;
  arrowTime_ = kStartArrowTime;
  levelEnded_ = 0;
  endDelay_ = kStartEndDelay;
  if (currentLevel_ && !(resume && profile)) ReleaseLevelScene(currentLevel_);

  LoadLevelScene(record, useSnapshot);
  if (resume && profile && !chosen) WriteLevelSave(record);

  // The background: the room's own, else the scene's default.
  if (CEngSprite* back = LevelSprite(record, record->backSprite)) {
    gScreenBackground.SetBackSprite(back);
  } else if (resources_) {
    gScreenBackground.SetBackSprite(resources_->GetSprite("spt_back_default"));
    const TextureHandle texture = resources_->GetTexture("GrayBG");
    gScreenBackground.SetTexture(&texture);
  }

  // The help panel.
  SetText(HelpChild("rich_text"), Wide(record->helpText));
  SetText(HelpChild("rich_text_level"), Wide(record->levelText));
  if (CBaseGui* picture = HelpChild("BackHelp")) {
    picture->ClearAnimations();
    if (CEngSprite* sprite = LevelSprite(record, record->helpBackSprite)) {
      picture->AddSpriteAnimation(sprite);
      picture->currentFrame = 0;
    }
  }
  ShowHelp(1);
  SetPromptButton(false, showPrompt);

  currentLevel_ = record;
  gLevelList.SetCurrentRoom(record);
  SetText(timeText_, TimeCaption());
  ShowButton("ButtonGo", true);
  running_ = false;
  SetLook(PageControl("ButtonGo"), 0);
  SetListInteractive(true);
  ShowButton("ButtonStop", false);
  SetText(levelLabel_, FormatTextW(L"%ls", Wide(record->levelText).c_str()));

  if (currentLevel_ != lastMapLevel_ && MiniGamesGroupIndex == -1) ShowMapPage(resume);
  lastMapLevel_ = currentLevel_;
}

void CMiniGamesSession::ShowMapPage(bool force) {
  const int position = MiniGameLevelList.IndexOf(currentLevel_, true);
  int count = 0;
  for (const TLevelEntry& entry : gLevelList.Records())
    if (!entry.grouped) ++count;
  int page = 0;
  bool starts = false;
  if (!MiniGamesMapPage(position, count, force, &page, &starts)) return;
  CXDialog* map = PageDialog("global_map_dialog");
  if (!map) return;
  MiniGamesMap().SetPage(map, page, starts);
  map->Show();
}

std::wstring CMiniGamesSession::TimeCaption() const {
  CProfile* profile = Profile();
  if (profile && profile->options.relaxMode) return gTranslateTable.Lookup("Relax Mode");
  // The room's clock: its whole time until Go, then what is left.
  int seconds = currentLevel_ ? static_cast<int>(currentLevel_->time) : 0;
  if (room_) seconds = room_->SecondsLeft();
  return FormatTextW(L"%ls %ls", gTranslateTable.Lookup("Time").c_str(), FormatClock(seconds).c_str());
}

// ---- The help panel ----

void CMiniGamesSession::ShowHelp(int mode) {
  ShowEnable(HelpChild("rich_text"), mode == 1);
  ShowEnable(HelpChild("rich_text_level"), mode == 1);
  if (CBaseGui* picture = HelpChild("BackHelp")) {
    if (!picture->animations.empty()) {
      picture->currentAnimation = 0;
      picture->currentFrame = 0;
    }
    picture->SetVisible(mode != 1);
  }
}

void CMiniGamesSession::SetPromptButton(bool enable, bool showDialog) {
  if (showDialog)
    if (CXDialog* help = PageDialog("help_dialog")) help->Show();
  ShowEnable(HelpChild("button_promting"), enable);
  ShowHelp(1);
}

void CMiniGamesSession::ShowHelpPanel() {
  if (CXDialog* help = PageDialog("help_dialog")) help->Show();
  ShowEnable(HelpChild("button_promting"), true);
  ShowHelp(1);
}

void CMiniGamesSession::HidePrompt() {
  ShowEnable(HelpChild("button_promting"), false);
  ShowHelp(0);
}

// ---- The buttons ----

void CMiniGamesSession::Restart() {
  StartLevel(currentLevel_, false, false, false);
  DisablePause();
}

void CMiniGamesSession::Go() {
  CBaseGui* pause = PageControl("ButtonPause");
  if (pause) pause->SetEnabled(true);
  running_ = true;
  SetLook(pause, 0);
  recording_.Clear();
  playBackPosition_ = -1.0f;
  playBackFrame_ = -1;
  const bool fromPlayBack = state_ == kPlayBack;
  if (fromPlayBack) {
    StartLevel(currentLevel_, false, true, false);
  } else {
    ShowButton("ButtonGo", false);
    ShowButton("ButtonStop", true);
  }
  state_ = kPlaying;
  SetListInteractive(false);
  // The live scene as it stands, for a later play back (kept in memory).
  SaveHOSceneToBuffer(&snapshot_, room_.get());
  if (fromPlayBack) SetListInteractive(true);
}

void CMiniGamesSession::Stop() {
  running_ = false;
  DisablePause();
  SetListInteractive(true);
  if (currentLevel_) {
    state_ = kPlayBack;
    playBackPending_ = true;
  }
  gAnimationManager.ClearAutoStates();
  ShowButton("ButtonGo", true);
  ShowButton("ButtonStop", false);
}

// ---- The frame ----

void CMiniGamesSession::Update(float dt) {
  if (timeText_) timeText_->SetVisible(true);
  // The room's objects and their effects go on in every state; its search
  // runs only while the level is played.
  if (room_) room_->Frame(dt, running_ && state_ == kPlaying);
  bool countArrows = true;
  switch (state_) {
    case kPlaying:
      levelEnded_ = 0;
      // The score counts each find as it is made.
      if (running_ && room_) scoreShown_ = static_cast<float>(room_->Points());
      if (!currentLevel_)
        countArrows = false;
      else if (running_ && room_ && (room_->IsCleared() || room_->IsTimeUp()))
        EndSearch();
      break;
    case kPlayBack: {
      // The play back runs backwards from the last frame recorded.
      if (playBackPending_) playBackPosition_ = static_cast<float>(recording_.SpriteFrames()) - 1.0f;
      playBackPending_ = false;
      CProfile* profile = Profile();
      if (!profile || !profile->options.playBack || playBackPosition_ < 0.0f) playBackPosition_ = 0.0f;
      const float target = 0.0f;
      ApproachScalarDt(&playBackPosition_, &target, kPlayBackFramesPerSecond, &dt);
      playBackFrame_ = static_cast<int>(playBackPosition_);
      if (playBackPosition_ == 0.0f) {
        state_ = kPlaying;
        playBackFrame_ = -1;
        StartLevel(currentLevel_, false, true, false);
      }
      break;
    }
    case kEndDelay:
      endDelay_ -= dt;
      if (endDelay_ <= 0.0f) OnLevelEnd();
      break;
    case kScoreCount: {
      const float target = static_cast<float>(MiniGamesScore);
      ApproachScalarDt(&scoreShown_, &target, 30000.0f, &dt);
      if (scoreShown_ == target) state_ = kEndDelay;
      break;
    }
    default:
      break;
  }
  if (countArrows && !GamePaused) arrowTime_ -= dt;
  SetText(timeText_, TimeCaption());
}

void CMiniGamesSession::EndSearch() {
  // Ended by its last find (the room is done and earns its bonus) or by
  // the clock (its finds' points only).
  levelEnded_ = room_->IsCleared() ? 1 : 0;
  MiniGamesScore = room_->Points();
  state_ = kScoreCount;
  running_ = false;
  DisablePause();
  // Nothing is left to stop: what comes next starts the room or the next.
  ShowButton("ButtonStop", false);
}

void CMiniGamesSession::PlaceArrows() {
  arrows_.clear();
  if (!room_) return;
  for (const engVector& top : room_->TargetTops())
    arrows_.push_back({0, top.x + kArrowTipOffset, top.y - kArrowGap});
}

void CMiniGamesSession::Render() {
  // The room as it is, unless its play back stands in for it; what the
  // search draws is recorded for that play back.
  if (room_ && state_ != kPlayBack) {
    if (running_ && state_ == kPlaying) {
      recording_.BeginFrame();
      IDrawRecorder* before = SetDrawRecorder(&recording_);
      room_->Draw();
      SetDrawRecorder(before);
    } else {
      room_->Draw();
    }
  }
  if (arrowTime_ > 0.0f && arrowSprite_ && state_ != kPlayBack) {
    PlaceArrows();
    const float target = bobDirection_ == 0 ? -7.0f : 7.0f;
    if (ApproachScalarDt(&bobOffset_, &target, 40.0f)) bobDirection_ = 1 - bobDirection_;
    const uint32 alpha = arrowTime_ <= 1.0f ? static_cast<uint32>(arrowTime_ * 255.0f) : 255u;
    const uint32 saved = arrowSprite_->quad.v[0].col;
    arrowSprite_->SetColor(alpha << 24 | (saved & 0x00FFFFFFu));
    for (const TArrow& arrow : arrows_)
      if (arrow.hidden == 0) arrowSprite_->RenderTransformed(arrow.x - 22.0f, arrow.y + bobOffset_, 4.712389f);
    arrowSprite_->SetColor(saved);
  }
  if (state_ == kPlayBack && playBackPosition_ > 0.0f) {
    ENG* eng = GetEngine();
    recording_.Draw(playBackFrame_, eng ? eng->Timer_GetDelta(0) : 0.0f);
  }
  if (scoreText_)
    if (CProfile* profile = Profile(); profile) {
      // The group's kept points and the room's not kept yet.
      const int kept = MiniGamesGroupIndex != -1
                           ? MiniGameLevelList.Standing(profile, MiniGamesGroupIndex).points
                           : profile->MiniGamesPoints();
      const int shown = kept + static_cast<int>(scoreShown_);
      SetText(scoreText_, FormatTextW(L"%ls: %ls", gTranslateTable.Lookup("Score").c_str(), FormatThousands(shown).c_str()));
    }
}

void CMiniGamesSession::OnLevelEnd() {
  state_ = kPlaying;
  if (!currentLevel_) return;
  if (CBaseGui* lists = PageControl("list_comp")) {
    lists->Clear();
    lists->Update(0.0f);
  }
  if (CXDialog* splash = PageDialog("exit_splash")) {
    // The card: what the finds scored, the room's bonus when its list was
    // found to the end, and the time played. The profile keeps them now,
    // whatever closes the card.
    roomDone_ = levelEnded_ != 0;
    const int bonus =
        roomDone_ ? std::max(0, MiniGamesLevelBonus(MiniGameLevelList.IndexOf(currentLevel_, false))) : 0;
    KeepRoomPoints(MiniGamesScore + bonus, roomDone_);
    scoreShown_ = 0.0f;
    SetCardTexts(splash, roomDone_);
    PlayDialogs().SetLevelEndValues(splash, MiniGamesScore, bonus, room_ ? room_->SecondsPlayed() : 0.0f);
    // The mode has no replay and no bonus game: its card goes on by OK.
    for (const std::string name : {"button_replay", "button_bonus"}) {
      ShowEnable(splash->FindChild(name), false);
      ShowEnable(splash->FindChild("label_" + name), false);
    }
    splash->Show();
  }
  gAnimationManager.ClearAutoStates();
}

void CMiniGamesSession::OnExitSplashClosed(bool accepted) {
  if (!accepted) return;
  MiniGamesScore = 0;
  if (!roomDone_) {
    // The clock ended it: played back as Stop plays it back (Go cuts it
    // short), then as at Go again.
    Stop();
    return;
  }
  const TMiniGameLevel* next = MiniGameLevelList.FindNext(currentLevel_, MiniGamesGroupIndex);
  if (next) {
    StartLevel(next, true, false, false);
    WriteLevelSave(next);
    return;
  }
  if (sceneChanger_)
    sceneChanger_(1);
  else if (ENG* eng = GetEngine())
    eng->System_Log("Mini-games: the last room is played; no scene change is installed");
  currentLevel_ = nullptr;
  if (Profile()) {
    const TMiniGameLevel* first = MiniGameLevelList.GetFirst();
    StartLevel(first, true, false, false);
    WriteLevelSave(first);
  }
}

void CMiniGamesSession::KeepRoomPoints(int points, bool done) {
  CProfile* profile = Profile();
  if (!profile || !currentLevel_) return;
  if (!profile->KeepMiniGamesPoints(currentLevel_->name, points, done))
    if (ENG* eng = GetEngine())
      eng->System_Log("Mini-games: the points of the room \"%s\" could not be written to the player's file",
                      currentLevel_->name.c_str());
}

void CMiniGamesSession::SetCardTexts(CXDialog* card, bool done) {
  SetText(card->FindChild("title"), gTranslateTable.Lookup(done ? "Level complete" : "Time is up"));
  // The story's card draws its rank circles on the progress row; this one
  // says how far the group has come.
  CBaseGui* progress = card->FindChild("progress");
  const bool grouped = MiniGamesGroupIndex != -1 && progress;
  if (grouped) {
    const TMiniGamesStanding standing = MiniGameLevelList.Standing(Profile(), MiniGamesGroupIndex);
    SetText(progress, FormatTextW(L"%ls: %d / %d", gTranslateTable.Lookup("Rooms done").c_str(),
                                  standing.done, standing.rooms));
  }
  if (progress) progress->SetVisible(grouped);
  if (CBaseGui* label = card->FindChild("label_progress")) label->SetVisible(grouped);
}

void CMiniGamesSession::Release() {
  MiniGamesScore = 0;
  if (currentLevel_ && !running_) WriteLevelSave(currentLevel_);
  gEventDispatcher.RemoveOwner(this);
  room_.reset();
  recording_.Clear();
  levelResources_.clear();
  timeText_ = scoreText_ = levelLabel_ = nullptr;
}
