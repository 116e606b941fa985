// The developer keys and the GUI layout tool, run by the frame callback
// under "cheats_on": the keys set the developer flags (dev_flags.h) once per
// press, Alt+F shows the frame rate in the page's "fps" text, V awards every
// achievement, and a right click picks a control that the arrow keys then
// move (Shift: faster) while "text_debug_gui_int" names it with its position.
#pragma once

#include "scenes/shell_seams.h"

class CBaseGui;

class CDevTools final : public IShellDevTools {
 public:
  static constexpr float kFastStep = 1.0f;   // points a frame with Shift
  static constexpr float kSlowStep = 0.03f;  // without

  void RunKeys() override;
  CBaseGui* RunLayoutTool(CBaseGui* hit) override;
  void EndFrame() override;
  void ForgetSelectedControl() override { selectedSerial_ = -1; }
  bool TakeScreenshotRequest() override;
  bool IsFpsDisplayOn() override;

  // The control the layout tool moves, or null. It is kept by its serial
  // number, so a control freed meanwhile is simply gone.
  CBaseGui* GetSelectedControl() const;
  bool IsDevKeyHeld() const { return devKeyHeld_; }
  // Clears the flags and the memory of held keys (a new run, a test).
  void Reset();

 private:
  bool devKeyHeld_ = false;  // a developer key was held in the last frame
  bool altFHeld_ = false;    // Alt and F were both held in the last frame
  int selectedSerial_ = -1;  // the layout tool's control
};

// The one instance that start-up installs behind the shell's seam.
CDevTools& DevTools();
