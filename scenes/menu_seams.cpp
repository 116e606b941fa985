// The installed provider of the menu's dialog seam, or the neutral one.
#include "scenes/menu_seams.h"

namespace {
IMenuDialogs gNeutral;
IMenuDialogs* gInstalled = nullptr;
}  // namespace

void SetMenuDialogs(IMenuDialogs* provider) { gInstalled = provider; }
IMenuDialogs& MenuDialogs() { return gInstalled ? *gInstalled : gNeutral; }
