// Strategies for the demo's mini-games (the swap puzzle, the word search,
// the template games, the box's close-up), played with a solve::Hand at
// window coordinates, so that the unit tests and the whole-game tests share
// them. Each reads only what the player sees (and the rules the game's
// description gives), searches on its own copy of it, and pushes one step at
// a time: none writes to the game or asks its solve test. What a player has
// to find out (a card's face, a code, a piece's place) it finds as a player
// does, by trying and remembering what the game showed.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "minigames/barn_gate.h"
#include "minigames/bas_relief.h"
#include "minigames/box_rotate.h"
#include "minigames/card_pairs.h"
#include "minigames/clock_hands.h"
#include "minigames/combination_lock.h"
#include "minigames/connect_rope.h"
#include "minigames/doll.h"
#include "minigames/classic_puzzle.h"
#include "minigames/collector_puzzle.h"
#include "minigames/color_web.h"
#include "minigames/door_adel.h"
#include "minigames/door_garden.h"
#include "minigames/door_police.h"
#include "minigames/game_eyes.h"
#include "minigames/energy_chain.h"
#include "minigames/memory_game.h"
#include "minigames/open_safe.h"
#include "minigames/find_words.h"
#include "minigames/press_buttons.h"
#include "minigames/puzzle_game.h"
#include "minigames/strange_puzzle.h"
#include "minigames/template_mini_game.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "world/world_object.h"
#include "world/world_registry.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

// A point of the screen where the game finds that part (a scan in steps of
// 4); false when no point shows it.
inline bool PointOnPart(CTemplateMiniGame* game, const TSpriteStates* part, engVector* at) {
  for (int py = 4; py < 768; py += 4)
    for (int px = 4; px < 1024; px += 4) {
      const engVector p(static_cast<float>(px), static_cast<float>(py));
      if (game->FindObjectAt(p) == part) {
        *at = p;
        return true;
      }
    }
  return false;
}

// A player's memory of a table of face-down cards: the face each card
// showed when it was last seen turned up.
class CardMemory {
 public:
  void Saw(int card, const void* face) { faces_[card] = face; }
  // The next card to turn of those on the table: with a card open, its twin
  // when one was seen, else the first card not seen yet; with none open, the
  // first of a pair seen, else the first card not seen yet. -1 for none.
  int NextTurn(const std::vector<int>& onTable, int open) const {
    const auto seen = [&](int card) { return faces_.count(card) != 0; };
    const auto twins = [&](int a, int b) {
      return a != b && seen(a) && seen(b) && faces_.at(a) == faces_.at(b);
    };
    for (const int a : onTable) {
      if (open >= 0 && twins(open, a)) return a;
      if (open < 0)
        for (const int b : onTable)
          if (b > a && twins(a, b)) return a;
    }
    for (const int card : onTable)
      if (card != open && !seen(card)) return card;
    return -1;
  }

 private:
  std::map<int, const void*> faces_;
};

// The swap puzzle: the first cell not holding its own piece gets it, by a
// click on the piece and one on the cell.
class SwapGridSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CPuzzleGame*>(base);
    if (!game || game->IsSolved()) return false;
    if (!game->flights.empty()) {
      hand.Frames(2);
      return true;
    }
    const int side = PuzzleGridSide(game->puzzle.field_data);
    for (int home = 0; home < side * side; ++home) {
      const TFieldCellKey target{home % side, home / side};
      const auto cell = game->cells.find(target);
      if (cell == game->cells.end() || cell->second.piece == home) continue;
      for (const auto& [key, each] : game->cells)
        if (each.piece == home) {
          hand.Click(Middle(game, key));
          hand.Frames(2);
          hand.Click(Middle(game, target));
          hand.Frames(10);
          return true;
        }
      return false;
    }
    return false;
  }

 private:
  static engVector Middle(const CPuzzleGame* game, const TFieldCellKey& key) {
    const TMiniGameField& f = game->puzzle.field_data;
    const int side = PuzzleGridSide(f);
    const float w = static_cast<float>(f.width) / side, h = static_cast<float>(f.height) / side;
    return engVector(f.position.x + key.first * w + w / 2, f.position.y + key.second * h + h / 2);
  }
};

// The word search: each word of "finds" by a press on its first and one on
// its last letter, found on the grid in any of the eight directions.
class WordsSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CFindWords*>(base);
    if (!game || game->IsSolved()) return false;
    if (!read_) {
      read_ = true;
      std::stringstream finds(game->GetParam("finds"));
      for (std::string entry; std::getline(finds, entry, '|');) {
        int first = -1, last = -1;
        if (Find(game, entry.substr(0, entry.find('#')), &first, &last)) presses_.push_back({first, last});
      }
    }
    if (next_ >= presses_.size()) return false;
    const auto [first, last] = presses_[next_++];
    hand.Click(game->CellCentre(first));
    hand.Frames(4);
    hand.Click(game->CellCentre(last));
    hand.Frames(10);
    return true;
  }

 private:
  static bool Find(CFindWords* game, std::string word, int* first, int* last) {
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
    const int side = game->GridSide();
    const int n = static_cast<int>(word.size());
    for (int start = 0; start < side * side; ++start)
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
          if (!dc && !dr) continue;
          int c = start % side, r = start / side, i = 0;
          for (; i < n; ++i, c += dc, r += dr)
            if (c < 0 || r < 0 || c >= side || r >= side ||
                std::toupper(static_cast<unsigned char>(game->LetterOf(r * side + c))) != word[i])
              break;
          if (n > 0 && i == n) {
            *first = start;
            *last = (r - dr) * side + (c - dc);
            return true;
          }
        }
    return false;
  }

  bool read_ = false;
  std::vector<std::pair<int, int>> presses_;
  size_t next_ = 0;
};

// The doll: each part clicked until it shows its asked picture.
class DollSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CDoll*>(base);
    if (!game || game->IsSolved() || ++clicks_ > 30) return false;
    for (TSpriteStates& part : game->Objects()) {
      if (part.mutex == 0 || part.currentState == part.need_state) continue;
      engVector at;
      if (!PointOnPart(game, &part, &at)) return false;
      hand.Click(at);
      hand.Frames(6);
      return true;
    }
    hand.Frames(2);
    return true;
  }

 private:
  int clicks_ = 0;
};

// The pick-and-place puzzle: each loose piece dragged onto its place.
class StrangeSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CStrangePuzzleGame*>(base);
    if (!game || game->IsSolved() || ++drags_ > 20) return false;
    const engVector field = game->desc.Puzzle.field_data.position;
    for (TSpriteStates& piece : game->Objects()) {
      if (piece.mutex != 0 || piece.position == piece.need_position) continue;
      const engVector from = field + piece.position, to = field + piece.need_position + engVector(6, 3);
      hand.Move(from);
      hand.Press(from);
      for (int i = 1; i <= 8; ++i) hand.Move(from + (to - from) * (static_cast<float>(i) / 8));
      hand.Release(to);
      hand.Frames(4);
      return true;
    }
    hand.Frames(2);
    return true;
  }

 private:
  int drags_ = 0;
};

// The buttons: the order watched while it is shown (each button seen
// lighting up, frame by frame), then pressed in turn. A showing after a
// wrong attempt is a new order. A showing joined midway (the window opened
// while it ran) may lack its start: the first button is pressed until a
// wrong attempt shows the order again.
class ButtonsSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CPressButtonsGame*>(base);
    if (!game || game->IsSolved() || ++steps_ > 1500) return false;
    std::vector<TSpriteStates>& buttons = game->Objects();
    lit_.resize(buttons.size(), false);
    look_.resize(buttons.size(), 0.0f);
    // Not the player's turn: the order is being shown.
    if (game->play_state != 1) {
      if (!watching_) {
        shown_.clear();
        next_ = 0;
        watching_ = true;
        whole_ = game->play_state != 2;
      }
      for (size_t i = 0; i < buttons.size(); ++i) {
        // Lit anew, or lit again while still lit (its look starts over).
        const bool lit = buttons[i].interactionState == 2;
        if (lit && (!lit_[i] || buttons[i].alpha < look_[i])) shown_.push_back(static_cast<int>(i));
        lit_[i] = lit;
        look_[i] = buttons[i].alpha;
      }
      hand.Frames(1);
      return true;
    }
    watching_ = false;
    if (whole_ && next_ >= shown_.size()) {
      hand.Frames(2);
      return true;
    }
    const int button = whole_ ? shown_[next_++] : 0;
    engVector at;
    if (buttons.empty() || !PointOnPart(game, &buttons[static_cast<size_t>(button)], &at)) return false;
    hand.Click(at);
    hand.Frames(15);
    return true;
  }

 private:
  std::vector<int> shown_;
  std::vector<bool> lit_;
  std::vector<float> look_;
  size_t next_ = 0;
  int steps_ = 0;
  bool watching_ = false;
  bool whole_ = false;  // the showing watched was seen from its start
};

// A drag in steps: the pointer there, down (held a frame first, for a game
// that takes up what is pressed before it follows the pointer), across, up.
inline void DragInSteps(Hand& hand, const engVector& from, const engVector& to, int steps,
                        bool hold = false) {
  hand.Move(from);
  hand.Press(from);
  if (hold) hand.Move(from);
  for (int i = 1; i <= steps; ++i) hand.Move(from + (to - from) * (static_cast<float>(i) / steps));
  hand.Release(to);
}

// The middle of a template game's button of that number ("mutex"), 96 wide.
inline engVector LockButton(CTemplateMiniGame* game, int number) {
  for (const TSpriteStates& object : game->Objects())
    if (object.mutex == number) return game->desc.Puzzle.field_data.position + object.position + engVector(48, 48);
  return engVector(-1, -1);
}

// A run of presses of the numbers that holds every code of that many of
// them once (each code one window of the run).
inline std::vector<int> EveryCodeInOneRun(const std::vector<int>& numbers, int length) {
  const int k = static_cast<int>(numbers.size());
  std::vector<int> digits(static_cast<size_t>(k * length + 1), 0), run;
  // The concatenation of the Lyndon words whose length divides `length`.
  const std::function<void(int, int)> extend = [&](int t, int p) {
    if (t > length) {
      if (length % p == 0)
        for (int i = 1; i <= p; ++i)
          run.push_back(numbers[static_cast<size_t>(digits[static_cast<size_t>(i)])]);
      return;
    }
    digits[static_cast<size_t>(t)] = digits[static_cast<size_t>(t - p)];
    extend(t + 1, p);
    for (int j = digits[static_cast<size_t>(t - p)] + 1; j < k; ++j) {
      digits[static_cast<size_t>(t)] = j;
      extend(t + 1, t);
    }
  };
  if (k == 0 || length <= 0) return run;
  extend(1, 1);
  // The run wraps round: its start again closes the last windows.
  for (int i = 0; i + 1 < length; ++i) run.push_back(run[static_cast<size_t>(i)]);
  return run;
}

// The fading lock shows nothing of its code; it opens once the numbers
// entered hold the code anywhere. So every code of three numbers is entered
// in one run of presses (which holds the shorter ones too), then every code
// of four. A press is made once the lock is idle and pressed again when its
// button did not go down (the lock did not take it).
class FadingLockSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CGameCombinationLock*>(base);
    if (!game || game->IsSolved() || ++steps_ > 20000) return false;
    if (steps_ == 1) {
      std::set<int> numbers;
      for (const TSpriteStates& button : game->Objects())
        if (button.mutex != 0) numbers.insert(button.mutex);
      const std::vector<int> labels(numbers.begin(), numbers.end());
      for (const int length : {3, 4})
        for (const int number : EveryCodeInOneRun(labels, length)) presses_.push_back(number);
    }
    if (pressing_) {
      // The button going down (within a few frames) is the press taken.
      const bool taken = game->phase != CGameCombinationLock::kIdle;
      if (!taken && ++waits_ < 4) {
        hand.Frames(1);
        return true;
      }
      if (taken) ++next_;
      hand.Release(at_);
      pressing_ = false;
      return true;
    }
    if (game->phase != CGameCombinationLock::kIdle) {
      hand.Frames(1);
      return true;
    }
    if (next_ >= presses_.size()) return false;
    at_ = LockButton(game, presses_[next_]);
    hand.Move(at_);
    hand.Press(at_);
    pressing_ = true;
    waits_ = 0;
    return true;
  }

 private:
  std::vector<int> presses_;
  size_t next_ = 0;
  engVector at_;
  bool pressing_ = false;
  int waits_ = 0;
  int steps_ = 0;
};

// What a lock showed after a press.
enum class LockReply { kTaken, kStartedAgain, kUnknown };

// The codes a lock may still have, each with how much of it the lock would
// hold now: a press of a number that goes on with a code is held (and opens
// the lock at the code's end), any other starts it again.
class LockCodes {
 public:
  // Every code of 1 to `longest` of the numbers, shortest first.
  void Start(const std::vector<int>& numbers, int longest) {
    codes_.clear();
    std::vector<std::vector<int>> last = {{}};
    for (int length = 1; length <= longest && !numbers.empty(); ++length) {
      std::vector<std::vector<int>> next;
      for (const std::vector<int>& code : last)
        for (const int number : numbers) {
          next.push_back(code);
          next.back().push_back(number);
          codes_.push_back({next.back(), 0});
        }
      last = std::move(next);
    }
  }
  // The lock did not open at the press and showed the reply: the codes that
  // disagree go.
  void Saw(int number, LockReply reply) {
    std::erase_if(codes_, [&](Code& code) {
      if (code.held < code.numbers.size() && code.numbers[code.held] == number) {
        ++code.held;
        return code.held == code.numbers.size() || reply == LockReply::kStartedAgain;
      }
      code.held = 0;
      return reply == LockReply::kTaken;
    });
  }
  // The next number of the first code left; -1 for none.
  int NextPress() const { return codes_.empty() ? -1 : codes_.front().numbers[codes_.front().held]; }

 private:
  struct Code {
    std::vector<int> numbers;
    size_t held = 0;
  };
  std::vector<Code> codes_;
};

// The sinking lock, its code found by trying, as a player finds it. The
// solver keeps the codes (of up to six of the buttons' numbers) that agree
// with what the lock has shown after each press, by the lock's rule (a
// number that does not go on with the code starts it again), and presses the
// next number of the first of them. After a press, once the lock is still,
// it reads what the buttons show: another button moved, or the pressed one
// came back, is the code started again; the pressed one staying down, or not
// moving at all (it was down), is a number taken; a button that lit up is a
// number taken while it stays lit. A button that went one way from a place
// not yet seen as its raised one tells nothing. The lock opening ends it.
class SinkingLockSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CGameCombinationLock_2*>(base);
    if (!game || game->IsSolved() || ++steps_ > 3000) return false;
    const std::vector<TSpriteStates>& buttons = game->Objects();
    if (steps_ == 1) {
      std::set<int> numbers;
      for (const TSpriteStates& button : buttons)
        if (button.mutex != 0) numbers.insert(button.mutex);
      codes_.Start(std::vector<int>(numbers.begin(), numbers.end()), 6);
    }
    if (watching_) {
      const TSpriteStates& pressed = buttons[pressed_];
      for (size_t i = 0; i < buttons.size(); ++i) moved_[i] = moved_[i] || buttons[i].position != before_[i];
      lit_ = lit_ || pressed.spriteIndex == kLit;
      if (game->phase != CGameCombinationLock_2::kIdle) {
        hand.Frames(1);
        return true;
      }
      watching_ = false;
      codes_.Saw(pressed.mutex, Judge(buttons));
    }
    const int number = codes_.NextPress();
    size_t button = 0;
    while (button < buttons.size() && (number < 0 || buttons[button].mutex != number)) ++button;
    if (button >= buttons.size()) return false;
    const engVector at = LockButton(game, number);
    hand.Move(at);
    // The lock takes presses once a button lights under the pointer.
    if (!responsive_ && buttons[button].spriteIndex != kUnderPointer) {
      hand.Frames(1);
      return true;
    }
    responsive_ = true;
    pressed_ = button;
    before_.clear();
    for (const TSpriteStates& each : buttons) before_.push_back(each.position);
    moved_.assign(buttons.size(), false);
    lit_ = false;
    watching_ = true;
    hand.Press(at);
    hand.Release(at);
    return true;
  }

 private:
  static constexpr int kUnderPointer = 2, kLit = 3;

  LockReply Judge(const std::vector<TSpriteStates>& buttons) {
    const TSpriteStates& pressed = buttons[pressed_];
    if (lit_) return pressed.spriteIndex == kLit ? LockReply::kTaken : LockReply::kStartedAgain;
    bool others = false;
    for (size_t i = 0; i < buttons.size(); ++i) others = others || (i != pressed_ && moved_[i]);
    LockReply reply = LockReply::kUnknown;
    if (others || (moved_[pressed_] && pressed.position == before_[pressed_]))
      reply = LockReply::kStartedAgain;
    else if (!moved_[pressed_])
      reply = LockReply::kTaken;
    else if (raised_.count(pressed_))
      reply = pressed.position == raised_[pressed_] ? LockReply::kStartedAgain : LockReply::kTaken;
    // Started again, every sinking button stands raised.
    if (reply == LockReply::kStartedAgain)
      for (size_t i = 0; i < buttons.size(); ++i) raised_[i] = buttons[i].position;
    return reply;
  }

  LockCodes codes_;
  std::map<size_t, engVector> raised_;  // a button's raised place, once seen
  std::vector<engVector> before_;
  std::vector<bool> moved_;
  size_t pressed_ = 0;
  bool lit_ = false;
  bool watching_ = false;
  bool responsive_ = false;
  int steps_ = 0;
};

// The cards, turned and remembered as a player does (CardMemory), each
// turn once the table has settled. A card is an object with a face to turn
// to; one that has left the table stands off the screen.
class CardsSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CGameCard*>(base);
    if (!game || game->IsSolved() || ++steps_ > 3000) return false;
    std::vector<int> onTable;
    int open = -1, faceUp = 0;
    for (int i = 0; i < static_cast<int>(game->Objects().size()); ++i) {
      const TSpriteStates& card = game->Objects()[static_cast<size_t>(i)];
      const engVector centre = game->CardCentre(i);
      if (card.statesImages.size() <= CGameCard::LOOK_UP || centre.x >= 1024.0f || centre.y >= 768.0f)
        continue;
      onTable.push_back(i);
      // Its face, while it shows it (also while it turns back).
      if (card.spriteIndex == CGameCard::LOOK_UP) {
        memory_.Saw(i, card.statesImages[0]);
        open = i;
        ++faceUp;
      }
    }
    // The table settles once no card turns and a turned pair has gone or
    // turned back.
    if (!game->flips.empty() || game->phase != CGameCard::PHASE_PLAY || faceUp > 1) {
      hand.Frames(1);
      return true;
    }
    const int turn = memory_.NextTurn(onTable, open);
    if (turn < 0) return false;
    const TSpriteStates& card = game->Objects()[static_cast<size_t>(turn)];
    hand.Move(game->CardCentre(turn));
    // The table takes presses once a card lights under the pointer.
    if (!responsive_ && card.spriteIndex != CGameCard::LOOK_HOVER) {
      hand.Frames(1);
      return true;
    }
    responsive_ = true;
    hand.Click(game->CardCentre(turn));
    hand.Frames(4);
    hand.Move(engVector(700, 560));  // off every card
    return true;
  }

 private:
  CardMemory memory_;
  bool responsive_ = false;
  int steps_ = 0;
};

// The boxes: fixed from the centre outwards (a click moves only boxes
// nearer the corners), each clicked until it shows its asked side.
class BoxesSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CGameBoxRotate*>(base);
    if (!game || game->IsSolved() || ++steps_ > 1500) return false;
    if (steps_ == 1 || game->phase != CGameBoxRotate::PHASE_IDLE) {
      hand.Frames(steps_ == 1 ? 20 : 1);
      return true;
    }
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(game->Objects().size()); ++i) order.push_back(i);
    const auto distance = [](int i) { return std::fabs(i % 4 - 1.5f) + std::fabs(i / 4 - 1.5f); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return distance(a) < distance(b); });
    for (const int i : order) {
      const TSpriteStates& box = game->Objects()[static_cast<size_t>(i)];
      if (box.first_state == box.need_state) continue;
      // The demo's boxes: rows of four centred 90 apart from (377, 214).
      hand.Click(engVector(377.0f + 90.0f * static_cast<float>(i % 4), 214.0f + 90.0f * static_cast<float>(i / 4)));
      hand.Frames(3);
      return true;
    }
    return false;
  }

 private:
  int steps_ = 0;
};

// The barn gate: each flagged bar held down until no bar moves.
class BarnGateSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CBarnGate*>(base);
    if (!game || ++steps_ > 1500) return false;
    if (holding_ >= 0) {
      if (!game->IsSolved() && game->IsAnyBarMoving()) {
        hand.Frames(1);
        return true;
      }
      hand.Release(Point(holding_));
      hand.Frames(2);
      holding_ = -1;
      return true;
    }
    if (game->IsSolved()) return false;
    while (next_ < game->bars.size() &&
           (next_ >= game->desc.points.size() || static_cast<int>(game->desc.points[next_].x) == 0))
      ++next_;
    if (next_ >= game->bars.size()) return false;
    holding_ = static_cast<int>(next_++);
    hand.Move(Point(holding_));
    hand.Press(Point(holding_));
    hand.Frames(2);
    return true;
  }

 private:
  // The demo's bars: 60 wide, 120 apart from x 232, from y 200 down.
  static engVector Point(int bar) { return engVector(262.0f + 120.0f * static_cast<float>(bar), 350.0f); }
  size_t next_ = 0;
  int holding_ = -1;
  int steps_ = 0;
};

// The clock: each hand dragged from its hour to the asked one.
class ClockSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CClock*>(base);
    if (!game || game->IsSolved() || game->desc.points.size() < 2 || done_ >= 2) return false;
    const engVector start = game->desc.points[0], target = game->desc.points[1];
    if (done_++ == 0)
      DragInSteps(hand, HourPoint(static_cast<int>(start.x), 40.0f), HourPoint(static_cast<int>(target.x), 40.0f), 8);
    else
      DragInSteps(hand, HourPoint(static_cast<int>(start.y), 75.0f), HourPoint(static_cast<int>(target.y), 75.0f), 8);
    hand.Frames(4);
    return true;
  }

 private:
  // The demo's clock face is centred on (400, 300).
  static engVector HourPoint(int hour, float radius) {
    const float a = static_cast<float>(hour - 3) * 3.1415927f / 6.0f;
    return engVector(400.0f, 300.0f) + engVector(radius * std::cos(a), radius * std::sin(a));
  }
  int done_ = 0;
};

// The garden: two seedlings to the flower bed, one to the bush bed.
class GardenSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CDoorGarden*>(base);
    if (!game || game->IsSolved() || next_ >= 3 || game->Objects().size() < 3) return false;
    // The demo's beds: flowers at (350, 150), the bush at (350, 380), 200 x 120.
    const engVector bed = next_ < 2 ? engVector(450, 210) : engVector(450, 440);
    const engVector from =
        game->desc.Puzzle.field_data.position + game->Objects()[next_].position + engVector(32, 32);
    ++next_;
    DragInSteps(hand, from, bed, 10);
    hand.Frames(6);
    return true;
  }

 private:
  size_t next_ = 0;
};

// The safe: each dial clicked until it shows its mark, then the check
// button ("template_btn") pressed.
class SafeSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<COpenSafeGame*>(base);
    if (!game || game->IsSolved() || ++steps_ > 60) return false;
    for (int i = 0; i < 3 && static_cast<size_t>(i) < game->Objects().size(); ++i)
      if (!ShowsMark(game->Objects()[static_cast<size_t>(i)])) {
        // The demo's dials: 160 wide, in a row 192 apart from x 240.
        hand.Click(engVector(240.0f + 192.0f * static_cast<float>(i), 280.0f));
        hand.Frames(3);
        return true;
      }
    CBaseGui* check = GetGuiManager().FindControl(2, "template_btn");
    if (!check || !check->IsVisible() || !check->IsEnabled() || pressed_++ > 2) return false;
    hand.Click(engVector(check->x + check->size.width / 2.0f, check->y + check->size.height / 2.0f));
    hand.Frames(4);
    return true;
  }

 private:
  // The dial shows a mark its description asks for: "need_states" lists
  // them ("|" between), else "need_state" is the one.
  static bool ShowsMark(const TSpriteStates& dial) {
    if (dial.need_states.empty()) return dial.currentState == dial.need_state;
    std::stringstream marks(dial.need_states);
    for (std::string mark; std::getline(marks, mark, '|');)
      if (mark.find_first_not_of(" ") != std::string::npos && std::stoi(mark) == dial.currentState) return true;
    return false;
  }

  int steps_ = 0;
  int pressed_ = 0;
};

// The door's tiles: each place in turn gets its tile by an exchange.
class DoorTilesSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<COpenDoorGame*>(base);
    if (!game || game->IsSolved() || ++steps_ > 600) return false;
    if (game->swapping) {
      hand.Frames(1);
      return true;
    }
    const auto& tiles = game->Objects();
    for (int slot = 0; slot < 5; ++slot) {
      int from = slot;
      while (from < 5 && tiles[static_cast<size_t>(from)].need_state != slot) ++from;
      if (from >= 5 || from == slot) continue;
      hand.Click(TileAt(slot));
      hand.Frames(2);
      hand.Click(TileAt(from));
      hand.Frames(4);
      return true;
    }
    return false;
  }

 private:
  // The demo's tiles: 128 wide, 3 by 2, 176 apart from (320, 244).
  static engVector TileAt(int i) {
    return engVector(320.0f + 176.0f * static_cast<float>(i % 3), 244.0f + 176.0f * static_cast<float>(i / 3));
  }
  int steps_ = 0;
};

// The energy chain: the elements stepped like a counter's digits (an
// element back at its first state carries to the next) until the chain
// reaches the target.
class EnergySolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CEnergyChain*>(base);
    if (!game || game->IsSolved() || ++clicks_ > 60 || game->Objects().size() < 4) return false;
    int element = 0;
    if (last_ >= 0) {
      const bool carry = game->Objects()[static_cast<size_t>(last_ + 1)].currentState == 0;
      element = carry && last_ + 1 < 3 ? last_ + 1 : 0;
    }
    // The demo's elements at x 240, 360, 480 on y 300.
    hand.Click(engVector(240.0f + 120.0f * static_cast<float>(element), 300.0f));
    hand.Frames(2);
    last_ = element;
    return true;
  }

 private:
  int last_ = -1;
  int clicks_ = 0;
};

// The memory, turned and remembered as a player does (CardMemory): an open
// card shows its face (its object's silhouette picture).
class MemorySolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CMemoryGame*>(base);
    if (!game || game->IsSolved() || ++steps_ > 100) return false;
    std::vector<int> onTable;
    int open = -1;
    for (int i = 0; i < static_cast<int>(game->cells.size()); ++i) {
      CWorldObject* card = game->cells[static_cast<size_t>(i)];
      if (!card) continue;
      onTable.push_back(i);
      if (game->IsOpen(card) && card->desc) {
        memory_.Saw(i, card->desc->silhouetteImage);
        open = i;
      }
    }
    const int turn = memory_.NextTurn(onTable, open);
    if (turn < 0) return false;
    hand.Click(CellAt(static_cast<size_t>(turn)));
    hand.Frames(6);
    return true;
  }

 private:
  // The middle of a card of the demo's 3 x 2 grid at (240, 140).
  static engVector CellAt(size_t i) {
    return engVector(240.0f + 128.0f * static_cast<float>(i % 3) + 48.0f,
                     140.0f + 160.0f * static_cast<float>(i / 3) + 64.0f);
  }
  CardMemory memory_;
  int steps_ = 0;
};

// The sliders: each piece dragged along its rail to a few units short of
// its place (the snap does the rest).
class CollectorSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CCollectorPuzzle*>(base);
    if (!game || game->IsSolved() || ++drags_ > 12) return false;
    if (drags_ == 1) {
      hand.Frames(20);
      return true;
    }
    const engVector field = game->desc.Puzzle.field_data.position;
    for (const TSpriteStates& piece : game->Objects()) {
      if (piece.need_position == engVector() || piece.position == piece.need_position) continue;
      const engVector dir = piece.need_position - piece.position;
      if (dir.Length() <= 0.0f) continue;
      // 64 x 64 pictures: held by their middle.
      const engVector from = field + piece.position + engVector(32, 32);
      const engVector to = field + piece.need_position - dir * (10.0f / dir.Length()) + engVector(32, 32);
      const engVector d = to - from;
      DragInSteps(hand, from, to, static_cast<int>(std::max(std::fabs(d.x), std::fabs(d.y)) / 4.0f) + 1);
      hand.Frames(4);
      return true;
    }
    return false;
  }

 private:
  int drags_ = 0;
};

// The web: the pieces carried so that each node holds one of its colour,
// the demo's four carries (the free node first).
class WebSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CColorWeb*>(base);
    if (!game || game->IsSolved() || game->phase != CColorWeb::kPlaying || next_ >= 4) return false;
    static const engVector kNode[] = {{200, 300}, {400, 300}, {600, 300}, {800, 300}, {500, 500}};
    static const int kMoves[][2] = {{1, 4}, {0, 1}, {3, 0}, {2, 3}};
    const engVector field = game->desc.Puzzle.field_data.position;
    const engVector from = field + kNode[kMoves[next_][0]], to = field + kNode[kMoves[next_][1]];
    ++next_;
    hand.Click(from);
    hand.Move(to);
    hand.Click(to);
    hand.Frames(4);
    return true;
  }

 private:
  int next_ = 0;
};

// The eyes: the shortest sequence of clicks on closed eyes that opens every
// eye, searched from the eyes as they show on the open and close lists of
// their descriptions, then clicked one at a time once input rests again.
class EyesSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CGameEyes*>(base);
    if (!game || game->IsSolved() || ++steps_ > 40) return false;
    if (steps_ == 1) way_ = Search(game);
    if (next_ >= way_.size()) {
      hand.Frames(4);
      return true;
    }
    engVector at;
    if (!PointOnPart(game, &game->Objects()[static_cast<size_t>(way_[next_++])], &at)) return false;
    hand.Frames(16);  // the rest after the last click (or the load)
    hand.Click(at);
    return true;
  }

 private:
  static std::vector<int> Search(CGameEyes* game) {
    std::vector<TSpriteStates>& eyes = game->Objects();
    const size_t n = eyes.size();
    using State = std::vector<bool>;
    const auto apply = [&](State s, size_t i) {
      s[i] = true;
      for (const int c : CGameEyes::Closes(eyes[i]))
        if (c >= 0 && static_cast<size_t>(c) < n) s[static_cast<size_t>(c)] = false;
      for (const int o : CGameEyes::Opens(eyes[i]))
        if (o >= 0 && static_cast<size_t>(o) < n) s[static_cast<size_t>(o)] = true;
      return s;
    };
    State shown(n, false);
    for (size_t i = 0; i < n; ++i) shown[i] = eyes[i].spriteIndex == CGameEyes::kOpen;
    const State open(n, true);
    std::map<State, std::vector<int>> seen{{shown, {}}};
    std::deque<State> queue{shown};
    while (!queue.empty()) {
      const State s = queue.front();
      queue.pop_front();
      if (s == open) return seen[s];
      for (size_t i = 0; i < n; ++i) {
        if (s[i]) continue;  // an open eye takes no click
        const State next = apply(s, i);
        if (seen.count(next)) continue;
        seen[next] = seen[s];
        seen[next].push_back(static_cast<int>(i));
        queue.push_back(next);
      }
    }
    return {};
  }
  std::vector<int> way_;
  size_t next_ = 0;
  int steps_ = 0;
};

// The crossing bars: the first bar turned by clicks until it lies along the
// line through the two targets' middles and dragged onto their midpoint,
// then the second turned across that line and dragged there too.
class BarsSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CDoorPolice*>(base);
    if (!game || game->IsSolved() || ++steps_ > 200) return false;
    if (game->mode != CDoorPolice::kPlaying) {  // the effect before the solve
      hand.Frames(2);
      return true;
    }
    std::vector<engVector> middles;
    std::vector<const TSpriteStates*> bars;
    for (const TSpriteStates& object : game->Objects()) {
      if (CDoorPolice::IsTarget(object)) middles.push_back(Middle(object));
      if (CDoorPolice::IsBar(object)) bars.push_back(&object);
    }
    if (middles.size() != 2 || bars.size() <= stage_ || stage_ >= 2) return false;
    const engVector field = game->desc.Puzzle.field_data.position;
    const engVector midpoint = field + (middles[0] + middles[1]) * 0.5f;
    const engVector line = middles[1] - middles[0];
    const TSpriteStates& bar = *bars[stage_];
    const float turn = bar.angle - std::atan2(line.y, line.x);
    const engVector at = field + bar.position;
    if (std::fabs(stage_ == 0 ? std::sin(turn) : std::cos(turn)) > 1e-3f) {
      hand.Click(at);  // an eighth of a turn
      hand.Frames(2);
      return true;
    }
    DragInSteps(hand, at, midpoint, static_cast<int>((midpoint - at).Length() / 5.0f) + 1);
    hand.Frames(2);
    ++stage_;
    return true;
  }

 private:
  // The middle of a target's picture.
  static engVector Middle(const TSpriteStates& target) {
    const CEngSprite* sprite = target.statesImages.empty() ? nullptr : target.statesImages[0];
    if (!sprite) return target.position;
    return target.position - engVector(sprite->hotX, sprite->hotY) + engVector(sprite->width / 2, sprite->height / 2);
  }

  size_t stage_ = 0;
  int steps_ = 0;
};

// A scene in the window (the box's close-up of dials): each of its objects
// that has a later state clicked, one click at a time, until every object
// stands at its last state.
class SceneClicksSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    if (!game || game->IsSolved() || ++steps_ > 200) return false;
    for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
      if (field.owner != game) continue;
      for (CWorldObject* object : field.objects) {
        const THidingObjectDesc* desc = object ? object->GetDesc() : nullptr;
        engVector at;
        if (!desc || object->stateIndex + 1 >= static_cast<int>(desc->states.size()) || !PointOn(game, object, &at))
          continue;
        hand.Click(at);
        hand.Frames(10);  // the state's change plays
        return true;
      }
    }
    hand.Frames(2);  // the last change, then the solve
    return true;
  }

 private:
  static bool PointOn(CBaseGame* game, CWorldObject* object, engVector* at) {
    for (int py = 4; py < 768; py += 6)
      for (int px = 4; px < 1024; px += 6)
        if (gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(px), static_cast<float>(py), game, false) ==
            object) {
          *at = engVector(static_cast<float>(px), static_cast<float>(py));
          return true;
        }
    return false;
  }

  int steps_ = 0;
};

// The jigsaw, played as a player tries pieces: the first loose piece is
// turned upright by the wheel, a notch at a time (each seen to turn it),
// and dragged onto the middle of a free cell of its size that the outline
// layer shows; it either stays there (placed) or lies loose on it, and then
// the next such cell is tried.
class JigsawSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CClassicPuzzle*>(base);
    if (!game || game->loose.empty() || ++steps_ > 1000) return false;
    CEngSprite* piece = game->loose.begin()->first;
    const TLoosePiece& lying = game->loose.begin()->second;
    const engVector at(lying.x, lying.y);
    // A piece that did not come along with the last drag was not tried.
    if (last_.first == piece && last_.second == at) tried_.erase(lastTry_);
    last_ = {nullptr, {}};
    hand.Move(at);
    hand.Frames(1);
    if (lying.quarter_turns != 4) {
      hand.Wheel(1);
      hand.Frames(2);  // the notch's turn shows
      return true;
    }
    for (const auto& [corner, size] : OutlinedCells(*game)) {
      const std::pair<CEngSprite*, std::pair<int, int>> attempt{piece, {corner.x, corner.y}};
      if (game->placed.count(corner) || size != engVector(piece->width, piece->height) ||
          tried_.count(attempt))
        continue;
      tried_.insert(attempt);
      last_ = {piece, at};
      lastTry_ = attempt;
      const engVector middle = game->desc.position +
                               engVector(static_cast<float>(corner.x), static_cast<float>(corner.y)) +
                               size * 0.5f;
      DragInSteps(hand, at, middle, 10, true);  // the piece is taken up before it follows
      hand.Frames(4);
      return true;
    }
    return false;
  }

 private:
  // The cells the outline layer draws: the box of each of the mask's
  // regions (its corner on the board and its size), whatever piece it takes.
  static std::vector<std::pair<TRegionPoint, engVector>> OutlinedCells(const CClassicPuzzle& game) {
    std::vector<std::pair<TRegionPoint, engVector>> cells;
    for (const auto& [corner, cut] : game.pieces)
      cells.emplace_back(corner, engVector(cut->width, cut->height));
    return cells;
  }

  std::set<std::pair<CEngSprite*, std::pair<int, int>>> tried_;  // a piece put on a cell
  std::pair<CEngSprite*, std::pair<int, int>> lastTry_;
  std::pair<CEngSprite*, engVector> last_;  // the piece last dragged and where it lay
  int steps_ = 0;
};

// The carved door: parts a and b exchanged by a click on each, then part c
// swept half a turn about its middle.
class DoorPartsSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CDoorAdel*>(base);
    if (!game || game->IsSolved() || game->Objects().size() < 4 || ++steps_ > 300) return false;
    if (game->mode != CDoorAdel::kIdle) {
      hand.Frames(1);
      return true;
    }
    const engVector field = game->desc.Puzzle.field_data.position;
    if (stage_ == 0) {
      hand.Click(field + game->Objects()[1].position);
      hand.Frames(2);
      hand.Click(field + game->Objects()[2].position);
      hand.Frames(4);
    } else if (stage_ == 1) {
      // Held 40 from the middle, from 90 degrees round by 180 in 5-degree steps.
      const engVector c = field + game->Objects()[3].position;
      const auto at = [&](float deg) {
        const float a = deg * 3.1415927f / 180.0f;
        return c + engVector(std::round(40.0f * std::cos(a)), std::round(40.0f * std::sin(a)));
      };
      hand.Move(at(90.0f));
      hand.Press(at(90.0f));
      for (int k = 1; k <= 36; ++k) hand.Move(at(90.0f + 5.0f * static_cast<float>(k)));
      hand.Release(at(270.0f));
      hand.Frames(4);
    } else {
      return false;
    }
    ++stage_;
    return true;
  }

 private:
  int stage_ = 0;
  int steps_ = 0;
};

// The ropes: the first peg and place on its rail (in twentieths) that clear
// every rope from the circle, searched on the solver's own copy of what the
// player sees (each peg's place on the rail, which pegs each rope joins, the
// circle), then that peg slid there.
class RopeSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CGameConnectRope*>(base);
    if (!game || game->IsSolved() || ++steps_ > 3) return false;
    if (steps_ == 1) {
      hand.Frames(20);
      return true;
    }
    if (steps_ == 3) return false;
    std::map<int, float> place;  // peg id -> its place on the rail
    std::vector<std::pair<int, int>> ropes;
    for (const TSpriteStates& object : game->Objects()) {
      if (CGameConnectRope::IsPeg(object)) place[object.mutex] = object.min_height;
      if (CGameConnectRope::IsRope(object)) ropes.emplace_back(object.first_state, object.need_state);
    }
    const auto clear = [&] {
      for (const auto& [a, b] : ropes)
        if (place.count(a) && place.count(b) &&
            Near(game->desc.mask_position, game->desc.pause_time, game->RailPoint(place[a]), game->RailPoint(place[b])))
          return false;
      return true;
    };
    for (auto& [id, t] : place) {
      const float was = t;
      for (int k = 0; k <= 20; ++k) {
        t = 0.05f * static_cast<float>(k);
        if (!clear()) continue;
        const engVector from = game->desc.Puzzle.field_data.position + game->RailPoint(was);
        const float dx = (t - was) * CGameConnectRope::kRailUnits;
        DragInSteps(hand, from, from + engVector(dx, 0.0f), static_cast<int>(std::fabs(dx) / 10.0f) + 1);
        hand.Frames(4);
        return true;
      }
      t = was;
    }
    return false;
  }

 private:
  // The segment from a to b comes within the radius (and a margin) of the
  // centre.
  static bool Near(const engVector& centre, float radius, const engVector& a, const engVector& b) {
    const engVector d = b - a;
    const float length2 = d * d;
    const float along = length2 > 0.0f ? std::clamp(((centre - a) * d) / length2, 0.0f, 1.0f) : 0.0f;
    return (a + d * along - centre).Length() < radius + 2.0f;
  }

  int steps_ = 0;
};

// The relief: the click counts on the upper disc of each column found by
// trying every combination on the description's rules (groups, links,
// directions), then clicked.
class ReliefSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CBasRelief*>(base);
    if (!game || game->IsSolved() || game->Objects().size() < 5) return false;
    if (!searched_) {
      searched_ = true;
      const std::vector<TSpriteStates> objects = game->Objects();
      const std::array<size_t, 3> clicked = {0, 2, 4};
      const auto solves = [&](const std::array<int, 3>& counts) {
        std::vector<int> steps(objects.size(), 0);
        for (size_t c = 0; c < clicked.size(); ++c)
          for (size_t i = 0; i < objects.size(); ++i) {
            const TSpriteStates& d = objects[clicked[c]];
            steps[i] += counts[c] * ((objects[i].mutex == d.mutex) + (d.need_state != 0 && objects[i].mutex == d.need_state));
          }
        for (size_t i = 0; i < objects.size(); ++i) {
          float angle = static_cast<float>(objects[i].first_angle) * 3.1415927f / 180.0f;
          for (int s = 0; s < steps[i]; ++s) {
            angle += objects[i].rotate != 0.0f ? -CBasRelief::kTurnStep : CBasRelief::kTurnStep;
            if (angle < 0.0f) angle += CBasRelief::kFullTurn;
            if (angle >= CBasRelief::kFullTurn) angle -= CBasRelief::kFullTurn;
          }
          if (CBasRelief::Degrees(angle) != objects[i].angles) return false;
        }
        return true;
      };
      for (int a = 0; a < 8 && clicks_.empty(); ++a)
        for (int b = 0; b < 8 && clicks_.empty(); ++b)
          for (int c = 0; c < 8 && clicks_.empty(); ++c)
            if (solves({a, b, c})) {
              const int counts[3] = {a, b, c};
              for (size_t k = 0; k < clicked.size(); ++k)
                for (int n = 0; n < counts[k]; ++n) clicks_.push_back(clicked[k]);
            }
    }
    if (next_ >= clicks_.size()) return false;
    // The demo's discs: 120 across, in two rows under three columns 150 apart.
    const size_t i = clicks_[next_++];
    hand.Click(engVector(262.0f + 150.0f * static_cast<float>(i / 2), i % 2 ? 440.0f : 260.0f));
    hand.Frames(2);
    return true;
  }

 private:
  bool searched_ = false;
  std::vector<size_t> clicks_;
  size_t next_ = 0;
};

}  // namespace solve
