// The inventory strip as the flights of found objects see it: the GUI manager
// installs the finder while it lives, so a flight reaches page 2's inventory
// (the panel's child, or page 2's own control in standalone mode).
#pragma once

// Installs the finder; with false, takes it away again.
void InstallGuiFlightTarget(bool install);
