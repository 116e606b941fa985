// What a profile's creation and selection tell the extras and achievements:
// the extras' unlock state is reset for a new profile and rebuilt from a
// selected one, the achievement table counts what the selected player has
// received, and the table is reloaded after a profile is made. Neutral
// (nothing happens) until those subsystems install theirs.
#pragma once

#include <string>

#include "engine/helpers/call_site.h"

class CProfile;

class IProfileRewards {
 public:
  virtual ~IProfileRewards() = default;
  virtual void ResetProfile(CProfile& /*profile*/) {}
  virtual void LoadFromProfile(CProfile& /*profile*/) {}
  virtual void ReloadAchievements() {}
  // How often the achievement of that name was received; 0 when unknown.
  virtual int GetReceivedCount(const std::string& /*name*/) { return 0; }
  // The name of now of an achievement a save knows by a former name.
  virtual std::string CurrentAwardName(const std::string& name) { return name; }
};

// Null puts the neutral one back; a second, different provider is refused.
void SetProfileRewards(IProfileRewards* rewards);
IProfileRewards& ProfileRewards(TCallSite where = TCallSite::Here());
