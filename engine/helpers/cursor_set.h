// The game's own mouse cursors: twenty sprites by name from the main
// resource script and the one now shown, drawn by an engine GUI container
// (the holder) at the mouse when it is over the window. The frame callback
// selects cursor 0 at the start of every frame and updates the holder; game
// modes, dialogs and mini-games select other cursors during the frame; the
// render callback draws the holder last. While the set is loaded the system
// cursor is hidden.
#pragma once

#include <memory>
#include <set>
#include <string>

class CEngFont;
class CEngGui;
class CEngResourceManager;
class CEngSprite;

class CCursorSet {
 public:
  static constexpr int kCursorCount = 20;
  static constexpr int kDefaultCursor = 0;  // the normal game cursor
  static constexpr int kCustomCursor = 1;   // replaces it when the profile's custom cursor is off
  static constexpr int kNoCursor = -1;
  // GUI page of the play scene and the tutorial's skip button, and the
  // button's visual state that brings back the default cursor.
  static constexpr int kPlayScenePage = 2;
  static constexpr const char* kHintSplash = "hint_splash";
  static constexpr const char* kSkipButton = "button_skip";
  static constexpr int kSkipButtonState = 1;

  CCursorSet() = default;
  ~CCursorSet();
  CCursorSet(const CCursorSet&) = delete;
  CCursorSet& operator=(const CCursorSet&) = delete;

  // Fetches the twenty sprites and "fnt_main" from the manager and makes the
  // holder; false for a null manager. A cursor the script does not declare
  // draws nothing while it is selected (one log line lists them).
  bool Load(CEngResourceManager* manager);
  // Deletes the holder and forgets the sprites and the font (they belong to
  // the resource manager); the system cursor shows again.
  void Release();
  // Makes a cursor current; kNoCursor shows none. Cursor 0 becomes 1 while
  // the current profile has the custom cursor off; any cursor becomes 0
  // while the tutorial runs and its skip button shows state 1.
  void Select(int index);
  // The index of a cursor name (exact, case-sensitive); -1 for an empty
  // name or one not in the table (logged once per name).
  int IndexOf(const std::string& name);

  // Null until Load.
  CEngGui* Holder() const { return holder_.get(); }
  int GetCurrentIndex() const { return currentIndex_; }
  CEngSprite* GetCurrentSprite() const { return currentSprite_; }
  CEngFont* GetMainFont() const { return mainFont_; }
  // The name and sprite of an entry; empty and null outside 0..19.
  const std::string& GetName(int index) const;
  CEngSprite* GetSprite(int index) const;
  // The names by index, as Load gives them.
  static const char* const kCursorNames[kCursorCount];

 private:
  struct Entry {
    std::string name;
    CEngSprite* sprite = nullptr;  // the resource manager's
  };

  std::unique_ptr<CEngGui> holder_;
  CEngSprite* currentSprite_ = nullptr;
  CEngFont* mainFont_ = nullptr;
  Entry entries_[kCursorCount];
  int currentIndex_ = 0;
  std::set<std::string> reportedNames_;  // unknown names already logged
};

// The one cursor set (main thread; the loading screen's worker also draws
// the holder).
extern CCursorSet gCursorSet;
