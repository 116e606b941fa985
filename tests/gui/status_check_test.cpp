// The status check and the iterating object under the mouse: a click on the
// bar, the slider dragged past the end, the silent SetPercent, the bar cut at
// the slider, a bar without width; the iterating object carried, dropped on
// an object that takes it or on nothing, flying home, and shown once the
// profile holds its resource.
#include "gui/status_check.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/sprite.h"
#include "gui/button.h"
#include "gui/gui_manager.h"
#include "gui/iterate_gui_object.h"
#include "schema/object_records.h"
#include "tests/support/text_fixture.h"
#include "tests/support/fake_gui_world.h"

namespace {

using guitest::EventRecorder;
using guitest::TextTest;

class Slider : public TextTest {
 protected:
  // A bar of 200 x 20 at (100, 300) with a 10 x 20 slider (id 0) and the
  // keys given.
  CStatusCheck* Make(std::map<std::string, std::string> keys = {}, int width = 200) {
    bar = Add<CStatusCheck>(Page(2), "volume", 100, 300, width, 20, GUI_TYPE_STATUS_CHECK);
    bar->SetSprite(resources->GetSprite("spt_frame"));
    bar->SetAnimation(0);
    bar->currentFrame = 0;
    bar->size.width = width;
    bar->size.height = 20;
    CInterface* kids = Children(bar, Page(2));
    knob = Add<CButton>(kids, "knob", 0, 0, 10, 20, GUI_TYPE_BUTTON);
    knob->SetId(0);
    knob->SetSprite(resources->GetSprite("spt_frame"));  // opaque all over
    knob->size.width = 10;
    knob->SetProperty("subtype", "box");
    knob->SetProperty("client_width", "10");
    knob->SetProperty("client_height", "20");
    for (const auto& [key, value] : keys) bar->SetProperty(key, value);
    EXPECT_TRUE(bar->Init());
    return bar;
  }
  // One frame with the mouse at (x, y) and the left button's change ('m'
  // none, 'd' down, 'u' up), handed to the page's controls as their input.
  void Step(char what, int x, int y) {
    TGuiInput input;
    input.mouseX = static_cast<float>(x);
    input.mouseY = static_cast<float>(y);
    input.pressed[GUI_MOUSE_LEFT] = what == 'd';
    input.released[GUI_MOUSE_LEFT] = what == 'u';
    if (what != 'm') held = what == 'd';
    input.down[GUI_MOUSE_LEFT] = held;
    Frame(20, [&] {
      GetGuiManager().SetInput(input);
      Page(2)->Update(0.02f);
    });
  }
  size_t Changes() const { return events.CodesOf(bar).size(); }

  EventRecorder events{GUI_STATUS_CHANGED};
  CStatusCheck* bar = nullptr;
  CButton* knob = nullptr;
  bool held = false;
};

TEST_F(Slider, AClickOnTheBarSetsTheValueOnce) {
  Make();
  Step('m', 150, 310);
  Step('d', 150, 310);  // a quarter of the width
  EXPECT_EQ(bar->GetPercent(), 25.0f);
  EXPECT_EQ(knob->x, 50.0f);
  EXPECT_EQ(Changes(), 1u);
  Step('u', 150, 310);
  Step('m', 151, 310);
  Step('d', 151, 310);  // on the slider now: a drag, not a click
  Step('u', 151, 310);
  EXPECT_EQ(Changes(), 1u) << "the same point changes nothing";
}

TEST_F(Slider, DraggedPastTheEndTheValueStopsAt100WithoutMoreEvents) {
  Make({{"cur_pos_per", "50"}});
  EXPECT_EQ(knob->x, 100.0f);
  Step('m', 205, 310);
  Step('d', 205, 310);  // on the slider
  Step('m', 255, 310);
  EXPECT_EQ(bar->GetPercent(), 75.0f);
  Step('m', 400, 310);
  EXPECT_EQ(bar->GetPercent(), 100.0f);
  const size_t atEnd = Changes();
  for (int x : {420, 500, 410}) Step('m', x, 310);
  EXPECT_EQ(bar->GetPercent(), 100.0f);
  EXPECT_EQ(Changes(), atEnd) << "held outside: nothing more";
  Step('u', 410, 310);
  EXPECT_FALSE(bar->IsDragging());

  bar->SetPercent(10);  // owners set it silently
  EXPECT_EQ(knob->x, 20.0f);
  EXPECT_EQ(Changes(), atEnd);
}

TEST_F(Slider, AClickOnTheBarsLastOrFirstPixelGivesItsEnd) {
  Make();
  bar->SetPercent(50);  // the slider clear of both ends
  Step('m', 299, 310);
  Step('d', 299, 310);  // the bar's last pixel
  Step('u', 299, 310);
  EXPECT_EQ(bar->GetPercent(), 100.0f);
  EXPECT_EQ(knob->x, 200.0f);
  Step('m', 100, 310);
  Step('d', 100, 310);  // its first
  Step('u', 100, 310);
  EXPECT_EQ(bar->GetPercent(), 0.0f);
  EXPECT_EQ(Changes(), 2u);
}

TEST_F(Slider, TheBarIsCutAtTheSliderPlusItsEdge) {
  Make({{"width_edge", "6"}});
  bar->SetPercent(20);  // slider at 40
  DrawFrame([&] { bar->Render(); });
  ASSERT_NE(bar->GetCurrentSprite(), nullptr);
  EXPECT_EQ(bar->GetCurrentSprite()->width, 46.0f);
}

TEST_F(Slider, ABarWithoutWidthTakesNoValueFromTheMouse) {
  Make({}, 0);
  Step('m', 100, 310);
  Step('d', 100, 310);
  Step('u', 100, 310);
  EXPECT_EQ(bar->GetPercent(), 0.0f);
  EXPECT_EQ(Changes(), 0u);
}

// ---- The iterating object ----

class Iterating : public Slider {
 protected:
  // A 32 x 32 object at (40, 40) with unique name "torch".
  CIterateGuiObject* MakeObject(const char* flySpeed = "") {
    auto* object = Add<CIterateGuiObject>(Page(2), "torch", 40, 40, 32, 32, GUI_TYPE_ITERATE_OBJECT);
    object->SetUniqueName("torch");
    object->SetProperty("subtype", "box");
    for (int i = 0; i < 3; ++i) object->AddAnimation(resources->GetSprite("spt_frame"), nullptr);
    object->SetAnimation(0);
    object->currentFrame = 0;
    if (*flySpeed) object->SetProperty("coef_fly", flySpeed);
    EXPECT_TRUE(object->Init());
    return object;
  }
  // Picks the object up at its middle, carries it to (x, y) and clicks there.
  void CarryAndDrop(CIterateGuiObject* object, int x, int y) {
    Step('m', 56, 56);
    Step('d', 56, 56);
    EXPECT_EQ(object->GetCarryState(), ITERATE_CARRIED);
    Step('u', 56, 56);
    Step('m', x, y);
    EXPECT_EQ(object->x, static_cast<float>(x - 16));
    Step('d', x, y);
  }
  test::FakeGuiWorld world;
  int game = 0;  // stands for a game object
};

TEST_F(Iterating, DroppedOnAnObjectThatAsksForItTheGameIsTold) {
  TStateHidingObjDesc wants, other;
  wants.iterate_gui_item = "torch";
  other.iterate_gui_item = "rope";
  CEngSprite* picture = resources->GetSprite("spt_frame");
  int lamp = 0, shelf = 0, far = 0;
  world.dropGame = reinterpret_cast<CBaseGame*>(&game);
  world.objects = {{&shelf, &other, picture, 500, 500},  // asks for something else
                   {&far, &wants, picture, 900, 100},    // asks for it, elsewhere
                   {&lamp, &wants, picture, 505, 505}};
  CIterateGuiObject* torch = MakeObject();
  CarryAndDrop(torch, 520, 520);
  EXPECT_EQ(world.accepted, std::vector<void*>{&lamp});
  EXPECT_EQ(torch->GetCarryState(), ITERATE_FLYING_HOME) << "it flies home in every case";
}

TEST_F(Iterating, DroppedOnNothingItFliesHomeAndRests) {
  world.dropGame = reinterpret_cast<CBaseGame*>(&game);
  CIterateGuiObject* torch = MakeObject("2");
  EXPECT_EQ(torch->GetFlySpeed(), 2.0f);
  CarryAndDrop(torch, 600, 400);
  EXPECT_TRUE(world.accepted.empty());
  Step('u', 600, 400);
  int frames = 0;
  while (torch->GetCarryState() == ITERATE_FLYING_HOME && frames < 200) {
    Step('m', 600, 400);
    ++frames;
  }
  EXPECT_EQ(torch->GetCarryState(), ITERATE_RESTING);
  EXPECT_EQ(torch->x, 40.0f);
  EXPECT_EQ(torch->y, 40.0f);
  EXPECT_EQ(torch->GetState(), BUTTON_NORMAL);
  // 2 x 333 units a second over about 690 units: about 52 frames of 20 ms.
  EXPECT_GT(frames, 45);
  EXPECT_LT(frames, 60);
}

TEST_F(Iterating, AHiddenObjectShowsItselfOnceTheProfileHoldsItsResource) {
  CIterateGuiObject* torch = MakeObject();
  torch->SetVisible(false);
  torch->SetEnabled(false);
  torch->Animate(0.02f);
  EXPECT_FALSE(torch->IsVisible());
  world.resources["torch"] = 1;
  torch->Animate(0.02f);
  EXPECT_TRUE(torch->IsVisible());
  EXPECT_TRUE(torch->IsEnabled());
}

}  // namespace
