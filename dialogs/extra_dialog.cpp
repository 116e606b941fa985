// The bonus menu: tabs, pictures, saving, music panels and replays.
#include "dialogs/extra_dialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dialogs/count_text.h"
#include "dialogs/dialogs_shell.h"
#include "dialogs/extras_manager.h"
#include "engine/core/eng.h"
#include "engine/core/safe_file.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/vfs_files.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/status_check.h"
#include "gui/text.h"
#include "minigames/template_mini_game.h"
#include "platform/os/user_folders.h"
#include "profiles/profile.h"
#include "profiles/profile_files.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMenuSceneType = 1;
constexpr int kExtraTabCount = 5;
constexpr const char* kExtraTabButtons[] = {"", "btn_wallpapers", "btn_concept_art", "btn_music",
                                            "btn_free_search", "btn_puzzles"};
constexpr const char* kExtraTabTitles[] = {"", "title_wallpapers", "title_concept_art", "title_music",
                                           "title_free_search", "title_puzzles"};
constexpr const char* kProgressBar = "music_progress_status_check";

void ExtraDialogLog(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("Bonus menu: %s", line.c_str());
}

void SetShown(CBaseGui* control, bool shown) {
  if (control) control->SetVisible(shown);
}

void SetUsable(CBaseGui* control, bool usable) {
  if (control) control->SetEnabled(usable);
}

CExtraDialog* ExtraOwner(void* owner) { return static_cast<CExtraDialog*>(owner); }

}  // namespace

CExtraDialog::CExtraDialog() { SetRenderOrder(50); }

CExtraDialog::~CExtraDialog() {
  gEventDispatcher.RemoveOwner(this);
  DestroyMusicPanels();
}

void CExtraDialog::Release() {
  DestroyMusicPanels();
  CXDialog::Release();
}

bool CExtraDialog::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  CInterface* children = GetChildInterface();
  resources_ = children ? children->GetResourceManager() : nullptr;
  left_ = FindChild("btn_left");
  right_ = FindChild("btn_right");
  set_ = FindChild("btn_set");
  save_ = FindChild("btn_save");
  play_ = FindChild("btn_play");
  count_ = dynamic_cast<CText*>(FindChild("text_count"));
  // The page's own words for the pages still locked, with "%d" for how many.
  locked_ = dynamic_cast<CText*>(FindChild("text_locked"));
  if (locked_) lockedText_ = locked_->GetTextW();
  image_ = FindChild("image");
  // The picture is drawn stretched over the image's rectangle by the dialog.
  if (image_) image_->SetManualRender(true);

  auto click = [this](CBaseGui* button, TEventCallback callback) {
    if (button) gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, callback, true);
  };
  for (int tab = 1; tab <= kExtraTabCount; ++tab) {
    tabButtons_[tab] = FindChild(kExtraTabButtons[tab]);
    click(tabButtons_[tab], &OnTabClick);
  }
  click(left_, &OnLeft);
  click(right_, &OnRight);
  click(play_, &OnPlay);
  click(set_, &OnSet);
  click(save_, &OnSave);

  setConfirm_ = dynamic_cast<CXDialog*>(FindChild("set_wallpaper_confirm_dialog"));
  saveConfirm_ = dynamic_cast<CXDialog*>(FindChild("save_concept_confirm_dialog"));
  trackConfirm_ = dynamic_cast<CXDialog*>(FindChild("save_track_confirm_dialog"));
  for (auto [confirm, callback] : {std::pair{setConfirm_, &OnSetConfirmed}, std::pair{saveConfirm_, &OnSaveConfirmed},
                                   std::pair{trackConfirm_, &OnTrackSaveConfirmed}}) {
    if (!confirm) continue;
    confirm->SetManualRender(true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, confirm, this, callback, true);
  }
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, 0, static_cast<CBlackBlender*>(this), this, &OnBlack, true);
  return true;
}

int CExtraDialog::Show() {
  const int shown = CXDialog::Show();
  // On the menu the selected player's saved state is shown (reading the
  // save takes its bonus documents up); during play the profile in memory
  // holds what was unlocked since the last save.
  CProfile* player = GetProfileManager().GetCurrentProfile();
  if (player && DialogsShell().GetCurrentSceneType() == kMenuSceneType) player->LoadSave();
  SelectTab(ET_WALLPAPERS);
  return shown;
}

void CExtraDialog::Close(int /*result*/) {
  if (!IsVisible() && !IsEnabled()) return;
  SelectTab(0);
  CXDialog::Close(1);
}

void CExtraDialog::Update(float dt) {
  ++updates_;
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
  // The list is copied: a panel's button may rebuild it.
  const std::vector<CBaseGui*> panels = musicPanels_;
  for (CBaseGui* panel : panels) {
    if (!panel->IsEnabled() || !panel->IsVisible()) continue;
    AtChildPlace(panel, [panel, dt] { panel->Update(dt); });
    if (musicPanels_ != panels) break;  // the panels went with a click
  }
  UpdateMusicProgress();
}

template <class Call>
void CExtraDialog::AtChildPlace(CBaseGui* control, Call&& call) {
  CInterface* children = GetChildInterface();
  const float dx = x + (children ? children->x : 0.0f), dy = y + (children ? children->y : 0.0f);
  const float oldX = control->x, oldY = control->y;
  control->x = oldX + dx;
  control->y = oldY + dy;
  call();
  control->x = oldX;
  control->y = oldY;
}

void CExtraDialog::Render() {
  CXDialog::Render();
  if (image_ && picture_ && image_->IsVisible() && picture_->width > 0.0f && picture_->height > 0.0f) {
    const TGuiRect& rect = image_->pageSize;
    AtChildPlace(image_, [this, &rect] {
      RenderSprite(picture_, image_->x + picture_->hotX * rect.width / picture_->width,
                   image_->y + picture_->hotY * rect.height / picture_->height, 0.0f,
                   static_cast<float>(rect.width) / picture_->width,
                   static_cast<float>(rect.height) / picture_->height);
    });
  }
  for (CBaseGui* panel : musicPanels_)
    if (panel->IsEnabled() && panel->IsVisible()) AtChildPlace(panel, [panel] { panel->Render(); });
  for (CXDialog* confirm : {setConfirm_, saveConfirm_, trackConfirm_}) {
    if (!confirm || !confirm->IsVisible() || !confirm->IsManualRender()) continue;
    // The question is modal: what lies under it is dimmed as the game dims
    // a page under its dialog, so that nothing there looks clickable.
    DimUnderQuestion();
    AtChildPlace(confirm, [confirm] { confirm->Render(); });
  }
  CBlackBlender::Render();
}

void CExtraDialog::DimUnderQuestion() {
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(GetGameParams().black_alpha, 0.0f, 255.0f));
  RenderRectScreen(x, y, x + static_cast<float>(size.width), y + static_cast<float>(size.height), alpha << 24);
}

// ---- Tabs ----

void CExtraDialog::SelectTab(int tab) {
  currentTab_ = tab;
  ShowPicture("");
  for (int each = 1; each <= kExtraTabCount; ++each) {
    if (each == ET_MUSIC)
      ShowMusicTab(false, tab != ET_MUSIC);
    else
      ShowPictureTab(each, false);
  }
  if (tab == ET_MUSIC)
    ShowMusicTab(true, false);
  else if (tab >= 1 && tab <= kExtraTabCount)
    ShowPictureTab(tab, true);
}

void CExtraDialog::ShowPictureTab(int tab, bool show) {
  CBaseGui* action = ActionButton(tab);
  SetShown(FindChild(kExtraTabTitles[tab]), show);
  SetShown(left_, show);
  SetShown(right_, show);
  SetShown(action, show);
  const bool counted = tab == ET_WALLPAPERS || tab == ET_CONCEPT_ART;
  if (counted) {
    SetShown(count_, false);
    SetShown(locked_, false);
  }
  SetUsable(action, false);
  if (!show) return;
  currentItem_ = -1;
  const TExtraGroup* group = ExtrasManager().FindGroup(tab);
  if (!group) {
    SetUsable(left_, false);
    SetUsable(right_, false);
    return;
  }
  if (!group->enabled) {
    ShowPicture(group->disabled_image_spt_name);
  } else if (const int first = group->GetFirstEnabled(); first >= 0) {
    ShowItem(first);
    if (counted) SetShown(count_, true);
    SetUsable(action, true);
    // The count takes in the locked pages, which the arrows pass over: the
    // page says how many are still to be found.
    const int stillLocked = static_cast<int>(group->items.size()) - group->GetEnabledCount();
    if (counted && locked_ && stillLocked > 0) {
      locked_->SetTextString(FillCounts(lockedText_, {stillLocked}));
      locked_->SetVisible(true);
    }
  } else {
    ShowPicture(group->enabled_image_spt_name);
  }
  const bool arrows = group->enabled && group->items.size() >= 2 && group->GetEnabledCount() >= 2;
  SetUsable(left_, arrows);
  SetUsable(right_, arrows);
}

CBaseGui* CExtraDialog::ActionButton(int tab) const {
  return tab == ET_WALLPAPERS ? set_ : tab == ET_CONCEPT_ART ? save_ : play_;
}

void CExtraDialog::ShowPicture(const std::string& sprite) {
  picture_ = nullptr;
  if (!image_) return;
  image_->ClearAnimations();
  if (!resources_ || sprite.empty()) return;
  picture_ = resources_->GetSprite(sprite.c_str());
  if (!picture_) return;
  // The image keeps its own rectangle: the picture is stretched over it.
  const TGuiRect size = image_->size;
  image_->AddSpriteAnimation(picture_);
  image_->SetAnimation(0);
  image_->size = size;
}

void CExtraDialog::ShowItem(int position) {
  const TExtraGroup* group = ExtrasManager().FindGroup(currentTab_);
  const TExtraItem* item = group ? group->GetItem(position) : nullptr;
  if (!item || !item->enabled) return;
  currentItem_ = position;
  ShowPicture(item->spt_name);
  if (count_)
    count_->SetTextString(FormatTextW(L"%d / %d", position + 1, static_cast<int>(group->items.size())));
}

void CExtraDialog::ShowPrevious() {
  const TExtraGroup* group = ExtrasManager().FindGroup(currentTab_);
  if (!group || currentItem_ < 0) return;
  for (int p = currentItem_ - 1; p >= 0; --p)
    if (group->GetItem(p)->enabled) return ShowItem(p);
}

void CExtraDialog::ShowNext() {
  const TExtraGroup* group = ExtrasManager().FindGroup(currentTab_);
  if (!group || currentItem_ < 0) return;
  for (int p = currentItem_ + 1; p < static_cast<int>(group->items.size()); ++p)
    if (group->GetItem(p)->enabled) return ShowItem(p);
}

// ---- Replays ----

void CExtraDialog::Launch() {
  if (currentTab_ != ET_FREE_SEARCH && currentTab_ != ET_PUZZLES) return;
  if (DialogsShell().GetCurrentSceneType() != kMenuSceneType) return;
  const TExtraGroup* group = ExtrasManager().FindGroup(currentTab_);
  const TExtraItem* item = group ? group->GetItem(currentItem_) : nullptr;
  if (!item || !item->enabled) return;  // a locked item is never played
  const std::string* location = item->FindAttribute("location");
  const std::string* sub = item->FindAttribute("sublocation");
  const std::string* game = item->FindAttribute("game_n");
  if (!location || !sub || !game) return;
  ReplayLocation = *location;
  ReplaySubLocation = DecimalValue(*sub);
  ReplayGame = DecimalValue(*game);
  if (const std::string* parent = item->FindAttribute("parent_game")) ReplayParentGame = DecimalValue(*parent);
  ExtrasReplayMode = currentTab_ == ET_FREE_SEARCH ? 1 : 2;
  DialogsShell().PlayWithoutSaving();
}

// ---- Saving ----

bool CExtraDialog::IsSafeSaveName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

std::string CExtraDialog::SaveFolder(SaveKind kind) {
  // Pictures go where the desktop keeps the user's pictures; tracks to the
  // documents folder. Each falls back as the platform says, to the home
  // folder last.
  const std::string userFolder =
      kind == kSavePicture ? plat::UserPicturesFolder() : plat::UserDocumentsFolder();
  if (userFolder.empty()) {
    ExtraDialogLog("the user's folders are unknown (no HOME): nothing is saved");
    return {};
  }
  const TGameParams& params = GetGameParams();
  std::string name = SafeFolderName(params.game_tech_name);
  if (name.empty()) name = SafeFolderName(params.game_name);
  if (name.empty()) name = "HiddenObjectGame";
  const fs::path folder = fs::path(userFolder) / name;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(folder, ec);
  if (fs::is_symlink(status)) {
    ExtraDialogLog("the folder " + folder.string() + " is a link: nothing is saved");
    return {};
  }
  if (!fs::exists(status)) fs::create_directory(folder, ec);
  if (!fs::is_directory(fs::symlink_status(folder, ec))) {
    ExtraDialogLog("the folder " + folder.string() + " cannot be made: nothing is saved");
    return {};
  }
  return folder.string();
}

bool CExtraDialog::SaveDataFile(const std::string& source, const std::string& saveName, SaveKind kind) {
  if (!IsSafeSaveName(saveName)) {
    ExtraDialogLog("the file name \"" + saveName + "\" is refused: nothing is saved");
    return false;
  }
  const std::string folder = SaveFolder(kind);
  if (folder.empty()) return false;
  const std::string target = folder + "/" + saveName;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    ExtraDialogLog(target + " is a link: nothing is saved");
    return false;
  }
  uint32 size = 0;
  void* buffer = VfsReadFile(source.c_str(), &size);
  if (!buffer) {
    ExtraDialogLog(source + " cannot be read: nothing is saved");
    return false;
  }
  const std::string bytes(static_cast<const char*>(buffer), size);
  VfsFreeBuffer(buffer);
  return WriteFileWhole(target, bytes);
}

bool CExtraDialog::SavePicture(int groupType) {
  const TExtraGroup* group = ExtrasManager().FindGroup(groupType);
  const TExtraItem* item = group ? group->GetItem(currentItem_) : nullptr;
  if (!item || !item->enabled || !resources_) return false;
  const char* file = resources_->GetSpriteTextureFile(item->spt_name.c_str());
  if (!file) return false;
  return SaveDataFile(file, item->save_filename, kSavePicture);
}

// The desktop wallpaper is never changed: the picture is only saved.
bool CExtraDialog::SaveAndSetWallpaper() { return SavePicture(ET_WALLPAPERS); }

bool CExtraDialog::SaveConceptArt() { return SavePicture(ET_CONCEPT_ART); }

void CExtraDialog::OnSetWallpaper() {
  if (currentTab_ != ET_WALLPAPERS) return;
  if (setConfirm_)
    setConfirm_->Show();
  else
    SaveAndSetWallpaper();
}

void CExtraDialog::OnSaveConceptArt() {
  if (currentTab_ != ET_CONCEPT_ART) return;
  if (saveConfirm_)
    saveConfirm_->Show();
  else
    SaveConceptArt();
}

// ---- Music ----

void CExtraDialog::ShowMusicTab(bool show, bool onlyHiding) {
  if (!show) {
    DestroyMusicPanels();
    SetShown(FindChild(kExtraTabTitles[ET_MUSIC]), false);
    if (onlyHiding && musicChannel_ != -1) {
      StopPlayingTrack();
      ResumeBackgroundMusic();
    }
    return;
  }
  currentItem_ = -1;
  SetShown(FindChild(kExtraTabTitles[ET_MUSIC]), true);
  const TExtraGroup* group = ExtrasManager().FindGroup(ET_MUSIC);
  if (!group) return;
  if (!group->enabled) {
    ShowPicture(group->disabled_image_spt_name);
    return;
  }
  CBaseGui* model = FindChild(kMusicTemplate);
  if (!model) return;
  for (const TExtraItem& item : group->items) {
    std::unique_ptr<CBaseGui> made;
    model->CloneInto(std::string(kMusicTemplate) + "_" + std::to_string(item.id), &made);
    if (!made) continue;
    CBaseGui* panel = made.get();
    const std::string* px = item.FindAttribute("pos_x");
    const std::string* py = item.FindAttribute("pos_y");
    if (px && py) panel->SetPosition(static_cast<float>(DecimalValue(*px)), static_cast<float>(DecimalValue(*py)));
    const std::string* title = item.FindAttribute("title");
    if (auto* text = dynamic_cast<CText*>(panel->FindChild("Title")); text && title) {
      std::wstring wide;
      Utf8ToWide(*title, wide);
      text->SetTextString(wide);
    }
    const std::string id = std::to_string(item.id);
    const bool unlocked = item.enabled != 0;
    struct {
      const char* name;
      bool shown;
      TEventCallback callback;
    } const buttons[] = {{"ButtonPlay", true, &OnTrackPlay},
                         {"ButtonStop", false, &OnTrackStop},
                         {"ButtonSave", true, &OnTrackSave}};
    for (const auto& each : buttons) {
      CBaseGui* button = panel->FindChild(each.name);
      if (!button) continue;
      button->SetVisible(each.shown);
      button->SetEnabled(unlocked);
      button->SetProperty(kItemProperty, id);
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, each.callback, true);
    }
    if (auto* bar = dynamic_cast<CStatusCheck*>(panel->FindChild(kProgressBar))) bar->SetPercent(0.0f);
    panel->SetVisible(true);
    panel->SetEnabled(true);
    musicPanels_.push_back(panel);
    ownedPanels_.push_back(std::move(made));
  }
}

void CExtraDialog::DestroyMusicPanels() {
  if (ownedPanels_.empty()) return;
  for (CBaseGui* panel : musicPanels_) {
    for (auto [name, callback] : {std::pair{"ButtonPlay", &OnTrackPlay}, std::pair{"ButtonStop", &OnTrackStop},
                                  std::pair{"ButtonSave", &OnTrackSave}})
      if (CBaseGui* button = panel->FindChild(name))
        gEventDispatcher.QueueUnsubscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, callback);
  }
  musicPanels_.clear();
  std::vector<std::unique_ptr<CBaseGui>> panels = std::move(ownedPanels_);
  ownedPanels_.clear();
  CGuiManager* gui = LiveGuiManager();
  for (std::unique_ptr<CBaseGui>& panel : panels) {
    if (!gui) {
      // At exit the pages are gone with their nested children already.
      panel.release();
      continue;
    }
    panel->DestroyChildren();
    gui->Retire(std::move(panel));
  }
}

CBaseGui* CExtraDialog::FindMusicPanel(int id) const {
  const std::string suffix = "_" + std::to_string(id);
  for (CBaseGui* panel : musicPanels_) {
    const std::string& name = panel->GetName();
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return panel;
  }
  return nullptr;
}

void CExtraDialog::ResetMusicPanel(CBaseGui* panel) {
  if (!panel) return;
  if (auto* bar = dynamic_cast<CStatusCheck*>(panel->FindChild(kProgressBar))) bar->SetPercent(0.0f);
  SetShown(panel->FindChild("ButtonPlay"), true);
  SetShown(panel->FindChild("ButtonStop"), false);
}

void CExtraDialog::StopPlayingTrack() {
  if (musicChannel_ == -1) return;
  GetSoundManager().StopChannel(musicChannel_);
  musicChannel_ = -1;
  if (currentItem_ != -1) ResetMusicPanel(FindMusicPanel(currentItem_));
  currentItem_ = -1;
}

void CExtraDialog::ResumeBackgroundMusic() {
  CSoundManager& sounds = GetSoundManager();
  const int music = sounds.GetMusicChannel();
  if (music > 0) sounds.SwitchMusic(music);
}

const TExtraItem* CExtraDialog::ItemOfButton(CBaseGui* button, int* id) {
  const TExtraGroup* group = ExtrasManager().FindGroup(ET_MUSIC);
  if (!group || !button) return nullptr;
  const int position = DecimalValue(button->GetProperty(kItemProperty));
  if (id) *id = position;
  return group->GetItem(position);
}

void CExtraDialog::PlayTrack(CBaseGui* button) {
  // Whatever plays stops first, also a track whose panel went with a new
  // showing of the tab: two tracks never play at once.
  StopPlayingTrack();
  int id = -1;
  const TExtraItem* item = ItemOfButton(button, &id);
  const std::string* name = item ? item->FindAttribute("music_name") : nullptr;
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  if (!name || !profile) return;
  CSoundManager& sounds = GetSoundManager();
  const int channel =
      sounds.PlaySoundEx(name->c_str(), false, static_cast<int>(profile->options.musicVolume), true);
  // 0: nothing could play (no sound device, a file that does not load).
  if (channel <= 0) return;
  musicChannel_ = channel;
  if (const int music = sounds.GetMusicChannel(); music > 0) sounds.PauseChannel(music);
  CBaseGui* panel = FindMusicPanel(id);
  SetShown(button, false);
  SetShown(panel ? panel->FindChild("ButtonStop") : nullptr, true);
  currentItem_ = id;
}

void CExtraDialog::StopTrack(CBaseGui* button) {
  if (musicChannel_ == -1) return;
  GetSoundManager().StopChannel(musicChannel_);
  musicChannel_ = -1;
  currentItem_ = -1;
  ResumeBackgroundMusic();
  int id = -1;
  ItemOfButton(button, &id);
  CBaseGui* panel = FindMusicPanel(id);
  SetShown(button, false);
  SetShown(panel ? panel->FindChild("ButtonPlay") : nullptr, true);
  if (auto* bar = panel ? dynamic_cast<CStatusCheck*>(panel->FindChild(kProgressBar)) : nullptr)
    bar->SetPercent(0.0f);
}

void CExtraDialog::OnSaveTrack(CBaseGui* button) {
  // As a picture: the question says where the file goes, and its Save
  // writes it; without a question the track is saved at once.
  if (!trackConfirm_) {
    SaveTrack(button);
    return;
  }
  if (!ItemOfButton(button, &askedTrack_)) return;
  trackConfirm_->Show();
}

bool CExtraDialog::SaveTrack(CBaseGui* button) {
  int id = -1;
  return ItemOfButton(button, &id) && SaveTrackOf(id);
}

bool CExtraDialog::SaveTrackOf(int id) {
  const TExtraGroup* group = ExtrasManager().FindGroup(ET_MUSIC);
  const TExtraItem* item = group ? group->GetItem(id) : nullptr;
  const std::string* name = item ? item->FindAttribute("music_name") : nullptr;
  const char* file = name ? GetSoundManager().FindSoundFile(name->c_str()) : nullptr;
  if (!file) return false;
  return SaveDataFile(file, item->save_filename, kSaveTrack);
}

void CExtraDialog::UpdateMusicProgress() {
  if (musicChannel_ == -1 || currentItem_ == -1) return;
  CBaseGui* panel = FindMusicPanel(currentItem_);
  CSoundManager& sounds = GetSoundManager();
  const float progress = sounds.GetChannelProgress(musicChannel_);
  if (auto* bar = panel ? dynamic_cast<CStatusCheck*>(panel->FindChild(kProgressBar)) : nullptr)
    bar->SetPercent(progress);
  // A channel the sound manager no longer holds has played to its end.
  const bool over = !sounds.IsChannelPlaying(musicChannel_) && !sounds.IsChannelPaused(musicChannel_);
  if (progress < 100.0f && !over) return;
  ResetMusicPanel(panel);
  // The background music stays paused until a track is stopped or the tab
  // is left.
  musicChannel_ = -1;
  currentItem_ = -1;
}

// ---- Event handlers ----

void CExtraDialog::OnTabClick(void* source, void* owner) {
  CExtraDialog* self = ExtraOwner(owner);
  for (int tab = 1; tab <= kExtraTabCount; ++tab)
    if (self->tabButtons_[tab] == source) return self->SelectTab(tab);
}

void CExtraDialog::OnLeft(void*, void* owner) { ExtraOwner(owner)->ShowPrevious(); }
void CExtraDialog::OnRight(void*, void* owner) { ExtraOwner(owner)->ShowNext(); }
void CExtraDialog::OnPlay(void*, void* owner) { ExtraOwner(owner)->Launch(); }
void CExtraDialog::OnSet(void*, void* owner) { ExtraOwner(owner)->OnSetWallpaper(); }
void CExtraDialog::OnSave(void*, void* owner) { ExtraOwner(owner)->OnSaveConceptArt(); }
void CExtraDialog::OnSetConfirmed(void*, void* owner) { ExtraOwner(owner)->SaveAndSetWallpaper(); }
void CExtraDialog::OnSaveConfirmed(void*, void* owner) { ExtraOwner(owner)->SaveConceptArt(); }
void CExtraDialog::OnBlack(void*, void* owner) { ExtraOwner(owner)->Close(1); }
// Play and Stop take turns in one place: a click whose press and release
// fall in one frame would go on to the button that has just appeared. One
// of the two acts per update of the panels.
bool CExtraDialog::TakeTrackToggle() {
  if (lastToggle_ == updates_) return false;
  lastToggle_ = updates_;
  return true;
}

void CExtraDialog::OnTrackPlay(void* source, void* owner) {
  if (ExtraOwner(owner)->TakeTrackToggle()) ExtraOwner(owner)->PlayTrack(static_cast<CBaseGui*>(source));
}
void CExtraDialog::OnTrackStop(void* source, void* owner) {
  if (ExtraOwner(owner)->TakeTrackToggle()) ExtraOwner(owner)->StopTrack(static_cast<CBaseGui*>(source));
}
void CExtraDialog::OnTrackSave(void* source, void* owner) {
  ExtraOwner(owner)->OnSaveTrack(static_cast<CBaseGui*>(source));
}
void CExtraDialog::OnTrackSaveConfirmed(void*, void* owner) { ExtraOwner(owner)->SaveTrackOf(ExtraOwner(owner)->askedTrack_); }
