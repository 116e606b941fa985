// The installed play seams of the GUI, or the neutral ones.
#include "gui/play_seams.h"

namespace {
IGuiPlaySeams gNeutralSeams;
IGuiPlaySeams* gSeams = &gNeutralSeams;
}  // namespace

IGuiPlaySeams& GuiPlaySeams() { return *gSeams; }

void SetGuiPlaySeams(IGuiPlaySeams* seams) { gSeams = seams ? seams : &gNeutralSeams; }
