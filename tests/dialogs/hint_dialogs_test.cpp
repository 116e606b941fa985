// The object hint panel and the tutorial's bubble built in code on page 2:
// the panel's time, slide and clicks, the bubble's drawing, its picture hit
// test and the tutorial switch of its check box.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/conversation_dialog.h"
#include "dialogs/object_hint_dialog.h"
#include "dialogs/tutorial_hint_dialog.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/resource_manager.h"
#include "gui/check_box.h"
#include "gui/rich_text.h"
#include "play/hint_behavior.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "tests/dialogs/play_page_fixture.h"
#include "tests/support/served_files.h"
#include "world/base_game.h"

namespace {

// Builds a description around the given entries, each an action element holding a text and, after
// a bar, an optional sprite name. Its time_view of 9 matches no time the tests expect, so a time
// taken from the text can be told from one left as read. Another root name makes a file the panel
// must refuse.
std::string HintXml(const std::string& entries, const char* root = "Desc") {
  return std::string("<") + root +
         "><Resources>hints.res</Resources><Dialog><Sprite_Back>spt_panel</Sprite_Back>"
         "<first_position><x>1000</x><y>40</y></first_position>"
         "<view_position><x>600</x><y>40</y></view_position>"
         "<interpolate_coeff>1</interpolate_coeff><time_view>9</time_view>"
         "<text_position><x>20</x><y>10</y></text_position><width_text>300.7</width_text>"
         "<height_text>80.2</height_text><list_text>" + entries + "</list_text></Dialog></" + root + ">";
}

class HintDialogs : public dialogtest::PlayPageTest {
 protected:
  void SetUp() override {
    PlayPageTest::SetUp();
    saved_ = GetGameParams();
    // The descriptions from HintXml name this resource file, so it must be served before a panel
    // loads one. The bubble's tests take their sprite from it too.
    test::FileServer::Get().Put("hints.res",
                                "Texture tex_panel { filename = Data/Maps/Demo/Hints/hint_back.png }\n"
                                "Sprite spt_panel { texture = tex_panel rect = 0, 0, 360, 140 }\n"
                                "Texture tex_pic { filename = Data/Maps/Demo/Hints/globe_picture.png }\n"
                                "Sprite spt_pic { texture = tex_pic rect = 0, 0, 96, 96 }\n"
                                "Texture tex_bubble { filename = Data/Scripts/Game/hint_back.png }\n"
                                "Sprite spt_bubble { texture = tex_bubble rect = 0, 0, 420, 220 }\n");
  }
  // The parameters go back before the base fixture is torn down; the tests change the time
  // coefficient and the click switch.
  void TearDown() override {
    GetGameParams() = saved_;
    PlayPageTest::TearDown();
  }
  // Builds the panel at (1000, 40), the first point in HintXml, so a closed panel already stands
  // where its slide begins. The children are added before Init, and their pointers are kept in
  // back and text for the tests.
  CHintObjectDialog* AddPanel() {
    auto* panel = Add<CHintObjectDialog>(Page(2), "hint_obj_dialog", 1000, 40, 360, 140, GUI_TYPE_DIALOG);
    panel->SetVisible(false);
    panel->SetEnabled(false);
    CInterface* children = Children(panel, Page(2));
    back = Add<CBaseGui>(children, "MainBackGround", 0, 0, 360, 140, GUI_TYPE_BACKGROUND);
    text = Add<CRichText>(children, "text_desc", 0, 0, 100, 20);
    EXPECT_TRUE(panel->Init());
    return panel;
  }
  // Queues a move to the point and then the button event; they take effect in the next Frame, not
  // here. The held state changes at once, so a press must be followed by a Step before its result
  // is checked.
  void Mouse(plat::OsEventType type, int x, int y) {
    plat::OsEvent e;
    e.type = plat::OsEventType::MouseMove;
    e.x = x;
    e.y = y;
    fake.os.Queue(e);
    e.type = type;
    e.key = 1;
    fake.os.Queue(e);
    // The button's held state, as the window reports it.
    if (type == plat::OsEventType::ButtonDown) fake.os.heldKeys.insert(1);
    if (type == plat::OsEventType::ButtonUp) fake.os.heldKeys.erase(1);
  }
  // Runs one frame with the dialog's update inside it, so queued input and time arrive together.
  // Milliseconds become seconds: 100 gives an update of 0.1.
  void Step(CXDialog* dialog, unsigned ms = 100) {
    Frame(ms, [&] { dialog->Update(static_cast<float>(ms) / 1000.0f); });
  }
  void Steps(CXDialog* dialog, int n) {
    for (int i = 0; i < n; ++i) Step(dialog);
  }
  // Makes and selects a player. The result may be null if that fails, so the callers assert it
  // before use.
  CProfile* MakeProfile() {
    EXPECT_TRUE(GetProfileManager().CreateProfile(L"Ann", "rank"));
    GetProfileManager().SelectProfile(L"Ann");
    CProfile* ann = GetProfileManager().GetCurrentProfile();
    if (ann) ann->options.relaxMode = 0;  // a game against the clock: its time hints show
    return ann;
  }

  CBaseGui* back = nullptr;
  CRichText* text = nullptr;

 private:
  TGameParams saved_;
};

TEST_F(HintDialogs, ThePanelStaysAsLongAsItsTextIsLong) {
  auto* panel = AddPanel();
  const std::wstring forty(40, L'x');
  const struct {
    float coeff;
    std::wstring text;
    float seconds;
  } cases[] = {{0.05f, forty, 2.0f}, {0.0f, forty, 4.0f}, {0.05f, L"", 4.0f}};
  // The time is the text's length times the coefficient: 40 * 0.05 = 2 seconds. A zero coefficient
  // or an empty text would give no time at all, and then 4 seconds are used.
  for (const auto& c : cases) {
    GetGameParams().dialog_timeByText_coeff = c.coeff;
    panel->SetViewTimeByText(c.text);
    EXPECT_FLOAT_EQ(panel->Desc().Dialog.time_view, c.seconds) << c.coeff;
  }

  // A picture entry shows its picture, and the time still follows the text.
  GetGameParams().dialog_timeByText_coeff = 0.05f;
  test::FileServer::Get().Put("hint.xml", HintXml("<action>" + std::string(40, 'k') + "|spt_pic</action>"));
  ASSERT_TRUE(panel->LoadDesc("hint.xml"));
  EXPECT_FLOAT_EQ(panel->Desc().Dialog.time_view, 2.0f) << "a missing key shows as itself: 40 characters";
  EXPECT_NE(text->GetSprite(), nullptr);
  // The entry is split at the bar: the words stay in list_text, and the name after it goes to
  // SpriteNames at the same index.
  EXPECT_EQ(panel->Desc().Dialog.list_text[0], std::string(40, 'k'));
  EXPECT_EQ(panel->SpriteNames()[0], "spt_pic");
  // The description's sizes are cut to whole units, not rounded: 300.7 becomes 300 and 80.2
  // becomes 80.
  EXPECT_EQ(text->size.width, 300);
  EXPECT_EQ(text->size.height, 80);
  EXPECT_FLOAT_EQ(text->x, 20.0f);
  EXPECT_NE(back->GetCurrentAnimation(), nullptr) << "the plate takes the description's sprite";
  EXPECT_EQ(panel->GetPhase(), HINT_OBJECT_SLIDING_IN);
  EXPECT_FLOAT_EQ(panel->x, 1000.0f) << "closed: it starts at its first point";

  // A picture name that is not there leaves the text.
  test::FileServer::Get().Put("hint.xml", HintXml("<action>words|spt_none</action>"));
  ASSERT_TRUE(panel->LoadDesc("hint.xml"));
  EXPECT_EQ(text->GetSprite(), nullptr);
  EXPECT_EQ(text->GetTextW(), L"words");

  // What cannot be read changes nothing but the emptied lists.
  const struct {
    const char* path;
    std::string file;
  } bad[] = {{"missing.xml", ""}, {"hint.xml", HintXml("<action>a</action>", "Other")}, {"../hint.xml", ""}};
  // Three ways to fail: no such file, a root of another name, and a path leaving the data folder.
  // An empty file text means nothing new is served for that case. Each load must return false and
  // leave no sprite names from the load before.
  for (const auto& b : bad) {
    if (!b.file.empty()) test::FileServer::Get().Put("hint.xml", b.file);
    EXPECT_FALSE(panel->LoadDesc(b.path)) << b.path;
    EXPECT_TRUE(panel->SpriteNames().empty());
  }
}

// Follows the panel through its phases: sliding in, shown, sliding out, idle. Every Step is 0.1 s,
// and the loops are bounded at 30 steps so a panel that stops moving fails the test instead of
// hanging it.
TEST_F(HintDialogs, ThePanelSlidesInStaysAndSlidesOutOrGoesOnANewPress) {
  GetGameParams().allow_hide_object_dialog_by_lbm = true;
  GetGameParams().dialog_timeByText_coeff = 0.05f;
  auto* panel = AddPanel();
  test::FileServer::Get().Put("hint.xml", HintXml("<action>" + std::string(20, 'k') + "</action>"));
  // Shown through the world's question, with the button already held.
  Mouse(plat::OsEventType::ButtonDown, 10, 10);
  // An empty frame delivers the press before the panel opens, so the button counts as already held
  // at the show.
  Frame(10, [] {});
  ASSERT_TRUE(DialogServices().ShowObjectHint("hint.xml"));
  ASSERT_TRUE(panel->IsVisible());
  for (int i = 0; i < 30 && panel->GetPhase() == HINT_OBJECT_SLIDING_IN; ++i) Step(panel);
  EXPECT_EQ(panel->GetPhase(), HINT_OBJECT_SHOWN) << "a button held since the show is no new press";
  EXPECT_FLOAT_EQ(panel->x, 600.0f);
  // Twenty characters at 0.05 give 1 second, and the countdown is still whole when the slide ends:
  // sliding in does not use up the time.
  EXPECT_FLOAT_EQ(panel->GetRemaining(), 1.0f);
  Step(panel);
  EXPECT_EQ(panel->GetPhase(), HINT_OBJECT_SHOWN);
  // The button has to come up and a step has to pass first; without the release the next press
  // would not be a new one.
  Mouse(plat::OsEventType::ButtonUp, 10, 10);
  Step(panel);
  // A new press sends it out at once.
  Mouse(plat::OsEventType::ButtonDown, 10, 10);
  Step(panel);
  EXPECT_EQ(panel->GetPhase(), HINT_OBJECT_SLIDING_OUT);
  for (int i = 0; i < 30 && panel->IsVisible(); ++i) Step(panel);
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_EQ(panel->GetPhase(), HINT_OBJECT_IDLE);
  EXPECT_FLOAT_EQ(panel->x, 1000.0f);

  // A new description while it shows slides in from where it stands.
  Mouse(plat::OsEventType::ButtonUp, 10, 10);
  ASSERT_TRUE(DialogServices().ShowObjectHint("hint.xml"));
  Step(panel);
  // One step into the slide the panel is somewhere left of 1000. Loading again must keep this
  // place, where a closed panel would start from its first point.
  const float midway = panel->x;
  ASSERT_LT(midway, 1000.0f);
  ASSERT_TRUE(panel->LoadDesc("hint.xml"));
  EXPECT_FLOAT_EQ(panel->x, midway);
  EXPECT_EQ(panel->GetPhase(), HINT_OBJECT_SLIDING_IN);

  // The text setter starts the same slide with the text it is given.
  PlayDialogs().SetHintObjectText(panel, "given");
  EXPECT_EQ(text->GetTextW(), L"given");
  // Five characters at 0.05 give a quarter of a second, so the text setter works out the time anew
  // as well.
  EXPECT_FLOAT_EQ(panel->Desc().Dialog.time_view, 0.25f);

  // Without the switch no press sends it out: it goes when its time is up.
  GetGameParams().allow_hide_object_dialog_by_lbm = false;
  // The slide must be over before the press, or the check would not show that a press is ignored
  // while the panel stands. With 0.25 s to stay, one step leaves it shown, and three more, 0.4 s
  // in all, take it past its time.
  for (int i = 0; i < 30 && panel->GetPhase() == HINT_OBJECT_SLIDING_IN; ++i) Step(panel);
  Mouse(plat::OsEventType::ButtonDown, 10, 10);
  Step(panel);
  EXPECT_EQ(panel->GetPhase(), HINT_OBJECT_SHOWN);
  Steps(panel, 3);
  EXPECT_EQ(panel->GetPhase(), HINT_OBJECT_SLIDING_OUT);
}

TEST_F(HintDialogs, ControlsUnderThePanelAndTheBubbleGetTheirClicks) {
  // The point (650, 80) lies inside this control, the panel and the bubble. The last drawn place
  // is set by hand because no frame is drawn before the hit test.
  CBaseGui* under = Add<CBaseGui>(Page(2), "under", 600, 40, 200, 100);
  under->lastDrawnX = 600;
  under->lastDrawnY = 40;
  auto* panel = AddPanel();
  panel->MoveTo(600, 40);
  panel->Show();
  auto* bubble = Add<CHintDialog>(Page(2), "hint_splash", 600, 40, 420, 220, GUI_TYPE_DIALOG);
  Add<CBaseGui>(Children(bubble, Page(2)), "back", 0, 0, 420, 220, GUI_TYPE_BACKGROUND);
  ASSERT_TRUE(bubble->Init());
  bubble->Show();
  EXPECT_TRUE(ModalDialogList.empty()) << "both are modeless";
  CBaseGui* hit = nullptr;
  ASSERT_TRUE(GetGuiManager().HitTest(650, 80, 2, &hit));
  EXPECT_EQ(hit, under);
}

// Adds the tutorial's bubble, with its check box and text, to the hint fixture. The bubble starts
// hidden and disabled.
class TutorialBubble : public HintDialogs {
 protected:
  void SetUp() override {
    HintDialogs::SetUp();
    // Owns the sprites the tests hand to the bubble as plain pointers, so it has to live until the
    // test body is done.
    resources = std::make_unique<CEngResourceManager>("hints.res");
    bubble = Add<CHintDialog>(Page(2), "hint_splash", 0, 0, 420, 220, GUI_TYPE_DIALOG);
    bubble->SetVisible(false);
    bubble->SetEnabled(false);
    CInterface* children = Children(bubble, Page(2));
    box = Add<CCheckBox>(children, "ch_kill_tutorial", 10, 180, 28, 28);
    Add<CText>(children, "text_desc", 10, 10, 300, 40);
    ASSERT_TRUE(bubble->Init());
    bubble->backSprite = resources->GetSprite("spt_bubble");
    ASSERT_NE(bubble->backSprite, nullptr);
  }
  void TearDown() override {
    // The resources are released while the engine is still up; the base TearDown comes after.
    resources.reset();
    HintDialogs::TearDown();
  }
  std::unique_ptr<CEngResourceManager> resources;
  CHintDialog* bubble = nullptr;
  CCheckBox* box = nullptr;
};

TEST_F(TutorialBubble, ItDrawsFromItsThirdRenderAndNeverUnderAConversation) {
  bubble->backPos = engVector(100, 100);
  bubble->Show();
  // Every call renders the bubble once and counts what was drawn, so the calls themselves move it
  // on towards its third render. Adding or removing one changes what the later checks see.
  const auto drawsOf = [&] { return DrawFrame([&] { bubble->Render(); }).size(); };
  EXPECT_EQ(drawsOf(), 0u);
  EXPECT_EQ(drawsOf(), 0u);
  EXPECT_GT(drawsOf(), 0u) << "the third render draws";

  // The conversation is made visible directly, without its Show. The bubble skips drawing while it
  // is there but keeps its own visible state, and draws again as soon as the conversation is
  // hidden.
  auto* talk = Add<CDialogsDialog>(Page(2), "dialog_dialogs_obj", 0, 0, 1024, 768, GUI_TYPE_DIALOG);
  talk->SetVisible(true);
  EXPECT_EQ(drawsOf(), 0u) << "hidden under a conversation";
  EXPECT_TRUE(bubble->IsVisible()) << "but still open";
  talk->SetVisible(false);
  EXPECT_GT(drawsOf(), 0u);
}

TEST_F(TutorialBubble, WithTheFollowFlagTheBubbleMovesWithTheScene) {
  bubble->backPos = engVector(100, 100);
  bubble->arrowSprite = bubble->backSprite;
  bubble->arrowBase = bubble->arrowAt = engVector(200, 300);
  // Without speed the arrow stays put, so a change in the leftmost point can come from the scroll
  // alone.
  bubble->arrowSpeed = 0.0f;
  bubble->Show();
  // Uses up the two renders that draw nothing, so that leftmost has vertices to measure from its
  // first call.
  for (int i = 0; i < 2; ++i) bubble->Render();
  // Renders once and gives the smallest x among all the vertices drawn. If nothing was drawn it
  // stays at 1e9.
  const auto leftmost = [&] {
    float x = 1e9f;
    for (const auto& draw : DrawFrame([&] { bubble->Render(); }))
      for (const auto& v : draw.vertices) x = std::min(x, v.x);
    return x;
  };
  CScreenTransform& screen = GetScreenTransform();
  // The transform is shared by the whole program and reached by reference, so a copy is kept and
  // put back at the end.
  const CScreenTransform saved = screen;
  screen.offsetX = 60.0f;
  // Measured with the scroll already at 60 but the flag off, so the two measurements differ by the
  // flag and nothing else.
  const float still = leftmost();
  bubble->followScroll = true;
  EXPECT_FLOAT_EQ(leftmost(), still - 60.0f) << "the bubble and its arrow follow the scroll";
  EXPECT_FLOAT_EQ(bubble->x, 100.0f) << "its place stays the background's";
  screen = saved;
}

TEST_F(TutorialBubble, AClickOnATransparentCornerIsOutsideTheBubble) {
  bubble->backPos = engVector(100, 100);
  const struct {
    float x, y;
    bool hit;
  } cases[] = {{101, 101, false}, {300, 200, true}, {99, 150, false}, {521, 150, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(bubble->HitSprite(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(HintDialogView().HitSprite(bubble, c.x, c.y), c.hit) << "the runner's question";
  }
  // With no picture there is nothing to hit, even at the point that was solid above.
  bubble->backSprite = nullptr;
  EXPECT_FALSE(bubble->HitSprite(300, 200));
}

TEST_F(TutorialBubble, ClosingWithTheBoxTickedEndsThePlayersTutorial) {
  bubble->Show();
  bubble->Close(1);
  EXPECT_TRUE(bubble->IsVisible()) << "without a player it stays open";

  CProfile* ann = MakeProfile();
  ASSERT_NE(ann, nullptr);
  // Receives the event and appends its source to the vector passed as the owner, so the test can
  // check both how often it came and from which dialog.
  struct Fired {
    static void On(void* source, void* owner) { static_cast<std::vector<void*>*>(owner)->push_back(source); }
  };
  std::vector<void*> fired;
  // The vector's address serves as the subscription's owner. RemoveOwner has to be called with the
  // same address before the vector goes out of scope, or the dispatcher would keep a pointer to a
  // dead local.
  gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_TUTORIAL_OFF, &fired, &Fired::On, false);
  bubble->Close(1);
  EXPECT_FALSE(bubble->IsVisible());
  EXPECT_TRUE(fired.empty()) << "the box clear";
  EXPECT_EQ(ann->options.tutorialEnabled, 1);

  bubble->Show();
  box->SetChecked(true);
  bubble->Close(1);
  EXPECT_EQ(ann->options.tutorialEnabled, 0);
  // One event, with the bubble as its source: the earlier close with a clear box added none.
  EXPECT_EQ(fired, std::vector<void*>{bubble});
  // Written at once: the player's file read again keeps the choice.
  std::string prf = ann->SaveFilePath();
  ASSERT_FALSE(prf.empty());
  // The profile's data sits beside the save file under the same name; the last five characters of
  // the path give way to the new ending.
  prf.replace(prf.size() - 5, 5, ".prf");
  // A second profile object, so the value checked comes from the file and not from the player in
  // memory.
  CProfile reread;
  ASSERT_TRUE(reread.ReadProfileFile(prf));
  EXPECT_EQ(reread.options.tutorialEnabled, 0);
  gEventDispatcher.RemoveOwner(&fired);
}

TEST_F(TutorialBubble, TheRunnerFillsTheBubble) {
  CInterface* children = GetGuiManager().FindInterface(bubble->GetChildStateId());
  ASSERT_NE(children, nullptr);
  // Each label stands 11 units below the top of its button, 171 against 160. Fill has to keep that
  // distance when it moves the pair: a button put at y 150 takes its label to 161.
  CBaseGui* yes = Add<CBaseGui>(children, "button_yes", 100, 160, 140, 44);
  CBaseGui* yesLabel = Add<CBaseGui>(children, "button_yes_label", 100, 171, 140, 22);
  CBaseGui* no = Add<CBaseGui>(children, "button_no", 250, 160, 140, 44);
  CBaseGui* noLabel = Add<CBaseGui>(children, "button_no_label", 250, 171, 140, 22);
  THintDesc desc;
  desc.yes_button = true;
  desc.yes_button_pos = engVector(20, 150);
  // The no button is not asked for, yet it gets a place: a hidden button and its caption are moved
  // all the same, which the last label check shows.
  desc.no_button_pos = engVector(300, 150);
  desc.backSprite = bubble->backSprite;
  desc.back_positions = engVector(200, 150);
  desc.check_positions = engVector(30, 170);
  desc.text_local_pos = engVector(12, 14);
  // Cut to a whole 250 when it becomes the text control's width.
  desc.text_width = 250.9f;
  // This is what turns on the bubble's followScroll.
  desc.global = true;
  desc.range_arrow_modulations = 8.0f;
  HintDialogView().Fill(bubble, desc, L"Find it", false);
  // The arrow's base is (50, 60) and its direction is 0, which moves it along x alone, so y stays
  // at 60 in every frame.
  HintDialogView().SetArrow(bubble, bubble->backSprite, engVector(50, 60), 0.0f);
  EXPECT_FLOAT_EQ(bubble->backPos.x, 200.0f);
  EXPECT_TRUE(bubble->followScroll);
  EXPECT_FLOAT_EQ(box->x, 30.0f);
  EXPECT_EQ(bubble->GetTextControl()->GetTextW(), L"Find it");
  EXPECT_EQ(bubble->GetTextControl()->size.width, 250);
  EXPECT_FLOAT_EQ(bubble->arrowAmplitude, 8.0f);
  EXPECT_FLOAT_EQ(bubble->arrowAt.x, 50.0f);
  // The buttons it names show, the others hide, each caption with its
  // button and in its place on it.
  EXPECT_TRUE(yes->IsVisible() && yes->IsEnabled());
  EXPECT_FALSE(no->IsVisible() || no->IsEnabled());
  EXPECT_TRUE(yesLabel->IsVisible());
  EXPECT_FALSE(noLabel->IsVisible());
  EXPECT_FLOAT_EQ(yesLabel->x, 20.0f);
  EXPECT_FLOAT_EQ(yesLabel->y, 161.0f);
  EXPECT_FLOAT_EQ(noLabel->x, 300.0f);

  // The arrow bobs along its direction, away and back.
  bubble->Show();
  for (int i = 0; i < 2; ++i) bubble->Render();
  bubble->arrowSpeed = 0.05f;  // 1.67 units a frame of 0.1 s
  float furthest = 50.0f, nearest = 50.0f;
  // With an amplitude of 8 the arrow swings between 42 and 58. The way out to one end takes 5
  // frames at 1.67 units each and the way across to the other 10, so 20 frames are enough to reach
  // both.
  for (int i = 0; i < 20; ++i) {
    Frame(100, [&] { bubble->Render(); });
    furthest = std::max(furthest, bubble->arrowAt.x);
    nearest = std::min(nearest, bubble->arrowAt.x);
    EXPECT_FLOAT_EQ(bubble->arrowAt.y, 60.0f);
  }
  EXPECT_FLOAT_EQ(furthest, 58.0f);
  EXPECT_FLOAT_EQ(nearest, 42.0f) << "and back past its base";
  HintDialogView().ClearSprites(bubble);
  EXPECT_EQ(bubble->backSprite, nullptr);
}

class BubbleGame : public CBaseGame {};

TEST_F(TutorialBubble, AClickOnATransparentPixelOfTheBubbleDismissesTheStep) {
  // A player is needed, and one with relaxMode 0, because the step below opens on a time hint.
  CProfile* ann = MakeProfile();
  ASSERT_NE(ann, nullptr);
  BubbleGame game;
  CurrentGame = &game;
  TStepHint step;
  step.type_action = "ET_TIME_MOD";
  step.close_type = "ET_CHOICE_BTNS";
  // The steps are built in code here, so the kinds are worked out from the two names by hand.
  step.actionKind = CHintBehavior::GetEventKind(step.type_action);
  step.closeKind = CHintBehavior::GetEventKind(step.close_type);
  step.hint_desc.hiding_policy = 1;
  step.hint_desc.backSprite = bubble->backSprite;
  step.hint_desc.back_positions = engVector(100, 100);
  const struct {
    int x, y;
    bool dismissed;
  } presses[] = {{300, 200, false}, {102, 102, true}};
  // Each press starts over with a fresh block at position 0 and a hidden bubble, so the second
  // case does not depend on where the first one ended.
  for (const auto& p : presses) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    TBlockHint block;
    // Two equal steps, so that after the first is dismissed position 1 still points at a step
    // inside the block.
    block.steps = {step, step};
    gHintBehavior.Blocks() = {block};
    gHintBehavior.Positions() = {0};
    // The first update finds the step due and opens the bubble; the press must not come before
    // that.
    Frame(100, [] { gHintBehavior.Update(0.1f); });
    ASSERT_TRUE(bubble->IsVisible());
    // The press is queued during one frame and the behavior is updated in the next, when the input
    // has been delivered. The button is marked held as well, as the window would report it.
    Frame(16, [&] {
      fake.os.heldKeys.insert(1);
      fake.os.QueueMouse(plat::OsEventType::MouseMove, p.x, p.y);
      fake.os.QueueMouse(plat::OsEventType::ButtonDown, p.x, p.y, 1);
    });
    Frame(16, [] { gHintBehavior.Update(0.016f); });
    fake.os.heldKeys.clear();
    // On the solid pixel the step stays at 0 with the bubble open; on the transparent corner it
    // moves to 1 and the bubble goes.
    EXPECT_EQ(gHintBehavior.Positions().at(0), p.dismissed ? 1 : 0);
    EXPECT_EQ(bubble->IsVisible(), !p.dismissed);
    // The case that leaves the bubble open closes it here, so the next pass can check that its own
    // update opened it.
    if (bubble->IsVisible()) bubble->Close(1);
  }
  // The hint behavior is global, and its steps hold a sprite owned by the fixture's resources, so
  // they are dropped before TearDown releases it. CurrentGame likewise points at a local of this
  // test.
  gHintBehavior.Blocks().clear();
  gHintBehavior.Positions().clear();
  CurrentGame = nullptr;
}

}  // namespace
