// The letter swap (game type 12): rows of scrambled words drawn with letter
// pictures; the words themselves stand in the game's find list
// ("list_game"). Two letters of one row exchange places (they fly); a row
// that spells its word again scores, fades out and leaves, and the next
// word takes its place. Solved when the find list is empty. The alphabet
// ("Letters_Desc": a resource script of its own and one entry per letter,
// "c|normal|second|highlighted") and the description ("TReadWordsDesc")
// are each a text or the name of a file. Only the first "find_count" rows
// show. The solved words are saved. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "minigames/field_mini_game.h"
#include "schema/play_desc.h"

class CEngResourceManager;
class CEngSprite;
class CBaseGui;

struct TLetter {
  CEngSprite* normal = nullptr;  // drawn, and the picture that flies
  CEngSprite* second = nullptr;  // kept, never drawn
  CEngSprite* highlighted = nullptr;
  wchar_t character = 0;
};

struct TWordRow {
  std::wstring word;
  std::vector<const TLetter*> letters;  // the alphabet's
};

class CReadWords : public CFieldMiniGame {
 public:
  CReadWords();
  ~CReadWords() override;

  bool Init() override;
  void Update(float dt) override;
  void Render() override;
  bool LoadScene(const TGame* description) override;
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;
  void RefreshFindList() override;
  std::string GetProgressText() override;
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  void ClearEffects() override { CFieldMiniGame::ClearEffects(); }
  void OnEffectsArrived() override;
  bool IsGoalReached() override { return solved; }
  bool IsSolved() override { return solved; }

  // Its own slot: the letter cursor over the letter under the point.
  virtual void UpdateLetterCursor(const engVector& point);

  // The description, the alphabet and the rows from a text or a file.
  bool LoadDescriptionText(const char* text);
  bool LoadLetters();
  void BuildRows();
  // The characters in random order; a first character that did not move
  // changes places with the second.
  static std::wstring ShuffleWord(const std::wstring& word);
  static std::wstring ToLowerWide(const std::wstring& text);
  static std::string Utf8(const std::wstring& text);
  static std::wstring Wide(const std::string& text);

  engVector LetterOffset(int row, int column, int count) const;
  int RowAt(float y) const;
  // (row, column) of the letter under the point, (-1, -1) for none.
  std::pair<int, int> LetterAt(const engVector& point) const;
  std::wstring RowText(int row) const;
  const TLetter* FindLetter(wchar_t c) const;
  bool IsFlying(int row, int column) const {
    return row == flying_row && (column == flying_a || column == flying_b);
  }
  int ShownRows() const;
  void CollectSolvedWords();
  void OnLetterReleased();
  void SwapLetters(int row, int a, int b);

  TReadWordsDesc words_desc;
  std::unique_ptr<CEngResourceManager> letter_resources;
  std::map<wchar_t, TLetter> alphabet;
  std::vector<TWordRow> rows;
  float letter_width = 0.0f;
  float row_height = 0.0f;
  int hovered_row = -1, hovered_column = -1;
  int selected_row = -1, selected_column = -1;
  bool button_held = false;
  int flying_row = -1, flying_a = -1, flying_b = -1;
  std::set<std::string> solved_words;
  int char_score = 0;
  CBaseGui* place_text = nullptr;
  int fading_row = -1;
  float fade_alpha = 0.0f;
  float fade_speed = 1000.0f;
};
