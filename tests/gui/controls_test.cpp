// Background, button and check box under the real mouse: clicks made of SDL
// events, the hit shapes by page and keys, the disabled state, sounds and
// cursor, radio groups and keep-checked, and backgrounds that report
// releases only to listeners.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/helpers/cursor_set.h"
#include "engine/resources/resource_manager.h"
#include "gui/background.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "schema/sound_desc.h"
#include "services/event_dispatcher.h"
#include "services/service_seams.h"
#include "tests/gui/live_fixture.h"
#include "tests/gui/page_files.h"

namespace {

using guitest::LiveGuiTest;
using guitest::PageFiles;

// Control events in the order raised: (control name, code).
std::vector<std::pair<std::string, int>> gEvents;

// A callback is a plain function that receives the source and the owner but not the event code.
// The code is therefore a template argument, with one function for each code that is recorded.
template <int Code>
void RecordCode(void* source, void* /*owner*/) {
  gEvents.emplace_back(static_cast<CBaseGui*>(source)->GetName(), Code);
}

// Subscribes the recorder to each listed code of the control. The codes in use are 0 to 3; any
// value other than 0, 1 or 2 would be written down as 3. The address of gEvents serves as the
// owner and is not read by the callback.
void Listen(CBaseGui* control, std::initializer_list<int> codes) {
  for (int code : codes) {
    TEventCallback callback = code == 0   ? &RecordCode<0>
                              : code == 1 ? &RecordCode<1>
                              : code == 2 ? &RecordCode<2>
                                          : &RecordCode<3>;
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, code, control, &gEvents, callback, true);
  }
}

// Plays nothing; writes the names down.
class SoundLog : public ISceneSoundPlayer {
 public:
  // The log is the scene's sound player for as long as it lives, so a test declares it before the
  // action whose sounds it wants to see.
  SoundLog() { SetSceneSoundPlayer(this); }
  ~SoundLog() override { SetSceneSoundPlayer(nullptr); }
  int PlaySound(const std::string& name, bool) override {
    played.push_back(name);
    return 1;
  }
  void FadeOutChannel(int) override {}
  void StopChannel(int) override {}
  // No channel is ever reported as playing, so nothing that asks will wait for a sound to end.
  bool IsChannelPlaying(int) override { return false; }
  std::vector<std::string> played;
};

class Controls : public LiveGuiTest {
 protected:
  void SetUp() override {
    LiveGuiTest::SetUp();
    gEvents.clear();
    // 64 x 32 pictures whose 8 x 8 corners are transparent, and one that is
    // transparent all over.
    PageFiles::Put("t/plate.png", guitest::CornerlessPng(64, 32, 8, 0xFF2080E0u));
    PageFiles::Put("t/hover.png", guitest::CornerlessPng(64, 32, 8, 0xFFE08020u));
    // Corners of 32 x 32 cover the whole 64 x 32 picture, two side by side, so no opaque pixel is
    // left.
    PageFiles::Put("t/clear.png", guitest::CornerlessPng(64, 32, 32, 0xFFFFFFFFu));
    std::string res;
    // Each picture gets a texture and a sprite over all of it: "plate" gives tex_plate from
    // t/plate.png and spt_plate with the rect 0, 0, 64, 32.
    for (const char* name : {"plate", "hover", "clear"})
      res += std::string("Texture tex_") + name + " { filename = t/" + name + ".png }\nSprite spt_" + name +
             " { texture = tex_" + name + " rect = 0, 0, 64, 32 }\n";
    PageFiles::Put("t/page.res", res);
  }
  void TearDown() override {
    gEvents.clear();
    LiveGuiTest::TearDown();
  }

  // Makes `page` current and loads a page of these controls into it.
  CInterface* LoadPage(int page, const std::string& ctrls) {
    PageFiles::Put("t/page.xml", "<gui><Resources>t/page.res</Resources><pos x=\"0\" y=\"0\"/><ctrls>" +
                                     ctrls + "</ctrls></gui>");
    // The page is made current before its file is loaded. If loading fails, the log is printed
    // with the failed check.
    GetGuiManager().SwitchPage(page);
    EXPECT_TRUE(LoadGuiPage(page, "t/page.xml")) << Log();
    return GetGuiManager().GetPage(page);
  }

  // A 64 x 32 control at (100, 100) with the plate (state 0) and hover
  // (state 1) pictures.
  static std::string Control(const std::string& name, const std::string& type, const std::string& keys = "",
                             int x = 100, int y = 100) {
    // The place of a sprite in the list is the state that shows it. Five are given so that the
    // disabled state, 4, has a picture too; hover is the one that differs.
    return "<ctrl><name>" + name + "</name><type>" + type + "</type><unique_name>" + name +
           "_u</unique_name><pos x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\"/><width>64</width><height>32</height><sprites><spt>spt_plate</spt><spt>spt_hover</spt>"
           "<spt>spt_plate</spt><spt>spt_plate</spt><spt>spt_plate</spt></sprites>" +
           keys + "</ctrl>";
  }
};

TEST_F(Controls, AClickIsAPressAndAReleaseOnTheButton) {
  // One mouse action. The flag picks between two fixed points, so that a case reads as a short
  // story of moves and buttons.
  struct Step {
    char what;  // 'm' move, 'd' down, 'u' up
    bool in;    // at the button's centre, else far from it
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool clicked;
    int endState;
  };
  // A click needs both the press and the release on the button. Leaving in between does not matter
  // as long as the pointer is back for the release, and a press made elsewhere never becomes a
  // click.
  const Case cases[] = {
      {"press and release inside", {{'m', true}, {'d', true}, {'u', true}}, true, BUTTON_HOVER},
      {"release outside cancels",
       {{'m', true}, {'d', true}, {'m', false}, {'u', false}},
       false,
       BUTTON_NORMAL},
      {"leave and come back",
       {{'m', true}, {'d', true}, {'m', false}, {'m', true}, {'u', true}},
       true,
       BUTTON_HOVER},
      {"pressed elsewhere, released on it", {{'d', false}, {'m', true}, {'u', true}}, false, BUTTON_HOVER},
  };
  for (const Case& c : cases) {
    gEventDispatcher.Sweep();    // the last case's button is gone
    MouseMove(400, 400, false);  // a new page updates its controls once
    CInterface* page = LoadPage(2, Control("ok", "Button"));
    auto* button = dynamic_cast<CButton*>(page->FindControl("ok"));
    ASSERT_NE(button, nullptr);
    // Loading the page may have raised events, so the list is emptied before listening starts.
    // Code 0 is the click and code 3 the press.
    gEvents.clear();
    Listen(button, {0, 3});
    // Both signs of a click last for a short time, since the name set is emptied by the next
    // frame. They are therefore collected after each step and not read at the end.
    bool sawClickedName = false, sceneClickTaken = false;
    for (const Step& s : c.steps) {
      // The centre of the button is (100 + 32, 100 + 16) = (132, 116); (400, 400) is far from it.
      const int x = s.in ? 132 : 400, y = s.in ? 116 : 400;
      if (s.what == 'm') MouseMove(x, y);
      if (s.what == 'd') MouseDown(x, y);
      if (s.what == 'u') MouseUp(x, y);
      sawClickedName = sawClickedName || ClickedControlSet.count("ok_u") != 0;
      sceneClickTaken = sceneClickTaken || !SceneClickFree;
    }
    // Code 0 alone is counted, because the list also holds a press for each case that pressed on
    // the button.
    const size_t clicks = std::count(gEvents.begin(), gEvents.end(), std::make_pair(std::string("ok"), 0));
    EXPECT_EQ(clicks, c.clicked ? 1u : 0u) << c.name;
    EXPECT_EQ(sawClickedName, c.clicked) << c.name;
    EXPECT_EQ(button->GetState(), c.endState) << c.name;
    EXPECT_FALSE(button->IsPressedDown()) << c.name;
    // The check runs one way: a click must have taken the scene's click, but a press that ends
    // outside may have taken it as well without becoming a click.
    EXPECT_TRUE(sceneClickTaken || !c.clicked) << c.name;
    Idle();
    EXPECT_TRUE(ClickedControlSet.empty()) << "emptied by the next frame: " << c.name;
  }

  // Entering and pressing in one frame presses at once: hover, then pressed.
  gEventDispatcher.Sweep();
  MouseMove(400, 400, false);
  CInterface* page = LoadPage(2, Control("ok", "Button"));
  auto* button = dynamic_cast<CButton*>(page->FindControl("ok"));
  gEvents.clear();
  Listen(button, {0, 3});
  // The last argument false queues the move without running a frame, so the frame that MouseDown
  // runs sees the entry and the press together.
  MouseMove(132, 116, false);
  MouseDown(132, 116);
  EXPECT_EQ(button->GetState(), BUTTON_PRESSED);
  // The press alone has been raised: there was no release, so there is no click yet.
  EXPECT_EQ(gEvents, (std::vector<std::pair<std::string, int>>{{"ok", 3}}));
  EXPECT_FALSE(SceneClickFree);
  EXPECT_TRUE(MouseOverButton);
}

TEST_F(Controls, TheHitShapeDependsOnThePageAndTheKeys) {
  // The circle has its centre at (132, 116) and a radius of 32, and the button's rectangle cuts it
  // off above and below. For (107, 107) the distance squared is 25² + 9² = 706, within 32² = 1024;
  // for (101, 101) it is 31² + 15² = 1186, outside. The point (132, 133) is 17 below the centre,
  // past the half height of 16.
  struct Case {
    int page;
    const char* keys;
    int x, y;
    bool hit;
  };
  // (107, 107) is a transparent corner texel within the circle around the
  // centre (132, 116) of diameter 64.
  const Case cases[] = {
      {1, "", 107, 107, false},  // page 1: opaque pixels
      {1, "", 132, 116, true},
      {2, "", 107, 107, true},  // elsewhere: the circle
      {2, "", 164, 116, true},  // its edge included
      {2, "", 165, 116, false},
      {2, "", 132, 132, true},                         // its lower edge included
      {2, "", 132, 133, false},                        // below the button, though on the circle
      {2, "", 100, 116, true},                         // the circle's leftmost point
      {2, "", 101, 101, false},                        // in the button's corner, off the circle
      {1, "<standart>1</standart>", 107, 107, true},   // the circle on page 1 too
      {2, "<special>1</special>", 107, 107, false},    // pixels on every page
      {2, "<subtype>box</subtype>", 107, 107, false},  // the box tests the picture
      {2, "<subtype>box</subtype>", 110, 101, true},
      {2, "<subtype>none</subtype>", 107, 107, true},  // an unknown subtype keeps the circle
  };
  // Each case loads its page anew, as the shape is settled by the page and the keys together. The
  // hit test is called directly, without the mouse. The point (110, 101) is texel (10, 1), just
  // right of the transparent corner, so the box accepts it.
  for (const Case& c : cases) {
    CInterface* page = LoadPage(c.page, Control("b", "Button", c.keys));
    CBaseGui* button = page->FindControl("b");
    EXPECT_EQ(button->HitTest(static_cast<float>(c.x), static_cast<float>(c.y)), c.hit)
        << "page " << c.page << " " << c.keys << " at " << c.x << ", " << c.y;
  }

  // Without a picture the box falls back to the client size.
  CInterface* page =
      LoadPage(2,
               "<ctrl><name>b</name><type>Button</type><pos x=\"100\" y=\"100\"/><width>64</width>"
               "<height>32</height><sprites><spt>spt_missing</spt></sprites><subtype>box</subtype>"
               "<client_width>100</client_width></ctrl>");
  CBaseGui* bare = page->FindControl("b");
  // The client width of 100 replaces the width of 64, so the box runs from 100 to 200 across and
  // from 100 to 132 down. Both far edges belong to it, and 201 is the first x outside.
  EXPECT_TRUE(bare->HitTest(200, 132));
  EXPECT_FALSE(bare->HitTest(201, 116));
  // The first animation instead of the current one.
  page = LoadPage(2, Control("f", "Button", "<special>1</special><first_frame_test>1</first_frame_test>"));
  auto* first = dynamic_cast<CButton*>(page->FindControl("f"));
  // The hover picture is replaced by the transparent one, so the first and the current animation
  // give different answers at the centre: the plate of state 0 is opaque there.
  first->animations[1].frames[0] = page->GetResourceManager()->GetSprite("spt_clear");
  first->SetState(BUTTON_HOVER);
  EXPECT_TRUE(first->HitTest(132, 116));
  page = LoadPage(2, Control("f", "Button", "<special>1</special>"));
  auto* current = dynamic_cast<CButton*>(page->FindControl("f"));
  // The same change without the first_frame_test key: the current animation is tested, it is
  // transparent all over, and the button is missed.
  current->animations[1].frames[0] = page->GetResourceManager()->GetSprite("spt_clear");
  current->SetState(BUTTON_HOVER);
  EXPECT_FALSE(current->HitTest(132, 116));
}

TEST_F(Controls, ADisabledButtonShowsStateFourAndIgnoresTheMouse) {
  CInterface* page =
      LoadPage(2, Control("ok", "Button") + Control("off", "Button", "<enable>0</enable>", 300));
  auto* button = dynamic_cast<CButton*>(page->FindControl("ok"));
  // A button that the page file disables is in the disabled state as soon as it is loaded, without
  // a call of SetEnabled.
  EXPECT_EQ(dynamic_cast<CButton*>(page->FindControl("off"))->GetState(), BUTTON_DISABLED);
  Listen(button, {0, 3});
  button->SetEnabled(false);
  EXPECT_EQ(button->GetState(), BUTTON_DISABLED);
  // The state is also the index of the animation, so the fifth sprite of the list is shown.
  EXPECT_EQ(button->currentAnimation, 4);
  button->SetEnabled(false);
  EXPECT_EQ(button->GetState(), BUTTON_DISABLED);
  MouseMove(132, 116);
  MouseDown(132, 116);
  MouseUp(132, 116);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(button->GetState(), BUTTON_DISABLED);
  // Enabling leads back to the normal state, whatever the mouse did meanwhile; none of its events
  // were kept.
  button->SetEnabled(true);
  EXPECT_EQ(button->GetState(), BUTTON_NORMAL);
  button->SetState(BUTTON_HOVER);
  button->SetEnabled(true);
  EXPECT_EQ(button->GetState(), BUTTON_HOVER) << "enabling an enabled button changes nothing";
}

TEST_F(Controls, ButtonsPlayTheirSoundsAndTakeTheirCursor) {
  SoundLog sounds;
  PageFiles::Put("t/cursors.res",
                 "Texture tex_plate { filename = t/plate.png }\n"
                 "Sprite spt_cursor_hand-finger { texture = tex_plate rect = 0, 0, 16, 16 }\n"
                 "Sprite spt_cursor_lupa { texture = tex_plate rect = 16, 0, 16, 16 }\n");
  // The cursor set is global while these sprites are local to the test, which is why it is
  // released at the end, before they go.
  CEngResourceManager cursorSprites("t/cursors.res");
  gCursorSet.Load(&cursorSprites);
  const int hand = gCursorSet.IndexOf("spt_cursor_hand-finger");
  const int lupa = gCursorSet.IndexOf("spt_cursor_lupa");
  CInterface* page =
      LoadPage(2, Control("loud", "Button", "<over_sound>over</over_sound><press_sound>press</press_sound>") +
                      Control("quiet", "Button", "<cursor>spt_cursor_lupa</cursor>", 300));
  // Switching to page 2 loads the demo's play page first, whose toolbar
  // applies its lock setting with a sound; only the buttons' sounds count.
  sounds.played.clear();
  // Selects a known cursor, draws the page and returns the one selected afterwards. If the given
  // index comes back, no button has taken the cursor during the draw.
  const auto drawWith = [&](int cursorBefore) {
    gCursorSet.Select(cursorBefore);
    DrawPage();
    return gCursorSet.GetCurrentIndex();
  };
  MouseMove(132, 116);
  EXPECT_EQ(drawWith(0), hand) << "the default cursor while hovered";
  MouseDown(132, 116);
  EXPECT_EQ(drawWith(0), hand) << "and while pressed";
  MouseUp(132, 116);
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"over", "press"})) << "a press sound replaces the click";
  EXPECT_EQ(drawWith(0), hand);
  // The draw before this one used up the cursor that the last mouse update had asked for. With no
  // update in between, this draw leaves the selection alone.
  EXPECT_EQ(drawWith(0), 0) << "only after an update that handled the mouse";

  sounds.played.clear();
  MouseMove(332, 116);
  MouseDown(332, 116);
  MouseUp(332, 116);
  // Without sound keys the button is silent when the mouse enters, and the default click sound is
  // played once for the whole click.
  EXPECT_EQ(sounds.played, (std::vector<std::string>{CButton::kClickSound}));
  EXPECT_EQ(drawWith(0), lupa);
  MouseMove(600, 600);
  EXPECT_EQ(drawWith(0), 0) << "out of reach no cursor is taken";
  EXPECT_EQ(page->FindControl("quiet")->GetCursorName(), "spt_cursor_lupa");
  gCursorSet.Release();
}

TEST_F(Controls, CheckBoxesToggleKeepCheckedAndFormOneRadioGroup) {
  // The boxes stand at x 100, 200 and 300, so their centres are 132, 232 and 332. Two have a mutex
  // key with different numbers, and the third has none, which reads as group 0.
  CInterface* page =
      LoadPage(2, Control("a", "CheckBox", "<mutex>3</mutex>", 100) +
                      Control("b", "CheckBox", "<mutex>7</mutex>", 200) + Control("c", "CheckBox", "", 300));
  auto* a = dynamic_cast<CCheckBox*>(page->FindControl("a"));
  auto* b = dynamic_cast<CCheckBox*>(page->FindControl("b"));
  auto* c = dynamic_cast<CCheckBox*>(page->FindControl("c"));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->GetRadioGroup(), 3);
  EXPECT_EQ(c->GetRadioGroup(), 0);
  EXPECT_TRUE(a->HasPressedLook());
  EXPECT_EQ(a->GetHitShape(), BUTTON_SHAPE_BOX);
  for (CBaseGui* box : {static_cast<CBaseGui*>(a), static_cast<CBaseGui*>(b), static_cast<CBaseGui*>(c)})
    Listen(box, {0});
  // One whole click. The pointer leaves at the end, so that GetState shows the state in which the
  // box rests and not the hover state.
  const auto click = [this](int x) {
    MouseMove(x, 116);
    MouseDown(x, 116);
    MouseUp(x, 116);
    MouseMove(600, 600);
  };
  click(132);
  click(332);
  EXPECT_TRUE(a->IsChecked());
  EXPECT_EQ(a->GetState(), BUTTON_PRESSED) << "a checked box rests in state 2";
  EXPECT_TRUE(c->IsChecked());
  click(232);
  EXPECT_TRUE(b->IsChecked());
  EXPECT_FALSE(a->IsChecked()) << "3 and 7 are one group";
  EXPECT_EQ(a->GetState(), BUTTON_NORMAL);
  EXPECT_TRUE(c->IsChecked()) << "a box without mutex stays out of it";
  // A second click unchecks the box, so a group may be left with no box checked.
  click(232);
  EXPECT_FALSE(b->IsChecked());
  EXPECT_EQ(gEvents, (std::vector<std::pair<std::string, int>>{{"a", 0}, {"c", 0}, {"b", 0}, {"b", 0}}))
      << "only the clicked box raises an event";

  gEvents.clear();
  // With keep-checked set, a click on the checked box changes nothing and raises no event.
  b->SetKeepChecked(true);
  b->SetChecked(true);
  click(232);
  EXPECT_TRUE(b->IsChecked());
  EXPECT_TRUE(gEvents.empty());
  a->SetChecked(true);
  // Keep-checked holds against clicks, not against the group: checking another member still clears
  // this box.
  EXPECT_FALSE(b->IsChecked());
  EXPECT_TRUE(gEvents.empty()) << "setting raises nothing";
}

TEST_F(Controls, QuickTapsClickButtonsAndToggleCheckBoxes) {
  CInterface* page = LoadPage(2, Control("box", "CheckBox", "", 100) + Control("button", "Button", "", 300));
  auto* box = dynamic_cast<CCheckBox*>(page->FindControl("box"));
  ASSERT_TRUE(box);
  Listen(box, {0});
  Listen(page->FindControl("button"), {0});
  MouseMove(132, 116);
  // The press and the release arrive in one frame, so the box must handle both in a single update
  // and toggle once. The second tap unchecks it again, which shows that no half-done press was
  // left behind.
  Tap(132, 116);
  EXPECT_TRUE(box->IsChecked()) << "pressed and released within one frame";
  MouseMove(600, 600);
  MouseMove(132, 116);
  Tap(132, 116);
  EXPECT_FALSE(box->IsChecked());
  MouseMove(332, 116);
  Tap(332, 116);
  EXPECT_EQ(gEvents, (std::vector<std::pair<std::string, int>>{{"box", 0}, {"box", 0}, {"button", 0}}));
}

// Two wide buttons one above the other (as the mini-games page's Menu and
// Pause): each circle reaches over the other button, but a tap presses only
// the button it lands on.
TEST_F(Controls, AQuickTapPressesOnlyTheWideButtonItLandsOn) {
  // The buttons are 128 wide, so each circle has a radius of 64. They cover y 100 to 132 and 140
  // to 172, with their centres at 116 and 156; the circle of the first would reach down to 180 if
  // the button's height did not limit it.
  const auto wide = [](const char* name, int y) {
    return "<ctrl><name>" + std::string(name) + "</name><type>Button</type><pos x=\"100\" y=\"" +
           std::to_string(y) +
           "\"/><width>128</width><height>32</height><sprites><spt>spt_plate</spt>"
           "<spt>spt_hover</spt><spt>spt_plate</spt></sprites></ctrl>";
  };
  CInterface* page = LoadPage(0, wide("menu", 100) + wide("pause", 140));
  Listen(page->FindControl("menu"), {0});
  Listen(page->FindControl("pause"), {0});
  const struct {
    int y;
    std::vector<std::pair<std::string, int>> clicked;
  } cases[] = {{116, {{"menu", 0}}}, {156, {{"pause", 0}}}, {136, {}}};
  // The taps go to the middle of each button and to y 136, which lies in the gap between them and
  // must click neither, though it is within both circles.
  for (const auto& c : cases) {
    gEvents.clear();
    MouseMove(164, c.y);
    Tap(164, c.y);
    // Moves off both buttons, so that the next case does not start with one of them hovered.
    MouseMove(600, 600);
    EXPECT_EQ(gEvents, c.clicked) << "a tap at y " << c.y;
  }
}

TEST_F(Controls, BackgroundsReportReleasesOnlyToListeners) {
  CInterface* page = LoadPage(2, Control("back", "BackGround", "<selected>1</selected>"));
  auto* back = dynamic_cast<CBackGround*>(page->FindControl("back"));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsSelectable());
  SelectedBackground = nullptr;
  MouseMove(132, 116);
  MouseDown(132, 116);
  MouseUp(132, 116);
  // The background is selectable and was clicked, but without a listener its release is not
  // handled and the selection stays empty.
  EXPECT_EQ(SelectedBackground, nullptr) << "nobody listens";

  Listen(back, {1, 2, 0});
  MouseMove(102, 102);  // a transparent corner of the picture
  MouseUp(102, 102);
  MouseMove(300, 300);  // off the picture
  MouseUp(300, 300);
  // No press comes before these releases, and none is needed. On the transparent corner, which is
  // inside the rectangle, code 1 alone is raised; off the picture there is nothing.
  EXPECT_EQ(gEvents, (std::vector<std::pair<std::string, int>>{{"back", 1}}));
  MouseMove(132, 116);
  MouseUp(132, 116);
  // On an opaque pixel one release raises 1, then 2, then 0, in that order, and makes the
  // background the selected one.
  EXPECT_EQ(gEvents,
            (std::vector<std::pair<std::string, int>>{{"back", 1}, {"back", 1}, {"back", 2}, {"back", 0}}));
  EXPECT_EQ(SelectedBackground, back);
  EXPECT_TRUE(back->HitTestPixel(132, 116, false, true));
  EXPECT_FALSE(back->HitTestPixel(102, 102, false, true));
  // With the third argument true the transparent corner counts as a hit too; with false the pixel
  // decides.
  EXPECT_TRUE(back->HitTestPixel(102, 102, true, true));
  LoadPage(2, "");  // the background goes, and the selection with it
  // The selection is a plain global pointer, so it has to be cleared when its background is
  // destroyed, or it would point at freed memory.
  EXPECT_EQ(SelectedBackground, nullptr);
}

}  // namespace
