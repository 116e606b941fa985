// The GUI manager on pages built in code: modal dialogs, the update and draw
// passes, states, the dialog list, hit tests, page switches, the services'
// view of it, and pages let go from inside a control's own callback.
#include "gui/gui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/keys.h"
#include "services/sound_manager.h"
#include "tests/support/gui_fixture.h"

namespace {

using guitest::GuiTest;
using guitest::TracedControl;
using guitest::TracedDialog;

bool Contains(const std::vector<std::string>& trace, const std::string& entry) {
  return std::find(trace.begin(), trace.end(), entry) != trace.end();
}

class GuiManager : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The helpers below add to page 2, so it has to be the current page for the manager's update
    // and draw calls to reach their controls.
    GetGuiManager().SwitchPage(2);
  }

  TracedControl* Control(const std::string& name, float x = 0, float y = 0, int w = 0, int h = 0,
                         int type = GUI_TYPE_NONE) {
    auto* control = Add<TracedControl>(Page(2), name, x, y, w, h, type);
    // The controls and dialogs of a test write into one list, so the order of entries shows the
    // order of calls across them.
    control->trace = &trace;
    return control;
  }
  TracedDialog* Dialog(const std::string& name, bool shown = false) {
    auto* dialog = Add<TracedDialog>(Page(2), name, 0, 0, 0, 0, GUI_TYPE_DIALOG);
    dialog->trace = &trace;
    // Sets the flags directly instead of calling OpenDialog, so a test can have a shown dialog
    // that it did not open as a modal one.
    dialog->SetVisible(shown);
    dialog->SetEnabled(shown);
    return dialog;
  }

  std::vector<std::string> trace;
};

TEST_F(GuiManager, AModalDialogBlocksThePageBelowWhileEverythingAnimates) {
  CGuiManager& gui = GetGuiManager();
  Control("button");
  TracedDialog* first = Dialog("first");
  TracedDialog* second = Dialog("second");
  // Runs one update and returns a copy of what it traced. Clearing first keeps the entries of
  // opening and closing dialogs out of the comparison.
  const auto frame = [&] {
    trace.clear();
    Frame(100, [&] { gui.Update(0.1f); });
    return trace;
  };
  using Trace = std::vector<std::string>;
  // Animation covers the whole page in list order, including both dialogs while they are still
  // hidden. Just the "update" entry depends on what is modal.
  const Trace animateAll = {"animate button", "animate first", "animate second"};
  const auto plus = [&](const char* entry) {
    Trace t = animateAll;
    t.push_back(entry);
    return t;
  };

  EXPECT_EQ(frame(), plus("update button"));

  OpenDialog(first);
  OpenDialog(second);
  EXPECT_EQ(gui.GetFocusedControl(), second);
  // The dialog opened last is on top and takes the update alone: neither the button nor the first
  // dialog gets one.
  EXPECT_EQ(frame(), plus("update second"));
  trace.clear();
  gui.OnChar('x');
  EXPECT_EQ(trace, Trace{"char second"});

  // Hidden or disabled without closing, the topmost is back at the next update.
  second->SetVisible(false);
  second->SetEnabled(false);
  // The dialog is still in the modal list, so the update turns both flags on again. Otherwise an
  // invisible dialog would go on blocking the page.
  EXPECT_EQ(frame(), plus("update second"));
  EXPECT_TRUE(second->IsVisible());
  EXPECT_TRUE(second->IsEnabled());

  CloseDialog(second);
  // Closing the top dialog hands the focus and the updates to the one opened before it. With the
  // list empty, the button gets its updates back.
  EXPECT_EQ(gui.GetFocusedControl(), first);
  EXPECT_EQ(frame(), plus("update first"));
  CloseDialog(first);
  EXPECT_EQ(frame(), plus("update button"));
}

TEST_F(GuiManager, ControlsAndDialogsAreDrawnInTheirPasses) {
  struct DialogSetup {
    const char* name;
    bool early, topmost;
    int order;
  };
  struct Case {
    const char* what;
    std::vector<DialogSetup> dialogs;
    std::vector<std::string>
        passes[3];  // (not topmost, early), (not topmost, not early), (topmost, not early)
  };
  // An order of -1 means unordered. In the first case two dialogs have an order, so the normal
  // pass is sorted: none, two, five. In the second a single one has, and "five" stays ahead of the
  // unordered ones as in the list. "top_early" is both topmost and early, a pair that none of the
  // three passes asks for, so it is expected nowhere.
  const Case cases[] = {
      {"orders sort the normal pass, unordered first",
       {{"early", true, false, -1},
        {"five", false, false, 5},
        {"two", false, false, 2},
        {"none", false, false, -1},
        {"top", false, true, -1},
        {"top_early", true, true, -1}},
       {{"render early"}, {"render none", "render two", "render five"}, {"render top"}}},
      {"a single order keeps list order",
       {{"five", false, false, 5}, {"none", false, false, -1}, {"other", false, false, -1}},
       {{}, {"render five", "render none", "render other"}, {}}},
  };
  CGuiManager& gui = GetGuiManager();
  for (const Case& c : cases) {
    // Each case starts afresh, so the dialogs of the case before cannot turn up in its passes.
    ResetGui();
    gui.SwitchPage(2);
    Control("back");
    Control("hidden")->SetVisible(false);
    Control("manual")->SetManualRender(true);
    for (const DialogSetup& d : c.dialogs) {
      TracedDialog* dialog = Dialog(d.name, true);
      dialog->SetRenderedEarly(d.early);
      dialog->SetTopmost(d.topmost);
      dialog->SetRenderOrder(d.order);
    }
    trace.clear();
    DrawFrame([&] { gui.Render(); });
    // The plain pass leaves out the hidden control, the one marked for manual drawing and the
    // dialogs, which are drawn by RenderDialogs below.
    EXPECT_EQ(trace, std::vector<std::string>{"render back"}) << c.what;
    // The pairs are in the argument order of RenderDialogs: topmost first, then early.
    const std::pair<bool, bool> passes[3] = {{false, true}, {false, false}, {true, false}};
    for (int p = 0; p < 3; ++p) {
      trace.clear();
      DrawFrame([&] { gui.RenderDialogs(passes[p].first, passes[p].second); });
      EXPECT_EQ(trace, c.passes[p]) << c.what << ", pass " << p;
    }
  }
}

// What a control saw of its position in its update, and how far it moves.
float gSeenX = 0, gSeenY = 0, gMoveBy = 0;
void SeeAndMove(CBaseGui* self) {
  gSeenX = self->x;
  gSeenY = self->y;
  // The move happens while the page's shift is applied. It has to survive the shift being taken
  // off: 10 + 100 + 5 - 100 leaves 15.
  self->x += gMoveBy;
}

TEST_F(GuiManager, ControlsAreShiftedByThePageForTheirOwnCallsOnlyAndKeepTheirMoves) {
  struct Case {
    const char* what;
    float pageX, pageY, scale, moveBy;
    float seenX, seenY, drawnX, drawnY, afterX;
  };
  // The update sees the page's shift without the scale, while drawing scales the control's own
  // offset and leaves the page's alone. For "scaled and shifted" the update sees 10 + 100 = 110,
  // and the picture is drawn at 100 + 10 * 2 = 120 and 50 + 20 * 2 = 90.
  const Case cases[] = {
      {"at the origin", 0, 0, 1, 0, 10, 20, 10, 20, 10},
      {"at the origin, moving", 0, 0, 1, 5, 10, 20, 15, 20, 15},
      {"shifted", 100, 50, 1, 0, 110, 70, 110, 70, 10},
      {"shifted, moving", 100, 50, 1, 5, 110, 70, 115, 70, 15},
      {"scaled at the origin", 0, 0, 2, 0, 10, 20, 20, 40, 10},
      {"scaled and shifted", 100, 50, 2, 0, 110, 70, 120, 90, 10},
  };
  CGuiManager& gui = GetGuiManager();
  for (const Case& c : cases) {
    ResetGui();
    gui.SwitchPage(2);
    Page(2)->x = c.pageX;
    Page(2)->y = c.pageY;
    TracedControl* control = Control("c", 10, 20, 8, 8);
    control->scale = c.scale;
    control->onUpdate = &SeeAndMove;
    gMoveBy = c.moveBy;
    // No time passes, so the position changes through the callback alone.
    gui.Update(0.0f);
    EXPECT_EQ(gSeenX, c.seenX) << c.what;
    EXPECT_EQ(gSeenY, c.seenY) << c.what;
    DrawFrame([&] { gui.Render(); });
    EXPECT_EQ(control->lastDrawnX, c.drawnX) << c.what;
    EXPECT_EQ(control->lastDrawnY, c.drawnY) << c.what;
    // After both passes the control holds its place within the page again. If a shift were left
    // on, the control would drift further with every frame.
    EXPECT_EQ(control->x, c.afterX) << c.what;
    EXPECT_EQ(control->y, 20) << c.what;
  }
}

TEST_F(GuiManager, TheFirstStateSwitchTakesStateZeroAndLaterOnesSwapWithStateOne) {
  CInterface iface;
  CBaseGui* plain = iface.Adopt(std::make_unique<CBaseGui>());
  CBaseGui* shared = iface.Adopt(std::make_unique<CBaseGui>());
  CBaseGui* alternative = iface.Adopt(std::make_unique<CBaseGui>());
  plain->SetName("plain");
  shared->SetName("shared");
  // The alternative has the same name as "plain" and the same place in its state's list. It stands
  // for the state-1 layout of that control.
  alternative->SetName("plain");
  plain->x = 10;
  alternative->x = 500;
  CBaseGui notOwned;
  // An interface takes into its states just the controls it has adopted, so this one on the stack
  // is refused.
  EXPECT_FALSE(iface.AddToState(0, &notOwned));

  iface.SetState(0);  // no state 0 yet: nothing
  EXPECT_EQ(iface.currentState, -1);
  ASSERT_TRUE(iface.SetStateList(0, {plain, shared}));
  ASSERT_TRUE(iface.SetStateList(1, {alternative, shared}));

  iface.SetState(1);  // the first switch: state 0, whatever was asked
  EXPECT_EQ(iface.currentState, 0);
  EXPECT_EQ(iface.Controls(), (std::vector<CBaseGui*>{plain, shared}));
  EXPECT_EQ(plain->x, 10);

  iface.SetState(1);  // the state-1 layout swapped in
  EXPECT_EQ(iface.currentState, 1);
  // The swap exchanges the values of the two objects, not the pointers. Code that holds "plain"
  // keeps its pointer and finds the other layout in it: its x goes from 10 to 500, and the
  // alternative's from 500 to 10.
  EXPECT_EQ(plain->x, 500);
  EXPECT_EQ(alternative->x, 10);
  // Listed in both states, it would be swapped with itself and must come through unchanged.
  EXPECT_EQ(shared->GetName(), "shared");

  iface.SetState(0);  // and back
  EXPECT_EQ(plain->x, 10);
}

TEST_F(GuiManager, InitialisationRunsOncePerControlAndInterface) {
  CInterface* page = Page(2);
  auto make = [&](const char* name) {
    auto control = std::make_unique<TracedControl>();
    control->SetName(name);
    control->trace = &trace;
    return page->Adopt(std::move(control));
  };
  CBaseGui* a = make("a");
  CBaseGui* b = make("b");
  CBaseGui* alt = make("a_alt");
  // "b" stands in both states and must still be initialised once. "a_alt" belongs to state 1 alone
  // and is initialised too, although state 0 is the current one.
  page->SetStateList(0, {a, b});
  page->SetStateList(1, {alt, b});
  page->SetState(0);
  page->InitControls();
  // An update follows each control's initialisation directly, before the next control is
  // initialised, and the controls of the current state come first.
  EXPECT_EQ(trace, (std::vector<std::string>{"init a", "update a", "init b", "update b", "init a_alt",
                                             "update a_alt"}));
  trace.clear();
  page->InitControls();
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(page->IsInitialised());
}

// A dialog that never enters the modal list.
class ModelessDialog : public CXDialog {
 public:
  bool IsModeless() override { return true; }
};

TEST_F(GuiManager, ADialogOpenedTwiceNeedsTwoClosesAndModelessOnesNeverQueue) {
  CGuiManager& gui = GetGuiManager();
  TracedDialog* dialog = Dialog("twice");
  OpenDialog(dialog);
  // The second opening adds a second entry for the same dialog instead of being ignored, so the
  // list holds one entry for each call.
  OpenDialog(dialog);
  EXPECT_EQ(ModalDialogList.size(), 2u);
  CloseDialog(dialog);
  ASSERT_EQ(ModalDialogList.size(), 1u);
  EXPECT_EQ(gui.GetTopModalDialog(), dialog);  // still counts as open
  // The first close already hides the dialog although one entry is left, so being in the modal
  // list and being visible are separate things.
  EXPECT_FALSE(dialog->IsVisible());
  CloseDialog(dialog);
  EXPECT_TRUE(ModalDialogList.empty());
  EXPECT_EQ(gui.GetTopModalDialog(), nullptr);

  // Both calls must accept a null dialog and do nothing.
  OpenDialog(nullptr);
  CloseDialog(nullptr);
  auto* tip = Add<ModelessDialog>(Page(2), "tip", 0, 0, 0, 0, GUI_TYPE_DIALOG);
  OpenDialog(tip);
  EXPECT_TRUE(ModalDialogList.empty());
  EXPECT_TRUE(tip->IsVisible());
  // A modeless dialog is shown and takes the focus like the others. It just stays out of the list
  // and so does not block the page.
  EXPECT_EQ(gui.GetFocusedControl(), tip);
  CloseDialog(tip);
  EXPECT_FALSE(tip->IsVisible());
}

// A looping tone the engine plays from memory.
std::string ToneWav() {
  // Appends the bytes as they lie in memory. WAV fields are little-endian, so this builds a valid
  // header on a little-endian machine.
  auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  // 4410 samples at 44100 a second last a tenth of a second and take 8820 bytes.
  const std::vector<int16_t> samples(4410, 1000);
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  std::string w = "RIFF";
  // The RIFF size counts what follows the field itself: 4 bytes of "WAVE", 24 of the format chunk,
  // 8 of the data chunk's header and then the samples, so 36 + 8820 = 8856.
  u32(w, 36 + bytes);
  w += "WAVEfmt ";
  // The format chunk is 16 bytes long: PCM, one channel, 44100 samples and so 88200 bytes a
  // second, 2 bytes a sample frame, 16 bits a sample.
  u32(w, 16);
  u16(w, 1);
  u16(w, 1);
  u32(w, 44100);
  u32(w, 88200);
  u16(w, 2);
  u16(w, 16);
  w += "data";
  u32(w, bytes);
  w.append(reinterpret_cast<const char*>(samples.data()), bytes);
  return w;
}

TEST_F(GuiManager, TheLastDialogToCloseResumesPausedMusic) {
  const std::string wav = ToneWav();
  const EffectHandle tone = eng->Effect_Load(wav.data(), static_cast<uint32>(wav.size()));
  ASSERT_NE(tone, 0u) << eng->System_GetErrorMessage();
  const ChannelHandle music = eng->Effect_PlayWithSettings(tone, 100, 0, 1.0f, true);
  ASSERT_NE(music, 0u);
  CSoundManager& sounds = GetSoundManager();
  // Closing dialogs resumes the channel registered here as the music, so it has to be set before
  // the dialogs close.
  sounds.SetMusicChannel(static_cast<int>(music));
  sounds.PauseChannel(static_cast<int>(music));
  ASSERT_TRUE(sounds.IsChannelPaused(static_cast<int>(music)));

  TracedDialog* menu = Dialog("menu");
  TracedDialog* settings = Dialog("settings");
  OpenDialog(menu);
  OpenDialog(settings);
  // The dialog below goes first, which shows that the music waits for the list to become empty and
  // not for a particular dialog.
  CloseDialog(menu);
  EXPECT_TRUE(sounds.IsChannelPaused(static_cast<int>(music)));  // one is still open
  CloseDialog(settings);
  EXPECT_FALSE(sounds.IsChannelPaused(static_cast<int>(music)));

  // The sound manager lets go of the channel before its effect is freed, so no later test finds a
  // stale handle there.
  sounds.SetMusicChannel(0);
  eng->Effect_Free(tone);
}

TEST_F(GuiManager, HitTestsFindTheTopmostControlUnderThePointEdgesIncluded) {
  CGuiManager& gui = GetGuiManager();
  Control("back", 0, 0, 100, 100, GUI_TYPE_BACKGROUND);
  Control("button", 10, 10, 20, 20, GUI_TYPE_BUTTON);
  TracedDialog* dialog = Dialog("dialog", false);
  // The helper makes dialogs of no size at the origin, so the place and the size are set here. The
  // dialog covers 50 to 150 both ways.
  dialog->x = dialog->y = 50;
  dialog->size.width = dialog->size.height = 100;
  CInterface* contents = Children(dialog, Page(2));
  // Its place is relative to the dialog, so on screen the button covers 60 to 80 by 60 to 70.
  Add(contents, "ok", 10, 10, 20, 10, GUI_TYPE_BUTTON);
  OpenDialog(dialog);
  DrawFrame([&] {  // hit tests use the last drawn positions
    gui.Render();
    gui.RenderDialogs(false, false);
  });

  struct Case {
    float x, y;
    const char* hit;  // empty: nothing
  };
  // The far edges count as inside: "button" runs from 10 to 30, so (30, 30) hits it and 30.5 is
  // past it. A point in the dialog but on none of its children falls through to the page, and at
  // (140, 140) nothing lies there, since "back" ends at 100.
  const Case full[] = {
      {70, 65, "ok"},       // a child of the modal dialog
      {80, 70, "ok"},       // its far corner
      {90, 90, "back"},     // inside the dialog, no child: what lies under it
      {30, 30, "button"},   // the button's far corner
      {30.5f, 30, "back"},  // just past it
      {140, 140, ""},       // the dialog's own rectangle is not tested
  };
  for (const Case& c : full) {
    CBaseGui* hit = nullptr;
    // The return value and the control handed back must agree: true goes with a control, false
    // with the null it started from.
    EXPECT_EQ(gui.HitTest(c.x, c.y, 2, &hit), *c.hit != '\0') << c.x << ", " << c.y;
    EXPECT_EQ(hit ? hit->GetName() : "", c.hit) << c.x << ", " << c.y;
  }

  struct PageCase {
    float x, y;
    int excluded;
    const char* hit;
  };
  // This test takes the first match in list order, so "back" hides the button until backgrounds
  // are excluded. It does not go into children either: (70, 65) lies on "ok" but gives the dialog.
  const PageCase page[] = {
      {30, 30, -1, "back"},  // first to last, no children
      {30, 30, GUI_TYPE_BACKGROUND, "button"},
      {31, 30, GUI_TYPE_BACKGROUND, ""},
      {70, 65, GUI_TYPE_BACKGROUND, "dialog"},  // dialogs are controls to it
  };
  for (const PageCase& c : page) {
    CBaseGui* hit = nullptr;
    EXPECT_EQ(gui.HitTestPage(c.x, c.y, 2, c.excluded, &hit), *c.hit != '\0') << c.x << ", " << c.y;
    EXPECT_EQ(hit ? hit->GetName() : "", c.hit) << c.x << ", " << c.y;
  }
}

TEST_F(GuiManager, DeveloperButtonsAreLeftOutWithoutTheCheatsSwitch) {
  struct Case {
    const char* name;
    int type;
    bool cheats;
    bool runs;
  };
  // A control is left out when its name, its type and the switch all agree. The last three cases
  // change one of these at a time: with cheats on, as a text or under an ordinary name, it runs.
  const Case cases[] = {
      {"button_active", GUI_TYPE_BUTTON, false, false},
      {"button_scenes", GUI_TYPE_BUTTON, false, false},
      {"button_next_location", GUI_TYPE_BUTTON, false, false},
      {"button_active", GUI_TYPE_BUTTON, true, true},
      {"button_active", GUI_TYPE_TEXT, false, true},
      {"button_play", GUI_TYPE_BUTTON, false, true},
  };
  CGuiManager& gui = GetGuiManager();
  for (const Case& c : cases) {
    ResetGui();
    gui.SwitchPage(2);
    CheatsOn = c.cheats;
    Control(c.name, 0, 0, 0, 0, c.type);
    trace.clear();
    Frame(16, [&] { gui.Update(0.016f); });
    DrawFrame([&] { gui.Render(); });
    const std::string name = c.name;
    // The control must be missing from the update and from the drawing alike, or present in both.
    EXPECT_EQ(Contains(trace, "update " + name), c.runs) << name << " type " << c.type;
    EXPECT_EQ(Contains(trace, "render " + name), c.runs) << name << " type " << c.type;
  }
}

// What the release callback saw of the manager.
struct ReleaseProbe {
  bool released = false;
  bool workRan = false;
  // Starts as true, so the check for false below passes just when the deferred work has really run
  // and written it.
  bool workRanDuringWalk = true;
};

TEST_F(GuiManager, APageReleasedFromAControlsOwnCallbackIsFreedAtTheSafePoint) {
  CGuiManager& gui = GetGuiManager();
  // Taken before the controls are added. The release must bring the count back to this number, or
  // the manager would still list controls that are gone.
  const size_t registeredBefore = gui.RegisteredCount();
  TracedControl* clicker = Control("clicker");
  Control("after");
  Children(clicker, Page(2));
  // The event is raised inside the control's own update, so the handler runs while the manager is
  // still walking the page and this control is still in a call.
  clicker->onUpdate = [](CBaseGui* self) { self->RaiseEvent(GUI_CLICK); };
  ReleaseProbe probe;
  gEventDispatcher.Subscribe(
      EVENT_KIND_CONTROL, GUI_CLICK, clicker, &probe,
      [](void*, void* owner) {
        auto* p = static_cast<ReleaseProbe*>(owner);
        if (p->released) return;
        p->released = true;
        CGuiManager& g = GetGuiManager();
        g.ReleaseCurrentPage();  // the scene goes while its page is walked
        // Work handed over here waits until the walk is over. The check below shows that it has
        // not run by the time the call returns.
        g.RunAtSafePoint([p] {
          p->workRan = true;
          p->workRanDuringWalk = GetGuiManager().IsWalking();
        });
        EXPECT_FALSE(p->workRan);
      },
      true);

  Frame(16, [&] { gui.Update(0.016f); });
  EXPECT_TRUE(probe.released);
  EXPECT_TRUE(probe.workRan);
  EXPECT_FALSE(probe.workRanDuringWalk);
  // "after" was animated but gets no update, because the page was released before its turn. The
  // release entries follow the clicker's update, so the control was not released in the middle of
  // its own call.
  EXPECT_EQ(trace, (std::vector<std::string>{"animate clicker", "animate after", "update clicker",
                                             "release clicker", "release after"}));
  // The page object itself stays installed. What it loses is its controls.
  EXPECT_TRUE(Page(2)->Controls().empty());
  EXPECT_EQ(gui.RegisteredCount(), registeredBefore);
  EXPECT_FALSE(gui.IsWalking());
}

// Tells when it is destroyed.
class WatchedControl : public CBaseGui {
 public:
  ~WatchedControl() override {
    // The pointer may be left null, in which case the destruction goes unreported.
    if (gone) *gone = true;
  }
  bool* gone = nullptr;
};

TEST_F(GuiManager, APageReplacedFromACallbackStaysAliveUntilTheWalkEnds) {
  CGuiManager& gui = GetGuiManager();
  // Static, because the handler below is a lambda without captures and still has to read it. It is
  // set to false separately, since a static is initialised once and the test may be repeated in
  // one process.
  static bool gone = false;
  gone = false;
  auto* watched = Add<WatchedControl>(Page(2), "old");
  watched->gone = &gone;
  TracedControl* clicker = Control("clicker");
  clicker->onUpdate = [](CBaseGui* self) { self->RaiseEvent(GUI_CLICK); };
  gEventDispatcher.Subscribe(
      EVENT_KIND_CONTROL, GUI_CLICK, clicker, nullptr,
      [](void*, void*) {
        auto page = std::make_unique<CInterface>();
        page->id = 2;
        GetGuiManager().InstallPage(2, std::move(page));  // a new scene's page
        // The new page is already in place, but the old one holds the control whose callback is
        // running, so it must outlive the walk.
        EXPECT_FALSE(gone);
      },
      true);
  Frame(16, [&] { gui.Update(0.016f); });
  // By the time the update returns, the old page has been destroyed along with its controls.
  EXPECT_TRUE(gone);
  EXPECT_TRUE(Page(2)->Controls().empty());
}

// A page's open dialogs go with it at once, though a walk keeps the page
// itself until its end; the buttons pressed in an update go at the next.
TEST_F(GuiManager, OpenDialogsGoWithTheirPageAndPressedButtonsWithTheNextUpdate) {
  CGuiManager& gui = GetGuiManager();
  OpenDialog(Dialog("open"));
  ClickedControlSet.insert("pressed_u");
  {
    // While this guard lives the manager counts as walking, so the replaced page is kept until the
    // block ends.
    CGuiManager::WalkGuard walk;  // as in a control's callback
    gui.InstallPage(2, std::make_unique<CInterface>());
    // Checked inside the block on purpose: the list must not wait for the page to be freed, or a
    // dialog of the old page could go on blocking the new one.
    EXPECT_TRUE(ModalDialogList.empty());
  }
  EXPECT_EQ(ClickedControlSet.count("pressed_u"), 1u) << "kept until the next update";
  Frame(16, [&] { gui.Update(0.016f); });
  EXPECT_TRUE(ClickedControlSet.empty());
}

TEST_F(GuiManager, SwitchPageLoadsThroughTheLoaderAndRefusesUnknownPages) {
  StartLog();
  CGuiManager& gui = GetGuiManager();
  std::vector<std::pair<int, std::string>> loads;
  // The loader notes the call and reports success without loading anything, so the test sees just
  // what SwitchPage asks for.
  SetGuiPageLoader([&loads](int index, const char* path) {
    loads.emplace_back(index, path);
    return true;
  });
  struct Case {
    int index;
    int current;  // afterwards
    std::vector<std::pair<int, std::string>> loads;
  };
  // The cases build on one another. Page 5 has an empty path and still goes through the loader. 9
  // and -7 are refused without a load and leave 5 current. -1 is accepted and means no current
  // page, also without a load.
  const Case cases[] = {
      {2, 2, {{2, "Data/Gui/Hiding/main.xml"}}}, {5, 5, {{5, ""}}}, {9, 5, {}}, {-7, 5, {}}, {-1, -1, {}},
  };
  for (const Case& c : cases) {
    loads.clear();
    gui.SwitchPage(c.index);
    EXPECT_EQ(gui.GetCurrentPageIndex(), c.current) << c.index;
    EXPECT_EQ(loads, c.loads) << c.index;
  }
  EXPECT_NE(Log().find("GUI: there is no page 9"), std::string::npos) << Log();

  // Without a current page the frame calls do nothing.
  CBaseGui* hit = nullptr;
  // The last case left no current page, so these calls must return without touching one.
  EXPECT_FALSE(gui.HitTest(1, 1, 2, &hit));
  gui.Update(0.1f);
  gui.Render();
  gui.OnChar('a');
  // A lookup on an index that has no page gives null, whether it is below the range or above it.
  EXPECT_EQ(gui.FindControl(-1, "anything"), nullptr);
  EXPECT_EQ(gui.FindControl(6, "anything"), nullptr);
}

TEST_F(GuiManager, TheServicesFindAndCloseDialogsThroughIt) {
  EXPECT_EQ(&GetGuiService(), static_cast<IGuiService*>(&GetGuiManager()));
  TracedDialog* menu = Dialog("menu_dialog");
  menu->SetUniqueName("menu");
  menu->Show();
  std::vector<int> events;
  // Each handler adds its own number, so the list shows which events came and in what order: 7 for
  // OK, 8 for cancel, 9 for closed.
  struct Recorder {
    static void Ok(void*, void* owner) { static_cast<std::vector<int>*>(owner)->push_back(7); }
    static void Cancel(void*, void* owner) { static_cast<std::vector<int>*>(owner)->push_back(8); }
    static void Closed(void*, void* owner) { static_cast<std::vector<int>*>(owner)->push_back(9); }
  };
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, menu, &events, &Recorder::Ok, true);
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, menu, &events, &Recorder::Cancel,
                             true);
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED, menu, &events, &Recorder::Closed, true);

  IGuiService& services = GetGuiService();
  bool enabled = false, visible = false;
  EXPECT_TRUE(services.FindControlFlags(IGuiService::kCurrentPage, "menu_dialog", &enabled, &visible));
  EXPECT_TRUE(enabled && visible);
  // The dialog is on page 2, so the same name on page 1 must not be found.
  EXPECT_FALSE(services.FindControlFlags(1, "menu_dialog", &enabled, &visible));
  EXPECT_EQ(services.GetTopModalDialogName(), "menu_dialog");
  EXPECT_EQ(GetGuiManager().FindUniqueControl("menu"), menu);

  menu->Close(1);
  // Closing with 1 raises the OK event first and the general closed event after it. The cancel
  // event stays away.
  EXPECT_EQ(events, (std::vector<int>{7, 9}));
  EXPECT_TRUE(ModalDialogList.empty());
  EXPECT_EQ(services.GetTopModalDialogName(), "");
  menu->Close(0);  // neither shown nor enabled: nothing
  EXPECT_EQ(events.size(), 2u);

  // By unique name, and the page's sounds stopped and forgotten.
  GetGuiManager().ShowUniqueControls("menu", true);
  EXPECT_TRUE(menu->IsVisible());
  TSoundDesc hum;
  hum.name = "hum";
  menu->Sounds().push_back(hum);
  GetGuiManager().StopPageSounds();
  // The entry keeps its place in the list and just its name is cleared, so index 0 is still valid
  // here.
  EXPECT_EQ(menu->Sounds()[0].name, "");
}

TEST_F(GuiManager, CloseAllDialogsExceptTakesTheOthersOffWithoutEvents) {
  CGuiManager& gui = GetGuiManager();
  struct Case {
    bool keepSecond;
    size_t left;
  };
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    ResetGui();
    gui.SwitchPage(2);
    TracedDialog* first = Dialog("first");
    TracedDialog* second = Dialog("second");
    TracedDialog* third = Dialog("third");
    int closes = 0;
    for (TracedDialog* d : {first, second, third})
      gEventDispatcher.Subscribe(
          EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED, d, &closes,
          [](void*, void* owner) { ++*static_cast<int*>(owner); }, true);
    // "first" is opened twice, so the list holds first, second, first, third. Both of its entries
    // must go, which a removal that stops at the first match would miss.
    for (TracedDialog* d : {first, second, first, third}) OpenDialog(d);
    gui.CloseAllDialogsExcept(c.keepSecond ? second : nullptr);
    ASSERT_EQ(ModalDialogList.size(), c.left);
    if (c.left) {
      EXPECT_EQ(ModalDialogList[0], second);
    }
    EXPECT_FALSE(first->IsVisible() || first->IsEnabled());
    EXPECT_FALSE(third->IsVisible() || third->IsEnabled());
    EXPECT_EQ(second->IsVisible(), c.keepSecond);
    // The handlers are subscribed to all three dialogs, so a count of zero shows that they were
    // taken off without the closed event an ordinary close raises.
    EXPECT_EQ(closes, 0);
  }
}

TEST_F(GuiManager, ReleasingThePageReleasesEachControlOnceWithItsChildren) {
  CGuiManager& gui = GetGuiManager();
  const size_t registeredBefore = gui.RegisteredCount();
  CInterface* page = Page(2);
  auto make = [&](const char* name) {
    auto control = std::make_unique<TracedControl>();
    control->SetName(name);
    control->trace = &trace;
    // Registered by hand, because these controls are adopted directly and the final count has to
    // cover them too.
    gui.RegisterNewControl(control.get());
    return static_cast<TracedControl*>(page->Adopt(std::move(control)));
  };
  TracedControl* a = make("a");
  TracedControl* b = make("b");
  TracedControl* alt = make("a_alt");
  page->SetStateList(0, {a, b});
  // "b" is in both states and must be released once, not once for each state. "a_alt" is not in
  // the current state and must not be forgotten.
  page->SetStateList(1, {alt, b});
  page->SetState(0);
  CInterface* children = Children(a, page);
  auto* child = Add<TracedControl>(children, "child");
  child->trace = &trace;
  // Read now, because the control is gone after the release and its id is needed to look the
  // interface up.
  const int childId = a->GetChildStateId();
  OpenDialog(Dialog("dialog", true));

  gui.ReleaseCurrentPage();
  // The order of the releases is not part of the rule, so the entries are sorted. A control
  // released twice would still show as a double entry.
  std::sort(trace.begin(), trace.end());
  EXPECT_EQ(trace, (std::vector<std::string>{"release a", "release a_alt", "release b", "release child",
                                             "release dialog"}));
  EXPECT_TRUE(ModalDialogList.empty());
  EXPECT_EQ(gui.FindInterface(childId), nullptr);
  EXPECT_EQ(gui.RegisteredCount(), registeredBefore);
  EXPECT_TRUE(page->Controls().empty());
}

}  // namespace

namespace {

// What every control's update reads: the frame's input, taken once from the
// engine (which takes one system event per frame), or the one handed in.
TEST_F(GuiManager, ControlsReadTheFramesInputAsTheManagerTookIt) {
  // Static, because the callback is a lambda without captures and has to write the input somewhere
  // the test can read it.
  static TGuiInput seen;
  TracedControl* control = Control("reader", 0, 0, 10, 10);
  control->onUpdate = [](CBaseGui*) { seen = GuiInput(); };
  const auto frame = [this] {
    seen = TGuiInput{};
    // A position the tests do not queue, so a frame in which the control was not updated would
    // show up as -1.
    seen.mouseX = -1;
    Frame(20, [] { GetGuiManager().Update(0.02f); });
    return seen;
  };
  using plat::OsEventType;
  fake.os.QueueMouse(OsEventType::MouseMove, 40, 50);
  TGuiInput in = frame();
  EXPECT_EQ(in.mouseX, 40.0f);
  EXPECT_EQ(in.mouseY, 50.0f);
  EXPECT_FALSE(in.LeftDown() || in.LeftPressed() || in.LeftReleased());

  // The system's button state may lag behind its events: a press seen in
  // the frame counts as held in it.
  fake.os.QueueMouse(OsEventType::ButtonDown, 40, 50, ENGK_LEFT_MOUSE_BUTTON);
  in = frame();
  // Just the event was queued and heldKeys is empty, so LeftDown here comes from the press itself.
  EXPECT_TRUE(in.LeftPressed() && in.LeftDown());
  EXPECT_FALSE(in.LeftReleased() || in.down[GUI_MOUSE_RIGHT]);
  fake.os.QueueMouse(OsEventType::ButtonUp, 40, 50, ENGK_LEFT_MOUSE_BUTTON);
  in = frame();
  EXPECT_TRUE(in.LeftReleased());
  // A release seen in the frame ends the hold in that same frame, so it does not count as down any
  // more.
  EXPECT_FALSE(in.LeftPressed() || in.LeftDown());

  fake.os.QueueMouse(OsEventType::Wheel, 40, 50, 2);
  EXPECT_EQ(frame().wheel, 2);
  fake.os.QueueKey(OsEventType::KeyDown, 'A', 'a');
  in = frame();
  // One key event feeds two lists: the key goes to keysPressed and its character to typed.
  EXPECT_EQ(in.keysPressed, std::vector<int>{'A'});
  EXPECT_EQ(in.typed, U"a");
  // The wheel turn of the frame before does not carry over into this one.
  EXPECT_EQ(in.wheel, 0);

  // The opposite of the press above: the button is held but no event came, so it counts as down
  // and not as pressed.
  fake.os.heldKeys.insert(ENGK_RIGHT_MOUSE_BUTTON);
  in = frame();
  fake.os.heldKeys.clear();
  EXPECT_TRUE(in.down[GUI_MOUSE_RIGHT]);
  EXPECT_FALSE(in.pressed[GUI_MOUSE_RIGHT]);
  EXPECT_TRUE(in.keysPressed.empty() && in.typed.empty());
  // No mouse event came in this frame, yet the position stays where it was, unlike the wheel, the
  // keys and the typed text.
  EXPECT_EQ(in.mouseX, 40.0f);

  TGuiInput fed;
  fed.mouseX = 7;
  fed.released[GUI_MOUSE_RIGHT] = true;
  // An input handed in replaces the engine's for this update: the control sees 7 and not the 40 at
  // which the mouse still stands.
  Frame(20, [&fed] { GetGuiManager().Update(0.02f, fed); });
  EXPECT_EQ(seen.mouseX, 7.0f);
  EXPECT_TRUE(seen.released[GUI_MOUSE_RIGHT]);
}

}  // namespace
