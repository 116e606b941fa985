/*
 * Answers the game's questions about its dialogs by turning each into a call on a concrete dialog
 * class. Where the caller passes a dialog, a dynamic_cast finds its class; where only a name is
 * known, the control is looked up on the play page. A null pointer or a dialog of another class
 * mostly leads to no action or a neutral answer. Achievements and extras go to their own tables
 * and managers instead. InstallDialogs makes the classes known to the GUI factory and puts the
 * single provider in place; the shell for scene changes is installed separately through
 * SetDialogsShell.
 */
#include "dialogs/dialogs_provider.h"

#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "dialogs/book_dialogs.h"
#include "dialogs/chapter_map_dialog.h"
#include "dialogs/close_up_dialog.h"
#include "dialogs/conversation_dialog.h"
#include "dialogs/custom_difficulty_dialog.h"
#include "dialogs/dialogs_shell.h"
#include "dialogs/edit_profile_dialog.h"
#include "dialogs/extra_dialog.h"
#include "dialogs/extras_manager.h"
#include "dialogs/game_shop_dialog.h"
#include "dialogs/global_map_dialog.h"
#include "dialogs/global_object_dialogs.h"
#include "dialogs/laboratory_dialog.h"
#include "dialogs/level_end_dialog.h"
#include "dialogs/map_levels.h"
#include "dialogs/mini_games_dialog.h"
#include "dialogs/notepad_dialog.h"
#include "dialogs/object_hint_dialog.h"
#include "dialogs/obtain_popups.h"
#include "dialogs/pets_dialog.h"
#include "dialogs/title_dialogs.h"
#include "dialogs/tutorial_hint_dialog.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/seam_list.h"
#include "engine/helpers/text_convert.h"
#include "gui/gui_factory.h"
#include "gui/gui_manager.h"
#include "play/game_controller.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "schema/hint_records.h"
#include "services/game_context.h"

namespace {

CDialogsProvider gProvider;

// Stands in while no shell is installed: its methods are the empty defaults of IDialogsShell, so
// DialogsShell can return a reference at any time.
IDialogsShell gNeutralShell;
IDialogsShell* gShell = nullptr;

// The initialiser runs for its side effect during static initialisation. The registered check
// reads gShell when it is called, so it reports the state at that moment and not at registration.
[[maybe_unused]] const bool kDialogsShellSeamListed =
    RegisterSeam("IDialogsShell", [] { return gShell != nullptr; });

// A reset of the game context drops the shell, so that a different one can be installed afterwards
// without being refused as a second provider. The shell object itself is not deleted, as it
// belongs to its installer.
[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] { gShell = nullptr; });
  return true;
}();

// Looks the control up anew on each call and keeps no pointer between calls. The result is null
// without a live GUI manager, without a control of that name, or when the control is not a T, so
// callers must test it.
template <class T>
T* OnPlayPage(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? dynamic_cast<T*>(gui->FindControl(CDialogsProvider::kPlayPage, name)) : nullptr;
}

bool IsOpen(const CXDialog* dialog) { return dialog && dialog->IsVisible() && dialog->IsEnabled(); }

}  // namespace

void SetDialogsShell(IDialogsShell* shell) {
  // A refused provider leaves the installed one in place.
  if (AcceptProvider("IDialogsShell", gShell, shell)) gShell = shell;
}
IDialogsShell& DialogsShell(TCallSite where) {
  return SeamAnswer(gShell, gNeutralShell, "IDialogsShell", where);
}

// ---- The play controller's dialogs ----

void CDialogsProvider::SetLevelEndValues(CXDialog* dialog, int score, int bonus, float played) {
  // dynamic_cast of a null pointer gives null, so this one test covers both a missing dialog and
  // one of another class. The methods below rely on the same rule.
  if (auto* end = dynamic_cast<CLevelEndDialog*>(dialog)) end->SetValues(score, bonus, played);
}

void CDialogsProvider::SetTitle(CXDialog* dialog, const std::string& title, const std::string& text) {
  if (auto* card = dynamic_cast<CTitleGame*>(dialog)) {
    card->SetTitle(title);
    card->SetText(text);
  }
}

bool CDialogsProvider::HasPendingNotepadPage(CXDialog* dialog) {
  auto* notepad = dynamic_cast<CGlobalHelpDialog*>(dialog);
  return notepad && notepad->HasPendingPage();
}

void CDialogsProvider::OpenPendingNotepadPage(CXDialog* dialog) {
  if (auto* notepad = dynamic_cast<CGlobalHelpDialog*>(dialog)) notepad->OpenPendingPage();
}

int CDialogsProvider::GetNotepadPageCount(CXDialog* dialog) {
  auto* notepad = dynamic_cast<CGlobalHelpDialog*>(dialog);
  return notepad ? notepad->GetPageCount() : 0;
}

bool CDialogsProvider::ReloadNotepadPages(CXDialog* dialog) {
  auto* notepad = dynamic_cast<CGlobalHelpDialog*>(dialog);
  // False means either that the dialog is not the notepad or that its pages could not be loaded;
  // the caller cannot tell the two apart.
  return notepad && notepad->LoadProfilePages();
}

void CDialogsProvider::SetComicsPages(CXDialog* dialog, const std::vector<std::string>& pages) {
  // The overload with resources does the work. The location's resources are asked for on each call
  // and not remembered, because they belong to the location loaded at that time.
  SetComicsPages(dialog, pages, LocationResources());
}

// ---- The location maps ----

bool CDialogsProvider::PrepareGlobalMap(CXDialog* dialog) {
  CGuiManager* gui = LiveGuiManager();
  // May stay null when there is no manager or no such control; it is then passed on as null.
  CBaseGui* panel = gui ? gui->FindControl(kPlayPage, CGameController::kHudPanel) : nullptr;
  if (auto* rooms = dynamic_cast<CGlobalMapLocations*>(dialog)) {
    rooms->PrepareForLocation(gLevelList.GetGlobalMapDesc(), LocationResources());
    rooms->SetHudPanel(panel);
    rooms->SetLocation(&CurrentLocation);
  } else if (auto* map = dynamic_cast<CGlobalMapHidingDialog*>(dialog)) {
    map->BuildMapRoom(CurrentLocation, LocationResources());
    map->SetHudPanel(panel);
    // The only case that can answer false: this map is of use only once its room is built. A
    // location list, a dialog of another class and a null dialog all end in true below.
    return map->IsRoomBuilt();
  }
  return true;
}

int CDialogsProvider::GetGlobalMapChosenGame(CXDialog* dialog) {
  auto* map = dynamic_cast<CGlobalMapHidingDialog*>(dialog);
  // Without the map the answer is -1 and not 0, so that it does not read as game number 0.
  return map ? map->GetSelectedGame() : -1;
}

void CDialogsProvider::MarkGlobalMapDone(CXDialog* dialog) {
  // Only the head-up display's visibility is changed through the map; no progress is recorded
  // here.
  if (auto* map = dynamic_cast<CGlobalMapHidingDialog*>(dialog)) map->SetHudVisible(false);
}

bool CDialogsProvider::GetChosenLocation(CXDialog* dialog, std::string* name, int* subLocation, int* game,
                                         int* mode) {
  auto* rooms = dynamic_cast<CGlobalMapLocations*>(dialog);
  // On false none of the outputs has been written. On true each pointer may still be null, and
  // that value is then skipped.
  if (!rooms) return false;
  if (name) *name = rooms->GetSelectedLocationName();
  if (subLocation) *subLocation = rooms->GetSelectedSubLocation();
  if (game) *game = rooms->GetSelectedGame();
  // The mode does not come from the dialog: a location chosen on this map is played in the replay
  // mode of the extras.
  if (mode) *mode = ExtrasReplayMode;
  return true;
}

// The leading :: is needed. Without it the name would find this member first, and the call would
// repeat itself without end. The same holds for IsOnLastGame, AddGameTask and RemoveGameTask.
std::wstring CDialogsProvider::GetLevelText() { return ::GetLevelText(); }

bool CDialogsProvider::IsOnLastGame(int subLocation, const TLocationProgress& progress) {
  return ::IsOnLastGame(subLocation, progress);
}

// ---- Conversations ----

void CDialogsProvider::SetDialogFile(CXDialog* dialog, const std::string& script) {
  if (auto* talk = dynamic_cast<CDialogsDialog*>(dialog)) talk->SetDialogFile(script);
}

void CDialogsProvider::StartConversation(CXDialog* dialog, bool fromStart) {
  // A dialog of another class goes to the base class's own handling, unlike in the neighbouring
  // methods, where it is ignored.
  if (auto* talk = dynamic_cast<CDialogsDialog*>(dialog))
    talk->Start(fromStart);
  else
    IPlayDialogs::StartConversation(dialog, fromStart);
}

bool CDialogsProvider::LastDialogNoBlackBlender(CXDialog* dialog) {
  auto* talk = dynamic_cast<CDialogsDialog*>(dialog);
  return talk && talk->LastDialogNoBlackBlender();
}

bool CDialogsProvider::HasConversation(CXDialog* dialog) {
  auto* talk = dynamic_cast<CDialogsDialog*>(dialog);
  // The dialog counts as having a conversation only when its script holds at least one entry.
  return talk && !talk->Script().Dialogs.empty();
}

void CDialogsProvider::ClearConversationNoFade(CXDialog* dialog) {
  if (auto* talk = dynamic_cast<CDialogsDialog*>(dialog)) talk->ClearLastShotWithoutFade();
}

bool CDialogsProvider::StartConversationScript(const std::string& script) {
  auto* talk = OnPlayPage<CDialogsDialog>("dialog_dialogs_obj");
  if (!talk) return false;
  // The script has to be set before Start, which then runs it. The true returned below says that
  // the dialog was found and started, not that the script had entries.
  talk->SetDialogFile(script);
  talk->Start(false);
  return true;
}

// ---- The object hint ----

bool CDialogsProvider::ShowObjectHint(const std::string& name) {
  auto* hint = OnPlayPage<CHintObjectDialog>("hint_obj_dialog");
  // An empty name is turned away before LoadDesc is tried, and a description that does not load
  // leaves the popup unshown, so false means that no new hint appeared.
  if (!hint || name.empty() || !hint->LoadDesc(name)) return false;
  // A popup that is already up only gets the new description; Show is not run a second time.
  if (!hint->IsEnabled()) hint->Show();
  return true;
}

void CDialogsProvider::SetHintObjectText(CXDialog* dialog, const std::string& text) {
  // The text is used as a key: what the dialog shows is the localised entry for it.
  if (auto* hint = dynamic_cast<CHintObjectDialog*>(dialog)) hint->SetText(gLocalization.GetText(text.c_str()));
}

// ---- The tutorial's bubble ----

void CDialogsProvider::Fill(CXDialog* dialog, const THintDesc& desc, const std::wstring& text, bool choice) {
  auto* bubble = dynamic_cast<CHintDialog*>(dialog);
  // Another view of the hint is left to the base class, so the fields below are touched only on
  // the bubble of this folder.
  if (!bubble) {
    IPlayDialogs::Fill(dialog, desc, text, choice);
    return;
  }
  bubble->followScroll = desc.global;
  bubble->backSprite = desc.backSprite;
  bubble->backPos = desc.back_positions;
  bubble->MoveTo(desc.back_positions.x, desc.back_positions.y);
  bubble->MoveKillTutorialCheck(static_cast<int>(desc.check_positions.x), static_cast<int>(desc.check_positions.y));
  bubble->secondSprite = desc.imageSprite;
  bubble->secondOffset = desc.image_local_pos;
  bubble->SetText(text);
  bubble->MoveText(desc.text_local_pos.x, desc.text_local_pos.y);
  bubble->SetTextWidth(desc.text_width);
  bubble->SetTextHeight(desc.text_height);
  // An empty font in the description leaves the text key the bubble already has.
  if (!desc.font.empty()) bubble->SetTextKey(desc.font);
  // Each of the four buttons is set on every call, those switched off as well, so a button shown
  // for an earlier step does not remain.
  const struct {
    const char* name;
    bool on;
    engVector at;
  } buttons[] = {{"button_no", desc.no_button, desc.no_button_pos},
                 {"button_yes", desc.yes_button, desc.yes_button_pos},
                 {"button_ok", desc.ok_button, desc.ok_button_pos},
                 {"button_skip", desc.skip_button, desc.skip_button_pos}};
  for (const auto& b : buttons) {
    // A button's caption, a text control "<button>_label" over it, keeps its
    // place on the button and shows with it.
    CBaseGui* button = bubble->FindChild(b.name);
    CBaseGui* label = bubble->FindChild(std::string(b.name) + "_label");
    // Has to be measured before the button moves. With the button at (100, 40) and its label at
    // (110, 48) the offset is (10, 8); if the button ends up at (300, 200), the label goes to
    // (310, 208). If either is missing, the offset is zero and is not used.
    const engVector offset = button && label ? engVector(label->x - button->x, label->y - button->y) : engVector();
    bubble->ShowChild(b.name, b.on);
    // Compared as std::string, because == on two char pointers would compare addresses and not
    // letters. The skip button has a move method of its own in the bubble.
    if (std::string(b.name) == "button_skip")
      bubble->MoveSkipButton(b.at.x, b.at.y);
    else
      bubble->MoveChild(b.name, b.at.x, b.at.y);
    if (label) {
      label->SetVisible(b.on);
      // Reads the button's position again after the move, so the label follows to where the button
      // really is, whatever coordinates MoveChild works in. Without the button the label is shown
      // or hidden but stays in place.
      if (button) label->MoveTo(button->x + offset.x, button->y + offset.y);
    }
  }
  bubble->arrowAmplitude = desc.range_arrow_modulations;
  bubble->arrowSpeed = desc.coeff_speed_arrow_modulations;
  bubble->runnerFlag = desc.upper_gui;
  bubble->choiceStep = choice;
  // Fill leaves the bubble without an arrow, so SetArrow has to come after Fill, or its sprite is
  // lost.
  bubble->arrowSprite = nullptr;
}

void CDialogsProvider::ClearSprites(CXDialog* dialog) {
  if (auto* bubble = dynamic_cast<CHintDialog*>(dialog)) {
    // Only the pointers are dropped, so that the bubble no longer refers to these sprites; nothing
    // is deleted here.
    bubble->backSprite = nullptr;
    bubble->secondSprite = nullptr;
    bubble->arrowSprite = nullptr;
  }
}

void CDialogsProvider::SetArrow(CXDialog* dialog, CEngSprite* sprite, const engVector& pos, float rotation) {
  auto* bubble = dynamic_cast<CHintDialog*>(dialog);
  if (!bubble) return;
  bubble->arrowSprite = sprite;
  // The rest position and the current position start out equal and the direction is set to
  // forward, so the arrow's movement begins afresh from pos. Its range and speed are those that
  // Fill set.
  bubble->arrowBase = pos;
  bubble->arrowAt = pos;
  bubble->arrowAngle = rotation;
  bubble->arrowForward = true;
}

bool CDialogsProvider::HitSprite(CXDialog* dialog, float x, float y) {
  if (auto* bubble = dynamic_cast<CHintDialog*>(dialog)) return bubble->HitSprite(x, y);
  return IPlayDialogs::HitSprite(dialog, x, y);
}

// ---- The world's ----

bool CDialogsProvider::GetOpenCloseUp(TOpenCloseUp* closeUp) {
  auto* frame = dynamic_cast<CSubSubLocationDialog*>(GetOpenSubSubLocationDialog());
  // The outputs are written only when a close-up frame is open, so on false the caller's record is
  // as it was.
  if (!frame || !closeUp) return false;
  closeUp->id = frame->GetCloseUp();
  closeUp->x = frame->x;
  closeUp->y = frame->y;
  return true;
}

void CDialogsProvider::SetPromt(CBaseGui* dialog, const TPromt& promt) {
  if (auto* prompt = dynamic_cast<CPromtDialog*>(dialog)) prompt->SetPromt(promt);
}

void CDialogsProvider::CloseObtainPopups() {
  // Only a popup that is visible and enabled is closed, so Close does not run for one that is not
  // on screen. A popup missing from the page is skipped, since IsOpen is false for null.
  for (const char* name : {"ResourceObtainDialog", "PetObtainDialog"})
    if (auto* popup = OnPlayPage<CObtainPopup>(name); IsOpen(popup)) popup->Close(1);
}

void CDialogsProvider::ShowPetPopup(const std::string& name) {
  if (auto* popup = OnPlayPage<CPetObtainDialog>("PetObtainDialog")) {
    // The pet is set before Show, so that the popup opens with the new pet and not with the one
    // before. ShowResourcePopup keeps the same order.
    popup->SetPet(name);
    popup->Show();
  }
}

bool CDialogsProvider::HasPet(const std::string& name) {
  const auto* pets = OnPlayPage<CPetsDialog>("PetsDialog");
  return pets && pets->HasPet(name);
}

void CDialogsProvider::ShowResourcePopup(const std::string& name, int count) {
  if (auto* popup = OnPlayPage<CResourceObtainDialog>("ResourceObtainDialog")) {
    popup->SetResource(name, count);
    popup->Show();
  }
}

void CDialogsProvider::AddGameTask(const std::string& text) { ::AddGameTask(text); }

void CDialogsProvider::RemoveGameTask(const std::string& text) { ::RemoveGameTask(text); }

void CDialogsProvider::RevealNotepadObject(const std::string& name) {
  if (auto* notepad = OnPlayPage<CGlobalHelpDialog>("notepad_dialog")) notepad->RevealObject(name);
}

// ---- Achievements ----

int CDialogsProvider::GetReceivedCount(const std::string& name) { return AchievementTable().GetReceivedCount(name); }

std::string CDialogsProvider::CurrentAwardName(const std::string& name) {
  return AchievementTable().CurrentName(name);
}

bool CDialogsProvider::Award(const std::string& name) { return AchievementTable().Award(name); }

bool CDialogsProvider::FindByName(const std::string& name, TAchievementInfo* info) {
  const TAchievementEntry* entry = AchievementTable().FindByName(name);
  if (!entry) return false;
  if (info) {
    info->description = entry->desc;
    info->sprite = entry->sprite;
    info->spritePos = entry->dlg_position;
    // The record has a single effect position, so both points of the answer get the same one.
    info->effectA = entry->particle_pos;
    info->effectB = entry->particle_pos;
    info->particle = entry->particle;
  }
  // Remembered for StartAwardDialog even when info is null. A name that is not found returns
  // earlier and leaves the effect of the last successful lookup.
  awardEffect_ = entry->particle;
  return true;
}

// The award dialog is started right after the record was looked up: its
// effect is that record's.
void CDialogsProvider::StartAwardDialog(CBaseGui* dialog, const engVector& a, const engVector& /*b*/) {
  // Only the first position is used. FindByName gives out the same point for both, so a caller
  // passing those on loses nothing.
  if (auto* award = dynamic_cast<CGlobalObjectFindDialog*>(dialog)) award->Start(awardEffect_, a);
}

bool CDialogsProvider::PushAchievementPopup(const std::string& name) {
  TAchievementEntry* entry = AchievementTable().FindByName(name);
  if (!entry) return false;
  // The queue is given a pointer to the table's own entry; an unknown name queues nothing and
  // answers false.
  AchievementPopups().Push(entry);
  return true;
}

void CDialogsProvider::ReloadAchievements() { AchievementTable().Load(); }

void CDialogsProvider::UpdateAchievementPopups(float dt) { AchievementPopups().Update(dt); }

void CDialogsProvider::ClearAchievementPopups() { AchievementPopups().Clear(); }

// ---- The extras ----

void CDialogsProvider::ResetProfile(CProfile& profile) { ExtrasManager().ResetProfile(&profile); }

// The profiles are compared by address, so loading the extras of a profile that is not selected
// leaves the achievement counts alone. The extras are taken up first in either case.
void CDialogsProvider::LoadFromProfile(CProfile& profile) {
  ExtrasManager().LoadFromProfile(&profile);
  // The table counts what the selected player has received.
  if (&profile == GetProfileManager().GetCurrentProfile()) AchievementTable().LoadPlayerCounts();
}

void CDialogsProvider::UnlockExtrasItem(int group, int number) { ExtrasManager().UnlockItem(group, number); }

void CDialogsProvider::InitExtras() { ExtrasManager().Init(); }

void CDialogsProvider::SelectExtraTab(CXDialog* dialog, int tab) {
  if (auto* extras = dynamic_cast<CExtraDialog*>(dialog)) extras->SelectTab(tab);
}

// ---- The mini-games mode's ----

void CDialogsProvider::SetPage(CXDialog* dialog, int page, bool startsPage) {
  if (auto* map = dynamic_cast<CGlobalMapDialog*>(dialog)) {
    map->SetPartToShow(page);
    map->SetAnimate(startsPage);
  }
}

// ---- The main menu's ----

void CDialogsProvider::SetCustomDifficulty(CXDialog* dialog, const TCustomDifficulty& record) {
  // Overwrites the dialog's own record through the reference. This has to happen before Show,
  // which is what carries the record into the boxes and bars.
  if (auto* custom = dynamic_cast<CCustomDifficultyDialog*>(dialog)) custom->Options() = record;
}

bool CDialogsProvider::GetCustomDifficulty(CXDialog* dialog, TCustomDifficulty* record) {
  auto* custom = dynamic_cast<CCustomDifficultyDialog*>(dialog);
  // On false the caller's record is not touched, so it keeps the values it had.
  if (!custom || !record) return false;
  *record = custom->Options();
  return true;
}

void CDialogsProvider::SetComicsPages(CXDialog* dialog, const std::vector<std::string>& pages,
                                      CEngResourceManager* resources) {
  if (auto* comics = dynamic_cast<CComicsDialog*>(dialog)) comics->SetPages(pages, resources);
}

void CDialogsProvider::AddComicsPages(CXDialog* dialog, const std::vector<std::string>& pages,
                                      CEngResourceManager* resources) {
  if (auto* comics = dynamic_cast<CComicsDialog*>(dialog)) comics->AddPages(pages, resources);
}

// ---- Installation ----

CDialogsProvider& DialogsProvider() { return gProvider; }

// Each string is the key under which the factory makes that class, so it must match the class name
// used in the GUI data. The casts in the provider depend on this: a control made as another class
// would fail them, and its calls would do nothing.
void RegisterDialogClasses() {
  RegisterGuiClass("CLevelEndDialog", &MakeGuiControl<CLevelEndDialog>);
  RegisterGuiClass("CTitleGame", &MakeGuiControl<CTitleGame>);
  RegisterGuiClass("CPromtDialog", &MakeGuiControl<CPromtDialog>);
  RegisterGuiClass("CFinalDialog", &MakeGuiControl<CFinalDialog>);
  RegisterGuiClass("CSubSubLocationDialog", &MakeGuiControl<CSubSubLocationDialog>);
  RegisterGuiClass("CResourceObtainDialog", &MakeGuiControl<CResourceObtainDialog>);
  RegisterGuiClass("CPetObtainDialog", &MakeGuiControl<CPetObtainDialog>);
  RegisterGuiClass("CCustomDifficultyDialog", &MakeGuiControl<CCustomDifficultyDialog>);
  RegisterGuiClass("CEditProfileDialog", &MakeGuiControl<CEditProfileDialog>);
  RegisterGuiClass("CGlobalHelpDialog", &MakeGuiControl<CGlobalHelpDialog>);
  RegisterGuiClass("CHelpDialog", &MakeGuiControl<CHelpDialog>);
  RegisterGuiClass("CStrategyGuide", &MakeGuiControl<CStrategyGuide>);
  RegisterGuiClass("CComicsDialog", &MakeGuiControl<CComicsDialog>);
  RegisterGuiClass("CAchievementDialog", &MakeGuiControl<CAchievementDialog>);
  RegisterGuiClass("CAchievementsDialog", &MakeGuiControl<CAchievementsDialog>);
  RegisterGuiClass("CGlobalObjectFindDialog", &MakeGuiControl<CGlobalObjectFindDialog>);
  RegisterGuiClass("CGlobalObjectDialog", &MakeGuiControl<CGlobalObjectDialog>);
  RegisterGuiClass("CGameShopDialog", &MakeGuiControl<CGameShopDialog>);
  RegisterGuiClass("CPetsDialog", &MakeGuiControl<CPetsDialog>);
  RegisterGuiClass("CGlobalMapHidingDialog", &MakeGuiControl<CGlobalMapHidingDialog>);
  RegisterGuiClass("CGlobalMapLocations", &MakeGuiControl<CGlobalMapLocations>);
  RegisterGuiClass("CExtraDialog", &MakeGuiControl<CExtraDialog>);
  RegisterGuiClass("CMiniGameDialog", &MakeGuiControl<CMiniGameDialog>);
  RegisterGuiClass("CGlobalMapDialog", &MakeGuiControl<CGlobalMapDialog>);
  RegisterGuiClass("CLaboratoryDialog", &MakeGuiControl<CLaboratoryDialog>);
  RegisterGuiClass("CMapLevels", &MakeGuiControl<CMapLevels>);
  RegisterGuiClass("CDialogsDialog", &MakeGuiControl<CDialogsDialog>);
  RegisterGuiClass("CHintObjectDialog", &MakeGuiControl<CHintObjectDialog>);
  RegisterGuiClass("CHintDialog", &MakeGuiControl<CHintDialog>);
}

// The classes are registered before the provider is set, so that whoever reaches the provider can
// already have its dialogs made. It has to run before GUI data naming these classes is loaded.
void InstallDialogs() {
  RegisterDialogClasses();
  SetPlayDialogs(&gProvider);
}

// Only the provider is withdrawn; the class registrations stay with the factory.
void RemoveDialogs() {
  SetPlayDialogs(nullptr);
}
