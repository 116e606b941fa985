// The template mini-game over a small game of its own: objects prepared from
// the description, the per-object state machine and its fades, the hooks,
// hit tests, the check button, and the saves the template puzzles share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"
#include "tests/support/test_paths.h"

namespace {

// Its rules are switches the tests set.
class SmallGame : public CTemplateMiniGame {
 public:
  bool CheckSolved() override { return answer; }
  // Refusing here also stops the hover: with canPress false an object stays in state 0 even while
  // the pointer is on it.
  bool CanPressObject(TSpriteStates*) override { return canPress; }
  bool IsSingleActiveObject() override { return singleActive; }
  // Ignores the index, so one switch answers for whichever object is released. Hit tests and
  // drawing judge place another way: object 2 counts as in place there while this still returns
  // false.
  bool IsObjectInPlace(int) override { return inPlace; }
  void OnObjectPressed(int index) override { pressed.push_back(index); }

  // With these defaults objects may be pressed, several may be active at once, and a release over
  // an object returns it to state 1 instead of finishing it.
  bool answer = false, canPress = true, singleActive = false, inPlace = false;
  std::vector<int> pressed;
};

// The field lies at (100, 50). Object 0, a hat (opaque from (40, 20) to
// (120, 70) of its picture), at (0, 0); object 1, a coat, at (300, 0);
// object 2, another hat over object 0 but in place (min_length 1000).
const engVector kField(100.0f, 50.0f);
// Window point (180, 90). Taking off the field's (100, 50) leaves (80, 40), inside the hat's
// opaque part, and both hats cover it.
const engVector kOnHat = kField + engVector(80.0f, 40.0f);
// Window point (480, 110): the coat starts at x 300 in the field, so this is (80, 60) of its own
// picture.
const engVector kOnCoat = kField + engVector(380.0f, 60.0f);
// Left of the field's x of 100, while no object is placed at a negative x, so no picture is
// reached.
const engVector kNowhere(5.0f, 700.0f);

// thirdMutex goes to object 2 alone; a value of 0 takes it out of the hit tests, which uncovers
// object 0 beneath it. The XML is itself the format string, so a literal percent sign added to it
// would have to be doubled.
std::string SmallDescription(bool checkButton, int thirdMutex) {
  char text[4096];
  std::snprintf(text, sizeof text, R"(<?xml version="1.0" ?>
<TWordsDesc>
  <Puzzle>
    <field_data><position><x>100</x><y>50</y></position></field_data>
    <inactive_image>spt_doll_hat_0</inactive_image>
    <active_image>spt_doll_hat_1</active_image>
    <over_image>spt_missing</over_image>
    <check_button_pos><x>10</x><y>20</y></check_button_pos>
  </Puzzle>
  <CheckButtonNeed>%d</CheckButtonNeed>
  <Sprites_Desc_States size="3">
    <Sprite>
      <States size="4"><action>spt_doll_hat_0</action><action>spt_missing</action><action>spt_doll_hat_1</action><action>spt_doll_hat_2</action></States>
      <States_Over size="1"><action>spt_doll_hat_1</action></States_Over>
      <mutex>1</mutex>
      <rotate>0.5</rotate>
    </Sprite>
    <Sprite>
      <States size="1"><action>spt_doll_coat_0</action></States>
      <mutex>1</mutex>
      <position><x>300</x><y>0</y></position>
    </Sprite>
    <Sprite>
      <States size="1"><action>spt_doll_hat_2</action></States>
      <mutex>%d</mutex>
      <position><x>0</x><y>0</y></position>
      <min_length>1000</min_length>
    </Sprite>
  </Sprites_Desc_States>
  <user_particle1>no_such_effect</user_particle1>
</TWordsDesc>
)",
                checkButton ? 1 : 0, thirdMutex);
  // Converted to std::string here, which copies the characters out of the local buffer before it
  // goes away.
  return text;
}

// Make writes a description to a temporary folder and loads a game from it; the tests then drive
// that game with Step, Click and Idle and read its objects directly.
class TemplateGame : public minitest::MiniGameTest {
 protected:
  // Returns null when the description does not load, so callers assert on the result before using
  // it. The pointer is borrowed: games holds the object, and an earlier game stays valid when a
  // test calls Make again.
  SmallGame* Make(bool checkButton = false, int thirdMutex = 1) {
    const std::string path = test::MakeTempFolder("template_game") + "small.xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      const std::string text = SmallDescription(checkButton, thirdMutex);
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    games.emplace_back(new SmallGame());
    auto* game = static_cast<SmallGame*>(games.back().get());
    if (!game->LoadDescription(path.c_str())) return nullptr;
    // Set only after a successful load, so a game without its objects is not left in played.
    played = game;
    return game;
  }
  // Frames until the object's fade is complete.
  int FadeFrames(TSpriteStates& object) {
    // Counts the frames run, 0 if the picture is already at full alpha. The limit of 100 turns a
    // fade that is stuck into a wrong count instead of an endless loop.
    int frames = 0;
    while (object.alpha < 255.0f && frames < 100) {
      Idle(1);
      ++frames;
    }
    return frames;
  }
  CBaseGui* CheckButton() { return GetGuiManager().FindControl(2, "template_btn"); }
};

TEST_F(TemplateGame, ObjectsTakeTheirPicturesLeavingOutUnknownNames) {
  if (!eng) GTEST_SKIP();
  SmallGame* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 3u) << Log();
  const TSpriteStates& hat = game->Objects()[0];
  // Four names are listed and one has no picture. The ones after the gap move up, so
  // spt_doll_hat_1 is at index 2 of the description but index 1 here.
  EXPECT_EQ(hat.statesImages.size(), 3u) << "spt_missing left out";
  EXPECT_EQ(hat.statesOverImages.size(), 1u);
  EXPECT_FLOAT_EQ(hat.angle, 0.5f);
  EXPECT_EQ(game->Objects()[2].objectIndex, 2);
  // extras runs parallel to Objects(): entry 1 belongs to the coat and keeps the position its
  // description gave.
  EXPECT_EQ(game->extras[1].referencePosition, engVector(300.0f, 0.0f));
  EXPECT_EQ(game->user_emitter1, -1) << "an unknown effect makes no emitter";
  EXPECT_EQ(game->puzzle.field_data.position, kField);
}

// A walk through the transition table with the pointer and the button.
TEST_F(TemplateGame, ThePointerAndTheButtonWalkTheTransitionTable) {
  if (!eng) GTEST_SKIP();
  SmallGame* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  // Object 2 covers the hat at kOnHat and would compete for the pointer. The reference to the hat
  // is taken after the resize, so that it refers to the final list.
  game->Objects().resize(2);  // the hat and the coat alone
  TSpriteStates& hat = game->Objects()[0];
  Step(kNowhere, false);
  EXPECT_EQ(hat.interactionState, 0);

  Step(kOnHat, false);
  EXPECT_EQ(hat.interactionState, 1);
  EXPECT_EQ(hat.previousInteractionState, 0);
  // Transitions wait for the running fade, so each later step first lets it finish. 255 alpha
  // units at 1000 a second take 0.255 s, which the bounds below expect to be 12 to 14 frames.
  const int frames = FadeFrames(hat);
  EXPECT_GE(frames, 12) << "1000 alpha units a second: about 0.26 s";
  EXPECT_LE(frames, 14);

  // The button was up in the step before and is down now, with the pointer already over the hat:
  // that change is what counts as a fresh press.
  Step(kOnHat, true);
  EXPECT_EQ(hat.interactionState, 2) << "a fresh press while over";
  // The fade of state 2 runs out with the button still held. Without this wait the release below
  // would come during the fade and would not be judged at once.
  FadeFrames(hat);
  EXPECT_EQ(hat.interactionState, 2) << "held: not evaluated yet";
  Step(kOnHat, false);
  EXPECT_EQ(hat.interactionState, 1) << "released over, not in place";
  // One entry, although the button was held for many frames: the hook runs at the press and not
  // again while it is held.
  EXPECT_EQ(game->pressed, std::vector<int>{0});

  FadeFrames(hat);
  Step(kOnHat, true);
  FadeFrames(hat);
  Step(kNowhere, false);
  EXPECT_EQ(hat.interactionState, 0) << "released away";

  FadeFrames(hat);
  // From here the hover, press and release are the same as those that ended in state 1 above; the
  // changed switch alone makes them end in state 3.
  game->inPlace = true;
  Step(kOnHat, false);
  FadeFrames(hat);
  Step(kOnHat, true);
  FadeFrames(hat);
  Step(kOnHat, false);
  EXPECT_EQ(hat.interactionState, 3) << "in place: finished";
  Step(kNowhere, true);
  Step(kNowhere, false);
  // Longer than the 14 frames a fade may take, so state 3 is not merely waiting for a fade before
  // it changes.
  Idle(20);
  EXPECT_EQ(hat.interactionState, 3) << "finished stays";
}

TEST_F(TemplateGame, AnObjectLeftDuringItsFadeGoesIdleOnlyOnceTheFadeIsDone) {
  if (!eng) GTEST_SKIP();
  SmallGame* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  game->Objects().resize(2);
  TSpriteStates& hat = game->Objects()[0];
  Step(kOnHat, false);
  // The pointer leaves one step after it arrived, with the fade barely begun, so the hat has to
  // stay in state 1 for now.
  Step(kNowhere, false);
  EXPECT_EQ(hat.interactionState, 1);
  FadeFrames(hat);
  // One more frame, so that the transitions are evaluated with the alpha already full.
  Idle(1);
  EXPECT_EQ(hat.interactionState, 0);
}

TEST_F(TemplateGame, AnObjectThatMayNotBePressedNeverChanges) {
  if (!eng) GTEST_SKIP();
  SmallGame* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  game->Objects().resize(2);
  game->canPress = false;
  Step(kOnHat, false);
  Click(kOnHat);
  // More than a whole fade of at most 14 frames, so a change that was merely delayed would show
  // too.
  Idle(15);
  EXPECT_EQ(game->Objects()[0].interactionState, 0);
  EXPECT_TRUE(game->pressed.empty());
}

TEST_F(TemplateGame, TheSingleActiveRuleCountsEveryStateButIdle) {
  if (!eng) GTEST_SKIP();
  // Each row gives the rule's switch, the state forced on the hat and the state expected of the
  // coat under the pointer. In the last row the hat is in state 3, but the rule is off, so the
  // coat still reaches state 1.
  struct Case {
    bool singleActive;
    int otherState;
    int coatState;
  } cases[] = {{true, 1, 0}, {true, 2, 0}, {true, 3, 0}, {true, 0, 1}, {false, 3, 1}};
  for (const Case& c : cases) {
    // A new game for each row, so no state or fade carries over from the row before.
    SmallGame* game = Make();
    ASSERT_NE(game, nullptr) << Log();
    game->Objects().resize(2);
    game->singleActive = c.singleActive;
    game->Objects()[0].interactionState = c.otherState;
    Step(kOnCoat, false);
    EXPECT_EQ(game->Objects()[1].interactionState, c.coatState)
        << "single " << c.singleActive << ", the hat in state " << c.otherState;
  }
}

TEST_F(TemplateGame, SetObjectStateCopiesIntoTheDisplaySlot) {
  if (!eng) GTEST_SKIP();
  SmallGame* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& hat = game->Objects()[0];
  // A copy, not a reference: SetObjectState overwrites slot 0 of the object's own list, and the
  // tests below need the old pictures to compare with.
  const std::vector<CEngSprite*> pictures = hat.statesImages;
  // The hat has 3 pictures, so valid indexes are 0 to 2. The call returns the picture count even
  // for this refused index, so the result does not tell whether a picture was set.
  EXPECT_EQ(game->SetObjectState(&hat, 3), 3) << "index = count";
  EXPECT_EQ(hat.statesImages, pictures);
  EXPECT_EQ(game->SetObjectStateChecked(&hat, -1), 0);
  EXPECT_EQ(hat.statesImages, pictures);
  EXPECT_EQ(game->SetObjectState(nullptr, 1), 0);

  EXPECT_EQ(game->SetObjectState(&hat, 2), 3);
  EXPECT_EQ(hat.statesImages[0], pictures[2]);
  EXPECT_EQ(hat.spriteIndex, 2);
  EXPECT_EQ(hat.currentState, 0) << "the current index is not changed";
  // Slot 0 is both the display slot and the source for index 0. After index 2 was copied there,
  // asking for 0 copies the slot onto itself, and the original picture cannot be brought back this
  // way.
  game->SetObjectState(&hat, 0);
  EXPECT_EQ(hat.statesImages[0], pictures[2]) << "the first picture is gone";
  EXPECT_EQ(hat.spriteIndex, 0);
}

TEST_F(TemplateGame, HitsFindObjectsOutOfPlaceFirstAndSkipMutexZero) {
  if (!eng) GTEST_SKIP();
  SmallGame* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  std::vector<TSpriteStates>& objects = game->Objects();
  EXPECT_EQ(game->HitTestObject(kOnHat, nullptr), &objects[0]) << "out of place before the later one in place";
  // With the coat given as second argument, neither hat is returned although the point lies on
  // both.
  EXPECT_EQ(game->HitTestObject(kOnHat, &objects[1]), nullptr);
  EXPECT_EQ(game->HitTestObject(kNowhere, nullptr), nullptr);
  // Unlike HitTestObject, this search gives no preference to objects out of place; list order
  // alone decides between the two hats.
  EXPECT_EQ(game->FindObjectAt(kOnHat), &objects[2]) << "the later of two overlapping";
  EXPECT_EQ(game->FindObjectAt(kOnCoat), &objects[1]);

  SmallGame* apart = Make(false, 0);
  ASSERT_NE(apart, nullptr);
  EXPECT_EQ(apart->FindObjectAt(kOnHat), &apart->Objects()[0]) << "mutex 0 is never found";
}

TEST_F(TemplateGame, ObjectsInPlaceAreDrawnBelowThoseOutOfPlace) {
  if (!eng) GTEST_SKIP();
  SmallGame* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  GameFadeAlpha = 255.0f;
  // The later hat, in place, one unit to the right of the first.
  game->Objects()[2].position = engVector(1.0f, 0.0f);
  // The objects stand at x 1, 0 and 300, which tells their quads apart; the expected order is
  // object 2, object 0, object 1. Moving object 2 by one unit keeps it well within its min_length
  // of 1000, so it still counts as in place.
  std::vector<float> quadLeft;  // each quad's left edge, in drawing order
  for (const auto& draw : DrawFrame([&] { game->Render(); }))
    for (size_t q = 0; q + 3 < draw.vertices.size(); q += 4) {
      // The smallest x of the four corners, so the result does not depend on the corner a quad
      // starts with.
      float left = draw.vertices[q].x;
      for (size_t k = 1; k < 4; ++k) left = std::min(left, draw.vertices[q + k].x);
      if (left > -1000.0f) quadLeft.push_back(left);  // not the check button, out of sight
    }
  ASSERT_EQ(quadLeft.size(), 3u) << "one picture per object once the fades are done";
  EXPECT_GT(quadLeft[0], quadLeft[1]) << "the hat in place first, though later in the list";
  EXPECT_LT(quadLeft[1], quadLeft[2]) << "then the out-of-place hat and the coat, in list order";
}

TEST_F(TemplateGame, TheCheckButtonFollowsTheDescriptionAndTheGameState) {
  if (!eng) GTEST_SKIP();
  // One control shared by the games made below: each successful load moves it, which is why the
  // same pointer is checked again after the second Make.
  CBaseGui* button = CheckButton();
  ASSERT_NE(button, nullptr) << "template_btn on the play page";

  SmallGame* plain = Make(false);
  ASSERT_NE(plain, nullptr) << Log();
  EXPECT_EQ(button->x, -10000.0f);
  EXPECT_EQ(button->y, 0.0f);
  plain->answer = true;
  plain->UpdateSolvedFromCheck();
  EXPECT_FALSE(plain->IsSolved()) << "no check without CheckButtonNeed";
  EXPECT_FALSE(plain->UsesSolveCheck());

  SmallGame* checked = Make(true);
  ASSERT_NE(checked, nullptr);
  // The field's (100, 50) plus the description's check_button_pos of (10, 20).
  EXPECT_EQ(button->x, 110.0f);
  EXPECT_EQ(button->y, 70.0f);
  EXPECT_TRUE(checked->UsesSolveCheck());
  struct Case {
    int state;
    bool solved, visible;
  } cases[] = {{0, false, false}, {1, false, true}, {2, false, true}};
  for (const Case& c : cases) {
    window.state = c.state;
    checked->solved = c.solved;
    // Visibility is refreshed by drawing, so each row needs a Render after its state is set.
    checked->Render();
    EXPECT_EQ(button->IsVisible(), c.visible) << "state " << c.state;
  }
  window.state = 1;
  checked->answer = true;
  Step(kNowhere, false);
  EXPECT_FALSE(checked->IsSolved()) << "only the button checks";
  checked->UpdateSolvedFromCheck();
  EXPECT_TRUE(checked->IsSolved());

  // A description that does not load leaves the button where it was.
  button->MoveTo(5.0f, 6.0f);
  // Made directly rather than through Make, since the load is meant to fail and the object is
  // still inspected afterwards.
  SmallGame broken;
  EXPECT_FALSE(broken.LoadDescription("no/such/description.xml"));
  EXPECT_EQ(button->x, 5.0f);
  EXPECT_EQ(broken.check_button, nullptr);
}

TEST_F(TemplateGame, SharedSavesWriteOneEntryPerObjectAndRestoreBelowBothCounts) {
  if (!eng) GTEST_SKIP();
  SmallGame* game = Make();
  ASSERT_NE(game, nullptr) << Log();
  std::vector<TSpriteStates>& objects = game->Objects();
  // The three changes differ from the description's values, so the texts below must come from the
  // live objects: the drawn flags become 1, 0, 1, the second angle 1.25 and the first shown state
  // 2.
  objects[1].visible = false;
  objects[0].spriteIndex = 2;
  objects[1].angle = 1.25f;

  const struct {
    const char* name;
    std::string text;
    std::vector<const char*> parts;
  } saves[] = {
      {"positions", SaveObjectPositions(*game), {"<Serialize>", "<eng_vec_array size=\"3\">", "<x>300</x>"}},
      {"shown states", SaveShownStates(*game), {"<int_array size=\"3\">", "<param>2</param>"}},
      {"drawn flags", SaveDrawnFlags(*game), {"<int_array size=\"3\">", "<param>1</param>", "<param>0</param>"}},
      {"angles", SaveObjectAngles(*game), {"<float_array size=\"3\">", "<param>1.25</param>"}},
  };
  for (const auto& save : saves) {
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the declaration.
    EXPECT_EQ(save.text.rfind("<?xml version=\"1.0\" ?>", 0), 0u) << save.name << ": " << save.text;
    for (const char* part : save.parts) EXPECT_NE(save.text.find(part), std::string::npos) << save.name << ": " << part;
  }

  // Fewer entries than objects: the rest keep their description values.
  TSerializeEngVectorArray two;
  // Two entries for three objects: entries 0 and 1 are applied, and object 2 stays at (0, 0).
  two.eng_vec_array = {engVector(7, 8), engVector(9, 10)};
  ASSERT_TRUE(LoadObjectPositions(*game, WriteMiniGameState(two).c_str()));
  EXPECT_EQ(objects[0].position, engVector(7, 8));
  EXPECT_EQ(game->extras[1].restoredPosition, engVector(9, 10));
  EXPECT_EQ(game->extras[1].referencePosition, engVector(300, 0)) << "the reference stays";
  EXPECT_EQ(objects[2].position, engVector(0, 0));

  // More entries than objects: the surplus is ignored.
  TSerializeFloatArray five;
  // Five entries for three objects: the last one used is index 2, which gives 0.3.
  five.float_array = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  ASSERT_TRUE(LoadObjectAngles(*game, WriteMiniGameState(five).c_str()));
  EXPECT_FLOAT_EQ(objects[2].angle, 0.3f);

  // Still well-formed XML with the same values; only the case of the root tag differs. 11 and 12
  // are the lengths of the opening and closing tags.
  std::string foreign = WriteMiniGameState(five);
  foreign.replace(foreign.find("<Serialize>"), 11, "<serialize>");
  foreign.replace(foreign.find("</Serialize>"), 12, "</serialize>");
  for (const std::string& bad : {foreign, std::string("not xml"), std::string()}) {
    EXPECT_FALSE(LoadObjectAngles(*game, bad.c_str()));
    EXPECT_FALSE(LoadObjectPositions(*game, bad.c_str()));
  }
  EXPECT_FALSE(LoadObjectAngles(*game, nullptr));
  // The refused loads changed nothing: the values of the last successful ones are still there.
  EXPECT_FLOAT_EQ(objects[2].angle, 0.3f);
  EXPECT_EQ(objects[0].position, engVector(7, 8));
}

}  // namespace
