// Every registered seam, once start-up has begun: a call that finds it
// neutral writes its log line naming the caller, and a second, different
// provider is refused with its line while the first one answers on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialogs_shell.h"
#include "engine/helpers/seam_list.h"
#include "engine/helpers/upper_hooks.h"
#include "gui/flight_target.h"
#include "gui/gui_play.h"
#include "gui/media_hooks.h"
#include "gui/toolbar_panel.h"
#include "media/black_blender.h"
#include "media/curve_fly_effect.h"
#include "media/movie_services.h"
#include "minigames/mini_window_link.h"
#include "play/game_controller.h"
#include "play/menu_callbacks.h"
#include "play/particle_hint.h"
#include "play/play_dialogs.h"
#include "play/saved_game.h"
#include "profiles/dialog_seams.h"
#include "profiles/profile_rewards.h"
#include "profiles/progress_store.h"
#include "scenes/play_seams.h"
#include "scenes/scene_editor.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_seams.h"
#include "schema/media_objects.h"
#include "schema/scene_registry.h"
#include "schema/sound_desc.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"
#include "tests/support/gui_fixture.h"
#include "world/dialog_services.h"
#include "world/find_lantern.h"
#include "world/play_services.h"

namespace {

// One seam behind a uniform set of calls, so the test can take seams of quite different types
// through the same steps.
struct SeamRow {
  // Must be the seam's registered name to the letter: it is compared with RegisteredSeams() and
  // looked for in the log lines.
  std::string name;
  std::function<void()> callNeutral;  // asks the seam while it has no provider
  std::function<void(int)> install;   // 0: none, 1: the first provider, 2: the second
  // Asked twice: after the first provider goes in, and again after the second has been refused.
  std::function<bool()> firstAnswers;
  // What puts back the provider installed before the row (the live managers
  // install some for the whole process); empty where none can be.
  std::function<std::function<void()>()> keep;
};

// A seam whose getter answers with the provider or its neutral stand-in.
template <class T, class Provider = T>
SeamRow Answering(const char* name, void (*set)(T*), T& (*get)(TCallSite)) {
  // Static, so the providers outlive the rows and the lambdas can use them without a capture. Each
  // pair of template arguments gets its own two objects.
  static Provider first, second;
  return {name, [get] { get(TCallSite::Here()); },
          [set](int which) {
            set(which == 0 ? nullptr : which == 1 ? &first : &second);
          },
          [get] { return &get(TCallSite::Here()) == static_cast<T*>(&first); },
          [set, get] { return std::function<void()>([set, kept = &get(TCallSite::Here())] { set(kept); }); }};
}

// A seam whose getter answers with the provider or null.
template <class T, class Provider = T>
SeamRow Pointing(const char* name, void (*set)(T*), T* (*get)(TCallSite)) {
  static Provider first, second;
  // The getter's pointer is compared directly, since it may be null; otherwise the row works as in
  // Answering.
  return {name, [get] { get(TCallSite::Here()); },
          [set](int which) {
            set(which == 0 ? nullptr : which == 1 ? &first : &second);
          },
          [get] { return get(TCallSite::Here()) == static_cast<T*>(&first); },
          [set, get] { return std::function<void()>([set, kept = get(TCallSite::Here())] { set(kept); }); }};
}

// Which provider of a seam whose provider is a function ran last.
int gRan = 0;

// The two providers of a seam whose provider is a function: each notes its
// number and answers a default value.
template <class Fn>
struct Notes;
// Takes the result and argument types from the function pointer type, so one template makes
// providers for seams of any plain signature.
template <class R, class... A>
struct Notes<R (*)(A...)> {
  // N makes two separate functions out of one body, so the seam sees two different providers.
  template <int N>
  static R Note(A...) {
    gRan = N;
    // Also valid when R is void; otherwise it gives a value-initialised result such as a null
    // pointer or zero.
    return R();
  }
  static constexpr R (*first)(A...) = &Note<1>;
  static constexpr R (*second)(A...) = &Note<2>;
};
// A std::function seam uses the same two plain functions; Calling converts them to the seam's own
// type.
template <class R, class... A>
struct Notes<std::function<R(A...)>> : Notes<R (*)(A...)> {};

// A seam whose provider is a function: `use` calls the seam as its callers
// do; `installed` gives the provider in place where a getter tells it.
template <class Fn>
SeamRow Calling(const char* name, void (*set)(Fn), std::function<void()> use,
                std::function<Fn()> installed = nullptr) {
  // Fn() is a null pointer or an empty std::function, which is how provider number 0 empties the
  // seam. The row starts without a keep.
  SeamRow row{name, use,
              [set](int which) {
                set(which == 0 ? Fn() : which == 1 ? Fn(Notes<Fn>::first) : Fn(Notes<Fn>::second));
              },
              [use] {
                // Reset first, or a note left by an earlier row or check could pass for an answer.
                // If the second provider had taken over, gRan would be 2; if none ran, it would
                // stay 0.
                gRan = 0;
                use();
                return gRan == 1;
              },
              nullptr};
  // Without a getter there is no way to read the provider in place, so keep stays empty and the
  // test reports a failure if such a seam turns out to be occupied.
  if (installed)
    row.keep = [set, installed] { return std::function<void()>([set, kept = installed()] { set(kept); }); };
  return row;
}

// A row whose provider in place is a live manager's own: `reinstall` puts
// its like back.
SeamRow PutBackBy(SeamRow row, std::function<void()> reinstall) {
  // Nothing is read from the seam here: putting back means running the installation again, not
  // restoring a saved value.
  row.keep = [reinstall] { return reinstall; };
  return row;
}

// Abstract interfaces get the smallest provider.
class RecordParticles : public IRecordParticles {
 public:
  void FreeEmitter(int) override {}
};
// The answers do not matter, as the row only compares the provider's address; they just have to
// satisfy the interface.
class SoundPlayer : public ISceneSoundPlayer {
 public:
  int PlaySound(const std::string&, bool) override { return -1; }
  void FadeOutChannel(int) override {}
  void StopChannel(int) override {}
  bool IsChannelPlaying(int) override { return false; }
};
class Registry : public ISceneRegistry {
 public:
  int AddField(const TWorldField&, CBaseGame*) override { return 0; }
  bool ChangeFieldOwner(CBaseGame*, CBaseGame*) override { return false; }
  ISceneObject* CreateObject(const char*, int, int, int, bool) override { return nullptr; }
  std::vector<SceneFieldInfo> GetSceneFields() const override { return {}; }
  void SetHandover(const SceneHandover&) override {}
  SceneHandover GetHandover() const override { return {}; }
};
class GuiService : public IGuiService {
 public:
  int GetCurrentPage() override { return -1; }
  bool FindControlFlags(int, const std::string&, bool*, bool*) override { return false; }
  std::string GetTopModalDialogName() override { return {}; }
  void OnChar(int) override {}
  void OnKey(int) override {}
};
class Tracks : public IMusicTrackSelector {
 public:
  // The row reaches this seam through SelectNextMusicTrack alone and has no address to compare, so
  // the provider gives its identity away in the track name.
  bool SelectNextMusicTrack(std::string* name, float*) override {
    *name = this == &first ? "first" : "second";
    return true;
  }
  static Tracks first;
};
// Defined outside the class because a class is still incomplete inside its own body and cannot
// hold an object of its own type there.
Tracks Tracks::first;

std::vector<SeamRow> EverySeam() {
  // Static because the row's lambdas refer to it after this function has returned; the same goes
  // for the two access structs below.
  static Tracks secondTracks;
  using AccessSet = Notes<decltype(TCustomDifficultyAccess::set)>;
  static const TCustomDifficultyAccess firstAccess{AccessSet::first, nullptr};
  static const TCustomDifficultyAccess secondAccess{AccessSet::second, nullptr};
  return {
      Pointing<IRecordParticles, RecordParticles>("IRecordParticles", &SetRecordParticles,
                                                  &GetRecordParticles),
      Pointing<ISceneSoundPlayer, SoundPlayer>("ISceneSoundPlayer", &SetSceneSoundPlayer,
                                               &GetSceneSoundPlayer),
      Pointing<ISceneRegistry, Registry>("ISceneRegistry", &SetSceneRegistry, &GetSceneRegistry),
      Answering<IPlayHooks>("IPlayHooks", &SetPlayHooks, &PlayHooks),
      Answering<IWorldHooks>("IWorldHooks", &SetWorldHooks, &WorldHooks),
      Answering<IProfileService>("IProfileService", &SetProfileService, &GetProfileService),
      Answering<IGuiService, GuiService>("IGuiService", &SetGuiService, &GetGuiService),
      {"IMusicTrackSelector",
       [] {
         // Both variables are only there to be filled; the neutral call is made for its log line,
         // and its result is ignored.
         std::string track;
         float pause = 0;
         SelectNextMusicTrack(&track, &pause);
       },
       [](int which) {
         SetMusicTrackSelector(which == 0 ? nullptr : which == 1 ? &Tracks::first : &secondTracks);
       },
       [] {
         std::string track;
         float pause = 0;
         // Both parts are needed: the selector must report a track, and the track must be the one
         // the first provider names.
         return SelectNextMusicTrack(&track, &pause) && track == "first";
       },
       nullptr},
      Answering<IToolbarPartAccess>("IToolbarPartAccess", &SetToolbarPartAccess, &ToolbarPartAccess),
      Answering<IGuiPlay>("IGuiPlay", &SetGuiPlay, &GuiPlay),
      Answering<IGuiMediaHooks>("IGuiMediaHooks", &SetGuiMediaHooks, &GuiMediaHooks),
      Answering<IProfileRewards>("IProfileRewards", &SetProfileRewards, &ProfileRewards),
      Answering<IProfileDialogHooks>("IProfileDialogHooks", &SetProfileDialogHooks, &ProfileDialogHooks),
      Answering<IProfilePlay>("IProfilePlay", &SetProfilePlay, &ProfilePlay),
      Answering<IPlayServices>("IPlayServices", &SetPlayServices, &PlayServices),
      Answering<IDialogServices>("IDialogServices", &SetDialogServices, &DialogServices),
      Calling<ScenePassRenderer>(
          "ScenePassRenderer", &SetScenePassRenderer,
          [] {
            // The getter is the call that counts while the seam is neutral; with a provider
            // installed, running the pass is what sets gRan.
            if (ScenePassRenderer pass = GetScenePassRenderer()) pass();
          },
          [] { return GetScenePassRenderer(); }),
      Answering<IEngineProfileHooks>("IEngineProfileHooks", &SetEngineProfileHooks, &EngineProfileHooks),
      Answering<IEngineGuiHooks>("IEngineGuiHooks", &SetEngineGuiHooks, &EngineGuiHooks),
      Answering<IEnginePlayHooks>("IEnginePlayHooks", &SetEnginePlayHooks, &EnginePlayHooks),
      Answering<IEngineMediaHooks>("IEngineMediaHooks", &SetEngineMediaHooks, &EngineMediaHooks),
      Answering<IEngineShellHooks>("IEngineShellHooks", &SetEngineShellHooks, &EngineShellHooks),
      Answering<IShellProfiles>("IShellProfiles", &SetShellProfiles, &ShellProfiles),
      Answering<IShellPlay>("IShellPlay", &SetShellPlay, &ShellPlay),
      Answering<IShellDialogs>("IShellDialogs", &SetShellDialogs, &ShellDialogs),
      Answering<IShellMovies>("IShellMovies", &SetShellMovies, &ShellMovies),
      Answering<IShellDevTools>("IShellDevTools", &SetShellDevTools, &ShellDevTools),
      Calling<SceneEditorFactory>("SceneEditorFactory", &SetSceneEditorFactory, [] { MakeSceneEditor(); }),
      Calling<MiniGamesSessionFactory>("MiniGamesSessionFactory", &SetMiniGamesSessionFactory,
                                       [] { MakeMiniGamesSession(); }),
      Answering<IEditorListAccess>("IEditorListAccess", &SetEditorListAccess, &EditorListAccess),
      Answering<IMovieHooks>("IMovieHooks", &SetMovieHooks, &MovieHooks),
      Calling<GlobalResourcesQuery>(
          "GlobalResourcesQuery", &SetGlobalResourcesQuery,
          [] {
            // Works like the scene pass: the getter may return an empty query, so it is tested
            // before it is run.
            if (GlobalResourcesQuery query = GetGlobalResourcesQuery()) query();
          },
          [] { return GetGlobalResourcesQuery(); }),
      PutBackBy(Calling<FlightTargetFinder>("FlightTargetFinder", &SetFlightTargetFinder,
                                            [] { FindFlightTarget(); }),
                // The GUI manager's own, which it installs when it is made.
                [] { InstallGuiFlightTarget(true); }),
      {"CustomDifficultyAccess", [] { GetCustomDifficultyAccess(); },
       [](int which) {
         // This seam takes a struct rather than a pointer, so an empty struct stands for no
         // provider.
         SetCustomDifficultyAccess(which == 0   ? TCustomDifficultyAccess{}
                                   : which == 1 ? firstAccess
                                                : secondAccess);
       },
       [] {
         // The provider is recognised by calling its set function, which notes its number in gRan.
         // With an empty struct nothing is called and the answer is false.
         gRan = 0;
         if (const TCustomDifficultyAccess& access = GetCustomDifficultyAccess(); access.set)
           access.set(nullptr, TCustomDifficulty{});
         return gRan == 1;
       },
       [] {
         // The capture copies the struct, so emptying the seam afterwards does not change what is
         // put back.
         return std::function<void()>(
             [kept = GetCustomDifficultyAccess()] { SetCustomDifficultyAccess(kept); });
       }},
      Answering<IHintEffects>("IHintEffects", &SetHintEffects, &HintEffects),
      PutBackBy(Calling<CGameController* (*)()>("GameControllerAccessor", &SetGameControllerAccessor,
                                                [] { GetGameController(); }),
                // The scene manager's answer, which it installs when it is made.
                [] { SetGameControllerAccessor([] { return GetSceneManager().GetGameController(); }); }),
      Calling<void (*)(int)>("PlaySceneChanger", &SetPlaySceneChanger, [] { RequestPlaySceneChange(0); }),
      Answering<IPlayDialogs>("IPlayDialogs", &SetPlayDialogs, &PlayDialogs),
      Answering<IPlaySavedGame>("IPlaySavedGame", &SetPlaySavedGame, &PlaySavedGame),
      Answering<IDialogsShell>("IDialogsShell", &SetDialogsShell, &DialogsShell),
      Answering<IMiniWindowLink>("IMiniWindowLink", &SetMiniWindowLink, &MiniWindowLink),
  };
}

class SeamTable : public guitest::GuiTest {};

TEST_F(SeamTable, EverySeamLogsANeutralCallAfterStartUpAndRefusesASecondProvider) {
  StartLog();
  // Calls recorded before this test must go, because the loop takes the newest entry to be the
  // current row's.
  ClearNeutralCalls();
  const std::vector<SeamRow> rows = EverySeam();
  std::vector<std::string> names;
  for (const SeamRow& row : rows) names.push_back(row.name);
  std::sort(names.begin(), names.end());
  // Fails both ways: for a registered seam without a row, and for a row whose name is not
  // registered.
  EXPECT_EQ(names, RegisteredSeams()) << "each registered seam has its row here";

  for (const SeamRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Read afresh for each row, since only a seam that is occupied at this moment needs its
    // provider saved.
    const std::vector<std::string> neutral = NeutralSeams();
    // For a seam found neutral this stays a no-op: the install(0) at the end already leaves it as
    // it was.
    std::function<void()> putBack = [] {};
    if (std::find(neutral.begin(), neutral.end(), row.name) == neutral.end()) {
      if (!row.keep) {
        ADD_FAILURE() << "installed before the table, and nothing puts it back";
        // The seam is left alone, but the row then adds no log lines, so the totals after the loop
        // fail as well.
        continue;
      }
      // Must come before install(0), since keep may read the provider now in place.
      putBack = row.keep();
    }
    row.install(0);
    // Begun only once the seam is empty and its old provider saved, so the first call under the
    // checks is the row's own neutral call.
    BeginSeamChecks();
    row.callNeutral();
    // The second call is there to show that the line is written once per seam: two calls, one
    // line.
    row.callNeutral();
    EXPECT_EQ(LogLines("Seams: called while still neutral after start-up began, " + row.name + ": "), 1u)
        << "once per seam";
    const std::vector<std::string> calls = NeutralCalls();
    // An empty list gives an empty string, so the checks below fail with a message instead of
    // back() being called on an empty vector.
    const std::string call = calls.empty() ? std::string() : calls.back();
    // rfind from position 0 can match only at the start, so the entry has to begin with this
    // seam's name.
    EXPECT_EQ(call.rfind(row.name + ": ", 0), 0u) << call;
    EXPECT_NE(call.find("seam_table_test.cpp:"), std::string::npos) << "the caller is named: " << call;

    row.install(1);
    // Checked before the second install as well, so that a failure further down can only mean the
    // first provider was displaced.
    EXPECT_TRUE(row.firstAnswers());
    row.install(2);
    EXPECT_EQ(
        LogLines("Seams: a second provider for " + row.name + " is refused; the one installed first stays"),
        1u);
    EXPECT_TRUE(row.firstAnswers()) << "the first provider answers on";
    // Emptying the seam is not a second provider: null is accepted where another provider was
    // refused.
    row.install(0);
    EndSeamChecks();
    // Runs after the checks have ended, so that restoring the old provider is not itself under
    // them.
    putBack();
  }
  // Each row has already found its own single line, so a total above the number of rows means that
  // some other seam was also called while neutral.
  EXPECT_EQ(LogLines("Seams: called while still neutral"), rows.size()) << Log();
  EXPECT_EQ(LogLines("Seams: a second provider"), rows.size()) << Log();
}

}  // namespace
