// The developers' scene editor of the play page.
#include "scenes/scene_editor.h"
#include "engine/helpers/seam_list.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"
#include "gui/edit_field.h"
#include "gui/gui_manager.h"
#include "gui/gui_types.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "platform/os/system.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/plugins.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"

namespace {

// The real list box's answers; a control of another class gets the neutral
// ones. The list's rows have no place for the sub-item offsets: they go.
class CListBoxRows final : public IEditorListAccess {
 public:
  void ClearRows(CBaseGui* list) override {
    if (CBaseListBox* box = dynamic_cast<CBaseListBox*>(list)) box->ClearItems();
  }
  void AddRow(CBaseGui* list, const std::wstring& text, float /*subX*/, float /*subY*/) override {
    if (CBaseListBox* box = dynamic_cast<CBaseListBox*>(list)) box->AddItem(text, 0, nullptr);
  }
  int GetSelectedRow(CBaseGui* list) override {
    CBaseListBox* box = dynamic_cast<CBaseListBox*>(list);
    return box ? box->GetSelectedIndex() : -1;
  }
};

CListBoxRows gListBoxRows;
// Stays null until SetEditorListAccess stores a provider; EditorListAccess hands it to SeamAnswer
// together with gListBoxRows as the default.
IEditorListAccess* gList = nullptr;

// The list's selection event.
constexpr int kListSelectCode = 17;

void Log(const char* text) {
  // The text goes in as an argument of "%s", not as the format itself, because it may hold names
  // typed by the developer, and a "%" in one of them would otherwise be read as a conversion.
  if (ENG* eng = GetEngine()) eng->System_Log("%s", text);
}

// A null dialog, a missing child and a child that is not an edit field all give an empty text,
// which SaveScene treats like a field left blank.
std::wstring EditText(CXDialog* dialog, const char* name) {
  auto* edit = dynamic_cast<CEditField*>(dialog ? dialog->FindChild(name) : nullptr);
  return edit ? edit->GetText() : std::wstring();
}

std::wstring Wide(const std::string& text) {
  std::wstring out;
  Utf8ToWide(text, out);
  return out;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  WideToUtf8(text, out);
  return out;
}

// A whole decimal integer (blanks around it allowed) that fits an int.
bool ParseDecimal(const std::string& text, int* value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE from an
  // earlier call would refuse a good number.
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  // When no digits are found, end stays at begin, as for "" or "abc". The INT limits matter where
  // long is 64 bits wide: 3000000000 then parses without ERANGE but does not fit an int.
  if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything left after the blanks refuses the whole text: "12 " gives 12, "12a" fails. On failure
  // *value keeps its old content.
  if (*end) return false;
  *value = static_cast<int>(v);
  return true;
}

// Without a file system module the answer is false, so the editor behaves as with loose files.
bool PackMode() { return gVfsModule && gVfsModule->IsPackMode(); }

void Show(CBaseGui* control, bool on) {
  if (!control) return;
  control->SetEnabled(on);
  control->SetVisible(on);
}

}  // namespace

void SetEditorListAccess(IEditorListAccess* access) {
  // AcceptProvider is given the current and the new provider; gList changes only when it agrees.
  if (AcceptProvider("IEditorListAccess", gList, access)) gList = access;
}
IEditorListAccess& ListBoxEditorRows() { return gListBoxRows; }
IEditorListAccess& EditorListAccess(TCallSite where) {
  return SeamAnswer<IEditorListAccess>(gList, gListBoxRows, "IEditorListAccess", where);
}

// The name is tested as plain text, without touching the disk. "Forest" passes; "a/b" and "C:x"
// fail on their separator or colon, and "a..b" fails too because the two dots are refused anywhere
// in the name.
bool IsSafeLocationName(const std::wstring& name) {
  if (name.empty()) return false;
  // A separator or a drive-absolute name would leave "data/Maps/".
  if (name.find_first_of(L"/\\:") != std::wstring::npos) return false;
  return name.find(L"..") == std::wstring::npos;
}

// The subscriptions carry this object as a raw owner pointer, so they must go before it does;
// otherwise a later dialog or list event would call into a destroyed editor.
CSceneEditor::~CSceneEditor() { gEventDispatcher.RemoveOwner(this); }

void CSceneEditor::Init() {
  // Starting from a released state keeps a repeated Init from subscribing twice and from holding
  // controls found the time before.
  Release();
  CGuiManager& gui = GetGuiManager();
  rightMenu_ = gui.FindControl(kPage, "right_menu");
  // rightMenu_ doubles as the active flag: while it is null, IsActive is false and SetEditingMode,
  // Update and PlaceSelectedObject return at once.
  if (!rightMenu_) return;
  // Must follow the lookup of rightMenu_, since SetEditingMode does nothing without it. It also
  // fills the list for the first time.
  SetEditingMode(false);
  intersectText_ = dynamic_cast<CText*>(gui.FindControl(kPage, "intersect_obj"));
  list_ = gui.FindControl(kPage, "list_comp");
  saveDialog_ = dynamic_cast<CXDialog*>(gui.FindControl(kPage, "save_scene_dialog"));
  if (saveDialog_) {
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, saveDialog_, this, &OnSaveOk, true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, saveDialog_, this, &OnSaveCancel,
                               true);
  }
  if (list_)
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, kListSelectCode, list_, this, &OnListSelect, true);
}

void CSceneEditor::Release() {
  gEventDispatcher.RemoveOwner(this);
  saveMode_ = 0;
  intersectText_ = nullptr;
  saveDialog_ = nullptr;
  rightMenu_ = nullptr;
  list_ = nullptr;
}

void CSceneEditor::SetEditingMode(bool on) {
  if (!rightMenu_) return;
  CGuiManager& gui = GetGuiManager();
  // Looked up here instead of taken from list_, because Init calls this method before it has set
  // list_.
  CBaseGui* list = gui.FindControl(kPage, "list_comp");
  Show(gui.FindControl(kPage, "MainBackGround"), on);
  Show(list, on);
  Show(rightMenu_, !on);
  if (!list) return;
  IEditorListAccess& rows = EditorListAccess();
  // The list is refilled on every switch, off as well as on, so the old rows have to go first or
  // they would pile up.
  rows.ClearRows(list);
  // The title takes row 0, which is why PlaceSelectedObject subtracts one from the row to reach a
  // description.
  rows.AddRow(list, L"Editing Mode", 60.0f, 25.0f);
  for (const THidingObjectDesc* desc : WorldHooks().GetObjectDescriptions())
    if (desc) rows.AddRow(list, FormatTextW(L"%ls", Wide(desc->name).c_str()), 60.0f, 25.0f);
}

void CSceneEditor::Update(float /*dt*/) {
  if (!rightMenu_) return;
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);

  // saveMode_ stays non-zero from the moment a request is taken until OK, cancel or Release resets
  // it, so a second request cannot change the mode under an open dialog. When both flags are up,
  // mode 2 wins.
  if (saveMode_ == 0 && !PackMode()) {
    const int mode = SceneSaveRequestMode2 ? 2 : SceneSaveRequestMode3 ? 3 : 0;
    if (mode != 0) {
      saveMode_ = mode;
      if (saveDialog_) saveDialog_->Show();
    }
  }
  // Requests are dropped whether they were taken or not (pack mode, a save
  // already open).
  SceneSaveRequestMode2 = false;
  SceneSaveRequestMode3 = false;

  // Tested only after the save requests, so a page without the text control can still save.
  if (!intersectText_) return;
  std::string name;
  float ox = 0.0f, oy = 0.0f;
  if (WorldHooks().FindObjectAt(mx, my, &name, &ox, &oy)) {
    intersectText_->SetText(FormatTextW(L"Intersect with %ls pos: X: %d Y: %d", Wide(name).c_str(),
                                        static_cast<int>(ox), static_cast<int>(oy)));
  } else {
    intersectText_->SetText(L"Non intersect");
  }
}

void CSceneEditor::PlaceSelectedObject(int row) {
  if (!rightMenu_) return;
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  if (GetGuiManager().HitTestPage(mx, my, kPage, GUI_TYPE_DIALOG, nullptr)) return;
  // Row 0 is the "Editing Mode" title; the others follow the registry.
  const std::vector<const THidingObjectDesc*> descs = WorldHooks().GetObjectDescriptions();
  // Rejects -1 (no selection) and the title row before the cast to size_t, where a negative row
  // would turn into a huge number. With three descriptions, rows 1 to 3 pass and row 3 reads
  // descs[2].
  if (row < 1 || static_cast<size_t>(row) > descs.size() || !descs[row - 1]) return;
  WorldHooks().PlaceObject(descs[row - 1], mx, my);
}

void CSceneEditor::SaveScene() {
  // The mode is copied and reset first, so whichever return is taken below, Update can accept the
  // next request.
  const int mode = saveMode_;
  saveMode_ = 0;
  if (mode == 0 || PackMode()) return;
  const std::wstring location = EditText(saveDialog_, "edit_template");
  const std::wstring sub = EditText(saveDialog_, "edit_template2");
  const std::wstring game = EditText(saveDialog_, "edit_template3");
  // A blank field ends the save silently, with neither a log line nor a message.
  if (location.empty() || sub.empty() || game.empty()) return;
  // Both names are checked before LoadLocation sees them. A refused name is logged and shown in a
  // message box, while a bad game number is only logged.
  if (!IsSafeLocationName(location) || !IsSafeLocationName(sub)) {
    const std::string text = "The scene is not saved: \"" + Narrow(location) + "\" / \"" + Narrow(sub) +
                             "\" is not a name inside the maps folder.";
    Log(text.c_str());
    plat::ShowMessageBox("Error", text);
    return;
  }
  int gameNumber = 0;
  if (!ParseDecimal(Narrow(game), &gameNumber)) {
    Log(("The scene is not saved: the game number \"" + Narrow(game) + "\" is not a whole number.").c_str());
    return;
  }
  if (!PlayHooks().LoadLocation(mode, Narrow(location), Narrow(sub), gameNumber))
    Log("The scene could not be saved by the location loader.");
}

void CSceneEditor::OnSaveOk(void* /*source*/, void* owner) { static_cast<CSceneEditor*>(owner)->SaveScene(); }

// Resetting the mode lets Update take a new request after the dialog is dismissed.
void CSceneEditor::OnSaveCancel(void* /*source*/, void* owner) {
  static_cast<CSceneEditor*>(owner)->saveMode_ = 0;
}

void CSceneEditor::OnListSelect(void* source, void* owner) {
  auto* editor = static_cast<CSceneEditor*>(owner);
  // The row is read through the seam, so an installed provider decides the selection. A -1 needs
  // no test here, as PlaceSelectedObject refuses it.
  editor->PlaceSelectedObject(EditorListAccess().GetSelectedRow(static_cast<CBaseGui*>(source)));
}

void CPlaySceneEditor::Init() {
  // Matches the SetEditingMode(false) inside editor_.Init, so the first press of E switches the
  // mode on.
  editing_ = false;
  editor_.Init();
}

void CPlaySceneEditor::Update(float dt) {
  ENG* eng = GetEngine();
  if (CheatsOn && eng && editor_.IsActive() && !PackMode()) {
    if (eng->Input_KeyDown(ENGK_E)) {
      editing_ = !editing_;
      editor_.SetEditingMode(editing_);
    }
    if (eng->Input_KeyDown(ENGK_N)) {
      if (eng->Input_GetKeyState(ENGK_SHIFT))
        SceneSaveRequestMode3 = true;
      else
        SceneSaveRequestMode2 = true;
    }
  }
  // Comes after the keys so that a save request raised by N is taken in the same frame. It runs
  // without cheats as well, because the mouse text and the clearing of the request flags do not
  // depend on them.
  editor_.Update(dt);
}

void CPlaySceneEditor::ReleaseResources() {
  editing_ = false;
  editor_.Release();
}

void InstallSceneEditor() {
  // A factory set earlier is kept, which also makes a second call harmless.
  if (HasSceneEditorFactory()) return;
  SetSceneEditorFactory([] { return std::make_unique<CPlaySceneEditor>(); });
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IEditorListAccess", [] { return gList != nullptr; });

}  // namespace
