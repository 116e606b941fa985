// The developer keys and the GUI layout tool.
#include "scenes/dev_keys.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/text_format.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "scenes/detail/control_text.h"
#include "services/dev_flags.h"
#include "services/service_seams.h"

namespace {

// Every key whose hold keeps the developer keys from acting again.
constexpr int kDevKeys[] = {ENGK_F1,  ENGK_F2,  ENGK_F3, ENGK_V, ENGK_F5, ENGK_F6, ENGK_F7, ENGK_F8, ENGK_F9,
                            ENGK_F10, ENGK_F11, ENGK_H,  ENGK_J, ENGK_L,  ENGK_M,  ENGK_S,  ENGK_F,  ENGK_A};

// Looks on whichever page is current at the call, so the same name can give another control, or
// null, after a page switch.
CBaseGui* CurrentPageControl(const char* name) {
  CGuiManager& gui = GetGuiManager();
  return gui.FindControl(gui.GetCurrentPageIndex(), name);
}

}  // namespace

void CDevTools::RunKeys() {
  if (!CheatsOn) return;
  ENG* eng = GetEngine();
  if (!eng) return;
  auto held = [eng](int key) { return eng->Input_GetKeyState(key); };

  // These four are true for a single call of RunKeys. DevKeyM and DevScreenshotRequest are not
  // cleared here: they last until EndFrame and TakeScreenshotRequest.
  DevKeyF4 = DevKeyF5 = DevKeyF2 = DevKeyL = false;

  if (CBaseGui* fps = CurrentPageControl("fps")) {
    SetControlText(fps, FormatTextW(L"FPS: %d", eng->Timer_GetFPS()));
    fps->SetVisible(FpsVisible);
  }

  const bool altF = held(ENGK_ALT) && held(ENGK_F);
  // Acts only on the call in which the pair becomes held, so keeping Alt+F down toggles the
  // display once.
  if (altF && !altFHeld_) FpsVisible = !FpsVisible;
  altFHeld_ = altF;

  // One latch serves all the keys: while F7 is held, pressing F8 does nothing, and F8 acts only
  // after a call that found every key of the list up.
  if (!devKeyHeld_) {
    if (held(ENGK_F4) && !held(ENGK_ALT)) DevKeyF4 = true;
    if (held(ENGK_F5)) DevKeyF5 = true;
    // Tab is not in kDevKeys and so does not set the latch; it asks for the key-down event instead
    // of the held state, or it would toggle on each call.
    if (eng->Input_KeyDown(ENGK_TAB)) DevToggleTab = !DevToggleTab;
    if (held(ENGK_F2)) DevKeyF2 = true;
    if (held(ENGK_F7)) DevToggleF7 = !DevToggleF7;
    if (held(ENGK_F8)) DevToggleF8 = !DevToggleF8;
    if (held(ENGK_L)) DevKeyL = true;
    if (held(ENGK_M)) DevKeyM = true;
    if (held(ENGK_S) && held(ENGK_CTRL)) DevScreenshotRequest = true;
    if (held(ENGK_F)) DevToggleF = !DevToggleF;
    if (held(ENGK_A)) DevToggleA = !DevToggleA;
    if (held(ENGK_V)) ShellDialogs().AwardAllAchievements();
  }

  // F4 is kept out of the list because it counts only without Alt; Alt+F4 neither acts as a
  // developer key nor blocks the others.
  bool any = held(ENGK_F4) && !held(ENGK_ALT);
  for (int key : kDevKeys) any = any || held(key);
  devKeyHeld_ = any;
}

CBaseGui* CDevTools::RunLayoutTool(CBaseGui* hit) {
  // Without the switch the tool is not there: players never see its line.
  if (!CheatsOn) return hit;
  ENG* eng = GetEngine();
  // The serial number is kept, not the pointer, so a control that is destroyed later is looked up
  // again rather than reached through a stale pointer.
  if (hit && eng && eng->Input_GetKeyState(ENGK_RIGHT_MOUSE_BUTTON)) selectedSerial_ = hit->GetSerialNumber();

  if (CBaseGui* selected = GetSelectedControl(); selected && eng) {
    // The step is applied on each call while an arrow is held, not scaled by time. Opposite arrows
    // cancel out.
    const float step = eng->Input_GetKeyState(ENGK_SHIFT) ? kFastStep : kSlowStep;
    float dx = 0.0f, dy = 0.0f;
    if (eng->Input_GetKeyState(ENGK_LEFT_ARROW)) dx -= step;
    if (eng->Input_GetKeyState(ENGK_RIGHT_ARROW)) dx += step;
    if (eng->Input_GetKeyState(ENGK_UP_ARROW)) dy -= step;
    if (eng->Input_GetKeyState(ENGK_DOWN_ARROW)) dy += step;
    if (dx != 0.0f || dy != 0.0f) {
      engVector base = selected->GetBasePosition();
      base.x += dx;
      base.y += dy;
      // The base position and the current one both get the same step.
      selected->SetBasePosition(base);
      selected->MoveTo(selected->x + dx, selected->y + dy);
    }
    // A selected control takes precedence over the one under the mouse, in the text line and in
    // the returned value.
    hit = selected;
  }

  if (CBaseGui* debug = CurrentPageControl("text_debug_gui_int")) {
    debug->SetVisible(hit != nullptr);
    debug->SetEnabled(hit != nullptr);
    if (hit)
      SetControlTextA(debug, FormatText("Debug Gui: %s, coord X: %d, Y: %d", hit->GetName().c_str(),
                                        static_cast<int>(hit->x), static_cast<int>(hit->y)));
  }
  return hit;
}

// DevKeyM stays set after RunKeys so that code running later in the frame can still see it.
void CDevTools::EndFrame() { DevKeyM = false; }

// Reads and clears in one go, so one key press is answered by one screenshot.
bool CDevTools::TakeScreenshotRequest() {
  const bool requested = DevScreenshotRequest;
  DevScreenshotRequest = false;
  return requested;
}

bool CDevTools::IsFpsDisplayOn() { return FpsVisible; }

CBaseGui* CDevTools::GetSelectedControl() const {
  if (selectedSerial_ < 0) return nullptr;
  // Unlike GetGuiManager, this may give null, so the selection can be asked for when there is no
  // GUI manager.
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControlBySerial(selectedSerial_) : nullptr;
}

// Returns the latches, the selection and the key flags to their idle values; CheatsOn keeps its
// value.
void CDevTools::Reset() {
  devKeyHeld_ = altFHeld_ = false;
  selectedSerial_ = -1;
  DevKeyF4 = DevKeyF5 = DevKeyF2 = DevKeyL = DevKeyM = DevScreenshotRequest = false;
  DevToggleTab = DevToggleF7 = DevToggleF8 = DevToggleF = DevToggleA = FpsVisible = false;
}

CDevTools& DevTools() {
  static CDevTools tools;
  return tools;
}
