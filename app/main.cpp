// The game program: finds its data folder (the working folder, or the one
// given with --data), hands the rest of the command line to the application
// shell and returns its exit status. Switches ("novfs", "log_adv",
// "cheats_on", "fast_hint", ...) are looked for anywhere in that line.
#include <cstring>
#include <string>

#include "platform/os/system.h"
#include "scenes/app_shell.h"

int main(int argc, char** argv) {
  std::string dataFolder;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      dataFolder = argv[++i];
      continue;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argv[i];
  }
  // Every name in the data is relative to the data folder.
  if (!dataFolder.empty() && (!plat::FolderExists(dataFolder) || !plat::SetWorkingFolder(dataFolder))) {
    plat::ShowMessageBox("Error", "The data folder " + dataFolder + " can't be opened.");
    return 1;
  }
  if (!plat::FolderExists("Data")) {
    plat::ShowMessageBox("Error", "No game data in " + plat::WorkingFolder() +
                                      " (its folder Data is missing). Start the game with --data <folder>.");
    return 1;
  }
  return GameMain(commandLine);
}
