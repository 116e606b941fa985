// The progress record's operations.
#include "profiles/game_progress.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "services/event_dispatcher.h"

namespace {

// Two 32-bit values always fit a 64-bit sum, so the overflow is seen before narrowing: 2147483647
// plus 1 stays 2147483647 instead of wrapping.
int SaturatedSum(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

// An optional sign and the leading digits; 0 without digits, and the nearest
// 32-bit value for more than 32 bits can hold.
int LeadingNumber(const std::string& text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int64_t value = 0;
  // One past the largest int, which is also the magnitude of the smallest. No more digits are
  // added once the value reaches it, so a long text cannot overflow the 64-bit value: 99999999999
  // ends as 2147483647, and with a minus sign as -2147483648.
  constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int>::max()) + 1;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
    if (value < kLimit) value = value * 10 + (text[at] - '0');
  if (value > kLimit) value = kLimit;
  if (negative) return static_cast<int>(-value);
  return value >= kLimit ? std::numeric_limits<int>::max() : static_cast<int>(value);
}

}  // namespace

void TProgressSetTriple::Clear() {
  counts.clear();
  times.clear();
  values.clear();
}

void CGameProgress::PartialReset() {
  // Built the other way round: a fresh record takes over what survives and then replaces this one.
  // A field that is not named here falls back to its default, currentPlayer included, so a new
  // field that must survive needs its own line.
  CGameProgress kept;
  kept.notepadPages = std::move(notepadPages);
  kept.achievementSources = std::move(achievementSources);
  kept.achievements = std::move(achievements);
  kept.firstLevelStarted = firstLevelStarted;
  kept.playerSwitchSeen = playerSwitchSeen;
  kept.score = score;
  kept.freePlayUnlocked = freePlayUnlocked;
  *this = std::move(kept);
}

TGameProgressEntry& CGameProgress::GetGameProgress(int player) {
  auto [it, added] = games.try_emplace(player);
  // A fresh entry does not know its key, so the index is written into it once, on creation; an
  // existing entry is returned untouched.
  if (added) it->second.player = player;
  return it->second;
}

std::vector<int>& CGameProgress::GetNotepadPages() { return notepadPages[currentPlayer]; }

void CGameProgress::AddNotepadPage(int page) { GetNotepadPages().push_back(page); }

bool CGameProgress::UnlockNotepadPage(int page) {
  std::vector<int>& pages = GetNotepadPages();
  if (std::find(pages.begin(), pages.end(), page) != pages.end()) return false;
  pages.push_back(page);
  return true;
}

int CGameProgress::GetResourceCount(const std::string& name) const {
  const auto it = resources.find(name);
  return it == resources.end() ? 0 : it->second.amount;
}

// The pointer leads to the stored amount itself: a write through it changes neither `total` nor
// tells the dispatcher, unlike AddResourcesFromList and SpendResource.
int* CGameProgress::FindResource(const std::string& name) {
  const auto it = resources.find(name);
  return it == resources.end() ? nullptr : &it->second.amount;
}

int CGameProgress::GetResourceTotal(const std::string& name) const {
  const auto it = resources.find(name);
  return it == resources.end() ? 0 : it->second.total;
}

bool CGameProgress::SpendResource(const std::string& name, int amount) {
  if (name.empty()) return false;
  const auto it = resources.find(name);
  if (it == resources.end() || it->second.amount < amount) return false;
  // The smallest int has no positive counterpart, so the largest stands in for its negation.
  // `total` is left alone, as it counts what was obtained and not what is left.
  it->second.amount = SaturatedSum(it->second.amount, amount == std::numeric_limits<int>::min()
                                                          ? std::numeric_limits<int>::max()
                                                          : -amount);
  // The name travels in the dispatcher's shared argument list: added before Fire, cleared after
  // it, so that the next event does not carry it too. Subscribers run when the amount is already
  // reduced.
  gEventDispatcher.AddStringArgument(name);
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, GAME_RESOURCE_SPENT, kNoSenderObject});
  gEventDispatcher.ClearStringArguments();
  return true;
}

void CGameProgress::AddResourcesFromList(const std::string& text) {
  std::string compact;
  for (const char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) compact.push_back(c);
  size_t start = 0;
  while (start <= compact.size()) {
    size_t end = compact.find('|', start);
    // The last piece has no bar after it and ends with the text; `start` then becomes size + 1,
    // which ends the loop.
    if (end == std::string::npos) end = compact.size();
    const std::string piece = compact.substr(start, end - start);
    start = end + 1;
    const size_t colon = piece.find(':');
    const std::string name = piece.substr(0, colon);
    if (name.empty()) continue;
    int count = 1;
    // The count ends at a second colon, if there is one. "gem:5|coin|:3" adds 5 to gem and 1 to
    // coin and skips the nameless piece, while "gem:" counts as 0 because the colon is there
    // without digits.
    if (colon != std::string::npos) count = LeadingNumber(piece.substr(colon + 1, piece.find(':', colon + 1) - colon - 1));
    TResourceAmount& resource = resources[name];
    resource.amount = SaturatedSum(resource.amount, count);
    resource.total = SaturatedSum(resource.total, count);
  }
}

TLocationProgress* CGameProgress::FindLocationProgress(int n) {
  const auto it = locations.find(n);
  return it == locations.end() ? nullptr : &it->second;
}

bool CGameProgress::FindLocationString(int n, int game, std::string* text) const {
  if (!text) return false;
  // Emptied before the lookups, so that a miss cannot leave the caller with an older text.
  text->clear();
  const auto entry = locations.find(n);
  if (entry == locations.end()) return false;
  const auto scene = entry->second.gameStates.find(game);
  if (scene == entry->second.gameStates.end()) return false;
  *text = scene->second;
  return true;
}

bool CGameProgress::FindSavedSceneText(int location, int game, std::string* text) const {
  if (!text) return false;
  text->clear();
  const auto entry = locations.find(location);
  if (entry == locations.end()) return false;
  const auto scene = entry->second.gameStatesB.find(game);
  if (scene == entry->second.gameStatesB.end()) return false;
  *text = scene->second;
  return true;
}

int CGameProgress::GetLocationCurrentGame(int n) {
  TLocationProgress* entry = FindLocationProgress(n);
  // Indexing stores a 0 for a player without a value, which is why this getter is not const.
  return entry ? entry->currentGame[currentPlayer] : -1;
}

int CGameProgress::GetLocationReturnGame(int n) {
  TLocationProgress* entry = FindLocationProgress(n);
  return entry ? entry->returnGame[currentPlayer] : -1;
}

bool CGameProgress::SetLocationReturnGame(int n, int game) {
  TLocationProgress* entry = FindLocationProgress(n);
  if (!entry) return false;
  entry->returnGame[currentPlayer] = game;
  return true;
}

void CGameProgress::AddShownPromt(const std::string& key) { awardedAchievements.insert(key); }

bool CGameProgress::HasShownPromt(const std::string& key) const { return awardedAchievements.count(key) != 0; }
