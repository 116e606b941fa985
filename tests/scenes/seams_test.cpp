// Each upper subsystem plugs in with one call: the provider installed at the
// top answers at every floor that asks it, and null or the game context's
// reset puts the neutral answers back at every floor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialogs_provider.h"
#include "dialogs/dialogs_shell.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/seam_list.h"
#include "engine/helpers/upper_hooks.h"
#include "gui/gui_factory.h"
#include "gui/gui_manager.h"
#include "gui/gui_play.h"
#include "gui/hint_button.h"
#include "play/hint_behavior.h"
#include "play/play_dialogs.h"
#include "profiles/profile_rewards.h"
#include "scenes/authorize_scene.h"
#include "scenes/menu_seams.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_dialogs.h"
#include "scenes/shell_profiles.h"
#include "scenes/shell_seams.h"
#include "services/dev_flags.h"
#include "services/engine_hooks.h"
#include "services/frame_flags.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"
#include "world/dialog_services.h"
#include "world/play_services.h"
#include "world/world_install.h"

namespace {

// Installs stack-allocated fakes through the Set calls, then asks the accessors of the lower
// floors for them, so one installation is seen from several layers. The fakes' answers differ from
// the neutral ones, which lets a value show who answered; elsewhere the tests compare addresses
// instead. Installed providers and flags are global state shared by the tests, so a fake must be
// removed, by null or by GameContext().Reset(), before the test that owns it returns.
// BeginSeamChecks() changes how later Set calls and neutral answers are treated, and that lasts
// until the next reset.
class Profile final : public IShellProfiles {
 public:
  bool HasCurrentProfile() override { return true; }
  // Fills just the two fields the tests depend on: musicVolume is read back as 42, and wideScreen
  // leads to the 1280 by 800 game space.
  bool GetCurrentProfileOptions(TProfileOptions* options) override {
    options->musicVolume = 42;
    options->wideScreen = true;
    return true;
  }
  // The two outputs get opposite values, and the caller starts them the other way round, so an
  // output left unwritten or swapped with the other fails the test.
  bool GetCurrentProfileCursorOptions(bool* customCursor, bool* tutorialRunning) override {
    *customCursor = false;
    *tutorialRunning = true;
    return true;
  }
};

// The play controller's chain: one answer asked at each floor.
class Play final : public IPlayServices {
 public:
  // Every answer in this class is the reverse of the neutral one: scrolling and hints are
  // neutrally true, the other three false. Keep it so when adding a method, or a floor that missed
  // the provider would still pass.
  bool UsesSceneScroll() override { return false; }          // the engine
  bool IsMenuDialogOpen() override { return true; }          // the services
  bool HintsAvailable() override { return false; }           // the GUI
  bool IsMiniWindowOpen() override { return true; }          // the profiles
  bool HasCurrentLevel() override { return true; }           // the world
};

// The game dialogs' chain, the hint window and the mini-games map taken in.
class GameDialogs final : public IPlayDialogs {
 public:
  // The argument is ignored, so the tests may ask about any name; 3 stands apart from the neutral
  // 0.
  int GetReceivedCount(const std::string&) override { return 3; }  // the profiles
  bool HasPet(const std::string&) override { return true; }         // the world
  std::wstring GetLevelText() override { return L"level"; }         // play
};

class Movies final : public IShellMovies {
 public:
  // Returns nothing to compare, so the counter is the only proof that a call arrived here.
  void RenderAutoStates() override { ++autoRenders; }
  int autoRenders = 0;
};

class Dialogs final : public IShellDialogs {
 public:
  // Neither method looks at the dialog pointer, which is why the tests can pass null for it.
  bool GetCustomDifficulty(CXDialog*, TCustomDifficulty* record) override {
    record->hintRecharge = 7;
    return true;
  }
  // 4 differs from the neutral state, 1, expected once the provider is gone.
  int GetDialogState(CXDialog*) override { return 4; }
};

// Runs in two halves over the same accessors: first with all five fakes installed, then with all
// five removed. A floor added to one half needs its counterpart in the other.
TEST(Seams, OneInstalledProviderAnswersAtEveryFloorThatAsksIt) {
  Profile profile;
  SetShellProfiles(&profile);
  Play play;
  SetPlayServices(&play);
  Movies movies;
  SetShellMovies(&movies);
  Dialogs dialogs;
  SetShellDialogs(&dialogs);
  GameDialogs gameDialogs;
  SetPlayDialogs(&gameDialogs);

  // The profile: the engine's cursor set, the services and the shell.
  bool custom = true, tutorial = false;
  EXPECT_TRUE(EngineProfileHooks().GetCurrentProfileCursorOptions(&custom, &tutorial));
  EXPECT_FALSE(custom);
  EXPECT_TRUE(tutorial);
  TProfileOptions options;
  EXPECT_TRUE(GetProfileService().GetCurrentProfileOptions(&options));
  EXPECT_EQ(options.musicVolume, 42);
  EXPECT_TRUE(ShellProfiles().HasCurrentProfile());
  // ... and the engine's game-space size, which the services work out from
  // the profile's wide-screen option.
  InstallEngineShellHooks();
  // Starting from zero makes sure that both sizes were written by the hook.
  int width = 0, height = 0;
  EngineShellHooks().GetGameSpaceSize(&width, &height);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 800);

  // The play controller: the engine, the services, the GUI, the profiles
  // and the world.
  EXPECT_FALSE(EnginePlayHooks().UsesSceneScroll());
  EXPECT_TRUE(PlayHooks().IsMenuDialogOpen());
  EXPECT_FALSE(HintsAvailable());
  EXPECT_TRUE(ProfilePlay().IsMiniWindowOpen());
  EXPECT_TRUE(PlayServices().HasCurrentLevel());

  // The game dialogs: the profiles, the world, play's own questions, the
  // hint window and the mini-games map.
  EXPECT_EQ(ProfileRewards().GetReceivedCount("a"), 3);
  EXPECT_TRUE(DialogServices().HasPet("cat"));
  EXPECT_EQ(PlayDialogs().GetLevelText(), L"level");
  // The accessor returns a base-class reference, so the fake is cast to that base before the
  // addresses are compared; a base part may lie at another address than the whole object.
  EXPECT_EQ(&HintDialogView(), static_cast<IHintDialogView*>(&gameDialogs));
  EXPECT_EQ(&MiniGamesMap(), static_cast<IMiniGamesMap*>(&gameDialogs));

  // The movies: the engine's free-running animations and the shell.
  EngineMediaHooks().RenderAutoStates();
  EXPECT_EQ(movies.autoRenders, 1);
  EXPECT_EQ(&ShellMovies(), &movies);

  // The dialogs and rewards: the main menu and the shell.
  TCustomDifficulty record;
  // The record is filled through the menu's accessor although the fake was installed with
  // SetShellDialogs, so the 7 has crossed from one interface to the other.
  EXPECT_TRUE(MenuDialogs().GetCustomDifficulty(nullptr, &record));
  EXPECT_EQ(record.hintRecharge, 7);
  EXPECT_EQ(ShellDialogs().GetDialogState(nullptr), 4);

  // Null puts the neutral answers back at every floor.
  SetShellProfiles(nullptr);
  // Each seam is cleared by its own call; removing one provider says nothing about the other four.
  SetPlayServices(nullptr);
  SetShellMovies(nullptr);
  SetShellDialogs(nullptr);
  SetPlayDialogs(nullptr);
  // Only the return value counts here: the variables still hold what the first half wrote.
  EXPECT_FALSE(EngineProfileHooks().GetCurrentProfileCursorOptions(&custom, &tutorial));
  EXPECT_FALSE(GetProfileService().GetCurrentProfileOptions(&options));
  EXPECT_FALSE(ShellProfiles().HasCurrentProfile());
  EXPECT_TRUE(EnginePlayHooks().UsesSceneScroll());
  EXPECT_FALSE(PlayHooks().IsMenuDialogOpen());
  EXPECT_TRUE(HintsAvailable());
  EXPECT_FALSE(ProfilePlay().IsMiniWindowOpen());
  EXPECT_FALSE(PlayServices().HasCurrentLevel());
  EXPECT_EQ(ProfileRewards().GetReceivedCount("a"), 0);
  EXPECT_FALSE(DialogServices().HasPet("cat"));
  // The hint window falls back to the base part of whatever object now serves PlayDialogs(), so
  // the two accessors still agree after the removal.
  EXPECT_EQ(&HintDialogView(), static_cast<IHintDialogView*>(&PlayDialogs()));
  EXPECT_NE(&PlayDialogs(), &gameDialogs);
  EngineMediaHooks().RenderAutoStates();
  // Still 1 after a second RenderAutoStates call: the removed fake was not reached.
  EXPECT_EQ(movies.autoRenders, 1);
  EXPECT_FALSE(MenuDialogs().GetCustomDifficulty(nullptr, &record));
  EXPECT_EQ(ShellDialogs().GetDialogState(nullptr), 1);
}

// Installs nothing itself: obtaining the manager is the only preparation before both accessors are
// expected to return its base parts.
TEST(Seams, TheGuiManagerIsTheGuiProviderOfTheServicesAndTheEngine) {
  CGuiManager& gui = GetGuiManager();
  EXPECT_EQ(&GetGuiService(), static_cast<IGuiService*>(&gui));
  EXPECT_EQ(&EngineGuiHooks(), static_cast<IEngineGuiHooks*>(&gui));
}

// Dirties every kind of state first, providers as well as plain flags, then resets once. No Set
// call with null follows, so the reset alone has to detach the local fakes before they go out of
// scope.
TEST(Seams, TheContextsResetPutsEveryFloorBack) {
  CGuiManager& gui = GetGuiManager();
  Profile profile;
  SetShellProfiles(&profile);
  Play play;
  SetPlayServices(&play);
  Movies movies;
  SetShellMovies(&movies);
  Dialogs dialogs;
  SetShellDialogs(&dialogs);
  GameDialogs gameDialogs;
  SetPlayDialogs(&gameDialogs);
  IWorldHooks world;
  SetWorldHooks(&world);
  int game = 0;
  // Merely a non-null address: there is no CBaseGame behind it, so nothing may dereference it
  // while it is set.
  CurrentGame = reinterpret_cast<CBaseGame*>(&game);
  // Each flag is set to the opposite of its value after a reset; SceneClickFree and
  // LoadingFinished go to false because they rest at true. A flag set to its resting value would
  // prove nothing.
  ToolbarDisabled = true;
  NoSaveFlag = true;
  TutorialEventFlags[5] = 1;
  CheatsOn = true;
  DevToggleA = true;
  SceneClickFree = false;
  LoadingFinished = false;
  FirstRunMoviePlayed = true;

  GameContext().Reset();

  EXPECT_EQ(CurrentGame, nullptr);
  EXPECT_FALSE(ToolbarDisabled);
  EXPECT_FALSE(NoSaveFlag);
  EXPECT_EQ(TutorialEventFlags[5], 0);
  EXPECT_FALSE(CheatsOn);
  EXPECT_FALSE(DevToggleA);
  EXPECT_TRUE(SceneClickFree);
  EXPECT_TRUE(LoadingFinished);
  EXPECT_TRUE(gLocationReady) << "the engine's name of the same flag";
  EXPECT_FALSE(FirstRunMoviePlayed) << "the scenes' own flags go back too";
  // Addresses are enough from here on: what matters is that no accessor still returns a local
  // object, whichever neutral object replaced it.
  EXPECT_NE(&ShellProfiles(), &profile);
  EXPECT_NE(&GetProfileService(), &profile);
  EXPECT_NE(&EngineProfileHooks(), &profile);
  EXPECT_NE(&PlayServices(), &play);
  EXPECT_NE(&ProfilePlay(), &play);
  EXPECT_NE(&GuiPlay(), &play);
  EXPECT_NE(&PlayHooks(), &play);
  EXPECT_NE(&EnginePlayHooks(), &play);
  EXPECT_NE(&EngineMediaHooks(), &movies);
  EXPECT_NE(&ShellDialogs(), &dialogs);
  EXPECT_NE(&MenuDialogs(), &dialogs);
  EXPECT_NE(&PlayDialogs(), &gameDialogs);
  EXPECT_NE(&DialogServices(), &gameDialogs);
  EXPECT_NE(&ProfileRewards(), &gameDialogs);
  EXPECT_NE(&WorldHooks(), &world);
  // The exception to the reset: the manager taken at the top of the test must still be the one
  // answering, at both floors.
  EXPECT_EQ(&GetGuiService(), static_cast<IGuiService*>(&gui)) << "the live GUI manager stays installed";
  EXPECT_EQ(&EngineGuiHooks(), static_cast<IEngineGuiHooks*>(&gui));
}

// Uses the real provider rather than fakes, and checks both directions: what InstallGameDialogs()
// connects and what a reset disconnects.
TEST(Seams, TheDialogsProviderOfStartUpAnswersAtEveryFloor) {
  // What start-up runs before the play dialogs' stand-ins.
  InstallGameDialogs();
  CDialogsProvider& provider = DialogsProvider();
  EXPECT_EQ(&ProfileRewards(), static_cast<IProfileRewards*>(&provider));
  EXPECT_EQ(&DialogServices(), static_cast<IDialogServices*>(&provider));
  EXPECT_EQ(&PlayDialogs(), static_cast<IPlayDialogs*>(&provider));
  EXPECT_EQ(&HintDialogView(), static_cast<IHintDialogView*>(&provider));
  // ShellDialogs() is checked by type, not by address, because an adapter stands there instead of
  // the provider itself.
  EXPECT_NE(dynamic_cast<CShellDialogs*>(&ShellDialogs()), nullptr) << "the shell's thin adapter";
  EXPECT_EQ(&MenuDialogs(), static_cast<IMenuDialogs*>(&ShellDialogs()));
  // Held across the reset below, where only its address is compared with the new answer.
  IDialogsShell& shell = DialogsShell();
  EXPECT_EQ(shell.GetCurrentSceneType(), GetSceneManager().GetCurrentType()) << "the scenes answer";
  // Installing the dialogs must also register their GUI classes by name; the strings have to match
  // the registered spelling exactly.
  for (const char* name : {"CLevelEndDialog", "CTitleGame", "CPromtDialog", "CFinalDialog", "CSubSubLocationDialog",
                           "CResourceObtainDialog", "CPetObtainDialog", "CCustomDifficultyDialog",
                           "CEditProfileDialog"})
    EXPECT_TRUE(IsGuiClassRegistered(name)) << name;

  GameContext().Reset();
  EXPECT_NE(&ProfileRewards(), static_cast<IProfileRewards*>(&provider));
  EXPECT_NE(&DialogServices(), static_cast<IDialogServices*>(&provider));
  EXPECT_NE(&PlayDialogs(), static_cast<IPlayDialogs*>(&provider));
  EXPECT_EQ(dynamic_cast<CShellDialogs*>(&ShellDialogs()), nullptr);
  // DialogsShell() is the link in the other direction, from the dialogs up to the scenes, and the
  // reset has to cut it as well.
  EXPECT_NE(&DialogsShell(), &shell);
  RemoveDialogs();
}

TEST(Seams, OnceStartUpHasBegunASecondDifferentProviderIsRefusedAndTheFirstAnswersOn) {
  // Starts with the checks off, whatever ran before; otherwise the first swap of providers below
  // could be refused.
  GameContext().Reset();
  Profile first, second;
  SetShellProfiles(&first);
  SetShellProfiles(&second);
  EXPECT_EQ(&ShellProfiles(), &second) << "a floor alone swaps its fakes freely";
  // The seam must be empty before the checks begin, or the next call would find a different
  // provider already installed and be refused.
  SetShellProfiles(nullptr);
  BeginSeamChecks();
  SetShellProfiles(&first);
  SetShellProfiles(&second);
  // The refused call leaves the earlier provider in place instead of clearing the seam.
  EXPECT_EQ(&ShellProfiles(), &first);
  EXPECT_EQ(&GetProfileService(), &first) << "the floor below is left alone too";
  SetShellProfiles(&first);
  EXPECT_EQ(&ShellProfiles(), &first) << "the same one again is taken";
  // Replacing a provider while checks are on therefore takes two steps: null first, then the new
  // one.
  SetShellProfiles(nullptr);
  SetShellProfiles(&second);
  EXPECT_EQ(&ShellProfiles(), &second) << "after a removal another one is taken";

  // The movies' seam: the world's own hooks do not replace the one provider
  // that composes the profile's answers with the world's events.
  InstallWorldRegistry(nullptr, &ProfileMovieHooks());
  // The second call names no movie hooks, and ProfileMovieHooks() from the first call has to
  // survive it.
  InstallWorldRegistry();
  EXPECT_EQ(&MovieHooks(), static_cast<IMovieHooks*>(&ProfileMovieHooks()));
  // Detaches the local provider and ends the checks, so the next test can swap its fakes again.
  GameContext().Reset();
}

TEST(Seams, OnceStartUpHasBegunACallFindingASeamNeutralIsNotedOncePerSeamWithItsCaller) {
  GameContext().Reset();
  // The result is dropped on purpose: asking the accessor is itself the event that may be noted.
  WorldHooks();
  EXPECT_TRUE(NeutralCalls().empty()) << "a floor alone keeps its neutral answers quietly";
  BeginSeamChecks();
  IWorldHooks world;
  SetWorldHooks(&world);
  WorldHooks();
  EXPECT_TRUE(NeutralCalls().empty()) << "an installed provider answers";
  SetWorldHooks(nullptr);
  // Two calls on the same seam and one on another give two entries, not three, in the order the
  // seams were first asked.
  WorldHooks();
  WorldHooks();
  DialogsShell();
  const std::vector<std::string> calls = NeutralCalls();
  ASSERT_EQ(calls.size(), 2u);
  // rfind with position 0 matches only at the start, so this tests for a prefix: the interface's
  // name, then the caller.
  EXPECT_EQ(calls[0].rfind("IWorldHooks: ", 0), 0u) << calls[0];
  // The colon ends the match, leaving the line number open so that edits to this test do not break
  // it.
  EXPECT_NE(calls[0].find("seams_test.cpp:"), std::string::npos) << "the caller is named: " << calls[0];
  EXPECT_EQ(calls[1].rfind("IDialogsShell: ", 0), 0u) << calls[1];
  GameContext().Reset();
  // The reset ends the checks and empties the notes together.
  EXPECT_FALSE(SeamChecksOn());
  EXPECT_TRUE(NeutralCalls().empty());
}

}  // namespace
