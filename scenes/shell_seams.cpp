// The installed providers of the shell's seams and their neutral stand-ins.
#include "scenes/shell_seams.h"

namespace {

// One slot per seam: the installed provider, else the neutral one.
template <class T>
struct Slot {
  T neutral;
  T* installed = nullptr;
  T& Get() { return installed ? *installed : neutral; }
};

Slot<IShellProfiles> gProfiles;
Slot<IShellPlay> gPlay;
Slot<IShellRewards> gRewards;
Slot<IShellPopups> gPopups;
Slot<IShellDialogs> gDialogs;
Slot<IShellMovies> gMovies;
Slot<IShellDevTools> gDevTools;

}  // namespace

void SetShellProfiles(IShellProfiles* provider) { gProfiles.installed = provider; }
IShellProfiles& ShellProfiles() { return gProfiles.Get(); }
void SetShellPlay(IShellPlay* provider) { gPlay.installed = provider; }
IShellPlay& ShellPlay() { return gPlay.Get(); }
void SetShellRewards(IShellRewards* provider) { gRewards.installed = provider; }
IShellRewards& ShellRewards() { return gRewards.Get(); }
void SetShellPopups(IShellPopups* provider) { gPopups.installed = provider; }
IShellPopups& ShellPopups() { return gPopups.Get(); }
void SetShellDialogs(IShellDialogs* provider) { gDialogs.installed = provider; }
IShellDialogs& ShellDialogs() { return gDialogs.Get(); }
void SetShellMovies(IShellMovies* provider) { gMovies.installed = provider; }
IShellMovies& ShellMovies() { return gMovies.Get(); }
void SetShellDevTools(IShellDevTools* provider) { gDevTools.installed = provider; }
IShellDevTools& ShellDevTools() { return gDevTools.Get(); }
