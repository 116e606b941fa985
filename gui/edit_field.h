// CEditField (type "Edit"): a one-line input over the text control. While
// editing, the caret is a "|" character kept inside the wide text itself;
// typing inserts only the characters of "available_chars", up to
// "char_count" of them; each change raises an event: 10 editing finished
// (Enter or a click outside), 11 cancelled (Escape), 12 character inserted,
// 13 character erased by Backspace, 14 caret moved. A printable character it
// does not take raises 21, with the reason kept for the owner to show. With
// "font_letters" it also takes every letter and digit its main font draws.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "gui/text.h"

class CEditField : public CText {
 public:
  static constexpr wchar_t kCaret = L'|';
  // Why the last typed character was not taken (event 21).
  enum Refusal : int { REFUSED_NONE = 0, REFUSED_CHARACTER = 1, REFUSED_LENGTH = 2 };

  CEditField() = default;
  ~CEditField() override = default;

  // A click with "auto_edit" begins editing; a click outside ends it (event
  // 10) unless that is switched off. Then the text's update.
  void Update(float dt) override;
  // The text's keys, then "auto_edit", "char_count", "available_chars",
  // "font_letters".
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;
  // Enter, Escape, Backspace and the accepted characters while editing.
  void OnChar(int chr) override;
  // End, Home, Left, Right and Delete while editing.
  void OnKey(int key) override;

  // The text without the caret (every "|" removed).
  virtual std::wstring GetText() const;
  virtual void SetEndEditOnClickOutside(bool on) { edit_.endEditOnClickOutside = on; }
  virtual bool GetEndEditOnClickOutside() const { return edit_.endEditOnClickOutside; }
  // Stored only; it changes nothing.
  virtual void SetUnreadFlag(bool on) { edit_.unread = on; }

  // The caret goes to the end of the text (every "|" removed first); the
  // field takes the keyboard focus.
  void BeginEdit();
  // Only while editing: editing ends, the focus is given up and the caret
  // character erased.
  void EndEdit();

  bool IsEditing() const { return edit_.editing != 0; }
  int GetCaret() const { return edit_.caret; }
  int GetMaxLength() const { return edit_.maxLength; }
  bool IsAutoEdit() const { return edit_.autoEdit; }
  const std::set<wchar_t>& AcceptedChars() const { return edit_.accepted; }
  // One of "available_chars", or with "font_letters" a letter or digit the
  // main font has a picture for.
  bool Accepts(wchar_t c) const;
  Refusal GetLastRefusal() const { return lastRefusal_; }

  void CopyFrom(const CEditField& other);

 private:
  // Puts the caret index on the caret character again when an owner changed
  // the text while editing (appending one when it is gone); never reads
  // outside the text.
  void SyncCaret();
  void EraseCaret();
  // Ends editing with the event (Enter: 10, Escape: 11).
  void FinishEdit(int event);
  void GiveUpFocus();

  // What a copy carries, in one piece, so that none of it can be left out.
  struct Fields {
    int editing = 0;
    int caret = 0;
    bool autoEdit = false;
    int maxLength = -1;
    std::set<wchar_t> accepted;
    bool fontLetters = false;
    bool endEditOnClickOutside = true;
    bool unread = false;
  };
  Fields edit_;
  Refusal lastRefusal_ = REFUSED_NONE;
};
