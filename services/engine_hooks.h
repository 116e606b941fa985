// The application shell's answers to the engine helpers' questions: the
// event dispatcher's string arguments and the game-space size of the screen
// layout. Start-up installs them.
#pragma once

// Installs the shell's provider of the engine's shell hooks (idempotent).
void InstallEngineShellHooks();
