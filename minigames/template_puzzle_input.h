// Small pieces the template puzzles share: the engine's millisecond clock for
// their input waits, the left button as this frame saw it, whether a modal
// dialog holds the input, a sound played by name when one is given, and a
// random index; the pointer pinned to a point, and a log line.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct engVector;

namespace puzzle_input {

// The engine clock in milliseconds (0 without an engine).
uint32_t NowMs();
// Whether `since` lies less than `waitMs` before now.
bool Waiting(uint32_t since, uint32_t waitMs);
bool LeftPressed();   // went down this frame
bool LeftReleased();  // went up this frame
bool LeftHeld();
bool ModalDialogOpen();
// Plays the name once through the game's sound player; nothing for none.
void PlayNamed(const std::string& name);
// The same unless a sound of that name is playing.
void PlayNamedUnlessPlaying(const std::string& name);
// The pointer in game space.
engVector Mouse();
// Hides the cursor (index -1) or shows the given one.
void SelectCursor(int index);
// A random index below count (Random_Int); 0 without an engine or a count.
int RandomBelow(int count);
// Moves the host's pointer to the game-space point. The engine's pointer
// follows only when the host reports the motion, so a game that pins keeps
// the point as its own last pointer.
void PinPointer(const engVector& at);
// One line in the engine's log.
void Log(const std::string& line);

}  // namespace puzzle_input
