// The dialog base: the order of its events over frames, the zoom and fade
// sequences, OK, cancel and Enter, its emitters, the background rectangle,
// copies, and what a released dialog leaves behind.
#include "gui/xdialog.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/gui_fixture.h"

namespace {

using guitest::EventRecorder;
using guitest::GuiTest;
using guitest::SoundRecorder;

// A control class with a copy of its own, as the real controls have.
class Plain : public CBaseGui {
 public:
  // The fresh Plain takes its state through CopyFrom and is handed back as a base pointer, so
  // whoever clones a control tree owns the result.
  std::unique_ptr<CBaseGui> Clone() override {
    auto copy = std::make_unique<Plain>();
    copy->CopyFrom(*this);
    return copy;
  }
};

// A dialog at (100, 50), 300 x 200, whose children are a background, an OK
// button (id 1) and a cancel button (id 2); its child interface sits at
// (10, 5).
struct TestDialog {
  // Plain pointers that the struct neither owns nor frees: Make fills all five, and copying a
  // TestDialog copies just the pointers.
  CXDialog* dialog = nullptr;
  CInterface* contents = nullptr;
  CBaseGui* back = nullptr;
  CBaseGui* ok = nullptr;
  CBaseGui* cancel = nullptr;
};

class XDialog : public GuiTest {
 protected:
  // The base fixture has to be up before the page is switched. Page 2 is the one the dialogs below
  // are added to.
  void SetUp() override {
    GuiTest::SetUp();
    GetGuiManager().SwitchPage(2);
  }

  // Keys go into the property map before Init; the dialog starts hidden
  // unless `visible`.
  TestDialog Make(const std::string& name, const std::map<std::string, std::string>& keys = {},
                  bool visible = false) {
    TestDialog t;
    t.dialog = Add<CXDialog>(Page(2), name, 100, 50, 300, 200, GUI_TYPE_DIALOG);
    t.contents = Children(t.dialog, Page(2), 10, 5);
    t.back = Add<Plain>(t.contents, "back", 0, 0, 300, 200, GUI_TYPE_BACKGROUND);
    t.ok = Add<Plain>(t.contents, "ok", 20, 150, 80, 30, GUI_TYPE_BUTTON);
    t.cancel = Add<Plain>(t.contents, "cancel", 200, 150, 80, 30, GUI_TYPE_BUTTON);
    // The ids tie the buttons to the dialog: "ok_id" and "cancel_id" below name these numbers, not
    // the control names.
    t.back->SetId(0);
    t.ok->SetId(1);
    t.cancel->SetId(2);
    t.dialog->SetProperty("ok_id", "1");
    t.dialog->SetProperty("cancel_id", "2");
    // The caller's keys go in after the two ids, so a test can replace those as well.
    for (const auto& [key, value] : keys) t.dialog->SetProperty(key, value);
    // Visibility is settled before Init because the dialog's starting state depends on it: made
    // visible, it comes out of Init as XDIALOG_OPEN_AT_START, and Show then does nothing.
    t.dialog->SetVisible(visible);
    t.dialog->SetEnabled(visible);
    // A check that lets the test go on, since the fatal ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(t.dialog->Init());
    return t;
  }

  // One frame of the GUI manager lasting ms (the modal dialog's update reads
  // its timer).
  void GuiFrame(unsigned ms) {
    // The manager is handed 0.0f, so the length of the frame reaches the dialog through the ms
    // given to Frame and not through the argument of Update.
    Frame(ms, [] { GetGuiManager().Update(0.0f); });
  }

 private:
};

TEST_F(XDialog, EventsComeInOrderAndTheMouseZoomClosesOnlyOnceItHasShrunk) {
  SoundRecorder sounds;
  EventRecorder events({GUI_DIALOG_SHOWN, GUI_DIALOG_CLOSED_OK, GUI_DIALOG_CLOSED_CANCEL, GUI_DIALOG_CLOSED});
  TestDialog t = Make("exit_dialog", {{"effect_active", "2"}});
  // Queued ahead of the frame in which Show runs, so that the zoom origin checked below is (400,
  // 300).
  fake.os.QueueMouse(plat::OsEventType::MouseMove, 400, 300);
  Frame(100, [&] { t.dialog->Show(); });
  EXPECT_EQ(events.CodesOf(t.dialog), (std::vector<int>{GUI_DIALOG_SHOWN}));
  EXPECT_EQ(ModalDialogList, (std::vector<CXDialog*>{t.dialog}));
  EXPECT_EQ(t.dialog->GetZoomOrigin(), engVector(400, 300));
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"splash_apear"}));

  // The limit of ten frames turns a dialog that never settles into a failed assertion instead of
  // an endless loop.
  for (int frame = 0; frame < 10 && t.dialog->GetDialogState() != XDIALOG_IDLE; ++frame) GuiFrame(100);
  ASSERT_EQ(t.dialog->GetDialogState(), XDIALOG_IDLE);

  t.ok->RaiseEvent(GUI_CLICK);
  EXPECT_TRUE(DialogJustClosed);
  EXPECT_TRUE(t.dialog->GetResult());
  EXPECT_EQ(t.dialog->GetDialogState(), XDIALOG_ZOOM_OUT);
  // The one code is GUI_DIALOG_SHOWN. The result and DialogJustClosed are already set at the
  // click, while the close events wait for the zoom-out.
  EXPECT_EQ(events.CodesOf(t.dialog).size(), 1u) << "nothing before the zoom-out ends";
  int frames = 0;
  while (events.CodesOf(t.dialog).size() == 1 && frames < 10) {
    GuiFrame(100);
    ++frames;
  }
  // Each 100 ms frame takes off 25 %: 100, 75, 50, 25, 0, so the events arrive in the fourth
  // frame.
  EXPECT_EQ(frames, 4) << "100 % shrinks at 250 a second";
  EXPECT_EQ(t.dialog->GetEffectScale(), 0.0f);
  // The specific event comes before the general GUI_DIALOG_CLOSED, so a listener to both learns
  // first how the dialog was closed.
  EXPECT_EQ(events.CodesOf(t.dialog),
            (std::vector<int>{GUI_DIALOG_SHOWN, GUI_DIALOG_CLOSED_OK, GUI_DIALOG_CLOSED}));
  EXPECT_TRUE(ModalDialogList.empty());
  EXPECT_FALSE(t.dialog->IsVisible());
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"splash_apear", "splash_disapear"}));

  // Cancel without the mouse zoom closes at once, with 8; a closed dialog
  // ignores another close.
  TestDialog plain = Make("plain");
  plain.dialog->Show();
  plain.cancel->RaiseEvent(GUI_CLICK);
  // If this second close were taken, it would add GUI_DIALOG_CLOSED_OK to the list and could turn
  // the result true.
  plain.dialog->Close(1);
  EXPECT_EQ(events.CodesOf(plain.dialog),
            (std::vector<int>{GUI_DIALOG_SHOWN, GUI_DIALOG_CLOSED_CANCEL, GUI_DIALOG_CLOSED}));
  EXPECT_FALSE(plain.dialog->GetResult());
}

TEST_F(XDialog, TheZoomRunsUpToOneTwentyAndBackWithTheAlphaFollowing) {
  struct Case {
    const char* name;
    const char* effect;
    const char* alphaOnly;
    // (scale, alpha) drawn after Show and after each 100 ms update.
    std::vector<std::pair<float, int>> drawn;
  };
  // The zoom adds 0.25 per 100 ms from 0.01. It runs past 1.0 to 1.01, is held at 1.2 where
  // another step would give 1.26, and drops to 1.0 on the update after that. The fade keeps the
  // scale at 1.0; its first update leaves the alpha at 0, and each later one adds 40.
  const Case cases[] = {
      {"zoom",
       "1",
       "0",
       {{0.01f, 0}, {0.26f, 55}, {0.51f, 108}, {0.76f, 161}, {1.01f, 214}, {1.2f, 255}, {1.0f, 255}}},
      {"fade",
       "0",
       "1",
       {{1.0f, 0}, {1.0f, 0}, {1.0f, 40}, {1.0f, 80}, {1.0f, 120}, {1.0f, 160}, {1.0f, 200}}},
      {"none", "0", "0", {{1.0f, 255}, {1.0f, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDialog t = Make(c.name, {{"effect_active", c.effect}, {"effect_active_only_alpha", c.alphaOnly}});
    t.dialog->Show();
    // Without an effect there is nothing for a second Show to interrupt, so that case is left out.
    if (std::string(c.name) != "none") {
      t.dialog->Show();  // again during the effect: opened once
      EXPECT_EQ(ModalDialogList.size(), 1u);
    }
    for (size_t step = 0; step < c.drawn.size(); ++step) {
      // Step 0 draws the state straight after Show, so a row of seven pairs takes six updates.
      if (step > 0) t.dialog->Update(0.1f);
      DrawFrame([&] { t.dialog->Render(); });
      EXPECT_NEAR(t.dialog->scale, c.drawn[step].first, 1e-4) << "step " << step;
      EXPECT_EQ(t.dialog->GetAlpha(), c.drawn[step].second) << "step " << step;
      EXPECT_NEAR(t.ok->scale, c.drawn[step].first, 1e-4) << "the children follow";
    }
    // The fade gets here with its alpha at 200, so an idle dialog need not be fully opaque yet.
    EXPECT_EQ(t.dialog->GetDialogState(), XDIALOG_IDLE);
    // Takes the dialog off the modal list, which the next case expects to hold its own dialog
    // alone.
    t.dialog->Close(0);
  }
}

TEST_F(XDialog, TheZoomIsDrawnAboutTheCentreOrTheMouse) {
  struct Case {
    const char* effect;
    float x, y;  // where the dialog is drawn at scale 0.51
  };
  // The centre case gives (173.5, 99): the 49 % missing from the size is split evenly between both
  // sides. In the mouse case the dialog's corner lies 300 left of and 250 above the mouse; scaled
  // by 0.51 that gives (247, 172.5).
  const Case cases[] = {
      {"1", 100 + 0.49f * 150, 50 + 0.49f * 100},   // about the centre of 300 x 200
      {"2", 400 - 300 * 0.51f, 300 - 250 * 0.51f},  // about the mouse at (400, 300)
      {"7", 100, 50},                               // no zoom
  };
  // One move serves all the cases: the mouse position lasts over the later frames.
  fake.os.QueueMouse(plat::OsEventType::MouseMove, 400, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    TestDialog t = Make(std::string("zoom") + c.effect, {{"effect_active", c.effect}});
    Frame(100, [&] { t.dialog->Show(); });
    if (std::string(c.effect) != "7") {
      t.dialog->Update(0.1f);
      t.dialog->Update(0.1f);  // 1 -> 26 -> 51 %
    }
    DrawFrame([&] { t.dialog->Render(); });
    EXPECT_NEAR(t.dialog->lastDrawnX, c.x, 0.01);
    EXPECT_NEAR(t.dialog->lastDrawnY, c.y, 0.01);
    EXPECT_EQ(t.dialog->x, 100);  // the position itself is kept
    t.dialog->Close(0);
  }
}

TEST_F(XDialog, EnterClosesAFocusedDialogThroughAUsableOkOrCancelChild) {
  // GUI_DIALOG_SHOWN is not recorded, so an empty list means that no close took place. CodesOf
  // picks out one dialog's events, which lets a single recorder serve every case.
  EventRecorder events({GUI_DIALOG_CLOSED_OK, GUI_DIALOG_CLOSED_CANCEL});
  struct Case {
    const char* name;
    bool focus;
    bool okVisible, okEnabled, cancelVisible;
    int chr;
    int expected;  // the close event, -1 for none
  };
  // A usable OK child is preferred and cancel is the fallback. Hidden or disabled both make OK
  // unusable, and with neither button usable Enter leaves the dialog open.
  const Case cases[] = {
      {"ok", true, true, true, true, ENGK_ENTER, GUI_DIALOG_CLOSED_OK},
      {"ok hidden", true, false, true, true, ENGK_ENTER, GUI_DIALOG_CLOSED_CANCEL},
      {"ok disabled", true, true, false, true, ENGK_ENTER, GUI_DIALOG_CLOSED_CANCEL},
      {"neither", true, false, true, false, ENGK_ENTER, -1},
      {"no focus", false, true, true, true, ENGK_ENTER, -1},
      {"other key", true, true, true, true, 'a', -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDialog t = Make(c.name);
    t.dialog->Show();
    // Changed after Show, so the expected results hold only if the buttons' state is looked at
    // when the key arrives and not remembered from Init or Show.
    t.ok->SetVisible(c.okVisible);
    t.ok->SetEnabled(c.okEnabled);
    t.cancel->SetVisible(c.cancelVisible);
    // Show has given the dialog the focus, which the other cases depend on.
    if (!c.focus) GetGuiManager().SetFocusedControl(nullptr);
    t.dialog->OnChar(c.chr);
    const std::vector<int> codes = events.CodesOf(t.dialog);
    if (c.expected == -1) {
      EXPECT_TRUE(codes.empty());
      EXPECT_TRUE(t.dialog->IsVisible());
      t.dialog->Close(0);
    } else {
      EXPECT_EQ(codes, (std::vector<int>{c.expected}));
    }
  }
  // Children without an id carry -1: a dialog without "ok_id" does not take
  // them for its OK child.
  CXDialog* bare = Add<CXDialog>(Page(2), "bare", 0, 0, 10, 10, GUI_TYPE_DIALOG);
  Add(Children(bare, Page(2)), "unnamed");
  // Hidden before Init, as otherwise the dialog would count as open from the start and Show would
  // do nothing.
  bare->SetVisible(false);
  bare->SetEnabled(false);
  bare->Init();
  bare->Show();
  bare->OnChar(ENGK_ENTER);
  EXPECT_TRUE(bare->IsVisible());
}

TEST_F(XDialog, OpeningAndClosingRulesAndTheirSounds) {
  SoundRecorder sounds;
  EventRecorder events({GUI_DIALOG_SHOWN, GUI_DIALOG_CLOSED});

  // Visible in its page file: open from the start, Show does nothing until
  // it has been closed once.
  TestDialog open = Make("open_at_start", {}, true);
  EXPECT_EQ(open.dialog->GetDialogState(), XDIALOG_OPEN_AT_START);
  EXPECT_EQ(ModalDialogList, (std::vector<CXDialog*>{open.dialog}));
  open.dialog->Show();
  EXPECT_TRUE(events.CodesOf(open.dialog).empty());
  // This close ends the open-at-start state and leaves the dialog idle, so that it can be opened
  // again further down.
  open.dialog->Close(1);
  EXPECT_EQ(open.dialog->GetDialogState(), XDIALOG_IDLE);
  open.dialog->Close(1);  // hidden and disabled: nothing
  EXPECT_EQ(events.CodesOf(open.dialog), (std::vector<int>{GUI_DIALOG_CLOSED}));

  // The sub-sub-location dialog blocks every Show while it is the only one.
  TestDialog subsub = Make("subsublocation_dlg");
  TestDialog other = Make("other");
  subsub.dialog->Show();
  other.dialog->Show();
  EXPECT_TRUE(events.CodesOf(other.dialog).empty());
  OpenDialog(open.dialog);  // two open now: no longer blocked
  other.dialog->Show();
  EXPECT_EQ(events.CodesOf(other.dialog), (std::vector<int>{GUI_DIALOG_SHOWN}));

  // Silent closers; the appear sound only once loading has finished, and
  // not for dialogs that ask for none.
  sounds.played.clear();
  struct Case {
    const char* name;
    bool loadingFinished;
    std::vector<std::string> played;
  };
  // The first two names close silently. In the last case loading is unfinished, which suppresses
  // the appear sound but not the one for closing.
  const Case cases[] = {
      {"hint_splash", true, {"splash_apear"}},
      {"global_map_dialog", true, {"splash_apear"}},
      {"menu_dialog", true, {"splash_apear", "splash_disapear"}},
      {"menu_dialog2", false, {"splash_disapear"}},
  };
  // The dialogs opened above are still open, so the sub-sub-location dialog is not alone and does
  // not block these Shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sounds.played.clear();
    LoadingFinished = c.loadingFinished;
    TestDialog t = Make(c.name);
    t.dialog->Show();
    t.dialog->Close(0);
    EXPECT_EQ(sounds.played, c.played);
  }
  class QuietDialog : public CXDialog {
   public:
    bool PlaysAppearSound() override { return false; }
  };
  sounds.played.clear();
  // The last case left this false, which would silence the appear sound by itself. With it true,
  // the silence can come only from PlaysAppearSound.
  LoadingFinished = true;
  auto* quiet = Add<QuietDialog>(Page(2), "quiet", 0, 0, 0, 0, GUI_TYPE_DIALOG);
  quiet->SetVisible(false);
  quiet->Show();
  EXPECT_TRUE(sounds.played.empty());
}

TEST_F(XDialog, ShownAgainWhileZoomingOutTheCloseEndsFirst) {
  EventRecorder events({GUI_DIALOG_SHOWN, GUI_DIALOG_CLOSED_OK, GUI_DIALOG_CLOSED});
  TestDialog t = Make("again", {{"effect_active", "2"}});
  t.dialog->Show();
  // The zoom-in settles after six updates of 0.1 s, so eight leave some room.
  for (int i = 0; i < 8; ++i) t.dialog->Update(0.1f);
  t.dialog->Close(1);
  // One update shrinks the dialog to 75 %, well short of the four that would end the close.
  t.dialog->Update(0.1f);
  ASSERT_EQ(t.dialog->GetDialogState(), XDIALOG_ZOOM_OUT);
  // Show completes the pending close first, with both of its events, and only then opens the
  // dialog anew.
  t.dialog->Show();
  EXPECT_EQ(events.CodesOf(t.dialog),
            (std::vector<int>{GUI_DIALOG_SHOWN, GUI_DIALOG_CLOSED_OK, GUI_DIALOG_CLOSED, GUI_DIALOG_SHOWN}));
  EXPECT_EQ(ModalDialogList, (std::vector<CXDialog*>{t.dialog}));
  // A shrink needs four updates, so a close still pending would have hidden the dialog within
  // these eight.
  for (int i = 0; i < 8; ++i) t.dialog->Update(0.1f);
  EXPECT_EQ(t.dialog->GetDialogState(), XDIALOG_IDLE) << "it stays open";
  EXPECT_TRUE(t.dialog->IsVisible());
}

TEST_F(XDialog, EmittersAreMadeByDensityStartAfterTheZoomFollowAndDieOut) {
  media.known["spark"] = true;
  struct Case {
    const char* particle;
    const char* density;
    std::vector<int> handles;
  };
  // An empty or zero density still makes one emitter, whereas an empty particle name makes none
  // whatever the density.
  const Case cases[] = {
      {"spark", "", {500}},
      {"spark", "0", {500}},
      {"spark", "3", {500, 501, 502}},
      {"unknown", "2", {-1, -1}},  // kept: the calls ignore -1
      {"", "4", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.particle) + " x " + c.density);
    // Handles are counted up from here, so each case can expect the same numbers.
    media.nextEmitter = 500;
    TestDialog t = Make("density", {{"particle", c.particle}, {"density_particle", c.density}});
    EXPECT_EQ(t.dialog->GetParticles(), c.handles);
    t.dialog->Release();
  }
  media.nextEmitter = 500;
  TestDialog huge = Make("huge", {{"particle", "spark"}, {"density_particle", "1000000000"}});
  EXPECT_EQ(huge.dialog->GetParticles().size(), static_cast<size_t>(CXDialog::kMaxParticleDensity));
  huge.dialog->Release();

  // One emitter emitting for "effect_active" seconds after the zoom; 125 ms
  // updates grow the zoom by 31.25 % each.
  media.nextEmitter = 500;
  media.calls.clear();
  TestDialog t = Make(
      "sparkling",
      {{"effect_active", "1"}, {"particle", "spark"}, {"particle_delta_x", "7"}, {"particle_delta_y", "3"}});
  t.dialog->Show();
  // Three updates reach 94.75 %; the fourth would give 126 % and is held at 120 %, which starts
  // the emitter.
  for (int i = 0; i < 3; ++i) t.dialog->Update(0.125f);
  EXPECT_TRUE(media.Calls("emitter start").empty()) << "not while zooming in";
  t.dialog->Update(0.125f);  // reaches 120 %
  EXPECT_EQ(media.Calls("emitter start"), (std::vector<std::string>{"emitter start 500"}));
  // Seven updates make 0.875 s, and the eighth completes the second exactly, as 0.125 has no
  // rounding error in binary.
  for (int i = 0; i < 7; ++i) t.dialog->Update(0.125f);
  EXPECT_TRUE(media.Calls("emitter stop").empty()) << "emits for one second";
  t.dialog->Update(0.125f);
  ASSERT_FALSE(media.Calls("emitter stop").empty());
  EXPECT_EQ(media.Calls("emitter stop").front(), "emitter stop 500") << "let die out, not at once";
  // Four updates of zooming and eight of emitting: the emitter is updated from the first one,
  // before it has been started.
  EXPECT_EQ(media.Count("emitter update 500"), 12u);

  // Drawn at the dialog + the background child + the child interface + the
  // offset, with the particle alpha.
  t.back->x = 4;
  t.back->y = 2;
  media.calls.clear();
  DrawFrame([&] { t.dialog->Render(); });
  EXPECT_EQ(media.Calls("emitter"),
            (std::vector<std::string>{"emitter move 500 to 121,60 jump", "emitter render 500 cap 255"}));

  // The copy plays emitters of its own; the release gives each back once.
  std::unique_ptr<CXDialog> copy;
  t.dialog->CloneDialog("sparkling_copy", &copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), "sparkling_copy");
  EXPECT_EQ(copy->GetParticles(), (std::vector<int>{501}));
  ASSERT_NE(copy->GetChildInterface(), nullptr);
  EXPECT_NE(copy->GetChildInterface(), t.contents);
  EXPECT_NE(copy->FindChild("ok"), nullptr);
  media.calls.clear();
  t.dialog->Release();
  // The copy gets no Release call of its own; destroying it is enough to give emitter 501 back.
  copy.reset();
  EXPECT_EQ(media.Calls("emitter destroy"),
            (std::vector<std::string>{"emitter destroy 500", "emitter destroy 501"}));
}

TEST_F(XDialog, ThePointTestUsesTheBackgroundAtTheDialogAndItsChildren) {
  TestDialog t = Make("points");
  TGuiRect back;
  ASSERT_TRUE(t.dialog->GetBackgroundRect(&back));
  EXPECT_EQ(back, (TGuiRect{0, 0, 300, 200}));
  struct Case {
    float x, y;
    bool inside;
  };
  // Anchored at (100 + 10, 50 + 5); the point is truncated, the far edges
  // count.
  const Case cases[] = {
      {110, 55, true},      {410, 255, true}, {410.9f, 255.9f, true}, {411, 100, false},
      {109.5f, 100, false}, {200, 54, false}, {200, 256, false},
  };
  // The rectangle spans 110 to 410 and 55 to 255. So 410.9 is cut to 410 and counts as inside,
  // while 109.5 becomes 109 and falls outside.
  for (const Case& c : cases) EXPECT_EQ(t.dialog->ContainsPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;

  // The child keeps its name and id, so the failing lookup shows that the background is found by
  // its control type.
  t.back->SetControlType(GUI_TYPE_BUTTON);  // no background child left
  EXPECT_FALSE(t.dialog->GetBackgroundRect(&back));
  EXPECT_FALSE(t.dialog->ContainsPoint(200, 100));
  // The point lies within the dialog's own 50 x 50, but that size is not used when there is no
  // background child.
  CXDialog* childless = Add<CXDialog>(Page(2), "childless", 0, 0, 50, 50, GUI_TYPE_DIALOG);
  EXPECT_FALSE(childless->ContainsPoint(10, 10));
}

TEST_F(XDialog, AReleasedDialogKeepsNoRegistrationAndAClickInsideTakesTheFocus) {
  TestDialog t = Make("released");
  t.dialog->Show();
  // Show had focused the dialog already, so without this the check below would pass with no click
  // at all.
  GetGuiManager().SetFocusedControl(nullptr);
  fake.os.QueueMouse(plat::OsEventType::MouseMove, 150, 100);
  fake.os.heldKeys.insert(ENGK_LEFT_MOUSE_BUTTON);
  GuiFrame(20);
  EXPECT_EQ(GetGuiManager().GetFocusedControl(), t.dialog);
  fake.os.heldKeys.clear();

  // Kept as bare addresses: after Release they serve only as keys for the subscription lookup and
  // are not dereferenced.
  void* ok = t.ok;
  void* cancel = t.cancel;
  // Proves that the subscription existed, without which its absence after Release would mean
  // nothing.
  ASSERT_TRUE(gEventDispatcher.HasSubscribers(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, ok}));
  t.dialog->Release();
  EXPECT_FALSE(gEventDispatcher.HasSubscribers(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, ok}));
  EXPECT_FALSE(gEventDispatcher.HasSubscribers(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, cancel}));
}

TEST_F(XDialog, RefreshShowsEveryVisibleChildAgainDownTheTree) {
  std::vector<std::string> trace;
  class ShowTraced : public CBaseGui {
   public:
    void SetVisible(bool visible) override {
      // SetVisible also runs while the controls are being set up, before a trace is attached.
      if (trace) trace->push_back(GetName() + (visible ? " shown" : " hidden"));
      CBaseGui::SetVisible(visible);
    }
    std::vector<std::string>* trace = nullptr;
  };
  TestDialog t = Make("refresh");
  auto* panel = Add<ShowTraced>(t.contents, "panel");
  auto* inner = Add<ShowTraced>(Children(panel, Page(2)), "inner");
  auto* hidden = Add<ShowTraced>(t.contents, "hidden");
  hidden->SetVisible(false);
  // Attached after `hidden` has been hidden, so the trace holds nothing from the setup.
  for (ShowTraced* c : {panel, inner, hidden}) c->trace = &trace;
  t.dialog->Show();
  // Each visible control is hidden and then shown, a parent before its children. The hidden one is
  // passed over, as showing it would change its state.
  EXPECT_EQ(trace, (std::vector<std::string>{"panel hidden", "panel shown", "inner hidden", "inner shown"}));
}

}  // namespace
