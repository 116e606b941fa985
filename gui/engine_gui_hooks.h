// The GUI's answers to the engine helpers' questions about controls (the
// cursor set asks for the state of the tutorial's skip button). The GUI
// manager installs them while it lives.
#pragma once

// Installs the GUI's provider of the engine's GUI hooks; with false, takes it
// away again when it is the one installed.
void InstallGuiEngineHooks(bool install);
