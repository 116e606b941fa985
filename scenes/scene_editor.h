// CSceneEditor: the developers' scene editor of the play page. It shows in
// the text "intersect_obj" which world object lies under the mouse, lists the
// location's object descriptions in "list_comp" while the editing mode is on
// and places a new object of the chosen one at the mouse, and hands a
// location name, a sub-location and a game number from "save_scene_dialog"
// to the location loader's template modes. Without the control "right_menu"
// on page 2 it stays inactive. Main thread only.
#pragma once

#include <string>

#include "engine/helpers/call_site.h"
#include "scenes/play_seams.h"

class CBaseGui;
class CText;
class CXDialog;

// The two save requests (location-loader modes 2 and 3) a developer raises;
// the editor reads and clears them every frame.
extern bool& SceneSaveRequestMode2;
extern bool& SceneSaveRequestMode3;

// What the editor needs of the list box "list_comp". By default the real list
// box answers; tests install their own.
class IEditorListAccess {
 public:
  virtual ~IEditorListAccess() = default;
  virtual void ClearRows(CBaseGui* /*list*/) {}
  // Appends a row with the text and the sub-item offsets.
  virtual void AddRow(CBaseGui* /*list*/, const std::wstring& /*text*/, float /*subX*/, float /*subY*/) {}
  // The selected row, -1 when none.
  virtual int GetSelectedRow(CBaseGui* /*list*/) { return -1; }
};
void SetEditorListAccess(IEditorListAccess* access);
// The real list box's answers, which start-up installs (and null puts back;
// a second, different provider is refused).
IEditorListAccess& ListBoxEditorRows();
IEditorListAccess& EditorListAccess(TCallSite where = TCallSite::Here());

// Whether a typed location or sub-location name stays inside the maps
// folder: not empty, not absolute, no "/" or "\\", no ".." and no drive.
bool IsSafeLocationName(const std::wstring& name);

class CSceneEditor {
 public:
  static constexpr int kPage = 2;

  CSceneEditor() = default;
  ~CSceneEditor();
  CSceneEditor(const CSceneEditor&) = delete;
  CSceneEditor& operator=(const CSceneEditor&) = delete;

  // Finds its controls on page 2 and registers for the save dialog and the
  // list; without "right_menu" nothing happens.
  void Init();
  // Removes the editor's registrations and forgets its controls.
  void Release();
  // "MainBackGround" and "list_comp" shown and enabled exactly when on,
  // "right_menu" exactly when off; the list refilled.
  void SetEditingMode(bool on);
  void Update(float dt);
  // Places an object of the row's description at the mouse unless a control
  // of page 2 (other than a dialog) lies under it.
  void PlaceSelectedObject(int row);
  // Hands the save dialog's three texts to the location loader.
  void SaveScene();

  bool IsActive() const { return rightMenu_ != nullptr; }
  int GetSaveMode() const { return saveMode_; }

 private:
  static void OnSaveOk(void* source, void* owner);
  static void OnSaveCancel(void* source, void* owner);
  static void OnListSelect(void* source, void* owner);

  int saveMode_ = 0;
  CText* intersectText_ = nullptr;
  CXDialog* saveDialog_ = nullptr;
  CBaseGui* rightMenu_ = nullptr;
  CBaseGui* list_ = nullptr;
};

// The editor as the play scene embeds it. Under "cheats_on" with loose files
// a developer drives it with keys: E turns the editing mode on and off, N
// asks to save the scene as a new game (loader mode 2), Shift+N in mode 3.
class CPlaySceneEditor final : public ISceneEditor {
 public:
  void Init() override;
  void Update(float dt) override;
  void ReleaseResources() override;

  CSceneEditor& Editor() { return editor_; }
  bool IsEditing() const { return editing_; }

 private:
  CSceneEditor editor_;
  bool editing_ = false;
};

// Makes the play scene embed the editor above, unless an editor is
// installed already.
void InstallSceneEditor();
