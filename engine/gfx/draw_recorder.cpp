/*
 * Keeps one global recorder pointer; installing returns the previous one so a caller can restore
 * it.
 */
#include "engine/gfx/draw_recorder.h"

namespace {

IDrawRecorder* gRecorder = nullptr;

}  // namespace

IDrawRecorder* SetDrawRecorder(IDrawRecorder* recorder) {
  IDrawRecorder* before = gRecorder;
  gRecorder = recorder;
  return before;
}

IDrawRecorder* GetDrawRecorder() { return gRecorder; }
