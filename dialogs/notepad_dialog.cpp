/*
 * Runs the notepad with its three views: unlocked pages, dossiers and objects to find. Init reads
 * the files and the profile's found flags, then hooks up the buttons; each view keeps its own
 * position, which Turn moves and GetShownPicture, UpdateButtons and Render read. Opening and
 * closing are small state machines: Show and RequestClose start an animation, Update notices its
 * end, and Render draws nothing but the animation meanwhile. Close takes effect only once
 * closeNow_ is raised, so a normal closing goes through RequestClose and Update. The sprite lists
 * hold raw pointers into the resource managers, which therefore have to outlive them.
 */
#include "dialogs/notepad_dialog.h"

#include <tinyxml.h>

#include <cstdlib>

#include "dialogs/count_text.h"
#include "engine/core/eng.h"
#include "engine/core/eng_batch.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/motion.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "media/animation_manager.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/xml_loading.h"
#include "services/event_dispatcher.h"
#include "schema/sound_desc.h"

namespace {

CProfile* CurrentProfile() { return GetProfileManager().GetCurrentProfile(); }

void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("Notepad: %s", line.c_str());
}

// An absent parent, an absent element and an empty one all give "", so a caller that must tell
// them apart has to look for the element itself, as LoadPages does for "name".
std::string ChildText(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
  const char* text = child ? child->GetText() : nullptr;
  return text ? text : "";
}

CEngSprite* SpriteOf(CEngResourceManager* resources, const std::string& name) {
  return resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
}

// A decimal number of the whole text; false for an absent or broken one.
bool ReadNumber(const TiXmlElement* parent, const char* name, float* value) {
  const TiXmlElement* child = parent->FirstChildElement(name);
  const char* text = child ? child->GetText() : nullptr;
  if (!text || !*text) return false;
  char* end = nullptr;
  *value = std::strtof(text, &end);
  // The parse has to end at the text's end: "12.5" passes, "12.5px" stops at "p" and fails. The
  // value is written even then, so use it only after true.
  return end && *end == '\0';
}

void SwitchButton(CBaseGui* button, bool on) {
  if (!button) return;
  button->SetVisible(on);
  button->SetEnabled(on);
}

}  // namespace

CGlobalHelpDialog::CGlobalHelpDialog() { SetRenderOrder(kRenderOrder); }

bool CGlobalHelpDialog::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  // The order matters. The files name the tab buttons subscribed below, and the found flags can be
  // applied only once LoadObjects has built the objects they belong to.
  LoadDossiers(kDossierFile);
  LoadObjects(kObjectFile);
  if (CProfile* profile = CurrentProfile()) {
    LoadProfilePages();
    if (!profile->progress.lastDialogName.empty()) ApplyFoundText(profile->progress.lastDialogName);
  }
  const TGameParams& params = GetGameParams();
  openAnim_ = gAnimationManager.CreateInstance(params.animation_open_notepad.c_str());
  closeAnim_ = gAnimationManager.CreateInstance(params.animation_close_notepad.c_str());
  auto subscribe = [this](const std::string& name, void (*handler)(void*, void*)) {
    CBaseGui* child = FindChild(name);
    if (child) gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, child, this, handler, true);
    return child != nullptr;
  };
  // Kept before the first Render, which overwrites the field with the filled-in counter; from then
  // on the key can no longer be read from the control.
  if (auto* field = dynamic_cast<CText*>(FindChild("Text_Field"))) fieldToken_ = field->GetTextString();
  subscribe("button_next", &OnNext);
  subscribe("button_prev", &OnPrev);
  subscribe("button_ok", &OnClose);
  // Both this button and "button_ok" close the notepad. Whether it exists is remembered so that
  // Update can skip looking for it in every frame.
  hasNotepadButton_ = subscribe("button_notepad", &OnClose);
  subscribe(pagesTab_, &OnPagesTab);
  subscribe(dossierTab_, &OnDossierTab);
  subscribe(objectTab_, &OnObjectTab);
  return true;
}

// ---- Files ----

bool CGlobalHelpDialog::LoadPages(const std::string& file) {
  // Emptied first, so every failure below leaves no pages instead of those of the former file.
  pages_.clear();
  if (file.empty()) return false;
  TiXmlDocument doc;
  const TiXmlElement* root = LoadVfsXmlDocumentRoot(&doc, file.c_str(), "pages");
  if (!root) return false;
  if (const std::string script = ChildText(root, "resources"); !script.empty()) {
    // The former manager is kept, not destroyed: the objects' sprites were looked up in
    // pagesResources_ too, and objectPages_ still points at them. At Init, LoadObjects runs before
    // the pages do.
    if (pagesResources_) oldResources_.push_back(std::move(pagesResources_));
    pagesResources_ = std::make_unique<CEngResourceManager>(script.c_str());
  }
  if (const std::string tab = ChildText(root, "name_button_mark"); !tab.empty()) pagesTab_ = tab;
  for (const TiXmlElement* page = root->FirstChildElement("page"); page; page = page->NextSiblingElement("page")) {
    // A page without "name" is skipped and takes no number, while a named one whose picture is not
    // found is stored as null below. The profile's entries index this list, so a lost picture must
    // not shift the pages after it.
    if (!page->FirstChildElement("name")) continue;
    const std::string name = ChildText(page, "name");
    CEngSprite* sprite = SpriteOf(pagesResources_.get(), name);
    if (!sprite) Log("page picture \"" + name + "\" not found in " + file);
    pages_.push_back(sprite);
  }
  return true;
}

bool CGlobalHelpDialog::LoadProfilePages() {
  CProfile* profile = CurrentProfile();
  if (!profile) return false;
  // The value picks one of two page files, so only 0 and 1 may reach the index below; any other
  // empties the pages. Without a profile the loaded pages stay as they are.
  const int variant = profile->progress.currentPlayer;
  if (variant != 0 && variant != 1) {
    pages_.clear();
    return false;
  }
  return LoadPages(kPagesFiles[variant]);
}

bool CGlobalHelpDialog::LoadDossiers(const char* file) {
  // Goes before the manager below is replaced, so no dossier is left pointing into the old one.
  dossiers_.clear();
  TiXmlDocument doc;
  const TiXmlElement* root = LoadVfsXmlDocumentRoot(&doc, file, "Dossiers");
  if (!root) return false;
  if (const std::string script = ChildText(root, "resources"); !script.empty())
    dossierResources_ = std::make_unique<CEngResourceManager>(script.c_str());
  dossierTab_ = ChildText(root, "name_button_mark");
  for (const TiXmlElement* item = root->FirstChildElement("Dossier"); item;
       item = item->NextSiblingElement("Dossier")) {
    TNotepadDossier dossier;
    // Also the key by which Show asks the profile for a resource count, which decides between the
    // two pictures.
    dossier.name = ChildText(item, "name");
    dossier.spriteBlock = SpriteOf(dossierResources_.get(), ChildText(item, "sprite_block"));
    dossier.spriteActive = SpriteOf(dossierResources_.get(), ChildText(item, "sprite_active"));
    dossiers_.push_back(dossier);
  }
  return true;
}

bool CGlobalHelpDialog::LoadObjects(const char* file) {
  objectPages_.clear();
  TiXmlDocument doc;
  const TiXmlElement* root = LoadVfsXmlDocumentRoot(&doc, file, "objects");
  if (!root) return false;
  const std::string script = ChildText(root, "resources");
  if (script.empty()) {
    Log(std::string(file) + ": no \"resources\"");
    return false;
  }
  // The objects share the pages' manager. This file's script is loaded only when there is no
  // manager yet; otherwise the sprites are looked up in the one at hand.
  if (!pagesResources_) pagesResources_ = std::make_unique<CEngResourceManager>(script.c_str());
  // Collected apart and moved into objectPages_ only at the end: one broken "subobject" leaves the
  // view empty, never half filled.
  std::vector<std::vector<TNotepadObject>> pages;
  for (const TiXmlElement* page = root->FirstChildElement("object"); page; page = page->NextSiblingElement("object")) {
    std::vector<TNotepadObject> objects;
    for (const TiXmlElement* item = page->FirstChildElement("subobject"); item;
         item = item->NextSiblingElement("subobject")) {
      TNotepadObject object;
      // The name and both coordinates are required. The pictures are not: one not found stays
      // null, and Render copes with that.
      if (!item->FirstChildElement("name") || !ReadNumber(item, "x", &object.x) || !ReadNumber(item, "y", &object.y)) {
        Log(std::string(file) + ": a \"subobject\" without \"name\", \"x\" or \"y\"");
        return false;
      }
      object.name = ChildText(item, "name");
      object.spriteVisible = SpriteOf(pagesResources_.get(), ChildText(item, "sprite_visible"));
      object.spriteInvisible = SpriteOf(pagesResources_.get(), ChildText(item, "sprite_invisible"));
      objects.push_back(object);
    }
    pages.push_back(std::move(objects));
  }
  objectTab_ = ChildText(root, "name_button_mark");
  objectPages_ = std::move(pages);
  return true;
}

// ---- Found objects ----

void CGlobalHelpDialog::ApplyFoundText(const std::string& text) {
  // One character per object, counted on through all pages in file order. With two pages of two
  // objects, "101" marks the first and third found, the second not, and the fourth keeps its flag.
  // Reordering objects in the file would therefore give saved flags to other objects.
  size_t at = 0;
  for (auto& page : objectPages_)
    for (TNotepadObject& object : page) {
      if (at >= text.size()) return;
      object.found = text[at++] == '1';
    }
}

void CGlobalHelpDialog::StoreFoundText() {
  CProfile* profile = CurrentProfile();
  if (!profile) return;
  // Built in the order ApplyFoundText reads, with a '0' for each object not found, so that every
  // later character keeps its place.
  std::string text;
  for (const auto& page : objectPages_)
    for (const TNotepadObject& object : page) text += object.found ? '1' : '0';
  profile->progress.lastDialogName = text;
}

void CGlobalHelpDialog::RevealObject(const std::string& name) {
  if (name.empty()) return;
  for (auto& page : objectPages_)
    for (TNotepadObject& object : page)
      if (object.name == name) {
        // Only the first object of that name is marked, and the profile's text is rewritten at
        // once. An unknown name changes nothing.
        object.found = true;
        StoreFoundText();
        return;
      }
}

// ---- Opening and closing ----

int CGlobalHelpDialog::UnlockedCount() {
  CProfile* profile = CurrentProfile();
  return profile ? static_cast<int>(profile->progress.GetNotepadPages().size()) : 0;
}

// knownPageCount_ is brought up to date in Close, so a new page stays pending until the notepad
// has been closed. Any difference counts, not just a larger number.
bool CGlobalHelpDialog::HasPendingPage() { return CurrentProfile() && UnlockedCount() != knownPageCount_; }

void CGlobalHelpDialog::OpenPendingPage() {
  if (!HasPendingPage()) return;
  // Sets only the state; the picture follows with the Refresh that Show brings about, and Render
  // notices the changed view and updates the buttons.
  view_ = kPagesView;
  pagePosition_ = UnlockedCount() - 1;
}

int CGlobalHelpDialog::Show() {
  CXDialog::Show();
  CProfile* profile = CurrentProfile();
  if (!profile) return 0;
  for (TNotepadDossier& dossier : dossiers_) dossier.active = profile->progress.GetResourceCount(dossier.name) != 0;
  // Turns to the page unlocked last: with three unlocked the position is 2. With none it is -1,
  // which GetShownPicture and UpdateButtons accept.
  if (UnlockedCount() != knownPageCount_) pagePosition_ = UnlockedCount() - 1;
  // -1 means there is no animation to play, so the page is set up right away. Otherwise Refresh
  // waits until Update sees the opening end, and the fade-in starts only then.
  if (openAnim_ == -1) {
    Refresh();
  } else {
    animState_ = kOpening;
    gAnimationManager.Stop(openAnim_);
    gAnimationManager.Play(openAnim_, true, true);
  }
  return 0;
}

void CGlobalHelpDialog::RequestClose() {
  if (closeAnim_ == -1) {
    // Without an animation the flag is enough: the next Update sees it and calls Close.
    closeNow_ = true;
    return;
  }
  animState_ = kClosing;
  gAnimationManager.Stop(closeAnim_);
  gAnimationManager.Play(closeAnim_, true, true);
}

void CGlobalHelpDialog::Close(int) {
  // A call from elsewhere is ignored until RequestClose or the finished animation has raised the
  // flag. The result asked for is ignored too; the base gets 1.
  if (!closeNow_) return;
  CXDialog::Close(1);
  if (CGuiManager* gui = LiveGuiManager())
    if (CBaseGui* hud = gui->FindControl(CGameController::kPlayPage, "right_menu"))
      if (CBaseGui* button = hud->FindChild("NotepadBtn")) {
        button->SetInteractiveChain(false);
        button->SetEnabled(false);
        button->SetVisible(false);
      }
  TutorialEvents.notebookClosed = true;
  // From here on the pages unlocked so far count as known, and HasPendingPage turns false until
  // their number changes.
  knownPageCount_ = UnlockedCount();
  closeNow_ = false;
  notepadButtonOn_ = false;
  animState_ = kNoAnim;
  gAnimationManager.Reset(openAnim_);
  gAnimationManager.Reset(closeAnim_);
  if (CGameController* controller = GetGameController()) controller->ShowNotepadReadingButton();
}

void CGlobalHelpDialog::Release() {
  CXDialog::Release();
  gAnimationManager.ReleaseInstance(openAnim_);
  gAnimationManager.ReleaseInstance(closeAnim_);
  // The lists of raw sprite pointers go before the managers those sprites came from.
  objectPages_.clear();
  dossiers_.clear();
  pages_.clear();
  pagesResources_.reset();
  oldResources_.clear();
  dossierResources_.reset();
}

// ---- Turning and views ----

void CGlobalHelpDialog::Turn(bool forward) {
  const int step = forward ? 1 : -1;
  bool turned = false;
  if (view_ == kPagesView) {
    CProfile* profile = CurrentProfile();
    if (flipDelay_ <= 0.0f && profile && !pages_.empty() && UnlockedCount() > 0) {
      if (pagePosition_ < 0) pagePosition_ = 0;
      const std::vector<int>& unlocked = profile->progress.GetNotepadPages();
      const int count = static_cast<int>(unlocked.size());
      // The position counts the unlocked pages, and the entry found there counts pages_. Turning
      // on starts only from an entry that names a loaded page.
      const bool shown = pagePosition_ < count && unlocked[pagePosition_] >= 0 &&
                         unlocked[pagePosition_] < static_cast<int>(pages_.size());
      const int next = pagePosition_ + step;
      if (shown && next >= 0 && next < count) {
        // Update lets this run down to 0; until then further clicks turn neither pages nor
        // dossiers.
        flipDelay_ = kFlipDelay;
        pagePosition_ = next;
        turned = true;
      }
    }
  } else if (view_ == kDossierView) {
    const int count = static_cast<int>(dossiers_.size());
    const int next = dossierPage_ + step;
    if (flipDelay_ <= 0.0f && dossierPage_ >= 0 && dossierPage_ < count && next >= 0 && next < count) {
      flipDelay_ = kFlipDelay;
      dossierPage_ = next;
      turned = true;
    }
  } else {
    // No delay and no Refresh here: Render draws the objects straight from objectPage_, so the new
    // page shows in the next frame.
    const int next = objectPage_ + step;
    if (next >= 0 && next < static_cast<int>(objectPages_.size())) objectPage_ = next;
  }
  if (turned) Refresh();
  // This and the sound follow every click, even one that turned nothing.
  UpdateButtons();
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound("notebook_pages", false);
}

void CGlobalHelpDialog::SetView(int view) {
  // Each view has its own position, so coming back to a tab finds the page that was left.
  view_ = view;
  Refresh();
  UpdateButtons();
}

CEngSprite* CGlobalHelpDialog::GetShownPicture() {
  if (view_ == kPagesView) {
    CProfile* profile = CurrentProfile();
    if (!profile) return nullptr;
    const std::vector<int>& unlocked = profile->progress.GetNotepadPages();
    if (pagePosition_ < 0 || pagePosition_ >= static_cast<int>(unlocked.size()) ||
        pagePosition_ >= static_cast<int>(pages_.size()))
      return nullptr;
    // Two steps of lookup: with the unlocked list {0, 4, 2}, position 1 shows pages_[4]. The
    // list's order is the reading order, and the entry is checked because it comes from the
    // profile.
    const int entry = unlocked[pagePosition_];
    return entry >= 0 && entry < static_cast<int>(pages_.size()) ? pages_[entry] : nullptr;
  }
  if (view_ == kDossierView && dossierPage_ >= 0 && dossierPage_ < static_cast<int>(dossiers_.size())) {
    const TNotepadDossier& dossier = dossiers_[dossierPage_];
    // A dossier the profile has no resource for shows its blocked picture; Show sets the flag at
    // each opening.
    return dossier.active ? dossier.spriteActive : dossier.spriteBlock;
  }
  return nullptr;
}

void CGlobalHelpDialog::Refresh() {
  CBaseGui* main = FindChild("MainBackGround");
  if (main) {
    main->ClearAnimations();
    if (CEngSprite* picture = GetShownPicture()) {
      main->SetSprite(picture);
      // The control needs the picture's own place and size within its texture as well as the
      // sprite.
      main->SetTextureRect(picture->texX, picture->texY, picture->width, picture->height);
    }
  }
  UpdateButtons();
  // Both fade in from transparent.
  for (CBaseGui* child : {FindChild("BgBackGround"), main})
    if (child) {
      child->SetAlpha(0);
      child->StartFade(true, false);
    }
  SwitchButton(FindChild("button_notepad"), notepadButtonOn_);
}

void CGlobalHelpDialog::UpdateButtons() {
  int position = 0, count = 0;
  if (view_ == kPagesView) {
    position = pagePosition_;
    count = UnlockedCount();
  } else if (view_ == kDossierView) {
    position = dossierPage_;
    count = static_cast<int>(dossiers_.size());
  } else {
    position = objectPage_;
    count = static_cast<int>(objectPages_.size());
  }
  // With three pages, position 2 turns "next" off (2 < 2 fails) and leaves "prev" on. Position -1
  // with count 0 turns both off.
  nextEnabled_ = position < count - 1 && (view_ != kObjectView || count >= 2);
  prevEnabled_ = position != 0 && count > 0;
  SwitchButton(FindChild("button_next"), nextEnabled_);
  SwitchButton(FindChild("button_prev"), prevEnabled_);
  // The object view's words about its page show with it.
  for (const char* name : {"object_caption", "object_hint"})
    if (CBaseGui* words = FindChild(name)) words->SetVisible(view_ == kObjectView);
}

void CGlobalHelpDialog::OnNext(void*, void* owner) { static_cast<CGlobalHelpDialog*>(owner)->Turn(true); }
void CGlobalHelpDialog::OnPrev(void*, void* owner) { static_cast<CGlobalHelpDialog*>(owner)->Turn(false); }
void CGlobalHelpDialog::OnClose(void*, void* owner) { static_cast<CGlobalHelpDialog*>(owner)->RequestClose(); }
void CGlobalHelpDialog::OnPagesTab(void*, void* owner) { static_cast<CGlobalHelpDialog*>(owner)->SetView(kPagesView); }
void CGlobalHelpDialog::OnDossierTab(void*, void* owner) {
  static_cast<CGlobalHelpDialog*>(owner)->SetView(kDossierView);
}
void CGlobalHelpDialog::OnObjectTab(void*, void* owner) {
  static_cast<CGlobalHelpDialog*>(owner)->SetView(kObjectView);
}

// ---- Frame ----

void CGlobalHelpDialog::Update(float dt) {
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
  ApproachScalar(&flipDelay_, 0.0f, kFlipSpeed);  // on the engine's frame time
  // Repeated in every frame, so a change of notepadButtonOn_ shows without a Refresh.
  if (hasNotepadButton_) SwitchButton(FindChild("button_notepad"), notepadButtonOn_);
  gAnimationManager.Update(openAnim_, dt);
  gAnimationManager.Update(closeAnim_, dt);
  if (animState_ == kOpening && gAnimationManager.IsFinished(openAnim_)) {
    animState_ = kNoAnim;
    gAnimationManager.Reset(openAnim_);
    Refresh();
  } else if (animState_ == kClosing && gAnimationManager.IsFinished(closeAnim_)) {
    // The flag comes before the call below, which would otherwise return at once; the dialog thus
    // closes in the same frame the animation ends.
    closeNow_ = true;
    animState_ = kNoAnim;
    gAnimationManager.Reset(closeAnim_);
  }
  if (closeNow_) Close(1);
}

void CGlobalHelpDialog::DrawChild(CBaseGui* child) {
  if (!child) return;
  // A child's position is relative to the dialog, so it is moved for the drawing and put back: a
  // child at (10, 20) in a dialog at (100, 50) is drawn at (110, 70). Without the way back it
  // would drift further with every frame.
  const float cx = child->x, cy = child->y;
  child->SetPosition(cx + x, cy + y);
  child->Render();
  child->SetPosition(cx, cy);
}

void CGlobalHelpDialog::Render() {
  const TGameParams& params = GetGameParams();
  // The animation manager takes its own lock: the GUI's drawing batch gives
  // the engine's back meanwhile (one lock order for both threads).
  if (animState_ == kOpening) {
    const EngineBatchPause media;
    gAnimationManager.Render(openAnim_, params.animation_open_notepad_pos.x, params.animation_open_notepad_pos.y);
    return;
  }
  if (animState_ == kClosing) {
    const EngineBatchPause media;
    gAnimationManager.Render(closeAnim_, params.animation_close_notepad_pos.x, params.animation_close_notepad_pos.y);
    return;
  }
  // Catches a view changed without UpdateButtons, as OpenPendingPage does.
  if (view_ != drawnView_) {
    UpdateButtons();
    drawnView_ = view_;
  }
  DrawChild(FindChild("BgBackGround"));
  if (view_ != kObjectView)
    DrawChild(FindChild("MainBackGround"));
  else
    DrawChild(FindChild("Back_Object"));
  // The counter names the page shown among those the view can turn to: the
  // pages unlocked so far, the dossiers, the object pages.
  if (auto* field = dynamic_cast<CText*>(FindChild("Text_Field"))) {
    const int position = view_ == kPagesView ? pagePosition_ : view_ == kDossierView ? dossierPage_ : objectPage_;
    const int count = view_ == kPagesView     ? UnlockedCount()
                      : view_ == kDossierView ? static_cast<int>(dossiers_.size())
                                              : static_cast<int>(objectPages_.size());
    // Filled from the kept key each time, with the position counted from 1: position 2 of 5 gives
    // 3 and 5, and position -1 of 0 gives 0 and 0.
    field->SetTextString(FillCounts(gLocalization.GetText(fieldToken_.c_str()), {position + 1, count}));
  }
  CXDialog::Render();
  // The objects over the children: the base draws the plate among them.
  // Each is named under its picture ("obj_<name>" of the location's
  // words): an outline alone does not say what is to be found.
  auto* label = dynamic_cast<CText*>(FindChild("object_name"));
  if (view_ == kObjectView && objectPage_ >= 0 && objectPage_ < static_cast<int>(objectPages_.size()))
    for (const TNotepadObject& object : objectPages_[objectPage_]) {
      if (!object.spriteVisible) continue;
      CEngSprite* sprite = object.found ? object.spriteVisible : object.spriteInvisible;
      if (sprite) RenderSprite(sprite, x + object.x, y + object.y);
      if (!label) continue;
      // If the outline is missing, the name is still placed by the size of the found picture.
      const CEngSprite* shape = sprite ? sprite : object.spriteVisible;
      label->SetTextString(gLocalization.GetText(("obj_" + object.name).c_str()));
      // Centred under the picture: for an object at x 40 with a picture 100 wide and a label 60
      // wide, the label starts at 40 + (100 - 60) / 2 = 60 from the dialog's left edge. The text
      // is set first because the width depends on it.
      label->SetPosition(x + object.x + (shape->width - static_cast<float>(label->size.width)) / 2.0f,
                         y + object.y + shape->height + kObjectNameGap);
      label->SetVisible(true);
      label->Render();
      // One label serves all objects in turn and is visible only while drawn here, so the base's
      // Render does not draw it again with the last name.
      label->SetVisible(false);
    }
  // Comes last, so that the blender lies over the page, the children and the objects.
  CBlackBlender::Render();
}
