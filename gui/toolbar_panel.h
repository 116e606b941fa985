// CToolbarPanel ("toolbar_panel" of the play page): the head-up display of
// play. It switches between the inventory, the search list "list_game" and
// the description panel "desc_panel" (each slides in and out and fades),
// keeps the inventory locked open on request, opens the inventory while the
// mouse hovers over it in layouts without tabs, and follows the game events
// of the listed objects, the held inventory item and the tutorial.
#pragma once

#include <memory>
#include <string>

#include "engine/helpers/call_site.h"
#include "gui/base_gui.h"

class CBaseGame;
class CCheckBox;
class CButton;
class CGameController;
struct TGame;

// The parts of the panel.
enum HudPart : int {
  HUD_INVENTORY = 0,
  HUD_SEARCH_LIST = 1,  // "list_game"
  HUD_DESC_PANEL = 2,   // "desc_panel"
};

// What the panel needs of the item strip, the list box and the rich text. By
// default the real controls answer (a control of another class gets the
// neutral answer: no item held, no effect alive, an empty list, no picture
// for a key); tests install their own.
class IToolbarPartAccess {
 public:
  virtual ~IToolbarPartAccess() = default;
  // The strip's drag state: 0 idle, 1 an item on the cursor, 2 a drag has
  // just ended, 3 an item flies back.
  virtual int GetDragState(CBaseGui* /*inventory*/) { return 0; }
  // Ends the drag (not silent: the strip raises its event 20).
  virtual void EndDrag(CBaseGui* /*inventory*/, bool /*silent*/) {}
  virtual void ClearItems(CBaseGui* /*inventory*/) {}
  // Whether any of the strip's effects is still alive.
  virtual bool HasLiveEffects(CBaseGui* /*inventory*/) { return false; }
  // The strip's background "back_inv".
  virtual CBaseGui* GetInventoryBack(CBaseGui* inventory) {
    return inventory ? inventory->FindChild("back_inv") : nullptr;
  }
  // Whether the list or its linked sub-list has rows.
  virtual bool HasListEntries(CBaseGui* /*list*/) { return false; }
  // Shows the sprite named by the key in the rich text; false when there is
  // no such sprite.
  virtual bool SetSpriteByName(CBaseGui* /*richText*/, const std::string& /*key*/) { return false; }
};
// Null puts the real controls' answers back; a second, different provider
// is refused.
void SetToolbarPartAccess(IToolbarPartAccess* access);
// The real controls' answers, which start-up installs.
IToolbarPartAccess& ControlToolbarParts();
IToolbarPartAccess& ToolbarPartAccess(TCallSite where = TCallSite::Here());

// Lookups through the page-2 panel, each made anew; null when the panel or
// the control is missing.
CBaseGui* GetHudPart(int part);
CBaseGui* GetInventoryButton2();
CBaseGui* GetInventoryButton();
CBaseGui* GetSearchListWidget();
CBaseGui* GetSearchListBack();
CBaseGui* GetDescPanel();
CBaseGui* GetDescPanelBack();

class CToolbarPanel : public CBaseGui {
 public:
  static constexpr int kPage = 2;

  CToolbarPanel() = default;
  ~CToolbarPanel() override;

  void Release() override;
  void Update(float dt) override;
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;
  // Places the lock box at the last visible part and draws the panel.
  virtual void RenderHud();

  // ---- Part motion ----
  void ClosePart(int part, bool instant);
  void OpenPart(int part, bool instant);
  bool IsPartVisible(int part);
  void FadePart(int part, bool show, bool fade);

  // ---- Questions ----
  bool HitTestHud(const engVector* point);
  bool IsMouseOverInventoryArea();

  // ---- What play asks of the panel ----
  void RefreshDescPanel();
  void CloseDescPanel(const TGame* description);
  void OnItemAdded();
  void ShowFindObjectInfo(CBaseGame* game);
  bool ShowSpecialGameInfo(CBaseGame* game, int state);
  bool ShowGameDescription(CBaseGame* game, int state);
  bool ShowDescriptionMode(CBaseGame* game);
  void SetCurrentGame(CBaseGame* game);

  // ---- Buttons and events ----
  void ToggleInventory();
  void ShowInventoryView();
  void ShowSearchListView();
  void OnLockClicked();
  void OnGameListChanged();
  void OnItemUsedUp();
  void OnTutorialFinished();
  void OnTutorialSwitchedOff();
  void UpdateInventoryHover();

  void CopyFrom(const CToolbarPanel& other);

  void SetController(CGameController* controller) { panel_.controller = controller; }
  CGameController* GetController() const { return panel_.controller; }
  CBaseGame* GetCurrentGame() const { return panel_.currentGame; }
  bool IsLocked() const { return panel_.locked; }
  bool IsLockPending() const { return panel_.lockPending; }
  bool IsDescriptionMode() const { return panel_.descriptionMode; }
  bool IsHoverEnabled() const { return panel_.hoverEnabled; }
  void SetHoverEnabled(bool on) { panel_.hoverEnabled = on; }
  bool IsHintHold() const { return panel_.hintHold; }
  void SetHintHold(bool on) { panel_.hintHold = on; }
  bool IsFirstItemPending() const { return panel_.firstItemPending; }

 private:
  // The part's control: the inventory, "list_game" or "desc_panel".
  CBaseGui* Part(int part);
  CBaseGui* Inventory();
  const TGame* CurrentDescription();
  // The four shorthands; all skipped in standalone-inventory mode.
  void ShowAtOnce(CBaseGui* part);
  void HideAtOnce(CBaseGui* part);
  void FadeIn(CBaseGui* part);
  void FadeOut(CBaseGui* part);
  // Slides the inventory open unless locked.
  void SlideInventoryOpen(bool instant);
  // Puts "place_desc" to the key's picture or its localized text.
  void FillPlaceDesc(CBaseGui* placeDesc, const std::string& key);
  bool TutorialNeedsInventory();

  // What a copy carries, in one piece, so that none of it can be left out.
  struct Fields {
    CGameController* controller = nullptr;
    CButton* inventoryToggle = nullptr;
    CCheckBox* inventoryTab = nullptr;
    CCheckBox* searchListTab = nullptr;
    CCheckBox* lockBox = nullptr;
    CBaseGui* remainingCounter = nullptr;
    CBaseGame* currentGame = nullptr;
    bool firstItemPending = false;
    bool hoverEnabled = true;
    bool hintHold = false;
    bool descriptionMode = true;
    bool locked = false;
    bool lockPending = false;
  };
  Fields panel_;
};
