// The letter swap: the alphabet and the rows, the find list, the swaps with
// their flights, the fade of a finished row, and the saved words.
#include "puzzles/read_words.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/text_convert.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/hint_button.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "media/particle_effects.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/progress_records.h"
#include "schema/xml_loading.h"
#include "services/play_hooks.h"
#include "world/score_counter.h"

namespace {

// The GameState() value in which Init sets up the word list and RefreshFindList fills it from the
// rows; in other states the base class's list is used.
constexpr int kActiveState = 1;

// A record from a text that parses as XML, else from the file it names.
template <class T>
bool ReadTextOrFile(const std::string& text, const char* root, bool (*fromFile)(const char*, T*), T* record) {
  // Text whose first character after blanks is '<' is tried as XML. If it does not parse, it is
  // still tried as a file name below; if it parses but has the wrong root, the read fails without
  // trying a file.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '<') {
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    if (!doc.Error()) {
      const TiXmlElement* element = doc.RootElement();
      if (!element || std::string(element->Value()) != root) return false;
      // Reading goes into a local record first, so a failed read leaves the caller's record as it
      // was.
      T read{};
      if (!ReadRootRecord("(letter swap text)", root, element, &read).loaded) return false;
      *record = std::move(read);
      return true;
    }
  }
  T read{};
  if (!fromFile(text.c_str(), &read)) return false;
  *record = std::move(read);
  return true;
}

// Empty parts are kept, so positions stay meaningful: "a||c" gives three parts with an empty
// middle one, and an empty text gives one empty part.
std::vector<std::wstring> SplitBars(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find(L'|', start);
    parts.push_back(text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
    if (bar == std::wstring::npos) return parts;
    start = bar + 1;
  }
}

}  // namespace

CReadWords::CReadWords() = default;

// Puts the hint button back to state 0, since Update leaves it at 4 while the game is unsolved.
CReadWords::~CReadWords() { SetHintButtonState(0); }

// Lowers one character at a time with towlower, whose result for letters beyond ASCII depends on
// the C locale in force.
std::wstring CReadWords::ToLowerWide(const std::wstring& text) {
  std::wstring lower = text;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return lower;
}

std::string CReadWords::Utf8(const std::wstring& text) {
  std::string out;
  WideToUtf8(text, out);
  return out;
}

std::wstring CReadWords::Wide(const std::string& text) {
  std::wstring out;
  Utf8ToWide(text, out);
  return out;
}

// ---- The description ----

bool CReadWords::LoadScene(const TGame* description) {
  CFieldMiniGame::LoadScene(description);
  return description && LoadDescriptionText(description->path.c_str());
}

// The description must come first, as it builds the rows that the saved words refer to. If only
// the saved state cannot be read the result is false, though the new description already stands.
bool CReadWords::LoadFromRecord(TLocationProgress* record, bool /*inside*/) {
  if (!record || !LoadDescriptionText(record->gameDescription.c_str())) return false;
  return LoadState(record->sceneState.c_str());
}

// A true result speaks for the description alone: when the alphabet cannot be read, BuildRows is
// skipped and the result is still true. The window offset is added to a freshly read position, so
// loading again does not add it twice.
bool CReadWords::LoadDescriptionText(const char* text) {
  if (!text) return false;
  TReadWordsDesc read;
  if (!ReadTextOrFile<TReadWordsDesc>(text, kReadWordsDescRoot, &LoadReadWordsDesc, &read)) {
    puzzle_input::Log(std::string("Letter swap: no description in ") + text);
    return false;
  }
  words_desc = std::move(read);
  // The board lies where the window places the game, as the template
  // games' origin does.
  words_desc.position = words_desc.position + picturePos;
  if (LoadLetters()) BuildRows();
  return true;
}

bool CReadWords::LoadLetters() {
  TLettersDesc letters;
  if (!ReadTextOrFile<TLettersDesc>(words_desc.Letters, kLettersDescRoot, &LoadLettersDesc, &letters)) {
    puzzle_input::Log("Letter swap: no alphabet in " + words_desc.Letters);
    return false;
  }
  letter_resources = std::make_unique<CEngResourceManager>(letters.Resources.c_str());
  for (const std::string& entry : letters.Letters) {
    // An entry has the form character|normal|second|highlighted. Only the first character of the
    // first part is used, and parts after the fourth are ignored.
    const std::vector<std::wstring> parts = SplitBars(Wide(entry));
    if (parts.size() < 4 || parts[0].empty()) {
      puzzle_input::Log("Letter swap: the alphabet entry \"" + entry + "\" wants a character and three pictures");
      continue;
    }
    TLetter letter;
    letter.character = parts[0][0];
    letter.normal = letter_resources->GetSprite(Utf8(parts[1]).c_str());
    letter.second = letter_resources->GetSprite(Utf8(parts[2]).c_str());
    letter.highlighted = letter_resources->GetSprite(Utf8(parts[3]).c_str());
    // The cell size of the whole board comes from the highlighted picture, and the last entry that
    // has one decides, so the pictures should share one size.
    if (letter.highlighted) {
      letter_width = letter.highlighted->width;
      row_height = letter.highlighted->height;
    }
    // The key is the character as written, while FindLetter searches in lower case, so the
    // alphabet must list its letters in lower case.
    alphabet[letter.character] = letter;
  }
  return true;
}

// Draws letters at random from what is left of the word until none remain.
std::wstring CReadWords::ShuffleWord(const std::wstring& word) {
  std::wstring left = word, shuffled;
  while (!left.empty()) {
    const size_t at = static_cast<size_t>(puzzle_input::RandomBelow(static_cast<int>(left.size())));
    shuffled.push_back(left[at]);
    left.erase(at, 1);
  }
  // If the first letter came out in its own place, the first two are exchanged: "ab" drawn as "ab"
  // becomes "ba". A word such as "aab" can still come out whole, and so does a one-letter word;
  // CollectSolvedWords picks those up in Init.
  if (shuffled.size() > 1 && shuffled[0] == word[0]) std::swap(shuffled[0], shuffled[1]);
  return shuffled;
}

const TLetter* CReadWords::FindLetter(wchar_t c) const {
  const auto found = alphabet.find(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))));
  return found == alphabet.end() ? nullptr : &found->second;
}

void CReadWords::BuildRows() {
  rows.clear();
  for (const std::string& text : words_desc.words) {
    const std::wstring word = Wide(text);
    const std::wstring shuffled = ShuffleWord(word);
    TWordRow row{word, {}};
    for (const wchar_t c : shuffled) row.letters.push_back(FindLetter(c));
    // A word with an unknown letter is dropped whole, so no row ever holds a null letter. RowText,
    // Render and the cursor test rely on this and do not check.
    if (std::find(row.letters.begin(), row.letters.end(), nullptr) != row.letters.end()) {
      puzzle_input::Log("Letter swap: the word \"" + text + "\" has a letter the alphabet lacks");
      continue;
    }
    rows.push_back(std::move(row));
  }
}

// ---- Init and the list ----

bool CReadWords::Init() {
  CFieldMiniGame::Init();
  if (GameState() != kActiveState) return true;
  // Rows that already spell their word must be marked before the list is refreshed, because the
  // refresh is what removes them.
  CollectSolvedWords();
  RefreshFindList();
  char_score = std::atoi(GetParam("char_score").c_str());
  // Without a fade speed a finished row would never leave.
  const float speed = static_cast<float>(std::atof(GetParam("fade_out_coeff").c_str()));
  if (speed > 0.0f) fade_speed = speed;
  place_text = rightMenu ? rightMenu->FindChild("place_desc") : nullptr;
  if (auto* text = dynamic_cast<CText*>(place_text))
    text->SetText(descText.empty() ? L"" : gLocalization.GetText(descText.c_str()).c_str());
  return true;
}

void CReadWords::CollectSolvedWords() {
  for (size_t r = 0; r < rows.size(); ++r)
    if (ToLowerWide(RowText(static_cast<int>(r))) == ToLowerWide(rows[r].word)) solved_words.insert(Utf8(rows[r].word));
}

// Removes every solved row, then lists up to findCount of the rest. Row indexes shift here, so
// Update calls it only after the flight has landed and the fade is over.
void CReadWords::RefreshFindList() {
  if (GameState() != kActiveState) {
    CBaseGame::RefreshFindList();
    return;
  }
  auto* list = dynamic_cast<CBaseListBox*>(listWidget);
  if (!list) return;
  list->ClearItems();
  std::erase_if(rows, [this](const TWordRow& row) { return solved_words.count(Utf8(row.word)) != 0; });
  std::vector<std::wstring> solvedLower;
  for (const std::string& word : solved_words) solvedLower.push_back(ToLowerWide(Wide(word)));
  for (const TWordRow& row : rows) {
    if (list->GetItemCount() >= findCount) break;
    const std::wstring lower = ToLowerWide(row.word);
    // The removal above compares exact spelling, this test ignores case: with "Cat" solved, a row
    // "cat" stays on the board but is not listed.
    if (std::find(solvedLower.begin(), solvedLower.end(), lower) != solvedLower.end()) continue;
    list->AddItem(row.word, 0, nullptr);
  }
}

// ---- Places ----

int CReadWords::ShownRows() const { return std::min(static_cast<int>(rows.size()), std::max(findCount, 0)); }

// Centres a row of count letters in the board, relative to the board's corner. With width 400,
// letters 40 wide and 5 of them, the row starts at (400 - 200) / 2 = 100, so column 2 lies at 180.
// Pass the row's full letter count, or the row shifts.
engVector CReadWords::LetterOffset(int row, int column, int count) const {
  return engVector((words_desc.width - static_cast<float>(count) * letter_width) / 2.0f +
                       static_cast<float>(column) * letter_width,
                   row_height * static_cast<float>(row));
}

int CReadWords::RowAt(float y) const {
  // Points above the board are refused before the division, because the cast rounds toward zero
  // and would turn -0.5 into row 0.
  if (y < words_desc.position.y || row_height <= 0.0f) return -1;
  const int row = static_cast<int>((y - words_desc.position.y) / row_height);
  return row < static_cast<int>(rows.size()) ? row : -1;
}

// Works by cells, not by picture pixels, and inverts LetterOffset: with the row starting at 100
// and letters 40 wide, a point 185 into the board gives 85 / 40, column 2. Rows beyond findCount
// are not shown and so cannot be hit.
std::pair<int, int> CReadWords::LetterAt(const engVector& point) const {
  const engVector& at = words_desc.position;
  const int row = RowAt(point.y);
  if (row < 0 || row >= findCount || letter_width <= 0.0f) return {-1, -1};
  if (point.x < at.x || point.y < at.y || point.x > at.x + words_desc.width || point.y > at.y + words_desc.height)
    return {-1, -1};
  const int n = static_cast<int>(rows[static_cast<size_t>(row)].letters.size());
  const int column = static_cast<int>(
      (point.x - at.x - (words_desc.width - static_cast<float>(n) * letter_width) / 2.0f) / letter_width);
  if (column < 0 || column >= n) return {-1, -1};
  return {row, column};
}

// The characters come from the alphabet, not from the word as written, so callers lower the case
// of both sides before comparing.
std::wstring CReadWords::RowText(int row) const {
  std::wstring text;
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return text;
  for (const TLetter* letter : rows[static_cast<size_t>(row)].letters) text.push_back(letter->character);
  return text;
}

// ---- The frame ----

void CReadWords::UpdateLetterCursor(const engVector& point) {
  for (int r = 0; r < ShownRows(); ++r) {
    const TWordRow& row = rows[static_cast<size_t>(r)];
    const int n = static_cast<int>(row.letters.size());
    for (int c = 0; c < n; ++c) {
      if (IsFlying(r, c)) continue;
      const bool lit = (r == hovered_row && c == hovered_column) || (r == selected_row && c == selected_column);
      CEngSprite* sprite = lit ? row.letters[static_cast<size_t>(c)]->highlighted : row.letters[static_cast<size_t>(c)]->normal;
      if (!sprite) continue;
      const engVector place = words_desc.position + LetterOffset(r, c, n);
      // Adding the hot spot turns the board point into a point within the picture.
      engVector local(point.x - place.x + sprite->hotX, point.y - place.y + sprite->hotY);
      if (!SpritePixelHit(sprite, &local, 1.0f, 0.0f, false) || words_desc.cursor.empty()) continue;
      const int index = gCursorSet.IndexOf(words_desc.cursor);
      gameCursorIndex = index;
      if (CurrentGame) CurrentGame->gameCursorIndex = index;
      gCursorSet.Select(index);
    }
  }
}

void CReadWords::SwapLetters(int row, int a, int b) {
  puzzle_input::PlayNamed("mini_games_operations");
  std::vector<const TLetter*>& letters = rows[static_cast<size_t>(row)].letters;
  std::swap(letters[static_cast<size_t>(a)], letters[static_cast<size_t>(b)]);
}

// The first click selects a letter, a click in another row moves the selection there, and a click
// on the selected letter drops it. Only a second letter of the same row leads on to the swap.
void CReadWords::OnLetterReleased() {
  if (hovered_row == -1 || hovered_column == -1) {
    selected_row = selected_column = -1;
    return;
  }
  if (selected_row == -1 || selected_row != hovered_row) {
    selected_row = hovered_row;
    selected_column = hovered_column;
    return;
  }
  if (selected_column == hovered_column) {
    selected_row = selected_column = -1;
    return;
  }
  const int row = hovered_row, a = hovered_column, b = selected_column;
  // Flights still under way are dropped before the new pair starts, as only one row and two
  // columns can be recorded as flying.
  ClearEffects();
  flights.clear();
  puzzle_input::PlayNamed(words_desc.user_sound1);
  // The letters change places at once and the flights only show it, so the check for a finished
  // word below already sees the new order.
  SwapLetters(row, a, b);
  flight_progress = 0.0f;
  TWordRow& word = rows[static_cast<size_t>(row)];
  const int n = static_cast<int>(word.letters.size());
  const auto addFlight = [&](int column, int from) {
    TFieldFlyEffect flight;
    flight.sprite = word.letters[static_cast<size_t>(column)]->normal;
    flight.piece = -1;
    flight.start = flight.current = words_desc.position + LetterOffset(row, from, n);
    flight.target = words_desc.position + LetterOffset(row, column, n);
    flight.emitter = flight_particle.empty() ? -1 : gParticleEffectManager.Create(flight_particle.c_str());
    if (flight.emitter != -1) gParticleEffectManager.Start(flight.emitter);
    flights.push_back(flight);
  };
  // Each flight shows the letter now in its first column, coming from the second. In "cta" with
  // columns 2 and 1 exchanged the row reads "cat", and the "a" now in column 1 flies there from
  // column 2.
  addFlight(b, a);
  addFlight(a, b);
  flying_row = row;
  flying_a = a;
  flying_b = b;
  selected_row = selected_column = -1;
  if (ToLowerWide(RowText(row)) == ToLowerWide(word.word)) {
    // Points are paid per letter: with char_score 10 a three-letter word brings 30.
    gScoreCounter.AddPoints(char_score * n, false);
    fading_row = row;
    puzzle_input::PlayNamed(words_desc.user_sound2);
    fade_alpha = 255.0f;
    // The word counts as solved now, so a save made during the fade includes it, while its row
    // stays until RefreshFindList removes it.
    solved_words.insert(Utf8(word.word));
  }
}

// Clearing the marks lets the two letters be drawn in their row again and allows a waiting fade to
// start.
void CReadWords::OnEffectsArrived() { flying_row = flying_a = flying_b = -1; }

void CReadWords::Update(float dt) {
  if (!puzzle_input::ModalDialogOpen()) {
    CFieldMiniGame::Update(dt);
    CBaseGame::Update(dt);
    const engVector pointer = puzzle_input::Mouse();
    const bool held = puzzle_input::LeftHeld();
    UpdateLetterCursor(pointer);
    auto* list = dynamic_cast<CBaseListBox*>(listWidget);
    const bool wasSolved = solved;
    // The game is solved when the list is empty, which for the last word happens only after its
    // row has faded.
    solved = list && list->GetItemCount() == 0;
    if (solved) {
      if (!wasSolved) {
        CheckAchievement(ACHIEVEMENT_END);
        CheckAchievement(ACHIEVEMENT_SPEED);
      }
      // No dialog was open when this block was entered; one opened since then holds the solved
      // mark back.
      solved = !puzzle_input::ModalDialogOpen();
    }
    if (place_text) place_text->SetVisible(true);
    const std::pair<int, int> under = LetterAt(pointer);
    hovered_row = under.first;
    hovered_column = under.second;
    // A click counts on release, seen by comparing with the previous frame's button. The hovered
    // letter must be found before this and button_held stored after it.
    if (!held && button_held) OnLetterReleased();
    button_held = held;
    // The fade waits for the flights to land, so the finished word is first seen whole.
    if (fading_row != -1 && flying_row == -1) {
      const float target = 0.0f;
      if (!ApproachScalarDt(&fade_alpha, &target, fade_speed, &dt)) {
        fading_row = -1;
        RefreshFindList();
      }
    }
    if (remainingWidget && listWidget)
      if (auto* text = dynamic_cast<CText*>(remainingWidget)) text->SetTextA(std::to_string(rows.size()).c_str());
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CReadWords::Render() {
  CFieldMiniGame::Render();
  // The clamp comes before the cast to an unsigned number, which is undefined for a negative
  // value.
  const float window = std::clamp(GameFadeAlpha, 0.0f, 255.0f);
  for (int r = 0; r < ShownRows(); ++r) {
    const TWordRow& row = rows[static_cast<size_t>(r)];
    const int n = static_cast<int>(row.letters.size());
    float alpha = window;
    // The smaller value wins, so a finished row never shows stronger than the fading window. An
    // alpha of 128 gives the colour 0x80FFFFFF.
    if (r == fading_row) alpha = std::min(alpha, fade_alpha);
    const uint32_t colour = static_cast<uint32_t>(alpha) << 24 | 0x00FFFFFFu;
    for (int c = 0; c < n; ++c) {
      if (IsFlying(r, c)) continue;
      const bool lit = (r == hovered_row && c == hovered_column) || (r == selected_row && c == selected_column);
      CEngSprite* sprite = lit ? row.letters[static_cast<size_t>(c)]->highlighted : row.letters[static_cast<size_t>(c)]->normal;
      if (!sprite) continue;
      const engVector at = words_desc.position + LetterOffset(r, c, n);
      RenderSprite(sprite, at.x, at.y, 0.0f, 1.0f, 0.0f, &colour);
    }
  }
  // Drawn last, so flying letters pass over the resting ones.
  RenderEffects();
}

// ---- State ----

std::string CReadWords::GetProgressText() {
  const size_t done = solved_words.size();
  // The total is solved words plus remaining rows, which works because solved rows are removed: 2
  // solved and 5 left give "(2/7)".
  return "(" + std::to_string(done) + "/" + std::to_string(done + rows.size()) + ")";
}

// Only the solved words are saved, not the order of the letters, so unfinished rows are shuffled
// anew when the description loads again.
std::string CReadWords::SaveState() {
  TSVecStringSerialize record;
  record.serialize_string.assign(solved_words.begin(), solved_words.end());
  return WriteMiniGameState(record);
}

// Replaces the set of solved words, or leaves it alone if the text cannot be read. The rows are
// untouched here; the next RefreshFindList in the active state, as in Init, removes those whose
// spelling matches exactly.
bool CReadWords::LoadState(const char* text) {
  TSVecStringSerialize record;
  if (!text || !ReadMiniGameState(text, &record)) return false;
  solved_words = std::set<std::string>(record.serialize_string.begin(), record.serialize_string.end());
  return true;
}
