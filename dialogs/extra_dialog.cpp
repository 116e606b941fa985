// The bonus menu: tabs, pictures, saving, music panels and replays.
#include "dialogs/extra_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "dialogs/count_text.h"
#include "dialogs/dialogs_shell.h"
#include "dialogs/extras_manager.h"
#include "engine/core/eng.h"
#include "engine/core/safe_file.h"
#include "engine/gfx/font.h"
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

// Compared with the current scene type in two places: Show reloads the player's save on the menu,
// and Launch refuses to start a replay elsewhere.
constexpr int kMenuSceneType = 1;
// Tabs are numbered from 1, so the two name tables below carry an empty entry at index 0 and a tab
// number indexes them directly. SelectTab(0) therefore means that no page is shown. A new tab
// needs an entry in both tables and a larger count here.
constexpr int kExtraTabCount = 5;
constexpr const char* kExtraTabButtons[] = {"", "btn_wallpapers", "btn_concept_art", "btn_music",
                                            "btn_free_search", "btn_puzzles"};
constexpr const char* kExtraTabTitles[] = {"", "title_wallpapers", "title_concept_art", "title_music",
                                           "title_free_search", "title_puzzles"};
constexpr const char* kProgressBar = "music_progress_status_check";

void ExtraDialogLog(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("Bonus menu: %s", line.c_str());
}

// Null is accepted so that a FindChild result can be passed straight in; a layout that lacks the
// control just goes without it.
void SetShown(CBaseGui* control, bool shown) {
  if (control) control->SetVisible(shown);
}

void SetUsable(CBaseGui* control, bool usable) {
  if (control) control->SetEnabled(usable);
}

// The cast from void* is valid because the subscriptions in Init and ShowMusicTab pass the
// CExtraDialog pointer itself as the owner. Passing a base-class pointer instead could give
// another address and break the handlers.
CExtraDialog* ExtraOwner(void* owner) { return static_cast<CExtraDialog*>(owner); }

// A text for the player's eyes: the home folder written as "~".
std::string ShownPaths(std::string text) {
  // HOME may be unset, and building a string from a null pointer is not allowed, so an empty
  // string stands in for it.
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // An unset home or a bare "/" is left alone; otherwise the first slash of any path would turn
  // into "~/".
  if (home.size() <= 1) return text;
  // The closing slash makes the match end at a folder's border: with the home "/home/user", the
  // path "/home/user2/a.png" stays as it is, while "/home/user/a.png" becomes "~/a.png".
  home += '/';
  // The search goes on two characters later, just past the "~/" that was written.
  for (size_t at = text.find(home); at != std::string::npos; at = text.find(home, at + 2))
    text.replace(at, home.size(), "~/");
  return text;
}

// The text spread over the lines, each piece ending after a space or a "/"
// where it can, so that it fits its line's width: a folder's name is read
// whole however long it is. What the last line cannot hold ends in "...".
// Lines left over are emptied.
void SpreadOverLines(const std::wstring& text, const std::vector<CText*>& lines) {
  // Index of the first character not yet placed on a line. It only grows, and when it reaches the
  // end of the text the remaining lines receive an empty piece.
  size_t at = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    CText* line = lines[i];
    if (!line) continue;
    while (at < text.size() && text[at] == L' ') ++at;
    const std::wstring rest = text.substr(std::min(at, text.size()));
    CEngFont* font = line->GetFont();
    const float width = static_cast<float>(line->size.width);
    // A line without a font cannot be measured, so it counts as wide enough and takes whatever is
    // left.
    const auto fits = [font, width](const std::wstring& piece) {
      return !font || font->GetStringWidth(piece.c_str()) <= width;
    };
    std::wstring piece = rest;
    if (!fits(rest)) {
      // On the last line characters are dropped from the end until the piece fits together with
      // its dots. If nothing fits, the dots stand alone.
      if (i + 1 == lines.size()) {
        while (!piece.empty() && !fits(piece + L"...")) piece.pop_back();
        piece += L"...";
      } else {
        // Starting at 1 puts at least one character on the line even when it is too wide, so the
        // text moves forward. With room for 12 characters, "Pictures/Lost Keys/art" gives end = 12
        // ("Pictures/Los"); stepping back finds the "/" at k = 9, so this line takes "Pictures/"
        // and the next one starts at "Lost".
        size_t end = 1, broken = 0;
        while (end < rest.size() && fits(rest.substr(0, end + 1))) ++end;
        for (size_t k = end; k > 0 && !broken; --k)
          if (rest[k - 1] == L' ' || rest[k - 1] == L'/') broken = k;
        // A word longer than the line has no space or "/" to break at; it is cut where the width
        // ends.
        piece = rest.substr(0, broken ? broken : end);
      }
    }
    // The dots can make the piece longer than what was left, so the step is capped at the length
    // of the rest. It is taken before the trailing spaces are trimmed, so that those count as
    // placed.
    at += std::min(piece.size(), rest.size());
    while (!piece.empty() && piece.back() == L' ') piece.pop_back();
    line->SetTextString(piece);
  }
}

std::wstring Wide(const std::string& text) {
  std::wstring wide;
  Utf8ToWide(text, wide);
  return wide;
}

// The page's words with "%s" standing for the given words (the page's
// text is never used as a format).
std::wstring FillWords(std::wstring text, const std::wstring& words) {
  // Only the first "%s" is replaced. Words without one get the folder appended after a space, and
  // SpreadOverLines skips that space if it comes first.
  const size_t at = text.find(L"%s");
  return at == std::wstring::npos ? text + L" " + words : text.replace(at, 2, words);
}

// These words begin the log line built in SaveResult, as in "the wallpaper is saved as " followed
// by the path, so they must read as the subject of that sentence.
constexpr const char* kWallpaperWords = "the wallpaper";
constexpr const char* kConceptWords = "the concept picture";
constexpr const char* kTuneWords = "the tune";

}  // namespace

CExtraDialog::CExtraDialog() { SetRenderOrder(50); }

// The subscriptions go first, so that no event is delivered to a dialog that is being taken apart.
CExtraDialog::~CExtraDialog() {
  gEventDispatcher.RemoveOwner(this);
  DestroyMusicPanels();
}

// The destructor destroys the panels again; the second call finds no owned panels and returns at
// once.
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

  // Buttons the layout lacks are skipped. The dialog is the owner of each subscription, which is
  // how the static handlers get back to it and how the destructor removes them together.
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
  // The three questions are drawn by Render on top of the page, hence the manual rendering. Only
  // their OK is subscribed to, so leaving a question in another way writes nothing. The event does
  // not say what to save: the handlers take it from currentItem_ or askedTrack_.
  for (auto [confirm, callback] : {std::pair{setConfirm_, &OnSetConfirmed}, std::pair{saveConfirm_, &OnSaveConfirmed},
                                   std::pair{trackConfirm_, &OnTrackSaveConfirmed}}) {
    if (!confirm) continue;
    confirm->SetManualRender(true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, confirm, this, callback, true);
  }
  // The outcome of a save, said over the page until its OK.
  saveResult_ = dynamic_cast<CXDialog*>(FindChild("save_result_dialog"));
  if (saveResult_) saveResult_->SetManualRender(true);
  // The mark of the shown tab is drawn by the dialog over that tab: as a
  // control of its own it would take the tab's clicks.
  tabMark_ = FindChild("tab_mark");
  if (tabMark_) tabMark_->SetVisible(false);
  // The question's words for the folder, kept to be filled at each asking.
  whereWords_.clear();
  // AskWhere writes the filled text into this same control. Reading the words back from it later
  // would find the previous folder's path instead of "%s".
  for (CXDialog* confirm : {setConfirm_, saveConfirm_, trackConfirm_})
    if (auto* words = confirm ? dynamic_cast<CText*>(confirm->FindChild("text_where_2")) : nullptr)
      whereWords_[confirm] = words->GetTextW();
  // The source is the CBlackBlender base part, whose address may differ from the dialog's own,
  // while the owner stays the CExtraDialog pointer. The event closes the dialog through OnBlack.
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
  // This comes after the save is read, because the page is built from the items' unlocked state at
  // this moment.
  SelectTab(ET_WALLPAPERS);
  return shown;
}

// The given result is ignored and the base class is told 1 in every case. A dialog that is both
// hidden and disabled is already closed, and the call does nothing.
void CExtraDialog::Close(int /*result*/) {
  if (!IsVisible() && !IsEnabled()) return;
  // Tab 0 hides the pages, destroys the music panels, stops a playing track and brings the
  // background music back.
  SelectTab(0);
  CXDialog::Close(1);
}

void CExtraDialog::Update(float dt) {
  // The counter moves before any click of this update is handled: TakeTrackToggle compares against
  // it to let one Play or Stop through per update.
  ++updates_;
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
  // The list is copied: a panel's button may rebuild it.
  const std::vector<CBaseGui*> panels = musicPanels_;
  // The music panels are not updated by the base class, so the dialog does it here. After a click
  // that rebuilt the list, the copied pointers may name panels already given up, which is why the
  // loop compares the lists and leaves.
  for (CBaseGui* panel : panels) {
    if (!panel->IsEnabled() || !panel->IsVisible()) continue;
    AtChildPlace(panel, [panel, dt] { panel->Update(dt); });
    if (musicPanels_ != panels) break;  // the panels went with a click
  }
  UpdateMusicProgress();
}

// Runs a call with the control moved from its place among the children to its place on the screen.
// With the dialog at x = 100, the child interface at 20 and the control at 5, the call sees 125,
// and 5 is put back afterwards. A position the call itself sets is lost, and the control must
// still exist when the call returns.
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

// The drawing order is the stacking order: the page, the tab's mark, the picture, the music
// panels, an open question over a dimmed page, and the blender over everything.
void CExtraDialog::Render() {
  CXDialog::Render();
  // The shown tab's mark, centred on its button.
  CBaseGui* tab = currentTab_ >= 1 && currentTab_ <= kExtraTabCount ? tabButtons_[currentTab_] : nullptr;
  if (tabMark_ && tab && tab->IsVisible()) {
    // The mark may be larger than the button: for a 120 wide tab and a 140 wide mark the offset is
    // (120 - 140) / 2 = -10, so it sticks out by 10 on both sides.
    tabMark_->x = tab->x + static_cast<float>(tab->size.width - tabMark_->size.width) / 2.0f;
    tabMark_->y = tab->y + static_cast<float>(tab->size.height - tabMark_->size.height) / 2.0f;
    AtChildPlace(tabMark_, [this] { tabMark_->Render(); });
  }
  // The picture's size is a divisor below, so a sprite without width or height is not drawn.
  if (image_ && picture_ && image_->IsVisible() && picture_->width > 0.0f && picture_->height > 0.0f) {
    const TGuiRect& rect = image_->pageSize;
    AtChildPlace(image_, [this, &rect] {
      // The scale is the rectangle's size over the picture's: 1024 wide into 512 gives 0.5. The
      // hot point is scaled by the same ratio, so a hotX of 100 moves the drawing position by 50.
      RenderSprite(picture_, image_->x + picture_->hotX * rect.width / picture_->width,
                   image_->y + picture_->hotY * rect.height / picture_->height, 0.0f,
                   static_cast<float>(rect.width) / picture_->width,
                   static_cast<float>(rect.height) / picture_->height);
    });
  }
  for (CBaseGui* panel : musicPanels_)
    if (panel->IsEnabled() && panel->IsVisible()) AtChildPlace(panel, [panel] { panel->Render(); });
  for (CXDialog* confirm : {setConfirm_, saveConfirm_, trackConfirm_, saveResult_}) {
    if (!confirm || !confirm->IsVisible() || !confirm->IsManualRender()) continue;
    // The question is modal: what lies under it is dimmed as the game dims
    // a page under its dialog, so that nothing there looks clickable.
    DimUnderQuestion();
    AtChildPlace(confirm, [confirm] { confirm->Render(); });
  }
  CBlackBlender::Render();
}

void CExtraDialog::DimUnderQuestion() {
  // The value becomes the top byte of the colour and the other bytes stay 0, which is black: 128
  // gives 0x80000000. The clamp keeps a value from the parameters within that one byte.
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(GetGameParams().black_alpha, 0.0f, 255.0f));
  RenderRectScreen(x, y, x + static_cast<float>(size.width), y + static_cast<float>(size.height), alpha << 24);
}

// ---- Tabs ----

void CExtraDialog::SelectTab(int tab) {
  // Set before a page is built, because ShowItem looks its group up by currentTab_.
  currentTab_ = tab;
  ShowPicture("");
  // Everything is hidden before the chosen page is shown. The picture tabs share the arrows, the
  // count and the picture, and two of them share the Play button, so hiding another tab afterwards
  // would blank the new page. When the music tab itself is chosen, the hiding pass leaves a
  // playing track running.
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
  // Every picture tab counts its pages: where the shown one stands among
  // them, and how many are still locked.
  SetShown(count_, false);
  SetShown(locked_, false);
  // The action button starts disabled and is enabled only once an unlocked item is on the page.
  SetUsable(action, false);
  if (!show) return;
  // With no item shown this stays -1, which keeps both arrows off and makes the save and the arrow
  // handlers refuse.
  currentItem_ = -1;
  const TExtraGroup* group = ExtrasManager().FindGroup(tab);
  // There are three cases: a disabled group shows its own picture, a group with an unlocked item
  // opens at the first such item, and an enabled group with nothing unlocked shows its other
  // general picture. Without a group the page stays without a picture.
  if (group && !group->enabled) {
    ShowPicture(group->disabled_image_spt_name);
  } else if (const int first = group ? group->GetFirstEnabled() : -1; first >= 0) {
    ShowItem(first);
    SetShown(count_, true);
    SetUsable(action, true);
    // The count takes in the locked pages, which the arrows pass over: the
    // page says how many are still to be found.
    const int stillLocked = static_cast<int>(group->items.size()) - group->GetEnabledCount();
    // With 12 pages of which 5 are unlocked, stillLocked is 7 and goes into the "%d" of the page's
    // own words. At 0 the text stays hidden.
    if (locked_ && stillLocked > 0) {
      locked_->SetTextString(FillCounts(lockedText_, {stillLocked}));
      locked_->SetVisible(true);
    }
  } else if (group) {
    ShowPicture(group->enabled_image_spt_name);
  }
  UpdateArrows(group);
}

void CExtraDialog::UpdateArrows(const TExtraGroup* group) {
  // An arrow is enabled if some unlocked page lies on its side. With pages 0, 2 and 4 unlocked,
  // page 2 enables both arrows and page 0 only the right one.
  bool before = false, after = false;
  if (group && group->enabled && currentItem_ >= 0)
    for (int p = 0; p < static_cast<int>(group->items.size()); ++p)
      if (p != currentItem_ && group->GetItem(p)->enabled) (p < currentItem_ ? before : after) = true;
  SetUsable(left_, before);
  SetUsable(right_, after);
}

// The free search and puzzle tabs both fall through to the Play button.
CBaseGui* CExtraDialog::ActionButton(int tab) const {
  return tab == ET_WALLPAPERS ? set_ : tab == ET_CONCEPT_ART ? save_ : play_;
}

void CExtraDialog::ShowPicture(const std::string& sprite) {
  // Cleared first, so that an empty name or a sprite that is not found leaves nothing for Render
  // to draw over the image.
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
  // A locked or missing position changes nothing: the page shown so far stays, with its count and
  // arrows.
  if (!item || !item->enabled) return;
  currentItem_ = position;
  ShowPicture(item->spt_name);
  // Positions start at 0 and the count at 1, over locked pages too: position 2 of 12 items reads
  // "3 / 12".
  if (count_)
    count_->SetTextString(FormatTextW(L"%d / %d", position + 1, static_cast<int>(group->items.size())));
  UpdateArrows(group);
}

// Steps over locked pages to the nearest unlocked one and does not wrap round: with pages 0 and 3
// unlocked, going back from 3 shows 0, and from 0 nothing happens.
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
  // These three are required and are checked before the first replay variable is written, so an
  // incomplete item leaves the earlier values untouched.
  if (!location || !sub || !game) return;
  ReplayLocation = *location;
  ReplaySubLocation = DecimalValue(*sub);
  ReplayGame = DecimalValue(*game);
  if (const std::string* parent = item->FindAttribute("parent_game")) ReplayParentGame = DecimalValue(*parent);
  // The replay variables are the whole hand-over to the game, so they must be set before the play
  // starts below. Mode 1 is a free search, mode 2 a puzzle.
  ExtrasReplayMode = currentTab_ == ET_FREE_SEARCH ? 1 : 2;
  DialogsShell().PlayWithoutSaving();
}

// ---- Saving ----

bool CExtraDialog::IsSafeSaveName(const std::string& name) {
  // The name comes from the bonus list and must stay a plain file name inside the save folder:
  // "art_03.png" passes, while ".art", "a..b.png" and "x/art.png" are refused.
  if (name.empty() || name[0] == '.' || name.find("..") != std::string::npos) return false;
  // Without the cast to unsigned, the bytes of a UTF-8 letter would be negative where char is
  // signed and would be refused as control characters.
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

// Only works the path out and touches nothing on the disk, so AskWhere can name the folder before
// the player has agreed. An empty result means failure, with the reason in why if the caller
// passed one.
std::string CExtraDialog::SaveFolderPath(SaveKind kind, std::string* why) {
  // Pictures go where the desktop keeps the user's pictures; tracks to the
  // documents folder. Each falls back as the platform says, to the home
  // folder last.
  const std::string userFolder =
      kind == kSavePicture ? plat::UserPicturesFolder() : plat::UserDocumentsFolder();
  if (userFolder.empty()) {
    if (why) *why = "the user's folders are unknown (no home folder)";
    return {};
  }
  const TGameParams& params = GetGameParams();
  std::string name = SafeFolderName(params.game_tech_name);
  // The names are tried in order, each when the one before gives an empty folder name; the fixed
  // name at the end keeps files from landing directly in the user's folder.
  if (name.empty()) name = SafeFolderName(params.game_name);
  if (name.empty()) name = "HiddenObjectGame";
  return (fs::path(userFolder) / name).string();
}

std::string CExtraDialog::SaveFolder(SaveKind kind, std::string* why) {
  const std::string path = SaveFolderPath(kind, why);
  if (path.empty()) return {};
  const fs::path folder(path);
  std::error_code ec;
  // symlink_status looks at the link itself and not at what it points to, so a link is refused
  // even if it leads to a real folder.
  const fs::file_status status = fs::symlink_status(folder, ec);
  if (fs::is_symlink(status)) {
    if (why) *why = "the folder " + path + " is a link";
    return {};
  }
  // Remembered before the folder is made, since it decides the wording of the failure: something
  // else has the name, or the system's reason for not making it.
  const bool existed = fs::exists(status);
  if (!existed) fs::create_directory(folder, ec);
  std::error_code made;
  // What counts is that a real folder is there now, not what create_directory returned. A separate
  // error code is used so that this look does not overwrite the creation's error, which the
  // message quotes.
  if (!fs::is_directory(fs::symlink_status(folder, made))) {
    if (why)
      *why = "the folder " + path + " cannot be made (" +
             (existed ? std::string("a file has its name") : ec.message()) + ")";
    return {};
  }
  return path;
}

bool CExtraDialog::SaveDataFile(const std::string& source, const std::string& saveName, SaveKind kind,
                                std::string* detail) {
  // detail must not be null here. It ends up holding the full path of the written file on success
  // and the reason on failure, and SaveResult passes either on.
  if (!IsSafeSaveName(saveName)) {
    *detail = "the file name \"" + saveName + "\" is refused";
    return false;
  }
  const std::string folder = SaveFolder(kind, detail);
  if (folder.empty()) return false;
  const std::string target = folder + "/" + saveName;
  std::error_code ec;
  // A link with the target's name is refused, so that the bytes do not end up in whatever file it
  // points to.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    *detail = target + " is a link";
    return false;
  }
  uint32 size = 0;
  void* buffer = VfsReadFile(source.c_str(), &size);
  if (!buffer) {
    *detail = "the game's file " + source + " cannot be read";
    return false;
  }
  // The bytes are copied with their explicit length, so zero bytes inside the file survive, and
  // the buffer can be freed at once, ahead of the returns that follow.
  const std::string bytes(static_cast<const char*>(buffer), size);
  VfsFreeBuffer(buffer);
  std::string error;
  if (!WriteFileWhole(target, bytes, &error)) {
    *detail = target + " cannot be written (" + error + ")";
    return false;
  }
  *detail = target;
  return true;
}

// The common end of every save attempt: it records the outcome, logs the full path and shows the
// player the shortened one. It returns saved unchanged, so callers can end with it directly.
// Without a result dialog the outcome is only recorded and logged.
bool CExtraDialog::SaveResult(const char* what, bool saved, const std::string& detail) {
  lastSaved_ = saved;
  lastSaveDetail_ = detail;
  ExtraDialogLog(std::string(what) + (saved ? " is saved as " : " is not saved: ") + detail);
  if (!saveResult_) return saved;
  SetShown(saveResult_->FindChild("text_saved"), saved);
  SetShown(saveResult_->FindChild("text_not_saved"), !saved);
  SpreadOverLines(Wide(ShownPaths(detail)),
                  {dynamic_cast<CText*>(saveResult_->FindChild("text_result_1")),
                   dynamic_cast<CText*>(saveResult_->FindChild("text_result_2")),
                   dynamic_cast<CText*>(saveResult_->FindChild("text_result_3"))});
  saveResult_->Show();
  return saved;
}

bool CExtraDialog::AskWhere(CXDialog* question, SaveKind kind, const char* what) {
  std::string why;
  const std::string folder = SaveFolderPath(kind, &why);
  // With no folder to name, the question would be pointless: the failure is reported at once. A
  // true result means that the question is open, not that something is saved.
  if (folder.empty()) return SaveResult(what, false, why);
  SpreadOverLines(FillWords(whereWords_[question], Wide(ShownPaths(folder))),
                  {dynamic_cast<CText*>(question->FindChild("text_where_2")),
                   dynamic_cast<CText*>(question->FindChild("text_where_3"))});
  question->Show();
  return true;
}

bool CExtraDialog::SavePicture(int groupType, const char* what) {
  const TExtraGroup* group = ExtrasManager().FindGroup(groupType);
  const TExtraItem* item = group ? group->GetItem(currentItem_) : nullptr;
  // The item is looked up again when the save runs, so the picture written is the one currentItem_
  // names at the moment of the OK.
  if (!item || !item->enabled) return SaveResult(what, false, "no unlocked picture is shown");
  // The file behind the sprite's texture is copied byte for byte, under the item's own
  // save_filename.
  const char* file = resources_ ? resources_->GetSpriteTextureFile(item->spt_name.c_str()) : nullptr;
  if (!file) return SaveResult(what, false, "the picture \"" + item->spt_name + "\" has no file");
  std::string detail;
  const bool saved = SaveDataFile(file, item->save_filename, kSavePicture, &detail);
  return SaveResult(what, saved, detail);
}

// The desktop wallpaper is never changed: the picture is only saved.
bool CExtraDialog::SaveAndSetWallpaper() { return SavePicture(ET_WALLPAPERS, kWallpaperWords); }

bool CExtraDialog::SaveConceptArt() { return SavePicture(ET_CONCEPT_ART, kConceptWords); }

void CExtraDialog::OnSetWallpaper() {
  // The action belongs to one tab and does nothing on another. A layout without the question saves
  // straight away.
  if (currentTab_ != ET_WALLPAPERS) return;
  if (setConfirm_)
    AskWhere(setConfirm_, kSavePicture, kWallpaperWords);
  else
    SaveAndSetWallpaper();
}

void CExtraDialog::OnSaveConceptArt() {
  if (currentTab_ != ET_CONCEPT_ART) return;
  if (saveConfirm_)
    AskWhere(saveConfirm_, kSavePicture, kConceptWords);
  else
    SaveConceptArt();
}

// ---- Music ----

void CExtraDialog::ShowMusicTab(bool show, bool onlyHiding) {
  if (!show) {
    DestroyMusicPanels();
    SetShown(FindChild(kExtraTabTitles[ET_MUSIC]), false);
    // onlyHiding is true when another page or none follows; then the track stops and the
    // background music returns. The panels are gone by now, which is harmless because resetting a
    // missing panel does nothing.
    if (onlyHiding && musicChannel_ != -1) {
      StopPlayingTrack();
      ResumeBackgroundMusic();
    }
    return;
  }
  // On this tab currentItem_ holds the id of the playing track, not a shown page, so a fresh page
  // starts with none.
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
    // The clone's name ends in the item's id, and FindMusicPanel relies on that ending. The clone
    // belongs to this dialog and not to its child interface, so Update, Render and the cleanup
    // have to handle it by hand.
    model->CloneInto(std::string(kMusicTemplate) + "_" + std::to_string(item.id), &made);
    if (!made) continue;
    CBaseGui* panel = made.get();
    const std::string* px = item.FindAttribute("pos_x");
    const std::string* py = item.FindAttribute("pos_y");
    // Both coordinates are needed to move the panel; with one missing it keeps the template's
    // place.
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
      // A locked track still gets its panel, but its three buttons are disabled.
      button->SetEnabled(unlocked);
      // The handlers receive only the clicked button; this property is how ItemOfButton finds the
      // track it stands for.
      button->SetProperty(kItemProperty, id);
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, each.callback, true);
    }
    if (auto* bar = dynamic_cast<CStatusCheck*>(panel->FindChild(kProgressBar))) bar->SetPercent(0.0f);
    panel->SetVisible(true);
    panel->SetEnabled(true);
    // The two lists go together: this one is for walking the panels, the next one owns them.
    // Moving the unique_ptr does not move the panel, so the plain pointer stays good.
    musicPanels_.push_back(panel);
    ownedPanels_.push_back(std::move(made));
  }
}

void CExtraDialog::DestroyMusicPanels() {
  if (ownedPanels_.empty()) return;
  for (CBaseGui* panel : musicPanels_) {
    // The callbacks must match those subscribed in ShowMusicTab. The removal is queued because
    // this code can run inside the dispatch of a click, for instance one on a tab.
    for (auto [name, callback] : {std::pair{"ButtonPlay", &OnTrackPlay}, std::pair{"ButtonStop", &OnTrackStop},
                                  std::pair{"ButtonSave", &OnTrackSave}})
      if (CBaseGui* button = panel->FindChild(name))
        gEventDispatcher.QueueUnsubscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, callback);
  }
  musicPanels_.clear();
  // The panels are moved to a local list before they are taken apart, and the member is cleared
  // explicitly since a moved-from vector is not promised to be empty. A second call then returns
  // at the top.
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
    // The panel is handed to the GUI manager instead of being deleted here, as a caller up the
    // stack may still use it: AtChildPlace writes its position back after the click.
    gui->Retire(std::move(panel));
  }
}

CBaseGui* CExtraDialog::FindMusicPanel(int id) const {
  // The underscore keeps ids apart: "_1" does not match a name ending in "_11".
  const std::string suffix = "_" + std::to_string(id);
  for (CBaseGui* panel : musicPanels_) {
    const std::string& name = panel->GetName();
    // The length is checked first because the subtraction is unsigned and would wrap round for a
    // shorter name.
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

// Leaves the background music paused, because PlayTrack calls this just before it starts another
// track; a caller that wants the music back calls ResumeBackgroundMusic itself.
void CExtraDialog::StopPlayingTrack() {
  if (musicChannel_ == -1) return;
  GetSoundManager().StopChannel(musicChannel_);
  musicChannel_ = -1;
  // The panel is found through currentItem_, so it is reset before that is cleared.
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
  // The item's id, stored on the button, is used here as its position in the group, so the ids of
  // the music list must equal the positions. The id is written even if no item is found there, but
  // not when the group or the button is missing.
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
  // The channel is kept and the background music paused only after the track has really started,
  // so a failed start does not silence the music.
  musicChannel_ = channel;
  if (const int music = sounds.GetMusicChannel(); music > 0) sounds.PauseChannel(music);
  CBaseGui* panel = FindMusicPanel(id);
  SetShown(button, false);
  SetShown(panel ? panel->FindChild("ButtonStop") : nullptr, true);
  // UpdateMusicProgress needs both the channel and this id; from here on it moves the panel's bar.
  currentItem_ = id;
}

void CExtraDialog::StopTrack(CBaseGui* button) {
  // Nothing is left to stop if the track has already run out, since UpdateMusicProgress has
  // cleared the channel and reset the panel.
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
  // The question's OK brings no button with it, so the track's id is kept in askedTrack_ until
  // OnTrackSaveConfirmed reads it.
  if (!ItemOfButton(button, &askedTrack_)) {
    SaveResult(kTuneWords, false, "the button names no tune of the bonus list");
    return;
  }
  AskWhere(trackConfirm_, kSaveTrack, kTuneWords);
}

bool CExtraDialog::SaveTrack(CBaseGui* button) {
  int id = -1;
  if (!ItemOfButton(button, &id)) return SaveResult(kTuneWords, false, "the button names no tune of the bonus list");
  return SaveTrackOf(id);
}

bool CExtraDialog::SaveTrackOf(int id) {
  const TExtraGroup* group = ExtrasManager().FindGroup(ET_MUSIC);
  const TExtraItem* item = group ? group->GetItem(id) : nullptr;
  if (!item) return SaveResult(kTuneWords, false, "the tune is not in the bonus list");
  const std::string* name = item->FindAttribute("music_name");
  if (!name) return SaveResult(kTuneWords, false, "the tune has no sound name in the bonus list");
  // The item names a sound and not a file; the sound manager knows which file belongs to it, and
  // that file is copied.
  const char* file = GetSoundManager().FindSoundFile(name->c_str());
  if (!file) return SaveResult(kTuneWords, false, "the sound \"" + *name + "\" is not declared");
  std::string detail;
  const bool saved = SaveDataFile(file, item->save_filename, kSaveTrack, &detail);
  return SaveResult(kTuneWords, saved, detail);
}

void CExtraDialog::UpdateMusicProgress() {
  // Does nothing between tracks, and also for a track whose panel went with a new showing of the
  // tab, since currentItem_ is then -1.
  if (musicChannel_ == -1 || currentItem_ == -1) return;
  CBaseGui* panel = FindMusicPanel(currentItem_);
  CSoundManager& sounds = GetSoundManager();
  const float progress = sounds.GetChannelProgress(musicChannel_);
  if (auto* bar = panel ? dynamic_cast<CStatusCheck*>(panel->FindChild(kProgressBar)) : nullptr)
    bar->SetPercent(progress);
  // A channel the sound manager no longer holds has played to its end.
  const bool over = !sounds.IsChannelPlaying(musicChannel_) && !sounds.IsChannelPaused(musicChannel_);
  // Either sign ends the track: a progress of 100 or a channel that is neither playing nor paused.
  // At 62.5 on a playing or paused channel only the bar moves.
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
  // The tab is recognised by comparing button addresses; a source that matches none of them
  // changes nothing.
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
  // If Play is taken in update 41, lastToggle_ becomes 41, and a Stop click in the same update is
  // refused; from update 42 on Stop works. The Save button does not take part in this.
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
