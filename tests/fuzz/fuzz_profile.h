// The player of the fuzz targets that read or write a profile. Header only:
// the profiles library comes with the targets that include it, not with the
// support library every target links.
#pragma once

#include <cstdlib>

#include "profiles/profile.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

// The player "Fuzz", made and selected at the first call with its files in
// the scratch folder; null when it could not be made.
inline CProfile* Profile() {
  static CProfile* profile = [] {
    setenv("XDG_DATA_HOME", ScratchFolder().c_str(), 1);
    CProfileManager& manager = GetProfileManager();
    manager.CreateProfile(L"Fuzz", "rank");
    manager.SelectProfile(L"Fuzz");
    return manager.GetCurrentProfile();
  }();
  return profile;
}

}  // namespace fuzz
