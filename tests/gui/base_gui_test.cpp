// The control base: fades and slides over frames, periodic sounds, game-type
// gating, what it asks of the media layer, its children, copies and swaps,
// and that nothing keeps pointing at a control once it is gone.
#include "gui/base_gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/check_box.h"
#include "gui/iterate_gui_object.h"
#include "gui/status_check.h"
#include "services/world_hooks.h"
#include "tests/support/gui_fixture.h"

namespace {

using guitest::GuiTest;

// A control class with a copy of its own, as the derived controls have.
class CopyableControl : public CBaseGui {
 public:
  // Makes a new control of the same class and fills it through CopyFrom. CloneInto gives nothing
  // for a class that lacks such a copy, so the tests that copy a control and its children add them
  // all as this class.
  std::unique_ptr<CBaseGui> Clone() override {
    auto copy = std::make_unique<CopyableControl>();
    copy->CopyFrom(*this);
    return copy;
  }
};

class BaseGui : public GuiTest {};

TEST_F(BaseGui, FadeInStartsAtZeroAndFadeOutHidesAtTheEnd) {
  CBaseGui* control = Add(Page(2), "panel");
  control->SetVisible(false);
  control->SetFadeSpeed(510);  // 51 a frame of 100 ms
  // The fade shows the hidden control and sets its alpha to 0 at once, before any frame has run;
  // the steps come later from Animate.
  control->StartFade(true, false);
  EXPECT_TRUE(control->IsVisible());
  EXPECT_EQ(control->GetAlpha(), 0);

  std::vector<int> alphas;
  // Each Animate adds 510 * 0.1 = 51, so five frames reach 255. The sixth shows that the alpha
  // stays there and that the finished fade adds nothing more.
  for (int frame = 0; frame < 6; ++frame)
    Frame(100, [&] {
      control->Animate(0.1f);
      alphas.push_back(control->GetAlpha());
    });
  EXPECT_EQ(alphas, (std::vector<int>{51, 102, 153, 204, 255, 255}));
  EXPECT_EQ(control->GetFadeState(), 0);

  // Fading out leaves the control visible while the alpha falls from 255 in five steps of 51. The
  // control is hidden with the step that reaches 0, so a control in mid-fade still counts as
  // visible.
  control->StartFade(false, false);
  EXPECT_TRUE(control->IsVisible());
  for (int frame = 0; frame < 5; ++frame) Frame(100, [&] { control->Animate(0.1f); });
  EXPECT_EQ(control->GetAlpha(), 0);
  EXPECT_FALSE(control->IsVisible());
  EXPECT_EQ(control->GetFadeState(), 0);
}

TEST_F(BaseGui, SlidesToTheShiftedPositionAndBack) {
  CBaseGui* control = Add(Page(2), "drawer", 10, 20);
  control->Init();  // fixes the base position
  // The offset is relative to the base position that Init has fixed, so the target is x = 10 + 40
  // = 50 and y stays 20.
  control->SetSlideOffset(engVector(40, 0));
  control->SetSlideSpeed(0.3f);  // 99.9 units a second
  control->StartSlide(true, false);
  // A frame of 0.2 s moves the control by 99.9 * 0.2 = 19.98, from 10 to 29.98 and then to 49.96.
  Frame(200, [&] { control->Animate(0.2f); });
  EXPECT_NEAR(control->x, 29.98, 0.01);
  EXPECT_FALSE(control->IsSlidOut());
  Frame(200, [&] { control->Animate(0.2f); });
  EXPECT_NEAR(control->x, 49.96, 0.01);
  // At 49.96 just 0.04 is left, yet the slide still counts as running: the arrival is noticed by
  // the next Animate, not by the step that came close. That next call puts x on exactly 50 and
  // ends the slide.
  EXPECT_EQ(control->GetSlideState(), 1);
  Frame(200, [&] { control->Animate(0.2f); });  // within 1 of the target: there
  EXPECT_FLOAT_EQ(control->x, 50);
  EXPECT_TRUE(control->IsSlidOut());
  EXPECT_EQ(control->GetSlideState(), 0);

  // With the second argument true the slide jumps straight to its end: the control is back at its
  // base position and the state is 0 without a call of Animate.
  Frame(16, [&] { control->StartSlide(false, true); });
  EXPECT_FLOAT_EQ(control->x, 10);
  EXPECT_FLOAT_EQ(control->y, 20);
  EXPECT_EQ(control->GetSlideState(), 0);
}

TEST_F(BaseGui, PeriodicSoundsPlayInRandomOrderWithoutRepeatWithinACycle) {
  guitest::SoundRecorder player;
  CBaseGui* control = Add(Page(2), "ambience");
  for (const char* name : {"wind", "bird", "bell"}) {
    TSoundDesc sound;
    sound.name = name;
    // Equal bounds leave no chance in the length of the wait: it is one second, the same as the
    // step of each Update below. Just the order of the sounds remains random.
    sound.period_min = sound.period_max = 1.0f;
    control->Sounds().push_back(sound);
  }
  // A new sound record is armed: the first update plays each once, and the
  // one drawn in it opens the first cycle.
  control->Update(1.0f);
  ASSERT_EQ(player.played.size(), 3u);
  player.played.clear();
  // Then one sound is drawn whenever none waits, each once per cycle.
  for (int step = 0; step < 60; ++step) control->Update(1.0f);
  // A sound is drawn in one update and played in the next, so 60 updates give 30 plays.
  ASSERT_EQ(player.played.size(), 30u);
  EXPECT_NE(player.played[0], player.played[1]);  // the rest of the first cycle
  std::set<std::vector<std::string>> orders;
  // The first cycle was opened by a play that has been cleared, so plays 0 and 1 complete it and
  // whole cycles start at 2, 5, 8 and so on up to 26. That makes nine cycles; play 29 opens a
  // tenth that is cut short and not looked at.
  for (size_t cycle = 2; cycle + 3 <= player.played.size(); cycle += 3) {
    std::vector<std::string> order(player.played.begin() + static_cast<long>(cycle),
                                   player.played.begin() + static_cast<long>(cycle) + 3);
    // The order is stored before it is sorted: the set compares the orders as played, while the
    // sorted copy shows that each sound came once in the cycle.
    orders.insert(order);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"bell", "bird", "wind"})) << "from play " << cycle;
  }
  EXPECT_GT(orders.size(), 1u);  // the order is drawn anew each cycle
}

TEST_F(BaseGui, GameTypeShowsTheControlOnlyWhileAGameOfThatTypeIsPlayed) {
  // Stands in for the game world. It takes the game pointer for the address of an int and returns
  // that int as the type, so a test needs no real TGame.
  struct Types : IWorldHooks {
    bool GetGameType(const TGame* game, int* type) override {
      *type = *reinterpret_cast<const int*>(game);
      return true;
    }
  } types;
  SetWorldHooks(&types);
  CBaseGui* control = Add(Page(2), "match_three_only");
  control->SetGameType(5);
  // This int plays the part of the game: CurrentGameDesc points at it below, and the hook reads
  // the type back through that pointer.
  int playedType = 0;
  struct Case {
    bool hasGame;
    int type;
    bool startShown, shown;
  };
  const Case cases[] = {
      {false, 0, true, true},    // no game: the flags stay
      {false, 0, false, false},  //
      {true, 3, true, false},    // another type: hidden and disabled
      {true, 5, false, true},    // its type: shown and enabled
  };
  for (const Case& c : cases) {
    control->SetVisible(c.startShown);
    control->SetEnabled(c.startShown);
    playedType = c.type;
    CurrentGameDesc = c.hasGame ? reinterpret_cast<TGame*>(&playedType) : nullptr;
    // A step of zero time is enough: the gating is applied on each Animate and does not depend on
    // time passing. With type 5 wanted, a game of type 3 turns a shown control off and a game of
    // type 5 turns a hidden one on.
    control->Animate(0);
    EXPECT_EQ(control->IsVisible(), c.shown) << c.type;
    EXPECT_EQ(control->IsEnabled(), c.shown) << c.type;
  }
  // The hooks object is a local of this test, so the global pointer to it has to be cleared before
  // it goes out of scope.
  SetWorldHooks(nullptr);
}

TEST_F(BaseGui, NamedAnimationMoviesAndParticlesGoThroughTheMediaLayer) {
  media.known = {{"glow", true}, {"intro", true}};
  CBaseGui* control = Add(Page(2), "lamp", 40, 30);
  control->SetProperty("gui_anim", "glow");
  control->SetProperty("anim_delta_x", "5");
  // The number is read from the start of the text and the rest is ignored, which gives 6.5 here.
  control->SetProperty("anim_delta_y", "6.5 and some text");
  control->SetProperty("coeff_visible_speed", "300");
  // A movie is accepted when the media layer knows its name; an unknown one is refused with false
  // and leaves the control as it was, as the single movie released at the end shows.
  EXPECT_TRUE(control->AddMovie("intro"));
  EXPECT_FALSE(control->AddMovie("missing"));
  control->Particles().push_back(TMagicParticleDescStruct{});

  ASSERT_TRUE(control->Init());
  EXPECT_EQ(control->GetNamedAnimation(), 100);
  EXPECT_FLOAT_EQ(control->GetFadeSpeed(), 300);
  EXPECT_EQ(control->GetNamedAnimationOffset(), engVector(5, 6.5f));
  // The named animation is created and started by Init, not when its property is set. Adding the
  // movie and the particles has left no entry in the list either.
  EXPECT_EQ(media.calls, (std::vector<std::string>{"create glow", "play 100 100"}));

  media.calls.clear();
  Frame(100, [&] {
    control->Animate(0.1f);
    control->Update(0.1f);
  });
  EXPECT_EQ(media.calls, (std::vector<std::string>{"update particles", "update movie", "update anim 100"}));
  // The named animation has an alpha of its own, apart from the control's fade: 0.1 s at 1000 a
  // second gives 100.
  EXPECT_FLOAT_EQ(control->GetNamedAnimationAlpha(), 100);  // 1000 a second

  media.calls.clear();
  WindowHasFocus = false;  // movies stand still without the focus
  control->Update(0.1f);   // the alpha steps by the engine's last frame time
  EXPECT_EQ(media.Count("update movie"), 0u);
  // This draws after two alpha steps of 100, hence alpha 200. The place is the control's position
  // plus the offset: 40 + 5 = 45 and 30 + 6.5 = 36.5, listed as 36. The movie is still drawn
  // without the focus, though it is not advanced.
  control->Render();
  EXPECT_EQ(media.calls, (std::vector<std::string>{"update anim 100", "render movie",
                                                   "render anim 100 at 45,36 alpha 200"}));

  media.calls.clear();
  // Release gives back the movie reference, the named animation and the particles, and resets the
  // animation handle to -1.
  control->Release();
  EXPECT_EQ(media.calls,
            (std::vector<std::string>{"release movie intro", "release anim 100", "release particles"}));
  EXPECT_EQ(media.movieRefs["intro"], 0);
  EXPECT_EQ(control->GetNamedAnimation(), -1);
}

TEST_F(BaseGui, PropertiesAndChildrenAreFoundByExactNames) {
  CBaseGui* panel = Add(Page(2), "panel");
  panel->SetProperty("font", "small");
  panel->SetProperty("font", "large");  // the last value stays
  EXPECT_EQ(panel->GetProperty("font"), "large");
  EXPECT_EQ(panel->GetProperty("Font"), "");
  EXPECT_EQ(panel->GetProperty(""), "");

  EXPECT_EQ(panel->FindChild("ok"), nullptr);  // no children yet
  CInterface* children = Children(panel, Page(2));
  CBaseGui* ok = Add(children, "ok");
  ok->SetId(3);
  Add(children, "OK")->SetId(4);
  EXPECT_EQ(panel->FindChild("ok"), ok);
  EXPECT_EQ(panel->FindChild("Ok"), nullptr);
  EXPECT_EQ(panel->FindChild(""), nullptr);
  EXPECT_EQ(panel->GetChildId("OK"), 4);
  EXPECT_EQ(panel->GetChildId("cancel"), -1);
  EXPECT_EQ(panel->GetChildById(3), ok);
  // The result is the control's id, not its place in the list: the interface holds two controls,
  // and 4 is the id set above.
  EXPECT_EQ(children->IndexOfControl("OK"), 4);
  EXPECT_EQ(GetGuiManager().FindParentControl(ok), panel);
}

TEST_F(BaseGui, ScreenPositionAddsTheParentsAndTheirInterfaces) {
  CInterface* page = Page(2);
  page->x = 1;
  CBaseGui* parent = Add(page, "parent", 100, 50);
  CInterface* children = Children(parent, page, 10, 5);
  CBaseGui* child = Add(children, "child", 3, 4);
  CInterface* grandChildren = Children(child, page, 0, 2);
  // This link makes the outer child interface take part in the position of the grandchild.
  grandChildren->parent = children;
  CBaseGui* grandChild = Add(grandChildren, "grandchild", 1, 1);

  EXPECT_EQ(child->GetScreenPosition(false), engVector(3, 4));
  // The sum is 3 + 10 + 100 = 113 across and 4 + 5 + 50 = 59 down: the child, its interface and
  // the parent control. The page's own x of 1 does not enter it.
  EXPECT_EQ(child->GetScreenPosition(true), engVector(113, 59));
  // The terms are the grandchild's own 1, 1, the child's full position 113, 59, the offset 0, 2 of
  // its interface, and the offset 10, 5 of the interface linked as that one's parent.
  EXPECT_EQ(grandChild->GetScreenPosition(true), engVector(1 + 113 + 10, 1 + 59 + 2 + 5));
}

TEST_F(BaseGui, ACopyHasItsOwnChildrenAndMovieReference) {
  GetGuiManager().SwitchPage(2);
  media.known = {{"intro", true}};
  CInterface* page = Page(2);
  CBaseGui* original = Add<CopyableControl>(page, "list", 10, 10);
  original->AddMovie("intro");
  CInterface* children = Children(original, page, 4, 4);
  CBaseGui* row = Add<CopyableControl>(children, "row", 0, 0, 50, 10);
  Add<CopyableControl>(children, "row2", 0, 12, 50, 10);

  // The id is read before the copy is made, because the copied child interface takes the next free
  // one.
  const int expectedId = GetGuiManager().PeekStateId();
  std::unique_ptr<CBaseGui> copy;
  original->CloneInto("list", &copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetChildStateId(), expectedId);
  CInterface* copied = copy->GetChildInterface();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, children);
  EXPECT_EQ(copied->owner, copy.get());
  EXPECT_TRUE(copied->HasBorrowedResources());
  EXPECT_EQ(copied->x, 4);
  ASSERT_EQ(copied->Controls().size(), 2u);
  EXPECT_NE(copy->FindChild("row"), row);
  EXPECT_NE(copy->FindChild("row2"), nullptr);
  // Original and copy hold one reference each, so either can be released without taking the movie
  // from the other.
  EXPECT_EQ(media.movieRefs["intro"], 2);

  // The copy goes first; the original and its children are untouched.
  copy->Release();
  copy.reset();
  EXPECT_EQ(media.movieRefs["intro"], 1);
  EXPECT_EQ(original->FindChild("row"), row);
  EXPECT_EQ(row->GetName(), "row");
  // A clone can carry the serial number of its original, as the clone test below checks.
  // Destroying the copy must therefore not remove the original's entry from the registry.
  EXPECT_EQ(GetGuiManager().FindControlBySerial(original->GetSerialNumber()), original);

  // A class without a copy of its own gives none.
  std::unique_ptr<CBaseGui> none;
  Add(page, "plain")->CloneInto("plain", &none);
  EXPECT_EQ(none, nullptr);
}

TEST_F(BaseGui, SwapExchangesTheFieldsAndTheRegistryFollows) {
  CGuiManager& gui = GetGuiManager();
  CInterface* page = Page(2);
  CBaseGui* a = Add(page, "a", 1, 2, 10, 10);
  CBaseGui* b = Add(page, "b", 3, 4, 20, 20);
  CInterface* aChildren = Children(a, page);
  const int serialA = a->GetSerialNumber(), serialB = b->GetSerialNumber();
  a->SetProperty("k", "from a");

  // The two objects stay where they are in memory and exchange their contents, so the pointer a
  // now reads as the control named b, and the other way round.
  a->Swap(*b);
  EXPECT_EQ(a->GetName(), "b");
  EXPECT_EQ(b->GetName(), "a");
  EXPECT_EQ(a->x, 3);
  EXPECT_EQ(b->size.width, 10);
  EXPECT_EQ(b->GetProperty("k"), "from a");
  EXPECT_EQ(a->GetSerialNumber(), serialB);
  // The serial number moves with the contents, so the registry has to be pointed at the other
  // object. Without that, a lookup by serial would find a control with another name and other
  // children.
  EXPECT_EQ(gui.FindControlBySerial(serialA), b);
  EXPECT_EQ(gui.FindControlBySerial(serialB), a);
  EXPECT_EQ(b->GetChildInterface(), aChildren);
  // The child interface points back at its owner, and that pointer has to follow the swap too.
  EXPECT_EQ(aChildren->owner, b);
  EXPECT_EQ(a->GetChildInterface(), nullptr);
}

TEST_F(BaseGui, NothingPointsAtAControlOnceItIsGone) {
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(2);
  CInterface* page = Page(2);
  auto* dialog = Add<CXDialog>(page, "dialog", 0, 0, 10, 10, GUI_TYPE_DIALOG);
  CInterface* contents = Children(dialog, page);
  CBaseGui* button = Add(contents, "button");
  // The serial numbers are taken now because both controls are deleted further down. From then on
  // the registry can be asked by number alone, never through the old pointers.
  const int dialogSerial = dialog->GetSerialNumber(), buttonSerial = button->GetSerialNumber();
  OpenDialog(dialog);
  button->SetFocus();
  int calls = 0;
  gEventDispatcher.Subscribe(
      EVENT_KIND_CONTROL, GUI_CLICK, button, dialog, [](void*, void* owner) { ++*static_cast<int*>(owner); },
      true);

  // Children deleted by their parent: registry, focus and subscriptions as
  // owner go with them, and the page no longer holds their interface.
  const int childId = dialog->GetChildStateId();
  dialog->DestroyChildren();
  EXPECT_EQ(gui.FindControlBySerial(buttonSerial), nullptr);
  EXPECT_EQ(gui.GetFocusedControl(), nullptr);
  EXPECT_EQ(gui.FindInterface(childId), nullptr);
  EXPECT_EQ(dialog->GetChildInterface(), nullptr);

  // The page released: the open dialog leaves the list and the registry.
  gui.ReleaseCurrentPage();
  // The dialog was still open when its page was released, so the list of open dialogs must have
  // dropped it; otherwise it would hold a pointer to a deleted control.
  EXPECT_TRUE(ModalDialogList.empty());
  EXPECT_EQ(gui.FindControlBySerial(dialogSerial), nullptr);
  // The page object itself outlives the release; just its controls are gone.
  EXPECT_TRUE(page->Controls().empty());
  EXPECT_EQ(calls, 0);
}

}  // namespace

namespace {

// A clone carries every setting: each one is changed from its default before
// the copy, and the copy reads the same through the control's own getters.
TEST_F(BaseGui, ACloneCarriesEverySettingOfTheControl) {
  CInterface* page = Page(2);
  auto* object = Add<CIterateGuiObject>(page, "torch", 12, 34, 56, 78, GUI_TYPE_ITERATE_OBJECT);
  object->SetUniqueName("torch_u");
  object->SetId(5);
  object->SetGameType(3);
  object->SetEnabled(false);
  object->SetVisible(false);
  object->SetManualRender(true);
  object->SetManualUpdate(true);
  object->SetTutorialIgnore(true);
  object->SetTimerUpdateId(2);
  object->SetDrawFlag(false);
  object->SetFadeSpeed(3.5f);
  object->SetBasePosition(engVector(1, 2));
  object->SetSlideOffset(engVector(3, 4));
  object->SetSlideSpeed(9.0f);
  object->SetLockOffset(engVector(5, 6));
  object->SetMaskSpriteName("mask");
  object->SpriteNames() = {"a", "b"};
  object->SetRenderOrder(4);
  // These keys have to be set before Init, which turns them into the fields that the getters read,
  // such as the circle shape from subtype.
  for (const auto& [key, value] : std::map<std::string, std::string>{{"subtype", "circle"},
                                                                     {"subsubtype", "pressed"},
                                                                     {"standart", "1"},
                                                                     {"special", "1"},
                                                                     {"first_frame_test", "1"},
                                                                     {"over_sound", "over"},
                                                                     {"press_sound", "press"},
                                                                     {"cursor", "hand"},
                                                                     {"coef_fly", "2.5"}})
    object->SetProperty(key, value);
  object->Init();
  // Set after Init, to a name other than the cursor property's "hand". The clone must read "lupa",
  // so the current field is copied and not worked out again from the properties.
  object->SetCursorName("lupa");
  object->SetInteractive(false);
  object->SetDragHold(true);
  object->SetState(BUTTON_EXTRA);

  std::unique_ptr<CBaseGui> copy = object->Clone();
  // The copy comes back as a base pointer; the cast shows that Clone has built the derived class
  // and not just its base part.
  auto* clone = dynamic_cast<CIterateGuiObject*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetName(), "torch");
  EXPECT_EQ(clone->GetUniqueName(), "torch_u");
  EXPECT_EQ(clone->GetId(), 5);
  EXPECT_EQ(clone->GetGameType(), 3);
  EXPECT_EQ(clone->GetControlType(), GUI_TYPE_ITERATE_OBJECT);
  // A clone keeps the serial number of its original and is not given a new one.
  EXPECT_EQ(clone->GetSerialNumber(), object->GetSerialNumber());
  EXPECT_FALSE(clone->IsEnabled() || clone->IsVisible() || clone->GetDrawFlag());
  EXPECT_TRUE(clone->IsManualRender() && clone->IsManualUpdate() && clone->IsTutorialIgnore());
  EXPECT_EQ(clone->GetTimerUpdateId(), 2);
  EXPECT_EQ(clone->GetFadeSpeed(), 3.5f);
  // This compares with the original and not with the 1 set above, because Init fixes the base
  // position anew.
  EXPECT_EQ(clone->GetBasePosition().x, object->GetBasePosition().x);
  EXPECT_EQ(clone->GetSlideOffset().y, 4.0f);
  EXPECT_EQ(clone->GetSlideSpeed(), 9.0f);
  EXPECT_EQ(clone->GetLockOffset().y, 6.0f);
  EXPECT_EQ(clone->GetRenderOrder(), 4);
  EXPECT_EQ(clone->GetMaskSpriteName(), "mask");
  EXPECT_EQ(clone->SpriteNames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(clone->GetProperty("over_sound"), "over");
  EXPECT_EQ(clone->GetCursorName(), "lupa");
  EXPECT_EQ(clone->x, 12.0f);
  EXPECT_EQ(clone->size.height, 78);
  EXPECT_EQ(clone->GetHitShape(), BUTTON_SHAPE_CIRCLE);
  EXPECT_TRUE(clone->HasPressedLook());
  EXPECT_FALSE(clone->IsInteractive());
  EXPECT_TRUE(clone->GetDragHold());
  EXPECT_EQ(clone->GetState(), BUTTON_EXTRA);
  EXPECT_EQ(clone->GetOverSound(), "over");
  EXPECT_EQ(clone->GetPressSound(), "press");
  EXPECT_EQ(clone->GetFlySpeed(), 2.5f);
  EXPECT_EQ(clone->GetHomePosition().x, 12.0f);

  // The bar and the box below take their settings the same way: properties first, then Init, then
  // the copy, whose getters must return the values given as text.
  auto* bar = Add<CStatusCheck>(page, "bar", 0, 0, 200, 20, GUI_TYPE_STATUS_CHECK);
  bar->SetProperty("cur_pos_per", "30");
  bar->SetProperty("act_but_id", "2");
  bar->SetProperty("width_edge", "6");
  bar->Init();
  std::unique_ptr<CBaseGui> barCopy = bar->Clone();
  auto* barClone = dynamic_cast<CStatusCheck*>(barCopy.get());
  ASSERT_NE(barClone, nullptr);
  EXPECT_EQ(barClone->GetPercent(), 30.0f);
  EXPECT_EQ(barClone->GetSliderId(), 2);
  EXPECT_EQ(barClone->GetEdgeWidth(), 6);

  auto* box = Add<CCheckBox>(page, "box", 0, 0, 20, 20, GUI_TYPE_CHECKBOX);
  box->SetProperty("mutex", "3");
  box->Init();
  // The checked state and keep-checked are set through methods after Init, so no property holds
  // them and the copy must take them from the fields.
  box->SetChecked(true);
  box->SetKeepChecked(true);
  std::unique_ptr<CBaseGui> boxCopy = box->Clone();
  auto* boxClone = dynamic_cast<CCheckBox*>(boxCopy.get());
  ASSERT_NE(boxClone, nullptr);
  EXPECT_EQ(boxClone->GetRadioGroup(), 3);
  EXPECT_TRUE(boxClone->IsChecked());
  EXPECT_TRUE(boxClone->GetKeepChecked());
}

}  // namespace
