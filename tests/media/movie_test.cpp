// Layered movies: shared instances counted by the manager, the top movie, the
// end of a movie with and without "fast_stop", the music lowered and given
// back, the toolbar and the close button, timed actions that wait for each
// other, looping layers, the group skip of "Click_to_continue", the simple
// updater, movie files that can't be read, and the demo's movies.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

#include "media/animation_manager.h"
#include "media/movie_manager.h"
#include "media/movie_services.h"
#include "media/particle_effects.h"
#include "media/video_file_reader.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "tests/media/video_fixture.h"
#include "tests/support/engine_access.h"
#include "tests/support/image_fixtures.h"
#include "xmlbind/xml_binding.h"

namespace {

using videotest::ServeFile;

constexpr const char* kDeclared = "Data/Scripts/Objects/Varnek_Movie/Declared.xml";

// The record as a document with that root.
template <class T>
std::string Document(const char* root, const T& record) {
  TiXmlElement element(root);
  WriteXmlRecord(&element, record);
  TiXmlPrinter printer;
  element.Accept(&printer);
  return printer.Str();
}

TLayerMovie Layer(float enable, float life) {
  TLayerMovie layer;
  layer.enable_time = enable;
  layer.life_time = life;
  return layer;
}

TAffineBehavior Action(const char* type, float duration, float delay = 0.0f) {
  TAffineBehavior action;
  action.type = type;
  action.coeff = duration;
  action.on_time = delay;
  return action;
}

struct FakeHooks : IMovieHooks {
  FakeHooks() { SetMovieHooks(this); }
  ~FakeHooks() override { SetMovieHooks(nullptr); }
  void EnableToolbar(bool lock) override { toolbar.push_back(lock); }
  bool GetMusicVolume(int* volume) override {
    if (hasProfile) *volume = music;
    return hasProfile;
  }
  void SetMusicVolume(int volume) override { music = volume; }
  void FireObjectEvent(int kind, const std::string& name, const std::string& parameter) override {
    events.push_back((kind == kBeginMovie ? "BEGIN " : "END ") + name + (parameter.empty() ? "" : " ?"));
  }

  std::vector<bool> toolbar;
  bool hasProfile = true;
  int music = 80;
  std::vector<std::string> events;
};

class MovieTest : public videotest::FrameTest {
 protected:
  void TearDown() override {
    gMovieManager.ReleaseAll();
    GameContext().Reset();
    GetGameParams().scale_particle.clear();
    FrameTest::TearDown();
  }

  // Declares the movies (name, description) and loads them.
  void Declare(const std::vector<std::pair<std::string, TVarnekMovie>>& movies) {
    TMovieDescStr declared;
    for (const auto& [name, movie] : movies) {
      const std::string file = "Data/Movies/" + name + ".xml";
      declared.Movies_array.push_back({name, file});
      ServeFile(file, Document("Scene", movie));
    }
    ServeFile(kDeclared, Document("Movies", declared));
    ASSERT_TRUE(gMovieManager.Load());
  }

  // One frame of `ms` in which each movie is updated in turn.
  void Play(std::initializer_list<CMovieInstance*> movies, uint32_t ms = 100) {
    RunFrame(
        [&] {
          const float dt = eng->Timer_GetDelta(0);
          for (CMovieInstance* movie : movies) movie->Update(dt);
        },
        ms);
  }

  uint64_t DrawCalls() { return EngineTestAccess::Device(eng)->DrawCallCount(); }
  // A frame that draws what the body draws.
  void DrawFrame(const std::function<void()>& body) {
    RunFrame([&] {
      ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
      body();
      eng->Gfx_EndScene();
    });
  }

  FakeHooks hooks;
};

TVarnekMovie Movie(float life, std::vector<TLayerMovie> layers = {Layer(0, 100)}) {
  TVarnekMovie movie;
  movie.life_time = life;
  movie.Layers = std::move(layers);
  return movie;
}

TEST_F(MovieTest, OwnersOfOneNameShareAnInstanceThatTheLastReleaseDestroys) {
  Declare({{"intro", Movie(5)}, {"other", Movie(5)}});
  EXPECT_EQ(gMovieManager.GetDescriptionCount(), 2u);
  CMovieInstance* first = gMovieManager.GetInstance("intro");
  CMovieInstance* second = gMovieManager.GetInstance("intro");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetReferenceCount(), 2);
  EXPECT_EQ(gMovieManager.FindInstance("intro"), first);
  EXPECT_EQ(gMovieManager.GetInstance(""), nullptr);
  EXPECT_EQ(gMovieManager.GetInstance("undeclared"), nullptr);

  Play({first});
  EXPECT_EQ(hooks.events, std::vector<std::string>{"BEGIN intro"});
  gMovieManager.Release(first);
  EXPECT_EQ(gMovieManager.FindInstance("intro"), first);  // one owner left
  gMovieManager.Release(second);
  EXPECT_EQ(gMovieManager.FindInstance("intro"), nullptr);
  EXPECT_EQ((hooks.events), (std::vector<std::string>{"BEGIN intro", "END intro"}));
  gMovieManager.Release(first);  // no longer live: nothing happens
  EXPECT_EQ(hooks.events.size(), 2u);

  // By name, and all at once whatever the references.
  gMovieManager.GetInstance("intro");
  gMovieManager.ReleaseByName("intro");
  EXPECT_EQ(gMovieManager.GetInstanceCount(), 0u);
  gMovieManager.GetInstance("intro");
  gMovieManager.GetInstance("intro");
  gMovieManager.GetInstance("other");
  gMovieManager.ReleaseAll();
  EXPECT_EQ(gMovieManager.GetInstanceCount(), 0u);
}

TEST_F(MovieTest, ATopMovieHoldsTheOthersUntilHalfASecondBeforeItsEnd) {
  ServeFile("Data/dot.png", test::EncodePng(test::Pixels(4 * 4, 0xFFFFFFFFu), 4, 4));
  TVarnekMovie top = Movie(2);
  top.top_video = true;
  TVarnekMovie other = Movie(5);
  other.Layers[0].resource = "Data/dot.png";
  Declare({{"top", top}, {"other", other}});
  CMovieInstance* t = gMovieManager.GetInstance("top");
  CMovieInstance* o = gMovieManager.GetInstance("other");
  for (int frame = 0;; ++frame) {
    ASSERT_LT(frame, 30);
    Play({t, o});
    if (!gTopMovie) break;
    EXPECT_EQ(o->GetClock(), 0.0f);
    const uint64_t before = DrawCalls();
    DrawFrame([&] {
      t->Render(nullptr, nullptr);
      o->Render(nullptr, nullptr);
    });
    EXPECT_EQ(DrawCalls(), before);  // nothing of the other is drawn
  }
  // Released by the update after the clock passed 1.5 s, which let the
  // other movie take its first step.
  EXPECT_NEAR(t->GetClock(), 1.7f, 0.01f);
  EXPECT_NEAR(o->GetClock(), 0.1f, 0.01f);
  const uint64_t before = DrawCalls();
  DrawFrame([&] { o->Render(nullptr, nullptr); });
  EXPECT_GT(DrawCalls(), before);
}

TEST_F(MovieTest, AtItsLifeTimeAMovieEndsAtOnceWithFastStopOrFadesOutInAbout077Seconds) {
  for (bool fastStop : {true, false}) {
    SCOPED_TRACE(fastStop ? "fast_stop" : "fading");
    TVarnekMovie movie = Movie(1);
    movie.fast_stop = fastStop;
    Declare({{"m", movie}});
    CMovieInstance* m = gMovieManager.GetInstance("m");
    float endedAt = 0;
    for (int frame = 0; frame < 200 && !m->finished; ++frame) {
      Play({m}, 10);
      endedAt = m->GetClock();
    }
    ASSERT_TRUE(m->finished);
    if (fastStop) {
      EXPECT_NEAR(endedAt, 1.0f, 0.011f);  // the first frame at or past 1 s
      EXPECT_EQ(m->GetAlpha(), 255.0f);
    } else {
      EXPECT_NEAR(endedAt, 1.0f + 255.0f / 333.0f, 0.02f);
      EXPECT_EQ(m->GetAlpha(), 0.0f);
    }
    // Finished without the restart flag: no more updates.
    Play({m});
    EXPECT_EQ(m->GetClock(), endedAt);
    gMovieManager.Release(m);
  }
}

TEST_F(MovieTest, WhileAMovieLivesTheMusicIsLoweredAndTheToolbarLockedThenBothAreGivenBack) {
  struct Case {
    unsigned reduce;
    bool profile;
    int lowered;  // the music volume while the movie lives (80 before)
  };
  const Case cases[] = {{50, true, 40}, {150, true, 1}, {50, false, 80}, {0, true, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reduce);
    TVarnekMovie movie = Movie(5);
    movie.volume_back_music_reduce = c.reduce;
    movie.hide_gui_element = true;
    movie.hide_button_close = true;
    Declare({{"m", movie}});
    hooks.music = 80;
    hooks.hasProfile = c.profile;
    hooks.toolbar.clear();
    CMovieInstance* m = gMovieManager.GetInstance("m");
    Play({m});
    EXPECT_EQ(hooks.music, c.lowered);
    EXPECT_EQ(hooks.toolbar, std::vector<bool>{true});
    EXPECT_TRUE(gMovieHidesCloseButton);
    gMovieManager.Release(m);
    EXPECT_EQ(hooks.music, 80);
    EXPECT_EQ(hooks.toolbar, (std::vector<bool>{true, false}));
    EXPECT_FALSE(gMovieHidesCloseButton);
  }
}

TEST_F(MovieTest, ActionsOfOneKindWaitForEachOtherAndGoOnFromWhereTheLastStopped) {
  TLayerMovie layer = Layer(0, 10);
  TAffineBehavior right = Action("move", 1.0f);
  right.move_position = {100, 0};
  TAffineBehavior down = Action("move", 1.0f, 0.5f);  // due while the first still moves
  down.move_position = {100, 100};
  TAffineBehavior turn = Action("rotate", 0.5f, 0.2f);  // another kind runs beside them
  turn.rotation = 1.0f;
  TAffineBehavior grow = Action("scale", 0.0f);  // no duration: straight to its target
  grow.scale = 2.0f;
  layer.affine_behavior = {right, down, turn, grow};
  Declare({{"m", Movie(20, {layer})}});
  CMovieInstance* m = gMovieManager.GetInstance("m");
  const CMovieLayer& l = m->GetLayers()[0];
  for (int step = 1; step <= 20; ++step) {
    Play({m});
    EXPECT_EQ(l.scale, 2.0f) << step;
    if (step < 10) {
      EXPECT_EQ(l.spritePos.y, 0.0f) << step;  // the second waits
    }
    if (step == 8) {
      EXPECT_NEAR(l.rotation, 0.8f, 1e-4f);  // the turn ended one step short, beside the moves
      EXPECT_TRUE(l.actions[2].done);
    }
    if (step == 10) {
      // Each step uses the time before it: the first ends one step short.
      EXPECT_NEAR(l.spritePos.x, 90.0f, 1e-3f);
      EXPECT_TRUE(l.actions[0].done);
      EXPECT_NEAR(l.actions[1].startSprite.x, 90.0f, 1e-3f);
    }
  }
  EXPECT_TRUE(l.actions[1].done);
  EXPECT_NEAR(l.spritePos.x, 99.0f, 1e-3f);
  EXPECT_NEAR(l.spritePos.y, 90.0f, 1e-3f);
}

TEST_F(MovieTest, ALoopingLayerStartsItsMotionOverAfterEachLifeTime) {
  TLayerMovie still = Layer(0, 1);
  still.loop = true;
  TLayerMovie moving = still;
  TAffineBehavior slide = Action("move", 0.5f);
  slide.move_position = {50, 0};
  moving.affine_behavior = {slide};
  Declare({{"m", Movie(20, {still, moving})}});
  CMovieInstance* m = gMovieManager.GetInstance("m");
  float lastStillTimer = 0;
  int restarts = 0;
  for (int step = 0; step < 35; ++step) {
    Play({m});
    // Finished for one update at the end of each life time, then started
    // over.
    const CMovieLayer& s = m->GetLayers()[0];
    if (s.lifeTimer < lastStillTimer) ++restarts;
    lastStillTimer = s.lifeTimer;
    EXPECT_GT(s.alpha, 0.0f);  // never faded out
  }
  EXPECT_EQ(restarts, 3);
  // The moving layer slides, starts again at its start position, and slides
  // again: never past its target.
  const CMovieLayer& mv = m->GetLayers()[1];
  EXPECT_LT(mv.spritePos.x, 50.0f);
  EXPECT_FALSE(mv.finished);
}

TEST_F(MovieTest, ClickToContinueEndsTheCurrentGroupThenTheMovie) {
  TLayerMovie leadA = Layer(0, 2), memberA = Layer(0, 2), leadB = Layer(2, 2), memberB = Layer(2, 2);
  leadA.parent = 1;
  memberA.child = 1;
  leadB.parent = 2;
  memberB.child = 2;
  TVarnekMovie movie = Movie(4, {leadA, memberA, leadB, memberB});
  movie.Click_to_continue = true;
  Declare({{"m", movie}});
  CMovieInstance* m = gMovieManager.GetInstance("m");
  Play({m});
  Play({m});
  // A click (a released left button) in a frame skips the first group: the
  // clock jumps to its end.
  fake.os.QueueMouse(plat::OsEventType::ButtonDown, 10, 10, 1);
  Play({m});
  fake.os.QueueMouse(plat::OsEventType::ButtonUp, 10, 10, 1);
  Play({m});
  EXPECT_NEAR(m->GetClock(), 2.1f, 1e-3f);
  EXPECT_TRUE(m->GetLayers()[0].finished);
  EXPECT_TRUE(m->GetLayers()[1].finished);
  EXPECT_TRUE(m->GetLayers()[2].started);
  EXPECT_FALSE(m->GetLayers()[2].finished);

  // The second group: the clock jumps to the movie's end.
  EXPECT_TRUE(m->StartNextGroup());
  EXPECT_FALSE(m->StartNextGroup());  // the same group again: nothing
  Play({m});
  EXPECT_TRUE(m->GetLayers()[2].finished);
  EXPECT_TRUE(m->GetLayers()[3].finished);
  // No group left: a click ends the movie.
  EXPECT_FALSE(m->StartNextGroup());
  EXPECT_EQ(m->GetClock(), m->GetLifeTime());
}

TEST_F(MovieTest, WithScaleParticleTheSimpleUpdaterMovesAtCoeffTimes333UnitsASecond) {
  TLayerMovie layer = Layer(0, 10);
  TAffineBehavior slide = Action("move", 0.3f);  // 100 units a second
  slide.move_position = {1000, 0};
  TAffineBehavior then = Action("move", 0.3f);
  then.move_position = {1000, 1000};
  layer.affine_behavior = {slide, then};
  Declare({{"m", Movie(20, {layer})}});
  GetGameParams().scale_particle = "scale";
  CMovieInstance* m = gMovieManager.GetInstance("m");
  for (int step = 0; step < 10; ++step) Play({m});
  const CMovieLayer& l = m->GetLayers()[0];
  EXPECT_NEAR(l.spritePos.x, 100.0f, 0.5f);
  EXPECT_EQ(l.spritePos.y, 0.0f);     // one action at a time
  EXPECT_TRUE(hooks.events.empty());  // no begin step
}

TEST_F(MovieTest, MoviesThatCantBeReadAreLeftOutAndMissingLayerPartsArePlayedWithout) {
  TVarnekMovie good = Movie(3);
  TLayerMovie parts = Layer(0, 3);
  parts.resource = "Data/none.png";
  parts.movie_avi = "Data/none.avi";
  parts.animation = "none";
  good.Layers.push_back(parts);
  Declare({{"good", good}});
  TMovieDescStr declared;
  declared.Movies_array = {{"good", "Data/Movies/good.xml"},
                           {"gone", "Data/Movies/gone.xml"},
                           {"wrong_root", "Data/Movies/wrong_root.xml"},
                           {"no_layers", "Data/Movies/no_layers.xml"}};
  ServeFile(kDeclared, Document("Movies", declared));
  ServeFile("Data/Movies/wrong_root.xml", Document("Movie", good));
  ServeFile("Data/Movies/no_layers.xml", "<Scene><life_time>3</life_time></Scene>");
  ASSERT_TRUE(gMovieManager.Load());
  EXPECT_EQ(gMovieManager.GetDescriptionCount(), 1u);
  for (const char* name : {"gone", "wrong_root", "no_layers"})
    EXPECT_EQ(gMovieManager.GetInstance(name), nullptr);
  for (const char* file : {"gone.xml", "wrong_root.xml", "no_layers.xml"})
    EXPECT_EQ(log.Count(file), 1u) << file << "\n" << log.Text();

  CMovieInstance* m = gMovieManager.GetInstance("good");
  ASSERT_NE(m, nullptr);
  for (int step = 0; step < 40; ++step) {
    Play({m});
    RunFrame([&] { m->Render(nullptr, nullptr); });
  }
  EXPECT_TRUE(m->finished);
  const CMovieLayer& l = m->GetLayers()[1];
  EXPECT_EQ(l.sprite, nullptr);
  EXPECT_EQ(l.animationId, -1);
  EXPECT_EQ(l.video.GetVideoReader(), nullptr);
  EXPECT_EQ(log.Count("Video Data/none.avi: file not found"), 1u);

  // A list that can't be read: no movies at all.
  ServeFile(kDeclared, "<Movies><Movies_array");
  EXPECT_FALSE(gMovieManager.Load());
  EXPECT_EQ(gMovieManager.GetInstance("good"), nullptr);
}

TEST_F(MovieTest, TheDemoMoviesPlayTheirVideoAnimationAndParticleLayers) {
  videotest::ServeDemoFolder(true);
  ASSERT_TRUE(gAnimationManager.Load());
  gParticleEffectManager.Init();
  ASSERT_TRUE(gMovieManager.Load());
  for (const char* name : {"demo_logo", "intro_first", "new_game", "loading"})
    EXPECT_NE(gMovieManager.FindDescription(name), nullptr) << name;

  // The first-run movie: its video with the alpha companion, to its end.
  CMovieInstance* intro = gMovieManager.GetInstance("intro_first");
  ASSERT_NE(intro, nullptr);
  const CAVIObject* video = nullptr;
  for (int frame = 0; frame < 400 && !intro->finished; ++frame) {
    RunFrame(
        [&] {
          intro->Update(eng->Timer_GetDelta(0));
          intro->Render(nullptr, nullptr);
        },
        40);
    for (const CMovieLayer& layer : intro->GetLayers())
      if (layer.video.GetVideoReader()) video = &layer.video;
    if (video && frame == 20) {
      EXPECT_TRUE(video->HasAlphaCompanion());
      EXPECT_NE(video->GetVideoTexture(), nullptr);
    }
  }
  EXPECT_TRUE(intro->finished);
  ASSERT_NE(video, nullptr);
  EXPECT_GT(video->GetVideoReader()->GetFramesWritten(), 50);

  // The loading movie's animation comes from the animation manager, the new
  // game's embers from the particle-effect manager.
  CMovieInstance* loading = gMovieManager.GetInstance("loading");
  CMovieInstance* newGame = gMovieManager.GetInstance("new_game");
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(newGame, nullptr);
  for (int frame = 0; frame < 20; ++frame) {
    RunFrame([&] {
      for (CMovieInstance* m : {loading, newGame}) {
        m->Update(eng->Timer_GetDelta(0));
        m->Render(nullptr, nullptr);
      }
    });
  }
  const int animation = loading->GetLayers()[1].animationId;
  EXPECT_NE(animation, -1);
  EXPECT_TRUE(gAnimationManager.IsPlaying(animation));
  const int embers = newGame->GetLayers()[1].emitter;
  EXPECT_NE(embers, -1);
  EXPECT_TRUE(gParticleEffectManager.IsAlive(embers));
  gMovieManager.ReleaseAll();
  EXPECT_EQ(gAnimationManager.FindInstance(animation), nullptr);
  EXPECT_FALSE(gParticleEffectManager.IsAlive(embers));
  gParticleEffectManager.Shutdown();
  gAnimationManager.UnloadAll();
  // Nothing of the demo's data is missing or broken.
  EXPECT_EQ(log.Count("Can't"), 0u) << log.Text();
  EXPECT_EQ(log.Count("Video "), 0u) << log.Text();
  EXPECT_EQ(log.Count("XML"), 0u) << log.Text();
  EXPECT_EQ(log.Count("Particle"), 0u) << log.Text();
}

}  // namespace
