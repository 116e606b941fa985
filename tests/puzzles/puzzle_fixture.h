// The puzzles' test kit: the demo with its mini-games and its puzzles
// registered (tests/minigames/mini_game_fixture.h: the demo from memory,
// Open<Game>, 20 ms frames, FakeWindow), and what the puzzle tests keep
// needing: a game made from a description text as the window opens it,
// pictures drawn in memory and put among the location's sprites, the sounds
// played by name, frames of a chosen length for rates, the quads a render
// draws, the solved event the window raises for a game, and the fixture as
// a solver's hand, so a solver plays the game the factory made. The host's
// pointer warps are in fake.os.warps.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/resources/resource_manager.h"
#include "play/game_controller.h"
#include "puzzles/puzzle_modes.h"
#include "schema/location_records.h"
#include "schema/sound_desc.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"
#include "world/world_registry.h"

namespace puzzletest {

// The vector as the description's element of that name.
inline std::string VectorXml(const char* tag, const engVector& v) {
  return std::string("<") + tag + "><x>" + std::to_string(v.x) + "</x><y>" + std::to_string(v.y) + "</y></" +
         tag + ">";
}

// One quad a render drew: its top-left corner, its top-left texture
// coordinate and its colour.
struct DrawnQuad {
  float left = 0.0f, top = 0.0f;
  float u = 0.0f, v = 0.0f;
  uint32_t colour = 0;
};

class PuzzleTest : public minitest::MiniGameTest, public solve::Hand {
 protected:
  // The fixture's own two-frame click; solvers click through the hand.
  using MiniGameTest::Click;

  void SetUp() override {
    MiniGameTest::SetUp();
    RegisterPuzzleGameModes();
    SetSceneSoundPlayer(&sounds);
  }
  void TearDown() override {
    SetSceneSoundPlayer(nullptr);
    MiniGameTest::TearDown();
  }

  // Game n of the demo as the window opens it; the frames drive it.
  template <class Game>
  Game* OpenDemo(int n) {
    Game* game = Open<Game>(Description(n));
    played = game;
    return game;
  }

  // A game of that type from a description text, opened as the window opens
  // a game of the demo; the frames drive it. Null as Open gives it.
  template <class Game>
  Game* FromText(int gameType, const std::string& text) {
    if (!Description(0)) return nullptr;
    const std::string path = test::MakeTempFolder("puzzle_" + test::CurrentTestFileStem()) + "d" +
                             std::to_string(texts.size()) + ".xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    TGame& record = texts.emplace_back();
    record.n = 1000 + static_cast<int>(texts.size());
    record.path = path;
    record.game_type = gameType;
    record.sub_game = true;
    Game* game = Open<Game>(&record);
    played = game;
    return game;
  }

  // A picture of w x h made by colour(x, y) (0xAARRGGBB), declared as the
  // location's sprite of that name over its whole texture, with its hot spot.
  void AddPicture(const std::string& sprite, int w, int h, const std::function<uint32_t(int, int)>& colour,
                  const engVector& hot) {
    AddPicture(sprite, w, h, colour, static_cast<int>(hot.x), static_cast<int>(hot.y));
  }
  void AddPicture(const std::string& sprite, int w, int h, const std::function<uint32_t(int, int)>& colour,
                  int hotX = 0, int hotY = 0) {
    test::Pixels pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = colour(x, y);
    const std::string file = "Data/Test/" + sprite + ".png", script = "Data/Test/" + sprite + ".res";
    Serve(file, test::EncodePng(pixels, w, h));
    Serve(script, "Texture tex_" + sprite + " { filename = " + file + " }\nSprite " + sprite +
                      " { texture = tex_" + sprite + " rect = 0, 0, " + std::to_string(w) + ", " +
                      std::to_string(h) + " hotspot = " + std::to_string(hotX) + ", " + std::to_string(hotY) +
                      " }\n");
    if (CEngResourceManager* resources = gWorldObjectRegistry.MapResources())
      resources->LoadScript(script.c_str());
  }

  // How many times the name was played since the test began.
  int Played(const std::string& name) const {
    int n = 0;
    for (const std::string& each : sounds.played) n += each == name ? 1 : 0;
    return n;
  }

  // One frame of dt seconds (the engine's timer to the nearest millisecond)
  // in which the game updates with dt itself, for rates per second.
  void Tick(float dt) {
    Frame(static_cast<unsigned>(std::lround(dt * 1000.0f)), [&] {
      if (played) played->Update(dt);
    });
  }

  // The quads the body draws, in drawing order.
  std::vector<DrawnQuad> Quads(const std::function<void()>& body) {
    std::vector<DrawnQuad> quads;
    for (const auto& draw : DrawFrame(body))
      for (size_t q = 0; q + 3 < draw.vertices.size(); q += 4) {
        DrawnQuad quad{draw.vertices[q].x, draw.vertices[q].y, draw.vertices[q].u, draw.vertices[q].v,
                       draw.vertices[q].color};
        for (size_t k = 1; k < 4; ++k) {
          const auto& corner = draw.vertices[q + k];
          if (corner.x + corner.y < quad.left + quad.top) {
            quad.left = corner.x;
            quad.top = corner.y;
            quad.u = corner.u;
            quad.v = corner.v;
          }
        }
        quads.push_back(quad);
      }
    return quads;
  }

  // The game events {1, 15} the window's solve of the game raises.
  int SolvedEvents(CBaseGame* game) {
    int events = 0;
    gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_MINIGAME_SOLVED, kNoSenderObject, &events, &Count,
                               false);
    OnMiniGameSolved(game);
    gEventDispatcher.RemoveOwner(&events);
    MiniWindowGame = nullptr;
    return events;
  }

  // Lets the solver play the game until it has nothing left to push; false
  // when it still had after that many moves.
  bool Solve(solve::Solver& solver, CBaseGame* game, int maxMoves = 2000) {
    played = game;
    for (int move = 0; move < maxMoves; ++move)
      if (!solver.Next(game, *this)) return true;
    return false;
  }

  // The solver plays the game to its end, the game says it is solved and the
  // window's solve of it raises {1, 15} once.
  ::testing::AssertionResult PlaysToTheEnd(solve::Solver& solver, CBaseGame* game) {
    if (!game) return ::testing::AssertionFailure() << "no game";
    if (!Solve(solver, game)) return ::testing::AssertionFailure() << "the solver ran out of moves";
    if (!game->IsSolved()) return ::testing::AssertionFailure() << "the solver stopped short of the end";
    const int events = SolvedEvents(game);
    if (events != 1) return ::testing::AssertionFailure() << events << " game events {1, 15}";
    return ::testing::AssertionSuccess();
  }

  // The pointer over the point for a frame, then a click there.
  void HoverAndClick(const engVector& at) {
    Step(at, false);
    Click(at);
  }

  // Clicks at the point until the condition holds; whether it did within
  // that many clicks.
  bool ClickUntil(const engVector& at, const std::function<bool()>& done, int maxClicks = 20) {
    for (int i = 0; i < maxClicks && !done(); ++i) HoverAndClick(at);
    return done();
  }

  // ---- The hand: each a 20 ms frame ----
  void Move(const engVector& at) override { Step(at, held); }
  void Press(const engVector& at) override {
    held = true;
    Step(at, true);
  }
  void Release(const engVector& at) override {
    held = false;
    Step(at, false);
  }
  void Frames(int count) override { Idle(count); }

  guitest::SoundRecorder sounds;
  std::deque<TGame> texts;  // the records of the games made from texts
  bool held = false;

 private:
  static void Count(void*, void* owner) { ++*static_cast<int*>(owner); }
};

}  // namespace puzzletest
