// The play page's head-up toolbar.
#include "gui/toolbar_panel.h"
#include "engine/helpers/seam_list.h"

#include "engine/helpers/localization.h"
#include "gui/background.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "gui/multi_element.h"
#include "gui/rich_text.h"
#include "gui/text.h"
#include "schema/game_params.h"
#include "schema/hint_records.h"
#include "schema/location_records.h"
#include "schema/sound_desc.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"
#include "services/world_hooks.h"

namespace {

// The answers of the real strip, list box and rich text; a control of
// another class gets the neutral answer.
class CControlParts final : public IToolbarPartAccess {
 public:
  int GetDragState(CBaseGui* inventory) override {
    CMultiElement* strip = dynamic_cast<CMultiElement*>(inventory);
    return strip ? strip->GetDragState() : DRAG_IDLE;
  }
  void EndDrag(CBaseGui* inventory, bool silent) override {
    if (CMultiElement* strip = dynamic_cast<CMultiElement*>(inventory)) strip->EndDrag(silent);
  }
  void ClearItems(CBaseGui* inventory) override {
    if (CMultiElement* strip = dynamic_cast<CMultiElement*>(inventory)) strip->ClearItems();
  }
  bool HasLiveEffects(CBaseGui* inventory) override {
    CMultiElement* strip = dynamic_cast<CMultiElement*>(inventory);
    return strip && strip->IsHintPlaying();
  }
  // Own rows are asked first, then the linked sub-list, one level deep. A box with 0 rows whose
  // sub-list has 3 counts as filled, which makes SetCurrentGame choose the layout with tabs.
  bool HasListEntries(CBaseGui* list) override {
    CBaseListBox* box = dynamic_cast<CBaseListBox*>(list);
    if (!box) return false;
    if (box->GetItemCount() > 0) return true;
    CBaseListBox* sub = box->GetSubList();
    return sub && sub->GetItemCount() > 0;
  }
  bool SetSpriteByName(CBaseGui* richText, const std::string& key) override {
    CRichText* text = dynamic_cast<CRichText*>(richText);
    return text && text->SetSpriteByName(key);
  }
};

CControlParts gControlParts;
// Null stands for "no provider installed", in which case gControlParts answers. The pointer is not
// owned here, so an installed provider has to outlive its use.
IToolbarPartAccess* gParts = nullptr;

// Kinds of tutorial steps the panel looks at.
constexpr int kStepFindObject = 13;
constexpr int kStepCombineInventory = 16;
constexpr int kStepGiveInventory = 20;
// The game type whose inventory always stays open, and the two the panel
// leaves alone.
constexpr int kTypeAlwaysOpen = 43;
constexpr int kTypeUntouchedA = 64;
constexpr int kTypeUntouchedB = 65;

// Visual states of the tab buttons.
constexpr int kStateNormal = 0;
constexpr int kStateChecked = 2;
constexpr int kStateDisabled = 4;

// Without a scene sound player the request is dropped, so callers need no test of their own.
void Play(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

// For these game types the second view next to the inventory is the description panel;
// ShowDescriptionMode refuses all others.
bool IsTabType(int type) { return type == 3 || type == 4 || type == 8; }

// Finds the panel registered on the page, which is not necessarily the object a method runs on.
// Methods reach their parts through Part() and Inventory(), but Init takes its buttons from here.
CBaseGui* PagePanel() { return GetGuiManager().FindControl(CToolbarPanel::kPage, "toolbar_panel"); }

// Passing null through lets lookups be chained, as in GetSearchListBack, with a single null test
// at the end.
CBaseGui* Child(CBaseGui* parent, const char* name) { return parent ? parent->FindChild(name) : nullptr; }

// The part must not be null, so callers test the pointer first. A part in the middle of a fade
// counts as shown, whatever its visible flag says.
bool VisibleOrFading(CBaseGui* part) { return part->IsVisible() || part->GetFadeState() != GUI_FADE_NONE; }

// A control's own hit test takes points in the frame of the interface that
// lists it; the panel's questions come in game space.
bool HitsControl(CBaseGui* control, float px, float py) {
  if (!control) return false;
  // The difference between screen position and own x, y is the offset of the listing interface.
  // With a screen x of 110 and an own x of 10 the offset is 100, so a point at px 125 is passed on
  // as 25.
  const engVector at = control->GetScreenPosition(true);
  return control->HitTest(px - (at.x - control->x), py - (at.y - control->y));
}

// Reads the global CurrentGameDesc, while CurrentDescription() goes by the panel's own
// currentGame.
bool CurrentTypeIs(int type) { return CurrentGameDesc && CurrentGameDesc->game_type == type; }

TStepHint* CurrentStep() { return PlayHooks().GetCurrentStep(); }

bool StepKindIs(int kind) {
  const TStepHint* step = CurrentStep();
  return step && step->actionKind == kind;
}

// The success result is dropped, so after a failed read the caller gets the struct as GetHudFlags
// left it. Init and OnLockClicked, which must tell a failure apart, call the service directly.
TProfileHudFlags HudFlags() {
  TProfileHudFlags flags;
  GetProfileService().GetHudFlags(&flags);
  return flags;
}

// Turns a method into the plain function the dispatcher calls; each method used as the argument
// yields its own function. The cast back from void* is valid only because the subscriptions pass a
// CToolbarPanel* as owner.
template <void (CToolbarPanel::*Method)()>
void Forward(void* /*source*/, void* owner) {
  (static_cast<CToolbarPanel*>(owner)->*Method)();
}

void Check(CCheckBox* box) {
  if (box) box->SetChecked(true);
}

}  // namespace

void SetToolbarPartAccess(IToolbarPartAccess* access) {
  if (AcceptProvider("IToolbarPartAccess", gParts, access)) gParts = access;
}
IToolbarPartAccess& ControlToolbarParts() { return gControlParts; }
IToolbarPartAccess& ToolbarPartAccess(TCallSite where) {
  return SeamAnswer<IToolbarPartAccess>(gParts, gControlParts, "IToolbarPartAccess", where);
}

// ---- Global lookups ----

CBaseGui* GetHudPart(int part) {
  CBaseGui* panel = PagePanel();
  if (!panel) return nullptr;
  switch (part) {
    case HUD_INVENTORY:
      // Standalone mode has the inventory as a control of the page and not as a child of the
      // panel. The panel itself must still exist, or the lookup has already ended with null.
      return StandaloneInventory ? GetGuiManager().FindControl(CToolbarPanel::kPage, "inventory")
                                 : panel->FindChild("inventory");
    case HUD_SEARCH_LIST:
      return panel->FindChild("list_game");
    case HUD_DESC_PANEL:
      return panel->FindChild("desc_panel");
    default:
      return nullptr;
  }
}
CBaseGui* GetInventoryButton2() { return Child(PagePanel(), "InventoryBtn2"); }
CBaseGui* GetInventoryButton() { return Child(PagePanel(), "InventoryBtn"); }
CBaseGui* GetSearchListWidget() { return Child(PagePanel(), "list_game"); }
CBaseGui* GetSearchListBack() { return Child(GetSearchListWidget(), "back_inv"); }
CBaseGui* GetDescPanel() { return Child(PagePanel(), "desc_panel"); }
CBaseGui* GetDescPanelBack() { return Child(GetDescPanel(), "back_inv"); }

// ---- Life ----

CToolbarPanel::~CToolbarPanel() { gEventDispatcher.RemoveOwner(this); }

// The subscriptions hold this object as a raw owner pointer, so they go before the base class lets
// go of anything. The destructor removes them as well, for a panel destroyed without a Release.
void CToolbarPanel::Release() {
  gEventDispatcher.RemoveOwner(this);
  CBaseGui::Release();
}

std::unique_ptr<CBaseGui> CToolbarPanel::Clone() {
  auto copy = std::make_unique<CToolbarPanel>();
  copy->CopyFrom(*this);
  return copy;
}

// The button and game pointers are copied as they are and name the same objects as in the source.
// Subscriptions are not copied: they are made with the owner's address in Init, so a copy hears no
// events until its own Init has run.
void CToolbarPanel::CopyFrom(const CToolbarPanel& other) {
  CBaseGui::CopyFrom(other);
  panel_ = other.panel_;
}

// Every control is optional: a missing one, or one of another class, leaves a null pointer that
// later code tests for. The result is therefore true in any case.
bool CToolbarPanel::Init() {
  CBaseGui::Init();
  if (CBaseGui* inventory = Inventory()) inventory->SetEnabled(true);
  CBaseGui* panel = PagePanel();

  panel_.inventoryToggle = dynamic_cast<CButton*>(Child(panel, "InventoryBtn2"));
  if (panel_.inventoryToggle)
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, panel_.inventoryToggle, this,
                               &Forward<&CToolbarPanel::ToggleInventory>, true);
  panel_.inventoryTab = dynamic_cast<CCheckBox*>(Child(panel, "InventoryBtn"));
  if (panel_.inventoryTab) {
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, panel_.inventoryTab, this,
                               &Forward<&CToolbarPanel::ShowInventoryView>, true);
    panel_.inventoryTab->SetKeepChecked(true);
  }
  panel_.searchListTab = dynamic_cast<CCheckBox*>(Child(panel, "SearchListBtn"));
  if (panel_.searchListTab) {
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, panel_.searchListTab, this,
                               &Forward<&CToolbarPanel::ShowSearchListView>, true);
    panel_.searchListTab->SetKeepChecked(true);
  }
  panel_.lockBox = dynamic_cast<CCheckBox*>(Child(panel, "LockBtn"));
  if (panel_.lockBox) {
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, panel_.lockBox, this,
                               &Forward<&CToolbarPanel::OnLockClicked>, true);
    TProfileHudFlags flags;
    // A checked box means "not locked". It is checked when the flags can't be read or hudLock is
    // off; the direct call of OnLockClicked then brings locked and lockPending in line with the
    // box, as a click would.
    if (!GetProfileService().GetHudFlags(&flags) || !flags.hudLock) panel_.lockBox->SetChecked(true);
    OnLockClicked();
  }
  // Game events are taken from whatever source raises them, unlike the clicks above, which are
  // tied to one control.
  gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_LISTED_OBJECT_REMOVED, this,
                                &Forward<&CToolbarPanel::OnGameListChanged>, true);
  gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_HELD_ITEM_USED, this,
                                &Forward<&CToolbarPanel::OnItemUsedUp>, true);
  gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_TUTORIAL_OFF, this,
                                &Forward<&CToolbarPanel::OnTutorialSwitchedOff>, true);
  // The counter sits in the page's "right_menu", outside this panel, so the panel's own visibility
  // does not cover it and the view switches fade it explicitly.
  panel_.remainingCounter = Child(GetGuiManager().FindControl(kPage, "right_menu"), "remaining_obj");
  return true;
}

// ---- Parts ----

CBaseGui* CToolbarPanel::Inventory() {
  // Looked up anew on each call and possibly null. It searches from this object, whereas
  // GetHudPart starts at the registered panel.
  return StandaloneInventory ? GetGuiManager().FindControl(kPage, "inventory") : FindChild("inventory");
}

CBaseGui* CToolbarPanel::Part(int part) {
  switch (part) {
    case HUD_INVENTORY:
      return Inventory();
    case HUD_SEARCH_LIST:
      return FindChild("list_game");
    case HUD_DESC_PANEL:
      return FindChild("desc_panel");
    default:
      return nullptr;
  }
}

const TGame* CToolbarPanel::CurrentDescription() {
  return panel_.currentGame ? WorldHooks().GetGameDescription(panel_.currentGame) : nullptr;
}

void CToolbarPanel::ClosePart(int part, bool instant) {
  // The lock holds for all parts, not just the inventory, and leaves hintHold as it is.
  if (panel_.locked) return;
  CBaseGui* control = Part(part);
  if (!control) return;
  if (!control->IsSlidOut()) {
    control->StartSlide(true, instant);
    // The sound belongs to a slide the player can see: not while loading, not for an instant move,
    // not for a hidden part. Callers that want a silent close hide the part first. The last test
    // keeps several closings in a row from stacking the sound.
    if (LoadingFinished && !instant && control->IsVisible() &&
        !GetSoundManager().IsSoundPlaying("close_inventory"))
      Play("close_inventory");
  }
  // Also reached when the part was closed already. Update skips the hover logic while hintHold is
  // set, so a close request hands control back to the mouse.
  panel_.hintHold = false;
}

void CToolbarPanel::OpenPart(int part, bool instant) {
  CBaseGui* control = Part(part);
  if (!control) return;
  // Under the lock the inventory is already open and needs nothing. The other parts jump into
  // place without a slide, whatever the instant argument says.
  if (!panel_.locked) {
    control->StartSlide(false, instant);
  } else if (part != HUD_INVENTORY) {
    control->StartSlide(false, true);
  }
}

bool CToolbarPanel::IsPartVisible(int part) {
  CBaseGui* control = Part(part);
  return control && control->IsVisible();
}

void CToolbarPanel::FadePart(int part, bool show, bool fade) {
  if (StandaloneInventory) return;
  CBaseGui* control = Part(part);
  if (!control) return;
  // Only a part at rest in the wanted state is left alone. A visible part that is fading out and
  // is asked to show goes on, so that the fade gets reversed.
  if (control->IsVisible() == show && control->GetFadeState() == GUI_FADE_NONE) return;
  if (fade) {
    control->StartFade(show, false);
    return;
  }
  control->SetVisible(show);
  control->StopFade();
  // A fade stopped halfway leaves the part partly transparent, so showing must restore full alpha.
  // Hiding has no need of it.
  if (show) control->SetAlpha(255);
}

// Does what FadePart does with show set and fade off, but for a control pointer, which may be
// null.
void CToolbarPanel::ShowAtOnce(CBaseGui* part) {
  if (StandaloneInventory || !part) return;
  if (part->IsVisible() && part->GetFadeState() == GUI_FADE_NONE) return;
  part->SetVisible(true);
  part->StopFade();
  part->SetAlpha(255);
}

// Alpha stays where a stopped fade left it; ShowAtOnce sets it back to 255.
void CToolbarPanel::HideAtOnce(CBaseGui* part) {
  if (StandaloneInventory || !part || !VisibleOrFading(part)) return;
  part->SetVisible(false);
  part->StopFade();
}

// A part that has any fade running is given a new fade-in, so a fade-out under way turns round.
void CToolbarPanel::FadeIn(CBaseGui* part) {
  if (StandaloneInventory || !part) return;
  if (part->IsVisible() && part->GetFadeState() == GUI_FADE_NONE) return;
  part->StartFade(true, false);
}

void CToolbarPanel::FadeOut(CBaseGui* part) {
  if (StandaloneInventory || !part || !VisibleOrFading(part)) return;
  part->StartFade(false, false);
}

void CToolbarPanel::SlideInventoryOpen(bool instant) {
  // The lock is taken only once the inventory stands open, so there is nothing left to slide.
  if (panel_.locked) return;
  if (CBaseGui* inventory = Inventory()) inventory->StartSlide(false, instant);
}

// ---- Drawing and updating ----

void CToolbarPanel::RenderHud() {
  if (panel_.lockBox) {
    engVector anchor(0.0f, 0.0f);
    CBaseGui* inventory = Inventory();
    if (inventory && inventory->IsVisible())
      anchor = engVector(inventory->x, inventory->y) + inventory->GetLockOffset();
    // A later visible part overrides an earlier one: the description panel wins over the list, and
    // the list over the inventory. With the inventory at (10, 700) and an offset of (5, -20) the
    // box goes to (15, 680), unless one of these two is visible. With nothing visible it goes to
    // (0, 0).
    for (int part : {HUD_SEARCH_LIST, HUD_DESC_PANEL}) {
      CBaseGui* control = Part(part);
      if (control && control->IsVisible())
        anchor = engVector(control->x, control->y) + control->GetLockOffset();
    }
    // Moved before the base class draws, so that the box appears at its new place in the same
    // frame.
    panel_.lockBox->MoveTo(anchor.x, anchor.y);
  }
  CBaseGui::Render();
}

void CToolbarPanel::Update(float dt) {
  CBaseGui::Update(dt);
  CBaseGui* inventory = Inventory();
  // Second half of OnLockClicked: the lock takes hold only when the inventory is open and at rest.
  // Set earlier, it would make SlideInventoryOpen refuse and could hold the inventory shut. It
  // stands before the early returns below, so a waiting lock is completed even while hovering is
  // suspended.
  if (panel_.lockPending && inventory && !inventory->IsSlidOut() &&
      inventory->GetSlideState() == GUI_SLIDE_NONE) {
    panel_.locked = true;
    panel_.lockPending = false;
  }
  if (PlayHooks().IsGetObjectPending() || !panel_.hoverEnabled || panel_.hintHold) return;
  // With a drag in any stage the inventory must not open or close under the item.
  if (inventory && ToolbarPartAccess().GetDragState(inventory) != DRAG_IDLE) return;

  bool allowed = true;
  // These two bars apply only to a panel that has a controller; without one, neither an open menu
  // dialog nor the description panel stops the hover logic.
  if (panel_.controller) {
    CBaseGui* desc = Part(HUD_DESC_PANEL);
    if (PlayHooks().IsMenuDialogOpen() || (desc && desc->IsVisible())) allowed = false;
  }
  const TStepHint* step = CurrentStep();
  if (step && step->actionKind == kStepCombineInventory && step->hintShown) return;
  if (allowed && !ToolbarDisabled) UpdateInventoryHover();
}

void CToolbarPanel::UpdateInventoryHover() {
  // A visible inventory tab means the player switches views by clicking, so hovering has no say.
  if (panel_.inventoryTab && panel_.inventoryTab->IsVisible()) return;
  CBaseGui* inventory = Inventory();
  // No decision is made during a slide; otherwise the inventory could be turned back halfway when
  // the mouse leaves the moving area.
  if (!inventory || inventory->GetSlideState() != GUI_SLIDE_NONE) return;
  const bool over = IsMouseOverInventoryArea();
  const bool open = !inventory->IsSlidOut();
  if (over && open) TutorialEventFlags[1] = 1;
  // Hovering does the button's work here, so the button takes no clicks. It keeps its visibility,
  // which the opening test below relies on.
  if (panel_.inventoryToggle) panel_.inventoryToggle->SetEnabled(false);
  const bool special = panel_.controller && CurrentTypeIs(kTypeAlwaysOpen);
  // ToggleInventory picks its direction from the slide state, so it is called only when the state
  // is the wrong one: mouse over and closed opens, mouse away and open closes. Live effects in the
  // strip put off the closing. For the special type the mouse counts as being over at all times.
  if (over || special) {
    if (panel_.inventoryToggle && panel_.inventoryToggle->IsVisible() && !open) ToggleInventory();
  } else if (!ToolbarPartAccess().HasLiveEffects(inventory) && open) {
    ToggleInventory();
  }
}

bool CToolbarPanel::IsMouseOverInventoryArea() {
  const float mx = GuiInput().mouseX, my = GuiInput().mouseY;
  CBaseGui* inventory = Inventory();
  CBaseGui* back = ToolbarPartAccess().GetInventoryBack(inventory);
  auto* backImage = dynamic_cast<CBackGround*>(back);
  // The area exists only if all of these controls do; the tab has to be present though its own
  // area is not asked.
  if (!inventory || !panel_.inventoryToggle || !panel_.inventoryTab || !backImage) return false;
  // The toggle button belongs to the area, so an inventory opened by hovering over the button
  // stays open while the mouse rests there.
  return backImage->HitTestPixel(mx, my, true, true) || HitsControl(inventory, mx, my) ||
         HitsControl(panel_.inventoryToggle, mx, my);
}

bool CToolbarPanel::HitTestHud(const engVector* point) {
  if (!point) return false;
  const float px = point->x, py = point->y;
  // Answers only for visible CBackGround controls; null or another class is no hit.
  auto pixel = [px, py](CBaseGui* control) {
    auto* image = dynamic_cast<CBackGround*>(control);
    return image && image->IsVisible() && image->HitTestPixel(px, py, false, true);
  };
  CBaseGui* inventory = Inventory();
  if (inventory && inventory->IsVisible()) {
    if (HitsControl(inventory, px, py)) return true;
    if (pixel(ToolbarPartAccess().GetInventoryBack(inventory))) return true;
  }
  CBaseGui* list = Part(HUD_SEARCH_LIST);
  if (list && list->IsVisible()) {
    if (HitsControl(list, px, py)) return true;
    if (pixel(list->FindChild("back_inv"))) return true;
  }
  CBaseGui* desc = Part(HUD_DESC_PANEL);
  if (desc && desc->IsVisible()) {
    // Unlike the inventory and the list, the description panel is tested through its image, and
    // its own HitTest is not asked.
    if (pixel(desc)) return true;
    if (pixel(desc->FindChild("back_inv"))) return true;
  }
  // The casts give the list a single element type, since the buttons are of different classes.
  for (CBaseGui* button :
       {static_cast<CBaseGui*>(panel_.inventoryToggle), static_cast<CBaseGui*>(panel_.inventoryTab),
        static_cast<CBaseGui*>(panel_.searchListTab)})
    if (button && button->IsVisible() && HitsControl(button, px, py)) return true;
  return false;
}

// ---- Buttons ----

void CToolbarPanel::ToggleInventory() {
  CBaseGui* inventory = Inventory();
  // A missing inventory takes this branch too, and ClosePart then returns without doing anything.
  if (!inventory || !inventory->IsSlidOut()) {
    ClosePart(HUD_INVENTORY, false);
    return;
  }
  SlideInventoryOpen(false);
  // A closed inventory may also be hidden, and sliding alone would not make it visible.
  ShowAtOnce(inventory);
  Play("press_inventory");
}

void CToolbarPanel::ShowInventoryView() {
  Play("press_list_inv");
  const TGame* desc = CurrentDescription();
  // The inventory has two possible partners. In description mode it replaces the description panel
  // and the counter goes with that panel; otherwise it replaces the search list.
  if (desc && panel_.descriptionMode && IsTabType(desc->game_type)) {
    FadePart(HUD_INVENTORY, true, true);
    FadePart(HUD_DESC_PANEL, false, true);
    if (panel_.remainingCounter) panel_.remainingCounter->StartFade(false, false);
    return;
  }
  FadePart(HUD_INVENTORY, true, true);
  FadePart(HUD_SEARCH_LIST, false, true);
}

void CToolbarPanel::ShowSearchListView() {
  Play("press_list_inv");
  const TGame* desc = CurrentDescription();
  // Mirror of ShowInventoryView with the same choice of partner, so the two must stay in step: a
  // case added to one needs its counterpart in the other.
  if (desc && panel_.descriptionMode && IsTabType(desc->game_type)) {
    FadePart(HUD_INVENTORY, false, true);
    FadePart(HUD_DESC_PANEL, true, true);
    if (panel_.remainingCounter) panel_.remainingCounter->StartFade(true, false);
    return;
  }
  FadePart(HUD_INVENTORY, false, true);
  FadePart(HUD_SEARCH_LIST, true, true);
}

void CToolbarPanel::OnLockClicked() {
  // Init calls this while the page may still be loading, and then no click should be heard.
  if (LoadingFinished) Play("press_list_inv");
  if (!panel_.lockBox) return;
  const int state = panel_.lockBox->GetState();
  // The state is read after the box has changed, and checked means unlocked. BUTTON_EXTRA counts
  // as checked too.
  const bool checked = state == kStateChecked || state == BUTTON_EXTRA;
  if (checked) {
    panel_.locked = false;
    panel_.lockPending = false;
  } else {
    // Locking is done in two steps: the inventory slides open now, and Update sets locked once it
    // has come to rest. Unlocking, above, works at once and also cancels a lock still waiting.
    if (!panel_.locked) SlideInventoryOpen(false);
    panel_.lockPending = true;
  }
  TProfileHudFlags flags;
  // The whole set is read before one flag is changed, so the other flags survive the write. If
  // reading fails nothing is written. A checked box stores hudLock as false.
  if (GetProfileService().GetHudFlags(&flags)) {
    flags.hudLock = !checked;
    GetProfileService().SetHudFlags(flags);
  }
}

// ---- What play asks ----

void CToolbarPanel::RefreshDescPanel() {
  const TGame* desc = CurrentDescription();
  if (!desc) return;
  // Nothing happens when the wanted view is already up: the description panel for the tab types,
  // the search list for the rest.
  if (IsTabType(desc->game_type) ? IsPartVisible(HUD_DESC_PANEL) : IsPartVisible(HUD_SEARCH_LIST)) return;
  if (panel_.searchListTab && panel_.searchListTab->GetProperty("subsubtype") == "pressed")
    panel_.searchListTab->SetChecked(true);
  ShowSearchListView();
}

void CToolbarPanel::CloseDescPanel(const TGame* description) {
  // A null description passes this test and closes the panel; ShowSpecialGameInfo relies on that.
  if (description && (description->game_type == kTypeUntouchedA || description->game_type == kTypeUntouchedB))
    return;
  FadeOut(Part(HUD_DESC_PANEL));
  ClosePart(HUD_DESC_PANEL, false);
  CBaseGui* list = Part(HUD_SEARCH_LIST);
  HideAtOnce(list);
  // The list is hidden but put in its open position, so showing it later takes only a change of
  // visibility. Under the lock it jumps there.
  if (list) list->StartSlide(false, panel_.locked);
  // ShowSpecialGameInfo switches hovering off while it shows the list; this is where it comes back
  // on.
  panel_.hoverEnabled = true;
  FadeIn(Inventory());
}

void CToolbarPanel::OnItemAdded() {
  CBaseGui* inventory = Inventory();
  const TProfileHudFlags flags = HudFlags();
  // Runs once per profile: firstItemTaken, stored below, blocks a second pass, and firstItemOff
  // rules it out altogether. Without a current profile there is nothing to take the item from.
  if (GetGameParams().first_inventory_kill && GetProfileService().HasCurrentProfile() &&
      !flags.firstItemTaken && !flags.firstItemOff) {
    FadeIn(inventory);
    // The rule only runs on a list that holds an item.
    if (GetProfileService().RemoveFirstInventoryItem()) {
      // The profile has lost the item, so the strip is emptied to match.
      if (inventory) ToolbarPartAccess().ClearItems(inventory);
      TProfileHudFlags updated = flags;
      updated.firstItemTaken = true;
      GetProfileService().SetHudFlags(updated);
      // OnGameListChanged waits for this mark and then fades in the toggle button that
      // SetCurrentGame has kept hidden.
      panel_.firstItemPending = true;
      if (panel_.lockBox) panel_.lockBox->SetVisible(true);
    }
  }
  FadeIn(inventory);
  SlideInventoryOpen(false);
  CBaseGui* desc = Part(HUD_DESC_PANEL);
  FadeOut(desc);
  if (desc) desc->StartSlide(false, panel_.locked);
  FadeOut(Part(HUD_SEARCH_LIST));
  // The view changed without a click, so the tabs are set by hand. Hidden tabs are left alone;
  // SetCurrentGame sets them when it shows them.
  if (panel_.inventoryTab && panel_.inventoryTab->IsVisible()) panel_.inventoryTab->SetChecked(true);
  if (panel_.searchListTab && panel_.searchListTab->IsVisible()) panel_.searchListTab->SetState(kStateNormal);
}

void CToolbarPanel::ShowFindObjectInfo(CBaseGame* game) {
  if (!game) return;
  const TGame* desc = WorldHooks().GetGameDescription(game);
  // A game without a description is asked for under the number -1.
  const int state = PlayHooks().GetGameState(desc ? desc->n : -1);
  // The special handling goes first, and a true from it means the general description must not be
  // shown on top.
  if (!ShowSpecialGameInfo(game, state)) ShowGameDescription(game, state);
}

bool CToolbarPanel::ShowSpecialGameInfo(CBaseGame* game, int state) {
  const TGame* desc = WorldHooks().GetGameDescription(game);
  if (!desc) return false;
  // True without any change: these types are reported as handled so that ShowFindObjectInfo leaves
  // the panel as it is.
  if (desc->game_type == kTypeUntouchedA || desc->game_type == kTypeUntouchedB) return true;
  if (desc->game_type != 11) return false;
  if (state == 1) {
    CBaseGui* list = Part(HUD_SEARCH_LIST);
    // Without rows the answer is false, and ShowFindObjectInfo falls back to the general
    // description.
    if (!list || !ToolbarPartAccess().HasListEntries(list)) return false;
    OpenPart(HUD_SEARCH_LIST, false);
    FadePart(HUD_SEARCH_LIST, true, false);
    HideAtOnce(Inventory());
    // The inventory is hidden now, so the mouse must not open or close it until CloseDescPanel
    // permits hovering again.
    panel_.hoverEnabled = false;
    return true;
  }
  if (state == 2) {
    CloseDescPanel(nullptr);
    return true;
  }
  return false;
}

void CToolbarPanel::FillPlaceDesc(CBaseGui* placeDesc, const std::string& key) {
  // The key is tried as a sprite name first; only if there is no such sprite does it serve as a
  // localization key, and then only for a CText.
  if (ToolbarPartAccess().SetSpriteByName(placeDesc, key)) return;
  if (auto* text = dynamic_cast<CText*>(placeDesc)) text->SetText(gLocalization.GetText(key.c_str()).c_str());
}

bool CToolbarPanel::ShowGameDescription(CBaseGame* game, int state) {
  CBaseGui* panel = Part(HUD_DESC_PANEL);
  CBaseGui* placeDesc = panel ? panel->FindChild("place_desc") : nullptr;
  const TGame* desc = WorldHooks().GetGameDescription(game);
  // Both are needed before anything is moved, so a false from here leaves the panel unchanged.
  if (!placeDesc || !desc) return false;
  CBaseGui* inventory = Inventory();
  switch (state) {
    case 0:
      if (desc->game_desc_local_top.empty()) return false;
      // ClosePart comes before hiding because it plays its sound only for a visible part.
      ClosePart(HUD_INVENTORY, false);
      HideAtOnce(inventory);
      OpenPart(HUD_DESC_PANEL, false);
      ShowAtOnce(panel);
      FillPlaceDesc(placeDesc, desc->game_desc_local_top);
      return true;
    case 1:
      // A carried item is put down before the inventory disappears, except for type 18. This
      // happens before the text is tested, so the drag ends even when the result is false.
      if (inventory && ToolbarPartAccess().GetDragState(inventory) == DRAG_CARRIED && desc->game_type != 18) {
        ToolbarPartAccess().EndDrag(inventory, false);
        inventory->SetEnabled(true);
      }
      if (desc->game_desc_local.empty()) return false;
      ClosePart(HUD_INVENTORY, false);
      HideAtOnce(inventory);
      OpenPart(HUD_DESC_PANEL, true);
      ShowAtOnce(panel);
      FillPlaceDesc(placeDesc, desc->game_desc_local);
      return true;
    case 2:
      ClosePart(HUD_INVENTORY, false);
      if (!desc->game_desc_local_inside.empty()) {
        HideAtOnce(inventory);
        OpenPart(HUD_DESC_PANEL, true);
        ShowAtOnce(panel);
        if (auto* text = dynamic_cast<CText*>(placeDesc))
          text->SetText(gLocalization.GetText(desc->game_desc_local_inside.c_str()).c_str());
        return true;
      }
      // Without an inside text, state 2 returns to the inventory: it becomes visible but stays
      // slid out, unless the lock stopped the closing, and the toggle or the mouse can open it.
      FadePart(HUD_INVENTORY, true, false);
      ClosePart(HUD_DESC_PANEL, false);
      HideAtOnce(panel);
      return true;
    default:
      return false;
  }
}

bool CToolbarPanel::ShowDescriptionMode(CBaseGame* game) {
  const TGame* desc = WorldHooks().GetGameDescription(game);
  // ShowGameDescription changes the panel, so it stands last in the chain and runs only for a tab
  // type.
  if (!desc || !IsTabType(desc->game_type) || !ShowGameDescription(game, 1)) return false;
  // State 1 has just closed and hidden the inventory. Opening its slide while it is hidden means
  // ShowInventoryView only has to fade it in.
  SlideInventoryOpen(false);
  FadeIn(panel_.remainingCounter);
  if (panel_.searchListTab) {
    // The tabs are hidden, yet their states are set to match the description view, with the list
    // tab as the active one.
    panel_.searchListTab->SetVisible(false);
    panel_.searchListTab->SetState(kStateChecked);
  }
  if (panel_.inventoryTab) {
    panel_.inventoryTab->SetVisible(false);
    panel_.inventoryTab->SetState(kStateNormal);
  }
  if (panel_.inventoryToggle) panel_.inventoryToggle->SetVisible(false);
  panel_.descriptionMode = true;
  return true;
}

// Decides which view SetCurrentGame opens with. A give step always wants the inventory; a find
// step wants it only if the profile already holds the object, so a count of 1 gives true and 0
// gives false.
bool CToolbarPanel::TutorialNeedsInventory() {
  const TStepHint* step = CurrentStep();
  if (!step) return false;
  if (step->actionKind == kStepGiveInventory) return true;
  if (step->actionKind != kStepFindObject) return false;
  const std::string cast = WorldHooks().GetInventoryCastOf(step->param2, panel_.currentGame);
  if (cast.empty() || !WorldHooks().FindDescByType(cast)) return false;
  return GetProfileService().GetInventoryCount(cast) > 0;
}

void CToolbarPanel::SetCurrentGame(CBaseGame* game) {
  // Cleared first, because only a successful ShowDescriptionMode sets it again; the view switches
  // depend on it.
  panel_.descriptionMode = false;

  // Tutorial gate: while a step runs, the tabs wait for its end.
  if (CurrentStep() && HudFlags().tutorial) {
    // Set only when a tab really changes. On a repeated call during the same step the tabs are
    // already disabled, and the subscription made before goes on serving.
    bool disabled = false;
    for (CCheckBox* tab : {panel_.inventoryTab, panel_.searchListTab}) {
      if (tab && tab->IsEnabled()) {
        tab->SetEnabled(false);
        disabled = true;
      }
    }
    if (disabled) {
      gEventDispatcher.QueueUnsubscribeOwner(EVENT_KIND_GAME, GAME_TUTORIAL_ENDED, this);
      gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_TUTORIAL_ENDED, this,
                                    &Forward<&CToolbarPanel::OnTutorialFinished>, true);
    }
  } else {
    for (CCheckBox* tab : {panel_.inventoryTab, panel_.searchListTab})
      if (tab) tab->SetEnabled(true);
  }

  // Stored before the layout is worked out, since TutorialNeedsInventory reads it.
  panel_.currentGame = game;
  if (game) {
    HideAtOnce(Part(HUD_DESC_PANEL));
    // Description mode has arranged parts, tabs and toggle by itself; going on would undo that.
    if (ShowDescriptionMode(game)) return;
  }
  CBaseGui* list = Part(HUD_SEARCH_LIST);
  if (!PagePanel() || !list) return;
  CBaseGui* inventory = Inventory();
  if (inventory && ToolbarPartAccess().GetDragState(inventory) == DRAG_RETURNING) inventory->SetEnabled(true);
  if (LoadingFinished) Play("hidden_play");

  if (!ToolbarPartAccess().HasListEntries(list)) {
    // Until the first item has been taken, an empty list leaves no inventory controls at all.
    // OnItemAdded brings the inventory and the lock box back, and OnGameListChanged the toggle.
    if (GetGameParams().first_inventory_kill && !HudFlags().firstItemTaken) {
      HideAtOnce(inventory);
      if (panel_.inventoryToggle) panel_.inventoryToggle->SetVisible(false);
      if (panel_.lockBox) panel_.lockBox->SetVisible(false);
      return;
    }
    // Hidden before it is closed, so ClosePart stays silent; the description panel below is
    // treated likewise. The inventory is shown first, so its closing can be heard.
    HideAtOnce(list);
    ClosePart(HUD_SEARCH_LIST, false);
    ShowAtOnce(inventory);
    ClosePart(HUD_INVENTORY, false);
    CBaseGui* desc = Part(HUD_DESC_PANEL);
    HideAtOnce(desc);
    ClosePart(HUD_DESC_PANEL, false);
    if (panel_.inventoryToggle) panel_.inventoryToggle->SetVisible(true);
    if (panel_.inventoryTab) panel_.inventoryTab->SetVisible(false);
    if (panel_.searchListTab) panel_.searchListTab->SetVisible(false);
    return;
  }

  if (panel_.inventoryToggle) panel_.inventoryToggle->SetVisible(false);
  const bool needsInventory = TutorialNeedsInventory();
  list->StartSlide(false, panel_.locked);
  // Both parts are put in the open position and only visibility decides between them, so the tabs
  // can switch by fading.
  SlideInventoryOpen(true);
  if (needsInventory) {
    HideAtOnce(list);
    ShowAtOnce(inventory);
  } else {
    ShowAtOnce(list);
    HideAtOnce(inventory);
  }
  if (panel_.inventoryTab) {
    panel_.inventoryTab->SetVisible(true);
    // The tab follows what is really visible. A tab in the disabled state keeps it, since the
    // normal state would make it look usable during a tutorial step.
    if (inventory && inventory->IsVisible())
      panel_.inventoryTab->SetChecked(true);
    else if (panel_.inventoryTab->GetState() != kStateDisabled)
      panel_.inventoryTab->SetState(kStateNormal);
  }
  if (panel_.searchListTab) {
    panel_.searchListTab->SetVisible(true);
    if (list->IsVisible())
      panel_.searchListTab->SetChecked(true);
    else if (panel_.searchListTab->GetState() != kStateDisabled)
      panel_.searchListTab->SetState(kStateNormal);
  }
}

// ---- Game events ----

void CToolbarPanel::OnGameListChanged() {
  if (GetGameParams().first_inventory_kill && panel_.firstItemPending) {
    panel_.firstItemPending = false;
    FadeIn(panel_.inventoryToggle);
  }
  if (!panel_.currentGame) return;
  // Only hidden-object searches and games with the sub-game flag go back to their list without
  // being asked.
  if (!WorldHooks().IsHiddenObjectSearch(panel_.currentGame) &&
      !WorldHooks().HasSubGameFlag(panel_.currentGame))
    return;
  if (IsPartVisible(HUD_SEARCH_LIST)) return;
  CBaseGui* inventory = Inventory();
  // The view is not pulled away while the player is busy with the inventory: carrying an item,
  // pointing at it, or in a step that asks to give one.
  if (inventory && ToolbarPartAccess().GetDragState(inventory) == DRAG_CARRIED) return;
  if (IsMouseOverInventoryArea() || StepKindIs(kStepGiveInventory)) return;
  // The same game is set again to rebuild the layout from the list as it is now: rows left bring
  // up the list, none leave the inventory alone.
  SetCurrentGame(panel_.currentGame);
}

void CToolbarPanel::OnItemUsedUp() {
  if (panel_.controller && CurrentTypeIs(kTypeAlwaysOpen)) return;
  if (!panel_.currentGame) return;
  if (!WorldHooks().IsHiddenObjectSearch(panel_.currentGame) &&
      !WorldHooks().HasSubGameFlag(panel_.currentGame))
    return;
  if (IsPartVisible(HUD_SEARCH_LIST)) return;
  // Returns to the list by fading and sets the tabs by hand, as no click did it; the rest of the
  // layout stays as it is.
  FadePart(HUD_SEARCH_LIST, true, true);
  FadePart(HUD_INVENTORY, false, true);
  if (panel_.inventoryTab && panel_.inventoryTab->IsVisible()) panel_.inventoryTab->SetState(kStateNormal);
  if (panel_.searchListTab && panel_.searchListTab->IsVisible()) panel_.searchListTab->SetChecked(true);
}

void CToolbarPanel::OnTutorialFinished() {
  if (panel_.inventoryTab) {
    // Enabled before being checked, so that the checked look is set on a tab already back in use.
    panel_.inventoryTab->SetEnabled(true);
    if (IsPartVisible(HUD_INVENTORY)) Check(panel_.inventoryTab);
  }
  if (panel_.searchListTab) {
    panel_.searchListTab->SetEnabled(true);
    if (IsPartVisible(HUD_SEARCH_LIST)) Check(panel_.searchListTab);
  }
  // SetCurrentGame subscribes again when it next disables a tab, so the handler is needed for one
  // ending only.
  gEventDispatcher.QueueUnsubscribeOwner(EVENT_KIND_GAME, GAME_TUTORIAL_ENDED, this);
}

void CToolbarPanel::OnTutorialSwitchedOff() {
  const struct {
    CCheckBox* tab;
    int part;
  } tabs[] = {{panel_.inventoryTab, HUD_INVENTORY}, {panel_.searchListTab, HUD_SEARCH_LIST}};
  for (const auto& entry : tabs) {
    // An enabled tab was never held back, or has been released already, so its state is left
    // alone.
    if (!entry.tab || entry.tab->IsEnabled()) continue;
    entry.tab->SetEnabled(true);
    if (IsPartVisible(entry.part))
      entry.tab->SetChecked(true);
    else
      entry.tab->SetState(kStateNormal);
  }
  // Init alone makes this subscription, and it is given up after the first switch-off.
  gEventDispatcher.QueueUnsubscribeOwner(EVENT_KIND_GAME, GAME_TUTORIAL_OFF, this);
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IToolbarPartAccess", [] { return gParts != nullptr; });

}  // namespace
