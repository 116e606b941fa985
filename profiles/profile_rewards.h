// What a profile's creation and selection tell the extras and achievements:
// the extras' unlock state is reset for a new profile and rebuilt from a
// selected one, and the achievement table is reloaded after a profile is
// made. Neutral (nothing happens) until those subsystems install theirs.
#pragma once

class CProfile;

class IProfileRewards {
 public:
  virtual ~IProfileRewards() = default;
  virtual void ResetProfile(CProfile& /*profile*/) {}
  virtual void LoadFromProfile(const CProfile& /*profile*/) {}
  virtual void ReloadAchievements() {}
};

// Null puts the neutral one back.
void SetProfileRewards(IProfileRewards* rewards);
IProfileRewards& ProfileRewards();
