// What the world objects and the registry ask of the game dialogs, which live
// higher up and install their answers at start-up. Until then the neutral
// answers hold. Main thread only.
#pragma once

#include <string>

#include "engine/helpers/call_site.h"
#include "engine/helpers/vector.h"
#include "profiles/profile_rewards.h"

class CBaseGui;
class CEngSprite;
struct TLocationProgress;
struct TPromt;

// What an award dialog shows of an achievement of the achievement table.
struct TAchievementInfo {
  std::wstring description;
  CEngSprite* sprite = nullptr;  // the table's
  engVector spritePos;
  engVector effectA, effectB;  // where the dialog's two effects start
  std::string particle;        // the effect the award dialog plays
};

// The close-up frame open on top of the play page.
struct TOpenCloseUp {
  int id = 0;                    // the close-up it shows
  float x = 0.0f, y = 0.0f;      // the frame's position
};

// One floor of the game dialogs' chain (profiles/profile_rewards.h below,
// play/play_dialogs.h above).
class IDialogServices : public IProfileRewards {
 public:
  // The "subsublocation_dlg" close-up on top of the play page: its id and
  // position; false when none is open.
  virtual bool GetOpenCloseUp(TOpenCloseUp* /*closeUp*/) { return false; }
  // The current profile's tasks ("level|task"); nothing for an empty text.
  virtual void AddGameTask(const std::string& /*text*/) {}
  virtual void RemoveGameTask(const std::string& /*text*/) {}
  // Closes the visible resource and pet popups.
  virtual void CloseObtainPopups() {}
  // Whether "PetsDialog" exists and knows the pet.
  virtual bool HasPet(const std::string& /*name*/) { return false; }
  // Fills and shows the pet or resource popup; skipped when it is missing.
  virtual void ShowPetPopup(const std::string& /*name*/) {}
  virtual void ShowResourcePopup(const std::string& /*name*/, int /*count*/) {}
  // Loads the object hint into "hint_obj_dialog" and shows it; false when
  // the dialog or the hint is missing.
  virtual bool ShowObjectHint(const std::string& /*name*/) { return false; }

  // The achievement table: counts an award (false for an empty name, one
  // the table lacks or one already earned) and finds a record; how often
  // one was received is the rewards' GetReceivedCount.
  virtual bool Award(const std::string& /*name*/) { return false; }
  virtual bool FindByName(const std::string& /*name*/, TAchievementInfo* /*info*/) { return false; }
  // Announces an awarded achievement with a popup (shown now or when there
  // is room); false when the table has no such record.
  virtual bool PushAchievementPopup(const std::string& /*name*/) { return false; }
  // Fills the prompt dialog from the record (caption, text, position).
  virtual void SetPromt(CBaseGui* /*dialog*/, const TPromt& /*promt*/) {}
  // Starts an award dialog's effects at the two positions.
  virtual void StartAwardDialog(CBaseGui* /*dialog*/, const engVector& /*a*/, const engVector& /*b*/) {}
  // The current player's game in that sub-location is its last one.
  virtual bool IsOnLastGame(int /*subLocation*/, const TLocationProgress& /*progress*/) { return false; }
  // Plays a conversation script in the conversation dialog; false when the
  // dialog is missing.
  virtual bool StartConversationScript(const std::string& /*script*/) { return false; }
  // The notepad reveals the name of a pressed object.
  virtual void RevealNotepadObject(const std::string& /*name*/) {}
  // Unlocks an extras item of that group (1 wallpaper, 2 concept art,
  // 4 free search, 5 puzzle) for the current profile.
  virtual void UnlockExtrasItem(int /*group*/, int /*number*/) {}
};

// The installed services, or the neutral ones.
IDialogServices& DialogServices(TCallSite where = TCallSite::Here());
// Installs the services here and at the floor below (null puts the neutral
// ones back at both; a second, different provider is refused); the caller
// keeps them.
void SetDialogServices(IDialogServices* services);
