// The conversation dialog built in code on page 2: its lines and shots, the
// fades and the scene blackout it leaves, the continue click and the
// buttons, the media of each shot given out and back, and what the provider
// answers for it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/achievement_popups.h"
#include "dialogs/conversation_dialog.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/dev_flags.h"
#include "services/frame_flags.h"
#include "tests/dialogs/play_page_fixture.h"
#include "tests/support/served_files.h"

namespace {

// One speech line of a test script.
struct Line {
  Line(std::string s, int t = 0, int seconds = 1, std::string m = "")
      : speech(std::move(s)), type(t), time(seconds), media(std::move(m)) {}
  std::string speech;
  int type;
  int time;           // -1: not written (the record's 2 s)
  std::string media;  // written inside <Conversation> as it stands
};

// One shot.
struct Shot {
  Shot(std::vector<Line> l, bool start = false, bool blender = false)
      : lines(std::move(l)), noBlackStart(start), noBlackBlender(blender) {}
  std::vector<Line> lines;
  bool noBlackStart;
  bool noBlackBlender;
};

std::string ScriptXml(const std::vector<Shot>& shots, int buttons = 0, bool clickToContinue = false,
                      const std::string& extra = "") {
  std::string xml = "<Script><Resources>talk.res</Resources>";
  xml += std::string("<Click_to_continue>") + (clickToContinue ? "1" : "0") + "</Click_to_continue>";
  xml += "<Show_button_dialog>" + std::to_string(buttons) + "</Show_button_dialog><Dialogs>";
  for (const Shot& shot : shots) {
    xml += "<Dialog>";
    if (shot.noBlackStart) xml += "<no_black_start>1</no_black_start>";
    xml += "<Conversations>";
    for (const Line& line : shot.lines) {
      xml += "<Conversation>" + line.media + "<speech>" + line.speech + "</speech><type>" +
             std::to_string(line.type) + "</type><talk_pos><x>40</x><y>500</y></talk_pos>";
      if (line.time >= 0) xml += "<time>" + std::to_string(line.time) + "</time>";
      xml += "</Conversation>";
    }
    xml += "</Conversations>";
    if (shot.noBlackBlender) xml += "<no_black_blender>1</no_black_blender>";
    xml += "</Dialog>";
  }
  return xml + "</Dialogs>" + extra + "</Script>";
}

std::string Image(const char* sprite, int layer, float start = 0, float life = 0, float coeff = 0) {
  return std::string("<image><sprite>") + sprite + "</sprite><draw_layer>" + std::to_string(layer) +
         "</draw_layer><pos><x>10</x><y>20</y></pos><start_time>" + std::to_string(start) +
         "</start_time><life_time>" + std::to_string(life) + "</life_time><coeff_int>" + std::to_string(coeff) +
         "</coeff_int></image>";
}

class Conversation : public dialogtest::PlayPageWithPlayerTest {
 protected:
  void SetUp() override {
    PlayPageWithPlayerTest::SetUp();
    saved_ = GetGameParams();
    GetGameParams().delay_skip = 0.0f;
    test::FileServer::Get().Put("talk.res",
                                "Texture tex_face { filename = Data/Maps/Demo/Dialogs/portrait_keeper.png }\n"
                                "Sprite spt_face { texture = tex_face rect = 0, 0, 200, 260 }\n");
    talk = Add<CDialogsDialog>(Page(2), "dialog_dialogs", 0, 0, 1024, 768, GUI_TYPE_DIALOG);
    talk->SetVisible(false);
    talk->SetEnabled(false);
    CInterface* children = Children(talk, Page(2));
    allText = Add<CText>(children, "all_text", 0, 0, 600, 40);
    persText = Add<CText>(children, "pers_text", 0, 0, 600, 40);
    // Plain controls: the test fires their clicks itself. The test window
    // is 800 x 600.
    ok = Add<CBaseGui>(children, "button_ok", 650, 500, 100, 40);
    skip = Add<CBaseGui>(children, "button_skip_to_next", 500, 500, 100, 40);
    ASSERT_TRUE(talk->Init());
  }
  void TearDown() override {
    GetGameParams() = saved_;
    PlayPageWithPlayerTest::TearDown();
  }
  void Play(const std::string& xml, bool immediate = true) {
    test::FileServer::Get().Put("talk.xml", xml);
    talk->SetDialogFile("talk.xml");
    talk->Start(immediate);
  }
  // One frame of ms milliseconds with the dialog's update inside.
  void Step(unsigned ms = 100) {
    Frame(ms, [&] { talk->Update(static_cast<float>(ms) / 1000.0f); });
  }
  void Steps(int n, unsigned ms = 100) {
    for (int i = 0; i < n; ++i) Step(ms);
  }
  // Frames of 0.1 s until the condition holds (at most 100); how many.
  template <class Pred>
  int StepUntil(Pred done) {
    int frames = 0;
    while (!done() && frames < 100) {
      Step();
      ++frames;
    }
    return frames;
  }
  void Mouse(plat::OsEventType type, int x, int y) {
    plat::OsEvent e;
    e.type = plat::OsEventType::MouseMove;
    e.x = x;
    e.y = y;
    fake.os.Queue(e);
    if (type == plat::OsEventType::MouseMove) return;
    e.type = type;
    e.key = 1;
    fake.os.Queue(e);
    // The button's held state, as the window reports it.
    if (type == plat::OsEventType::ButtonDown) fake.os.heldKeys.insert(1);
    if (type == plat::OsEventType::ButtonUp) fake.os.heldKeys.erase(1);
  }
  // A press in one frame and its release in the next.
  void ClickAt(int x, int y) {
    Mouse(plat::OsEventType::ButtonDown, x, y);
    Step(10);
    Mouse(plat::OsEventType::ButtonUp, x, y);
    Step(10);
  }
  bool Open() const { return talk->IsVisible() && talk->IsEnabled(); }

  CDialogsDialog* talk = nullptr;
  CText* allText = nullptr;
  CText* persText = nullptr;
  CBaseGui* ok = nullptr;
  CBaseGui* skip = nullptr;

 private:
  TGameParams saved_;
};

TEST_F(Conversation, LinesFollowEachOtherAndTheCloseFadesToABlackScene) {
  Play(ScriptXml({Shot{{Line{"first", 0}, Line{"second", 1}}}, Shot{{Line{"third", 0}}}}));
  ASSERT_TRUE(Open());
  EXPECT_EQ(talk->GetPlayState(), CDialogsDialog::kSpeaking);
  EXPECT_TRUE(persText->IsVisible());
  EXPECT_FALSE(allText->IsVisible());
  EXPECT_EQ(persText->GetTextW(), L"first") << "a key the table lacks shows as it stands";
  EXPECT_FLOAT_EQ(persText->x, 40.0f);
  EXPECT_FLOAT_EQ(persText->y, 500.0f);

  // The line's clock waits while the opening black clears (0.85 s), then
  // runs its reading time ("first": 1 s + 5 letters at 12 a second, longer
  // than its script's second); between two lines of a shot that is not the
  // last the dialog's own black rises first.
  const float said = talk->GetRemainingTime();
  EXPECT_NEAR(said, 1.0f + 5.0f / 12.0f, 0.01f);
  Steps(8);
  EXPECT_FLOAT_EQ(talk->GetRemainingTime(), said) << "no reading time passes under the black";
  EXPECT_NEAR(StepUntil([&] { return talk->GetPlayState() != CDialogsDialog::kSpeaking; }), 1 + 15, 1);
  EXPECT_EQ(talk->GetPlayState(), CDialogsDialog::kFadingBetweenLines);
  Step();
  EXPECT_GT(talk->GetOverlayAlpha(), 0.0f);
  EXPECT_EQ(talk->GetSpeechIndex(), 0);
  StepUntil([&] { return talk->GetSpeechIndex() == 1; });
  // The black between the lines clears before the next line's clock runs.
  const float second = talk->GetRemainingTime();
  Steps(3);
  EXPECT_FLOAT_EQ(talk->GetRemainingTime(), second);
  EXPECT_EQ(talk->GetSpeechIndex(), 1);
  EXPECT_TRUE(allText->IsVisible()) << "type 1 goes to the narrator's box";
  EXPECT_FALSE(persText->IsVisible());
  EXPECT_EQ(allText->GetTextW(), L"second");

  StepUntil([&] { return talk->GetShotIndex() == 1; });
  ASSERT_EQ(talk->GetShotIndex(), 1);
  EXPECT_EQ(persText->GetTextW(), L"third");
  // The last shot moves on without the black between lines.
  bool faded = false;
  StepUntil([&] {
    faded = faded || talk->GetPlayState() == CDialogsDialog::kFadingBetweenLines;
    return talk->GetPlayState() == CDialogsDialog::kClosing;
  });
  EXPECT_FALSE(faded);
  EXPECT_EQ(talk->GetPlayState(), CDialogsDialog::kClosing);
  EXPECT_TRUE(Open()) << "open while its own fade turns black";
  EXPECT_FLOAT_EQ(SceneBlackoutAlpha, 0.0f);
  StepUntil([&] { return !Open(); });
  EXPECT_FALSE(Open());
  EXPECT_EQ(talk->GetPlayState(), CDialogsDialog::kIdle);
  EXPECT_FLOAT_EQ(SceneBlackoutAlpha, 255.0f) << "the scene comes back from black";
  EXPECT_TRUE(SceneBlackoutFlag);
  EXPECT_FALSE(talk->LastDialogNoBlackBlender());
}

TEST_F(Conversation, ScriptsEndAsTheirShotsAndFilesSay) {
  struct Case {
    const char* what;
    std::string file;  // what talk.xml holds
    std::string path;  // the script set
    bool closedByStart;
    float blackout;  // the scene blackout left behind
    bool noBlackBlender;
  };
  Shot lastWithoutFade{{Line{"only", 0, 1}}};
  lastWithoutFade.noBlackBlender = true;
  Shot zeroTime{{Line{"only", 0, 0}}};
  zeroTime.noBlackBlender = true;
  Shot defaultTime{{Line{"only", 0, -1}}};
  defaultTime.noBlackBlender = true;
  const std::string good = ScriptXml({lastWithoutFade});
  const Case cases[] = {
      {"a last shot without fade closes at once, the scene not black",
       ScriptXml({Shot{{Line{"a", 0, 1}}}, lastWithoutFade}), "talk.xml", false, 0.0f, true},
      {"a missing script", good, "missing.xml", true, 255.0f, false},
      {"a script without shots", "<Script><Dialogs/></Script>", "talk.xml", true, 255.0f, false},
      {"a first shot without lines",
       "<Script><Dialogs><Dialog><no_black_blender>1</no_black_blender></Dialog></Dialogs></Script>", "talk.xml",
       true, 255.0f, false},
      {"a path out of the data folder", good, "../talk.xml", true, 255.0f, false},
      {"an absolute path", good, "/talk.xml", true, 255.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneBlackoutAlpha = 100.0f;
    SceneBlackoutFlag = false;
    test::FileServer::Get().Put("talk.xml", c.file);
    talk->SetDialogFile(c.path);
    talk->Start(true);
    EXPECT_EQ(!Open(), c.closedByStart);
    StepUntil([&] { return !Open(); });
    EXPECT_FALSE(Open());
    EXPECT_FLOAT_EQ(SceneBlackoutAlpha, c.blackout);
    EXPECT_TRUE(SceneBlackoutFlag);
    EXPECT_EQ(talk->LastDialogNoBlackBlender(), c.noBlackBlender) << "asked after the close";
    EXPECT_EQ(PlayDialogs().LastDialogNoBlackBlender(talk), c.noBlackBlender);
  }

  // How long a line stays: its script's time (none written: 2 s), but never
  // less than its words take to read, a second to find the line and twelve
  // characters a second ("only": 1.33 s); a line with no words keeps its
  // time, 0 ending on the first update. The shots start without the black,
  // which would hold the clock.
  Shot longLine{{Line{"this line of 36 characters takes 4 s", 0, 1}}};
  Shot silent{{Line{"", 0, 0}}};
  const struct {
    Shot shot;
    int frames;
  } times[] = {{zeroTime, 14}, {defaultTime, 20}, {lastWithoutFade, 14}, {longLine, 40}, {silent, 1}};
  for (auto t : times) {
    t.shot.noBlackStart = true;
    Play(ScriptXml({t.shot}));
    // Within a frame: ten steps of 0.1 s add up to about 1 s.
    EXPECT_NEAR(StepUntil([&] { return talk->GetPlayState() != CDialogsDialog::kSpeaking; }), t.frames, 1)
        << t.shot.lines[0].speech;
    talk->Close(0);
  }
}

TEST_F(Conversation, AContinueClickNeedsTheSkipButtonShownAndIsNoClickOnIt) {
  struct Case {
    const char* what;
    int buttons;
    bool clickToContinue;
    int x, y;            // where the click is released
    bool endsLine;
  };
  const Case cases[] = {
      {"buttons 0: no skip button, no continue click", 0, true, 100, 100, false},
      {"buttons 1: only OK shown", 1, true, 100, 100, false},
      {"buttons 2: a click beside the skip button", 2, true, 100, 100, true},
      {"buttons 3: a click beside the skip button", 3, true, 100, 100, true},
      {"without Click_to_continue", 2, false, 100, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play(ScriptXml({Shot{{Line{"a", 0, 5}, Line{"b", 0, 5}}}, Shot{{Line{"c", 0, 5}}}}, c.buttons,
                   c.clickToContinue));
    Step();
    ClickAt(c.x, c.y);
    const bool ended = talk->GetPlayState() == CDialogsDialog::kFadingBetweenLines || talk->GetSpeechIndex() == 1;
    EXPECT_EQ(ended, c.endsLine);
    talk->Close(0);
    Steps(15);
  }

  // A click on the skip button moves on at once, through the button itself,
  // not as a continue click.
  Play(ScriptXml({Shot{{Line{"a", 0, 5}, Line{"b", 0, 5}}}}, 2, true));
  Step();
  ASSERT_TRUE(skip->IsVisible());
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, skip});
  EXPECT_EQ(talk->GetSpeechIndex(), 1);
  Mouse(plat::OsEventType::ButtonDown, 550, 520);
  Step(10);
  Mouse(plat::OsEventType::ButtonUp, 550, 520);
  Step(10);
  EXPECT_EQ(talk->GetPlayState(), CDialogsDialog::kSpeaking) << "released over the skip button";
  EXPECT_EQ(talk->GetSpeechIndex(), 1);
}

TEST_F(Conversation, TheButtonsWaitForTheSkipDelay) {
  GetGameParams().delay_skip = 2.0f;
  Play(ScriptXml({Shot{{Line{"a", 0, 9}}}}, 3));
  Steps(19);
  EXPECT_FALSE(ok->IsVisible());
  EXPECT_FALSE(skip->IsVisible());
  Steps(3);
  EXPECT_TRUE(ok->IsVisible() && ok->IsEnabled());
  EXPECT_TRUE(skip->IsVisible() && skip->IsEnabled());
  EXPECT_TRUE(talk->IsSkipActive());
  // From then on they are set every frame.
  ok->SetVisible(false);
  Step();
  EXPECT_TRUE(ok->IsVisible());
  talk->Close(0);
  EXPECT_FALSE(ok->IsVisible()) << "closing hides them";
  EXPECT_FALSE(talk->IsSkipActive());
}

TEST_F(Conversation, AFadedStartBeginsAtBlackAndClearsThePopups) {
  TAchievementEntry medal;
  medal.name = "medal";
  AchievementPopups().Push(&medal);
  ASSERT_EQ(AchievementPopups().Waiting().size() + AchievementPopups().Shown().size(), 1u);
  Play(ScriptXml({Shot{{Line{"a", 0, 3}}}}), false);
  EXPECT_TRUE(AchievementPopups().Shown().empty());
  EXPECT_TRUE(AchievementPopups().Waiting().empty());
  EXPECT_TRUE(talk->IsStartPending());
  EXPECT_EQ(talk->GetShotIndex(), -1) << "nothing begins before the black";
  StepUntil([&] { return !talk->IsStartPending(); });
  EXPECT_FALSE(talk->IsStartPending());
  EXPECT_EQ(talk->GetPlayState(), CDialogsDialog::kSpeaking);
  EXPECT_EQ(talk->GetShotIndex(), 0);
  EXPECT_TRUE(Open());

  // The developers' skip key ends it from any state.
  DevKeyF5 = true;
  Step();
  EXPECT_EQ(talk->GetPlayState(), CDialogsDialog::kClosing);
}

TEST_F(Conversation, EachLineLoadsTheShotsMediaAndTheCloseGivesEverythingBack) {
  media.known = {{"anim", true}, {"fx", true}, {"film", true}};
  const std::string lineMedia =
      Image("spt_face", 2) +
      "<Images>" + Image("spt_face", 1) + Image("no_such_sprite", 1) + "</Images>"
      "<Particles>" + Image("fx", 0) + "</Particles>"
      "<Animations>" + Image("anim", 3) + Image("no_anim", 3) + "</Animations>"
      "<Movies>" + Image("film", 4) + "</Movies>";
  const std::string statics = "<Static_Images>" + Image("spt_face", 5) + Image("missing", 5) +
                              "</Static_Images><Static_Particles>" + Image("fx", 0) + Image("nofx", 0) +
                              "</Static_Particles><Static_Animations>" + Image("anim", 1) + Image("no_anim", 1) +
                              "</Static_Animations><Static_Movies>" + Image("film", 6) + "</Static_Movies>";
  Play(ScriptXml({Shot{{Line{"a", 0, 1, lineMedia}, Line{"b", 0, 1, lineMedia}, Line{"c", 0, 1, lineMedia}}}}, 0,
                 false, statics));
  // All three lines' media are there from the first line on.
  EXPECT_EQ(talk->Media(CDialogsDialog::kShotPictures).size(), 6u) << "3 portraits and 3 pictures found";
  EXPECT_EQ(talk->Media(CDialogsDialog::kShotParticles).size(), 3u);
  EXPECT_EQ(talk->Media(CDialogsDialog::kShotAnimations).size(), 6u) << "unknown ones stay without instance";
  EXPECT_EQ(talk->Media(CDialogsDialog::kShotMovies).size(), 3u);
  EXPECT_EQ(talk->Media(CDialogsDialog::kStaticPictures).size(), 1u);
  EXPECT_EQ(talk->Media(CDialogsDialog::kStaticParticles).size(), 1u);
  EXPECT_EQ(talk->Media(CDialogsDialog::kStaticAnimations).size(), 1u);
  EXPECT_EQ(talk->Media(CDialogsDialog::kStaticMovies).size(), 1u);
  EXPECT_EQ(media.movieRefs["film"], 4);

  // Layers in ascending order, insertion order within one; a shot's emitter
  // is made when first drawn.
  size_t mark = media.calls.size();
  talk->RenderLayers();
  const std::vector<std::string> drawn(media.calls.begin() + static_cast<long>(mark), media.calls.end());
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_EQ(drawn[0], "emitter move 500 to 10,20 jump") << "the static emitter comes first in layer 0";
  EXPECT_EQ(drawn[2], "emitter create fx") << "then the shot's, made now";
  EXPECT_EQ(media.Calls("render anim").size(), 4u) << "one static and three shot instances";
  EXPECT_EQ(media.Calls("render movie").size(), 4u);

  // The next line gives the shot's media back and takes them again.
  StepUntil([&] { return talk->GetSpeechIndex() == 1; });
  ASSERT_EQ(talk->GetSpeechIndex(), 1);
  EXPECT_EQ(media.Calls("emitter destroy").size(), 3u);
  EXPECT_EQ(media.Calls("release anim").size(), 3u);
  EXPECT_EQ(media.Calls("release movie").size(), 3u);
  EXPECT_EQ(media.Calls("create anim").size(), 7u) << "three for each entry of the shot, one static";
  EXPECT_EQ(media.movieRefs["film"], 4);

  // Static particles are made but stay dormant.
  EXPECT_TRUE(media.Calls("emitter start 500").empty());
  EXPECT_TRUE(media.Calls("emitter update 500").empty());

  talk->RenderLayers();
  talk->Close(0);
  for (int kind = 0; kind < CDialogsDialog::kMediaKindCount; ++kind)
    EXPECT_TRUE(talk->Media(static_cast<CDialogsDialog::MediaKind>(kind)).empty()) << kind;
  EXPECT_EQ(media.movieRefs["film"], 0) << "every movie reference given back";
  EXPECT_EQ(media.Calls("emitter destroy").size(), media.Calls("emitter create fx").size())
      << "every emitter made is destroyed";
  EXPECT_EQ(media.Calls("release anim").size(), media.Calls("create anim").size());
  EXPECT_EQ(talk->Resources(), nullptr);
  EXPECT_EQ(talk->GetShotSoundChannel(), -1);
  EXPECT_EQ(talk->GetSpeechSoundChannel(), -1);
}

TEST_F(Conversation, ADelayedPictureFadesInAndOutOnItsTimes) {
  const std::string late = "<Images>" + Image("spt_face", 1, 1.0f, 2.0f, 255.0f) + "</Images>";
  Play(ScriptXml({Shot{{Line{"a", 0, 9, late}}}}));
  ASSERT_EQ(talk->Media(CDialogsDialog::kShotPictures).size(), 1u);
  const TImage& picture = talk->Media(CDialogsDialog::kShotPictures)[0].image;
  Steps(9);
  EXPECT_FLOAT_EQ(picture.alpha, 0.0f) << "not shown before its start";
  Steps(3);
  EXPECT_GT(picture.alpha, 0.0f);
  Steps(10);
  EXPECT_FLOAT_EQ(picture.alpha, 255.0f) << "shown";
  Steps(20);
  EXPECT_FLOAT_EQ(picture.alpha, 0.0f) << "its life over 3 s after the shot began";
}

TEST_F(Conversation, TheProviderAnswersForTheConversationDialogs) {
  Shot last{{Line{"a", 0, 5}}};
  last.noBlackBlender = true;
  test::FileServer::Get().Put("talk.xml", ScriptXml({last}));
  PlayDialogs().SetDialogFile(talk, "talk.xml");
  EXPECT_EQ(talk->GetDialogFile(), "talk.xml");
  PlayDialogs().StartConversation(talk, true);
  ASSERT_TRUE(Open());
  EXPECT_TRUE(talk->IsLastShotWithoutFade());
  // The held-back conversation's clear: the mark goes until the script
  // sets it again.
  PlayDialogs().ClearConversationNoFade(talk);
  EXPECT_FALSE(talk->IsLastShotWithoutFade());
  talk->Close(0);

  // A clicked character's conversation plays in "dialog_dialogs_obj"; none
  // without it.
  EXPECT_FALSE(DialogServices().StartConversationScript("talk.xml"));
  auto* obj = Add<CDialogsDialog>(Page(2), "dialog_dialogs_obj", 0, 0, 1024, 768, GUI_TYPE_DIALOG);
  obj->SetVisible(false);
  obj->SetEnabled(false);
  ASSERT_TRUE(obj->Init());
  EXPECT_TRUE(DialogServices().StartConversationScript("talk.xml"));
  EXPECT_TRUE(obj->IsVisible());
  EXPECT_TRUE(obj->IsStartPending()) << "it begins after its own fade to black";
}

}  // namespace
