// The bonus menu ("extra_dialog"): five tabs show what the current player
// unlocked (wallpapers, concept art, music, free-search scenes, puzzles). The
// pictures are paged through the unlocked items; a wallpaper or a concept
// picture is saved into the game's folder under the user's pictures; music
// tracks play, stop and are saved from one panel each (clones of
// "music_element_panel"); free-search scenes and puzzles start as a replay
// without saving. Every save ends with a word on the screen and in the log:
// where the file went, or why there is none. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/xdialog.h"
#include "media/black_blender.h"

class CEngResourceManager;
class CEngSprite;
class CText;
struct TExtraGroup;
struct TExtraItem;

class CExtraDialog : public CXDialog, public CBlackBlender {
 public:
  static constexpr const char* kName = "extra_dialog";
  static constexpr const char* kMusicTemplate = "music_element_panel";
  static constexpr const char* kItemProperty = "extra_element_id_param";

  CExtraDialog();
  ~CExtraDialog() override;

  bool Init() override;
  int Show() override;
  void Close(int result) override;
  void Update(float dt) override;
  void Render() override;
  void Release() override;

  // Shows one tab (1 to 5; 0 shows none), hiding the others first.
  void SelectTab(int tab);
  // The neighbouring unlocked item of the shown picture tab, when there is one.
  void ShowPrevious();
  void ShowNext();
  // The play button: the replay of the shown free-search scene or puzzle,
  // only from the main menu.
  void Launch();
  // The set and save buttons: the confirm dialog when there is one, else the
  // picture is saved at once.
  void OnSetWallpaper();
  void OnSaveConceptArt();
  // Save the shown wallpaper or concept picture; true when written. The
  // outcome is said (SaveResult).
  bool SaveAndSetWallpaper();
  bool SaveConceptArt();
  // The music panels' buttons. A track's save asks first, as a picture's
  // does, when the page has "save_track_confirm_dialog".
  void PlayTrack(CBaseGui* button);
  void StopTrack(CBaseGui* button);
  void OnSaveTrack(CBaseGui* button);
  bool SaveTrack(CBaseGui* button);
  // The track of that id saved; true when written.
  bool SaveTrackOf(int id);
  // The last save's outcome: the file written, or why there is none (empty
  // before the first save).
  bool LastSaveWritten() const { return lastSaved_; }
  const std::string& LastSaveDetail() const { return lastSaveDetail_; }

  int GetTab() const { return currentTab_; }
  int GetCurrentItem() const { return currentItem_; }
  int GetMusicChannel() const { return musicChannel_; }
  const std::vector<CBaseGui*>& MusicPanels() const { return musicPanels_; }
  // The picture the image shows, or null.
  CEngSprite* GetShownPicture() const { return picture_; }
  // The panel of the item of that id, or null.
  CBaseGui* FindMusicPanel(int id) const;

  // What is saved: a picture (wallpaper, concept art) or a music track.
  enum SaveKind : int { kSavePicture = 0, kSaveTrack = 1 };
  // The folder the pictures or tracks go to: the user's pictures folder
  // (pictures) or documents folder (tracks), and the game's folder name.
  // Empty, with the reason in *why, when the user's folders are unknown.
  static std::string SaveFolderPath(SaveKind kind, std::string* why = nullptr);
  // That folder, made when missing. Empty, with the reason in *why, when it
  // is unknown, cannot be made or is a link.
  static std::string SaveFolder(SaveKind kind, std::string* why = nullptr);
  // Whether a file name from data may be written into the save folder: a
  // plain base name, no separators, no "..", not hidden.
  static bool IsSafeSaveName(const std::string& name);

 private:
  static void OnTabClick(void* source, void* owner);
  static void OnLeft(void* source, void* owner);
  static void OnRight(void* source, void* owner);
  static void OnPlay(void* source, void* owner);
  static void OnSet(void* source, void* owner);
  static void OnSave(void* source, void* owner);
  static void OnSetConfirmed(void* source, void* owner);
  static void OnSaveConfirmed(void* source, void* owner);
  static void OnBlack(void* source, void* owner);
  static void OnTrackPlay(void* source, void* owner);
  static void OnTrackStop(void* source, void* owner);
  static void OnTrackSave(void* source, void* owner);
  static void OnTrackSaveConfirmed(void* source, void* owner);
  // A question's dim over the whole dialog, as deep as the game's dim under
  // a dialog.
  void DimUnderQuestion();

  // False when Play or Stop acted already in this update.
  bool TakeTrackToggle();
  void ShowPictureTab(int tab, bool show);
  void ShowMusicTab(bool show, bool onlyHiding);
  void ShowPicture(const std::string& sprite);
  void ShowItem(int position);
  // The tab's action: "btn_set" (wallpapers), "btn_save" (concept art),
  // "btn_play" (free search, puzzles).
  CBaseGui* ActionButton(int tab) const;
  // Each arrow usable only while an unlocked item lies on its side of the
  // shown one.
  void UpdateArrows(const TExtraGroup* group);
  // The question before a save, its lines saying the folder the file goes
  // to; without a folder the failure is said at once. False then.
  bool AskWhere(CXDialog* question, SaveKind kind, const char* what);
  // Says a save's outcome: in the log, and on the page's
  // "save_result_dialog" (the file written, or why there is none).
  bool SaveResult(const char* what, bool saved, const std::string& detail);
  void DestroyMusicPanels();
  void UpdateMusicProgress();
  // The panel back to its resting look: Play shown, Stop hidden, bar at 0.
  void ResetMusicPanel(CBaseGui* panel);
  // Stops the playing track: its channel, and the panel of the current item.
  void StopPlayingTrack();
  void ResumeBackgroundMusic();
  // The item a panel button stands for (group 3, by its id property).
  const TExtraItem* ItemOfButton(CBaseGui* button, int* id);
  bool SavePicture(int group, const char* what);
  // Writes a file of the data unchanged into the save folder; *detail is the
  // file written, or why there is none.
  static bool SaveDataFile(const std::string& source, const std::string& saveName, SaveKind kind,
                           std::string* detail);
  // Runs the call with the control placed where this dialog's children are.
  template <class Call>
  void AtChildPlace(CBaseGui* control, Call&& call);

  CEngResourceManager* resources_ = nullptr;
  int currentTab_ = 0;
  int currentItem_ = -1;
  CBaseGui* left_ = nullptr;
  CBaseGui* right_ = nullptr;
  CBaseGui* set_ = nullptr;
  CBaseGui* save_ = nullptr;
  CBaseGui* play_ = nullptr;
  CText* count_ = nullptr;
  CText* locked_ = nullptr;      // "text_locked": how many pages are still locked
  std::wstring lockedText_;      // its words from the page, "%d" for the number
  CBaseGui* image_ = nullptr;
  CXDialog* setConfirm_ = nullptr;
  CXDialog* saveConfirm_ = nullptr;
  CXDialog* trackConfirm_ = nullptr;
  CXDialog* saveResult_ = nullptr;  // "save_result_dialog"
  CBaseGui* tabMark_ = nullptr;     // "tab_mark", drawn by the dialog over the shown tab
  std::map<CXDialog*, std::wstring> whereWords_;  // each question's words for the folder ("%s")
  bool lastSaved_ = false;
  std::string lastSaveDetail_;
  int askedTrack_ = -1;  // the track the question is about
  CBaseGui* tabButtons_[6] = {};
  std::vector<CBaseGui*> musicPanels_;  // the panels below, in item order
  std::vector<std::unique_ptr<CBaseGui>> ownedPanels_;
  int musicChannel_ = -1;
  unsigned updates_ = 0;     // the dialog's updates, counted
  unsigned lastToggle_ = ~0u;  // the update in which Play or Stop acted
  CEngSprite* picture_ = nullptr;  // of resources_
};
