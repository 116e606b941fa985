// The player's notepad during play ("notepad_dialog"): a book of three views,
// the clue pages unlocked so far, the dossiers (active once the player holds
// a resource of their name) and the object pages, whose objects count as
// found once clicked in the scenes. It opens and closes with named
// animations; the found objects live in the profile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/resource_manager.h"
#include "gui/xdialog.h"
#include "media/black_blender.h"

class CEngSprite;
class CProfile;

struct TNotepadDossier {
  std::string name;  // also the profile resource that activates it
  CEngSprite* spriteBlock = nullptr;
  CEngSprite* spriteActive = nullptr;
  bool active = false;
};

struct TNotepadObject {
  std::string name;
  CEngSprite* spriteVisible = nullptr;
  CEngSprite* spriteInvisible = nullptr;
  float x = 0.0f, y = 0.0f;
  bool found = false;
};

class CGlobalHelpDialog : public CXDialog, public CBlackBlender {
 public:
  static constexpr int kRenderOrder = 50;
  // Between an object's picture and its name under it.
  static constexpr float kObjectNameGap = 6.0f;
  static constexpr float kFlipDelay = 255.0f;
  static constexpr float kFlipSpeed = 500.0f;  // per second
  enum View : int { kPagesView = 0, kDossierView = 1, kObjectView = 2 };
  enum AnimState : int { kNoAnim = 0, kOpening = 1, kClosing = 2 };

  static constexpr const char* kPagesFiles[2] = {"Data/Scripts/Notepad/pages.xml",
                                                 "Data/Scripts/Notepad2/pages.xml"};
  static constexpr const char* kDossierFile = "Data/Scripts/Notepad/dossier.xml";
  static constexpr const char* kObjectFile = "Data/Scripts/Notepad/object.xml";

  CGlobalHelpDialog();
  bool Init() override;
  int Show() override;
  // Ignored until the close animation has ended (or there is none).
  void Close(int result) override;
  void Update(float dt) override;
  void Render() override;
  void Release() override;

  // The pages of the file; false for an empty name, a file that cannot be
  // read or a wrong root (the pages are emptied first).
  bool LoadPages(const std::string& file);
  // The pages file of the current profile's variant.
  bool LoadProfilePages();
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  // The first object of that name counts as found; the profile keeps it.
  void RevealObject(const std::string& name);
  // The profile unlocked pages since the notepad was last closed; the mark
  // makes the next opening show the newest of them.
  bool HasPendingPage();
  void OpenPendingPage();

  // OK or the notepad button: the close animation, then the close.
  void RequestClose();
  void Turn(bool forward);
  void SetView(int view);

  int GetView() const { return view_; }
  int GetPagePosition() const { return pagePosition_; }
  int GetDossierPage() const { return dossierPage_; }
  int GetObjectPage() const { return objectPage_; }
  int GetAnimState() const { return animState_; }
  float GetFlipDelay() const { return flipDelay_; }
  bool IsPrevEnabled() const { return prevEnabled_; }
  bool IsNextEnabled() const { return nextEnabled_; }
  const std::vector<std::vector<TNotepadObject>>& GetObjectPages() const { return objectPages_; }
  const std::vector<TNotepadDossier>& GetDossiers() const { return dossiers_; }
  // The picture the current view shows, or null.
  CEngSprite* GetShownPicture();

 private:
  static void OnNext(void* source, void* owner);
  static void OnPrev(void* source, void* owner);
  static void OnClose(void* source, void* owner);
  static void OnPagesTab(void* source, void* owner);
  static void OnDossierTab(void* source, void* owner);
  static void OnObjectTab(void* source, void* owner);

  bool LoadDossiers(const char* file);
  bool LoadObjects(const char* file);
  void ApplyFoundText(const std::string& text);
  void StoreFoundText();
  int UnlockedCount();
  void Refresh();
  void UpdateButtons();
  void DrawChild(CBaseGui* child);

  std::unique_ptr<CEngResourceManager> pagesResources_;
  // A replaced pages manager stays alive while object pictures point into it.
  std::vector<std::unique_ptr<CEngResourceManager>> oldResources_;
  std::unique_ptr<CEngResourceManager> dossierResources_;
  std::vector<CEngSprite*> pages_;
  float flipDelay_ = 0.0f;
  int pagePosition_ = 0;
  int knownPageCount_ = 0;
  int view_ = kPagesView;
  int drawnView_ = -1;
  bool prevEnabled_ = false;
  bool nextEnabled_ = false;
  std::vector<std::vector<TNotepadObject>> objectPages_;
  int objectPage_ = 0;
  int openAnim_ = -1;
  int closeAnim_ = -1;
  bool closeNow_ = false;
  std::vector<TNotepadDossier> dossiers_;
  int dossierPage_ = 0;
  std::string pagesTab_, dossierTab_, objectTab_;
  int animState_ = kNoAnim;
  bool notepadButtonOn_ = false;
  bool hasNotepadButton_ = false;
  std::string fieldToken_;  // "Text_Field"'s own text, the token of its caption
};
