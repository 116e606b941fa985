// What the world objects and the registry ask of the game dialogs, which live
// higher up and install their answers at start-up. Until then the neutral
// answers hold. Main thread only.
#pragma once

// The close-up frame open on top of the play page.
struct TOpenCloseUp {
  int id = 0;                    // the close-up it shows
  float x = 0.0f, y = 0.0f;      // the frame's position
};

class IDialogServices {
 public:
  virtual ~IDialogServices() = default;
  // The "subsublocation_dlg" close-up on top of the play page: its id and
  // position; false when none is open.
  virtual bool GetOpenCloseUp(TOpenCloseUp* /*closeUp*/) { return false; }
};

// The installed services, or the neutral ones.
IDialogServices& DialogServices();
// Installs the services (null puts the neutral ones back); the caller keeps
// them.
void SetDialogServices(IDialogServices* services);
