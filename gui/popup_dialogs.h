// Popups: small framed texts that stand above the mouse. Game code asks for a
// named popup with a text while the mouse hovers over something; the render
// callback draws it for that frame. Each frame is a nine-slice box cut from
// one sprite's texture and stretched around the text, as described in
// "Data/Gui/Dialogs/Popup_Dialog/PopupDialogs.xml"; a new text grows in from
// nothing over twenty frames. Popups are no controls: no page holds them and
// they take no input.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"
#include "engine/helpers/vector.h"
#include "schema/media_records.h"

// What the popup records do (the records themselves are the schema's).

// Takes the frame's texture and the popup's font (from the main resources),
// and cuts the texture into the nine quads. A null texture, or one whose own
// width or height is 0, leaves the quads as they were.
void SetPopupTexture(CPopupDialog& popup, TextureHandle texture);
// Places the frame of a text of that size above the shown position, at the
// popup's scale, and the text inside it.
void LayoutPopup(CPopupDialog& popup, float textWidth, float textHeight);
// Lays out (when the text, the position or the grow-in changed) and draws one
// popup: the nine quads, then the text in its font.
void RenderPopup(CPopupDialog& popup, float x, float y, const std::wstring& text);

// The one owner of the popups and of the request of the current frame.
class PopupDialogSet {
 public:
  static constexpr const char* kPath = kPopupDialogsPath;
  // More popups than this in the file are left out (and logged).
  static constexpr size_t kMaxPopups = 256;

  // The set, created and loaded on first use. When loading fails it is
  // deleted again and null is returned, so the next call tries again (a
  // failure is logged once until loading has succeeded).
  static PopupDialogSet* Instance();
  // Deletes the set and every popup (shutdown).
  static void Destroy();

  // Records this frame's request: the name, the text and the mouse in game
  // space. A later request in the same frame replaces an earlier one.
  void Show(const std::string& name, const std::wstring& text);
  // The same with a point of the caller's in place of the mouse: the popup
  // stands above it (the top of what it names, so as not to cover it).
  void Show(const std::string& name, const std::wstring& text, const engVector& at);
  // Draws the requested popup, then clears the request's position and text
  // (the name stays).
  void Render();

  std::vector<CPopupDialog>& Popups() { return popups_; }
  const std::string& GetRequestedName() const { return requestedName_; }
  engVector GetRequestedPosition() const { return requestedPosition_; }
  const std::wstring& GetRequestedText() const { return requestedText_; }

 private:
  PopupDialogSet() = default;
  // Reads the file (disk first, then the virtual file system) and gives the
  // popups their frames; false, with the reason, when it cannot be read or
  // its root is not "PopupDialogs".
  bool Load(std::string* problem);

  std::vector<CPopupDialog> popups_;
  std::string requestedName_;
  engVector requestedPosition_;
  std::wstring requestedText_;
};
