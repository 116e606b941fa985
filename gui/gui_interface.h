// CInterface: a GUI page, or the children of a control. An ordered list of
// controls (front to back in drawing order) with a position, a resource
// manager and named states, and on a page the child interfaces of all its
// controls under their state ids. The same operations (update, animate, draw,
// state switches, release) run at every level of the control tree.
//
// Ownership: the interface owns every control it lists in its control list
// or in any state list (a control may stand in several); the lists themselves
// only refer to them. A page owns its nested interfaces. Controls and
// interfaces freed while a GUI walk is running are kept alive until the walk
// has ended (see CGuiManager).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"

class CBaseGui;
class CEngResourceManager;

class CInterface {
 public:
  CInterface();
  virtual ~CInterface();
  CInterface(const CInterface&) = delete;
  CInterface& operator=(const CInterface&) = delete;

  // ---- Controls ----
  // Takes the control and appends it to the control list.
  CBaseGui* AddControl(std::unique_ptr<CBaseGui> control);
  // Takes the control without listing it (for the state lists).
  CBaseGui* Adopt(std::unique_ptr<CBaseGui> control);
  // Appends an owned control to a state's list; false for one not owned here.
  bool AddToState(int state, CBaseGui* control);
  // Replaces a state's list; false (and nothing changes) when an entry is
  // not owned here.
  bool SetStateList(int state, std::vector<CBaseGui*> list);
  // Replaces the control list the same way (the page loader's "ctrls").
  bool SetControlList(std::vector<CBaseGui*> list);
  bool Owns(const CBaseGui* control) const;
  // Takes an owned control out of every list and hands it over; null for
  // one not owned here.
  std::unique_ptr<CBaseGui> TakeControl(const CBaseGui* control);
  const std::vector<CBaseGui*>& Controls() const { return controls_; }
  const std::vector<CBaseGui*>* FindState(int state) const;
  bool HasState(int state) const { return states_.count(state) != 0; }
  // Frees every control (after its DestroyChildren has run) and empties the
  // lists and states, without Release.
  void DeleteAllControls();

  CBaseGui* FindControl(const std::string& name) const;
  // The id (key "id") of the first control of that name; -1 when none.
  int IndexOfControl(const std::string& name) const;
  // The first control whose id equals the argument.
  CBaseGui* GetControlAt(int id) const;
  // The position plus the parent interfaces' positions.
  engVector GetScreenPosition() const;

  // ---- Per-frame walks ----
  void SetState(int state);
  // Init, then Update(0), of every control once; then of state 1's.
  void InitControls();
  // Releases and frees every control, the nested interfaces and the owned
  // resource manager.
  void ReleaseControls();
  void Update(float dt);
  void Animate(float dt);
  void Render();
  // The page's dialogs of one pass, in their order; `before` (when given)
  // is told of each just before it is drawn.
  void RenderDialogsPass(bool topmost, bool early, const std::function<void(CBaseGui*)>& before = {});
  void SetAlpha(int alpha);
  void SetScale(float scale);
  void DispatchChar(int chr);
  void DispatchKey(int key);

  // ---- Nested interfaces (pages) ----
  CInterface* AddNested(int stateId, std::unique_ptr<CInterface> nested);
  CInterface* FindNested(int stateId) const;
  // Hands the nested interface of that id over, when it is this one.
  std::unique_ptr<CInterface> TakeNested(int stateId, const CInterface* expected);
  const std::map<int, std::unique_ptr<CInterface>>& Nested() const { return nested_; }
  std::map<int, std::unique_ptr<CInterface>>& Nested() { return nested_; }

  // ---- Resources ----
  CEngResourceManager* GetResourceManager() const { return resources_; }
  // Takes the manager; it is freed with the controls.
  void SetResourceManager(std::unique_ptr<CEngResourceManager> resources);
  // Uses another interface's manager (a copied interface).
  void BorrowResourceManager(CEngResourceManager* resources);
  bool HasBorrowedResources() const { return borrowedResources_; }

  // A copy for a cloned control: the same id, name, position, parent, owner
  // and scale, the resource manager borrowed, no controls, states or nested
  // interfaces.
  std::unique_ptr<CInterface> CopyEmpty() const;

  // Fields the page loader and the controls set.
  int id = -1;  // the page index; 7 for a child interface
  std::string name;
  float x = 0.0f, y = 0.0f;
  CInterface* parent = nullptr;  // the interface that holds the owner control
  CBaseGui* owner = nullptr;     // the control whose children these are
  int currentState = -1;
  float scale = 1.0f;
  bool IsInitialised() const { return initialised_; }

 private:
  friend class CGuiManager;
  // Whether a button is hidden from update and drawing without the cheats
  // switch.
  static bool IsCheatButton(const CBaseGui* control);
  static void DrawDialog(CInterface* self, CBaseGui* dialog);

  std::vector<std::unique_ptr<CBaseGui>> owned_;
  std::map<int, std::unique_ptr<CInterface>> nested_;
  std::vector<CBaseGui*> controls_;
  bool initialised_ = false;
  bool borrowedResources_ = false;
  CEngResourceManager* resources_ = nullptr;
  std::unique_ptr<CEngResourceManager> ownedResources_;
  std::map<int, std::vector<CBaseGui*>> states_;
};
