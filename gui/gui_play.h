// What the GUI asks of the play controller, one floor of the play
// controller's chain: the questions of the services and the engine below,
// and whether the active player may use hints. The player profiles and the
// controller sit above this layer; their one provider extends this
// interface and installing it fills the lower floors too. Main thread only.
#pragma once

#include "services/play_hooks.h"

class IGuiPlay : public IPlayHooks {
 public:
  // Whether the active player may use hints at all; without a provider (no
  // profile) hints are available.
  virtual bool HintsAvailable() { return true; }
};

// Installs the provider here and at the floors below (null puts the neutral
// answers back everywhere; a second, different provider is refused); the
// caller keeps it. The getter never fails.
void SetGuiPlay(IGuiPlay* play);
IGuiPlay& GuiPlay(TCallSite where = TCallSite::Here());
