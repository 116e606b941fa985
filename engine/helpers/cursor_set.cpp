// The cursor set.
#include "engine/helpers/cursor_set.h"

#include <string>

#include "engine/core/eng.h"
#include "engine/gfx/gui_container.h"
#include "engine/helpers/upper_hooks.h"
#include "engine/resources/resource_manager.h"

CCursorSet gCursorSet;

// An entry's position is its cursor index, so entries 0 and 1 must stay the pair that Select
// swaps. The list must fill kCursorCount: a shorter one would leave null pointers, which Load
// assigns to a std::string.
const char* const CCursorSet::kCursorNames[kCursorCount] = {
    "spt_cursor_default",     "spt_cursor_custom",     "spt_default_line", "spt_cursor_link",
    "spt_cursor_shot",        "spt_cursor_transition", "spt_cursor_hand",  "spt_cursor_lupa",
    "spt_cursor_hand-finger", "spt_cursor_lupa-shest", "spt_cursor_01",    "spt_cursor_02",
    "spt_cursor_03",          "spt_cursor_04",         "spt_cursor_05",    "spt_cursor_06",
    "spt_cursor_07",          "spt_cursor_08",         "spt_cursor_09",    "spt_cursor_10",
};

namespace {

void Log(const std::string& text) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", text.c_str());
}

}  // namespace

// Defined here because the header only forward-declares CEngGui, and unique_ptr needs the complete
// type to delete it.
CCursorSet::~CCursorSet() = default;

bool CCursorSet::Load(CEngResourceManager* manager) {
  if (!manager) {
    Log("Cursor set: no resource manager to load the cursors from");
    return false;
  }
  std::string missing;
  for (int i = 0; i < kCursorCount; ++i) {
    entries_[i].sprite = manager->GetSprite(kCursorNames[i]);
    // The name is stored even when the sprite is null, so IndexOf still finds a cursor the script
    // does not declare.
    entries_[i].name = kCursorNames[i];
    if (!entries_[i].sprite) missing += std::string(missing.empty() ? "" : ", ") + kCursorNames[i];
  }
  if (!missing.empty()) Log("Cursor set: no sprite for the cursors " + missing + " (they show no cursor)");
  mainFont_ = manager->GetFont("fnt_main");
  holder_ = std::make_unique<CEngGui>();
  holder_->SetFocus(0);
  holder_->Enter();
  // The game draws its own cursor.
  if (ENG* eng = GetEngine()) eng->System_SetStateBool(BOOL_HIDE_MOUSE, true);
  return true;
}

void CCursorSet::Release() {
  // Read before the reset, so a Release without a Load leaves the system cursor's state alone.
  const bool loaded = holder_ != nullptr;
  holder_.reset();
  currentSprite_ = nullptr;
  mainFont_ = nullptr;
  // The names stay, so IndexOf goes on working after a Release.
  for (Entry& e : entries_) e.sprite = nullptr;
  if (loaded)
    if (ENG* eng = GetEngine()) eng->System_SetStateBool(BOOL_HIDE_MOUSE, false);
}

int CCursorSet::IndexOf(const std::string& name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kCursorCount; ++i)
    if (entries_[i].name == name) return i;
  // insert reports true only for a name not yet in the set, which keeps a lookup repeated every
  // frame from flooding the log.
  if (reportedNames_.insert(name).second) Log("Cursor set: no cursor named " + name);
  return -1;
}

void CCursorSet::Select(int index) {
  bool customCursor = true, tutorialRunning = false;
  const bool profile = EngineProfileHooks().GetCurrentProfileCursorOptions(&customCursor, &tutorialRunning);
  if (profile && !customCursor && index == kDefaultCursor) {
    index = kCustomCursor;
  } else if (index == kNoCursor) {
    currentSprite_ = nullptr;
    if (holder_) holder_->SetCursor(nullptr);
    currentIndex_ = kNoCursor;
    return;
  }
  if (index < 0 || index >= kCursorCount) {
    // Callers pass indexes from IndexOf; another one keeps the cursor.
    Log("Cursor set: no cursor " + std::to_string(index));
    return;
  }
  // This runs after the swap above and wins over it: with the custom cursor off, Select(0) becomes
  // 1 and then 0 again if the skip button shows state 1. kNoCursor has already returned, so a
  // hidden cursor stays hidden.
  int state = 0;
  if (profile && tutorialRunning &&
      EngineGuiHooks().GetChildButtonState(kPlayScenePage, kHintSplash, kSkipButton, &state) &&
      state == kSkipButtonState)
    index = kDefaultCursor;
  // The sprite may be null; the holder then gets no cursor, but the index is still recorded as
  // current.
  currentSprite_ = entries_[index].sprite;
  if (holder_) holder_->SetCursor(currentSprite_);
  currentIndex_ = index;
}

const std::string& CCursorSet::GetName(int index) const {
  static const std::string none;
  return index >= 0 && index < kCursorCount ? entries_[index].name : none;
}

CEngSprite* CCursorSet::GetSprite(int index) const {
  return index >= 0 && index < kCursorCount ? entries_[index].sprite : nullptr;
}
