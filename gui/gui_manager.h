// CGuiManager: the owner of the six GUI pages. It runs the current page
// (update, animation, drawing, the three dialog passes), forwards characters
// and keys, hit-tests pages, keeps the registry of controls by serial number
// and the keyboard-focus control. Beside it stand the list of open modal
// dialogs (only the topmost is updated and gets keys while it is not empty)
// and the set of buttons pressed in the current frame.
//
// Nothing that a walk of the control tree is visiting is freed during the
// walk: controls, interfaces and resource managers let go while a walk runs
// are kept until the outermost walk ends (the safe point), and work asked
// for with RunAtSafePoint runs then. A scene change asked for from a
// control's callback therefore finds no half-walked page behind it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/gui_types.h"
#include "services/service_seams.h"

class CBaseGui;
class CEngResourceManager;
class CInterface;
class CXDialog;

// The dialogs opened with OpenDialog and not yet closed, in opening order;
// the last is the topmost. Not owned.
extern std::vector<CXDialog*>& ModalDialogList;
// The unique names of the buttons pressed in the GUI manager's last update
// (each update empties it first).
extern std::set<std::string>& ClickedControlSet;

// Opens the dialog: appends it to ModalDialogList (unless it is modeless;
// also when it stands there already), gives it the focus, shows and enables
// it. Nothing for null.
void OpenDialog(CXDialog* dialog);
// Hides and disables the dialog and takes its first entry off the list. The
// last modal dialog to close resumes the paused background music; otherwise
// the topmost dialog takes the focus. Nothing for null.
void CloseDialog(CXDialog* dialog);

class CGuiManager final : public IGuiService {
 public:
  static constexpr int kPageCount = 6;
  // The page file of each page index (page 5 has none).
  static constexpr std::array<const char*, kPageCount> kGuiPageTable = {
      "Data/Gui/Base/MainIntarface.xml", "Data/Gui/Authorize/AuthorizeInterface.xml",
      "Data/Gui/Hiding/main.xml",        "Data/Gui/Splash/main.xml",
      "Data/Gui/IntroScene/main.xml",    "",
  };

  CGuiManager();
  ~CGuiManager() override;
  CGuiManager(const CGuiManager&) = delete;
  CGuiManager& operator=(const CGuiManager&) = delete;

  // ---- Pages ----
  // Makes the page current and loads its page file through the page loader;
  // the page current before is not released. -1 means no page; an index
  // outside the table changes nothing and is logged.
  void SwitchPage(int index);
  // Releases every control of the current page and empties ModalDialogList.
  void ReleaseCurrentPage();
  int GetCurrentPageIndex() const { return currentPage_; }
  CInterface* GetPage(int index) const;
  // Puts a loaded interface in place as the page of that index; the one it
  // replaces is freed (at the safe point) and its dialogs leave
  // ModalDialogList at once. False for an index out of range.
  bool InstallPage(int index, std::unique_ptr<CInterface> page);

  // ---- Finding controls ----
  CBaseGui* FindControl(int page, const std::string& name) const;
  CInterface* FindInterface(int stateId) const;
  CBaseGui* FindUniqueControl(const std::string& uniqueName) const;
  // Every control of that unique name, in serial order.
  std::vector<CBaseGui*> FindUniqueControls(const std::string& uniqueName) const;
  void ShowUniqueControls(const std::string& uniqueName, bool show);
  CBaseGui* FindParentControl(const CBaseGui* control) const;
  CBaseGui* FindControlBySerial(int serial) const;

  // ---- Registry and counters ----
  // Gives the control the next serial number and registers it under it.
  int RegisterNewControl(CBaseGui* control);
  void RegisterControl(int serial, CBaseGui* control);
  void UnregisterControl(int serial);
  size_t RegisteredCount() const { return registry_.size(); }
  // The next child-interface state id (the counter then grows).
  int TakeStateId() { return stateIdCounter_++; }
  int PeekStateId() const { return stateIdCounter_; }
  int PeekSerialNumber() const { return serialCounter_; }

  // ---- Focus ----
  CBaseGui* GetFocusedControl() const { return focused_; }
  void SetFocusedControl(CBaseGui* control) { focused_ = control; }

  // ---- Frames ----
  void StopPageSounds();
  // Takes this frame's input from the engine, then updates the page (or the
  // topmost modal dialog).
  void Update(float dt);
  // The same with the input given instead of the engine's.
  void Update(float dt, const TGuiInput& input);
  void Render();
  // One pass of the current page's dialogs; `before` (when given) is told
  // of each dialog just before it is drawn.
  void RenderDialogs(bool topmost, bool early, const std::function<void(CBaseGui*)>& before = {});
  void OnChar(int chr) override;
  void OnKey(int key) override;

  // ---- Input ----
  // This frame's snapshot: what the controls' updates read.
  const TGuiInput& Input() const { return input_; }
  // Takes the snapshot from the engine (the mouse in game space).
  void CaptureInput();
  void SetInput(const TGuiInput& input) { input_ = input; }
  // Timer 0's frame time: read once for an Update walk and kept through it
  // for the walking thread (a page of controls asks for it per control);
  // read from the engine outside a walk.
  static float FrameTime();

  // ---- Hit tests ----
  bool HitTest(float x, float y, int page, CBaseGui** out);
  bool HitTestPage(float x, float y, int page, int excludedType, CBaseGui** out);
  bool HitTestInterface(float x, float y, int page, CBaseGui** out, CInterface* iface, bool dialogs);

  // ---- Dialogs ----
  void CloseAllDialogsExcept(CXDialog* dialog);
  CXDialog* GetTopModalDialog() const;

  // ---- Safe points ----
  // Runs the work now when no walk is running, else when the outermost walk
  // has ended.
  void RunAtSafePoint(std::function<void()> work);
  bool IsWalking() const { return walkDepth_ > 0; }
  // Frees the object now, or at the safe point while a walk runs.
  void Retire(std::unique_ptr<CBaseGui> control);
  void Retire(std::unique_ptr<CInterface> iface);
  void Retire(std::unique_ptr<CEngResourceManager> resources);

  // Marks a walk of the control tree; the outermost one's end is the safe
  // point.
  class WalkGuard {
   public:
    WalkGuard();
    ~WalkGuard();
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

   private:
    CGuiManager* gui_;  // null while no manager exists: nothing to guard
  };

  // ---- What the services ask (IGuiService) ----
  int GetCurrentPage() override { return currentPage_; }
  bool FindControlFlags(int page, const std::string& name, bool* enabled, bool* visible) override;
  std::string GetTopModalDialogName() override;
  // What the engine's helpers ask: the visual state of a button among the
  // children of a page's control (the cursor set reads the tutorial's skip
  // button).
  bool GetChildButtonState(int page, const char* control, const char* child, int* state) override;

  // ---- Bookkeeping of the control tree ----
  // Drops every reference the manager and the open-dialog list hold to the
  // control (registry entry, focus, dialog entries, interface owners).
  void ForgetControl(CBaseGui* control);
  // Drops the references to the interface (parents of nested interfaces) and
  // invalidates the controls' cached child interfaces.
  void ForgetInterface(CInterface* iface);
  // Changes whenever an interface is added to or taken from a page, or freed.
  unsigned InterfaceGeneration() const { return interfaceGeneration_; }
  void BumpInterfaceGeneration() {
    if (++interfaceGeneration_ == 0) interfaceGeneration_ = 1;
  }
  // Takes the nested interface of that id (and address) from the page that
  // holds it; the current page is searched first.
  std::unique_ptr<CInterface> TakeNestedInterface(int stateId, const CInterface* expected);
  bool IsShuttingDown() const { return shuttingDown_; }
  // After two controls exchanged their fields: the registry entries and the
  // child interfaces' owners follow the serial numbers and state ids.
  void AfterSwap(CBaseGui* a, CBaseGui* b);

 private:
  void EndWalk();
  void Flush();
  void UpdateControls(float dt);
  // The presses that repeat a click a button took or that closed a dialog
  // (the rest of a double or triple click) are taken out of this frame's
  // input.
  void DropRepeatedClick(float dt);

  // After such a click: armed until a press that starts a new click or the
  // system's double-click time; dropping from a press that repeats it until
  // its release.
  enum class ClickGuard { kOff, kArmed, kDropping };
  ClickGuard clickGuard_ = ClickGuard::kOff;
  // Seconds of the frames since the run's last press, the present one not
  // counted.
  float guardAge_ = 0.0f;

  int currentPage_ = -1;
  TGuiInput input_;
  std::array<std::unique_ptr<CInterface>, kPageCount> pages_;
  std::map<int, CBaseGui*> registry_;
  CBaseGui* focused_ = nullptr;
  int serialCounter_ = 0;
  int stateIdCounter_ = 7;

  int walkDepth_ = 0;
  bool flushing_ = false;
  bool shuttingDown_ = false;
  unsigned interfaceGeneration_ = 1;
  std::vector<std::shared_ptr<void>> retired_;
  std::vector<std::function<void()>> safePointWork_;
};

// Stops every sound's looping channel (faded) and clears its name.
void StopGuiSounds(std::vector<struct TSoundDesc>& sounds);

// The input snapshot of the current frame (GetGuiManager().Input()).
const TGuiInput& GuiInput();
// Timer 0's frame time as kept for the calling thread's Update walk, or the
// engine's (0 without one).
float GuiFrameTime();

// The one GUI manager; it installs itself as the services' GUI on first use.
CGuiManager& GetGuiManager();
// The manager while it lives: null before its first use and from the start of
// its destruction on (objects destroyed at exit then skip their bookkeeping).
CGuiManager* LiveGuiManager();
