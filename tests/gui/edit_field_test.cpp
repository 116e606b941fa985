// The edit field: the caret kept inside the text under every character and
// key, the limits of "available_chars" and "char_count", the events of each
// change, clicks that begin and end editing, and texts changed by owners.
#include "gui/edit_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/text_fixture.h"

namespace {

using guitest::EventRecorder;
using guitest::TextTest;

// A typed character or a pressed key.
struct Input {
  // Zero means "not sent": the test loop passes a nonzero chr to OnChar and a nonzero key to
  // OnKey, so a step built with C or K reaches one of the two.
  int chr = 0;
  int key = 0;
};
Input C(int chr) { return Input{chr, 0}; }
Input K(int key) { return Input{0, key}; }

class EditField : public TextTest {
 protected:
  // The field covers x 100 to 300 and y 50 to 90. The click tests rely on this: (150, 60) is
  // inside it and (10, 10) is outside.
  CEditField* MakeField(const std::map<std::string, std::string>& keys) {
    return MakeText<CEditField>(keys, 100, 50, 200, 40, GUI_TYPE_EDIT);
  }
};

TEST_F(EditField, TheCaretStaysInsideTheTextUnderEveryCharacterAndKey) {
  struct Case {
    const char* name;
    const wchar_t* before;
    const char* accepted;
    const char* count;  // "char_count", "" for none
    std::vector<Input> steps;
    const wchar_t* after;  // the wide text, caret included
    int caret;             // -1: editing has ended
    const wchar_t* text;   // GetText
    std::vector<int> events;
  };
  // The events column holds the raw codes: 10 for the enter that finishes, 11 for escape, 12 for a
  // typed character, 13 for a backspace that removes one, 14 for a caret move. A delete raises
  // none of them, so "delete at the start" expects just the 14 of its home key, and a key with
  // nowhere to go adds no 14. In "a typed caret" the wide text is "a|a|" with the real caret at 3,
  // and GetText drops both bars.
  const Case cases[] = {
      {"home then right", L"abc", "", "", {K(ENGK_HOME), K(ENGK_RIGHT_ARROW)}, L"a|bc", 1, L"abc", {14, 14}},
      {"digits only", L"", "0123456789", "", {C('a'), C('1'), C('b'), C('2')}, L"12|", 2, L"12", {12, 12}},
      {"five at most",
       L"",
       "0123456789",
       "5",
       {C('1'), C('2'), C('3'), C('4'), C('5'), C('6')},
       L"12345|",
       5,
       L"12345",
       {12, 12, 12, 12, 12}},
      {"backspace at the start", L"abc", "", "", {K(ENGK_HOME), C(ENGK_BACKSPACE)}, L"|abc", 0, L"abc", {14}},
      {"backspace at the end", L"abc", "", "", {C(ENGK_BACKSPACE)}, L"ab|", 2, L"ab", {13}},
      {"delete at the end", L"abc", "", "", {K(ENGK_DELETE)}, L"abc|", 3, L"abc", {}},
      {"delete at the start", L"abc", "", "", {K(ENGK_HOME), K(ENGK_DELETE)}, L"|bc", 0, L"bc", {14}},
      {"moves with nowhere to go",
       L"abc",
       "",
       "",
       {K(ENGK_RIGHT_ARROW), K(ENGK_END), K(ENGK_HOME), K(ENGK_HOME), K(ENGK_LEFT_ARROW)},
       L"|abc",
       0,
       L"abc",
       {14}},
      {"end from the middle",
       L"abc",
       "",
       "",
       {K(ENGK_LEFT_ARROW), K(ENGK_LEFT_ARROW), K(ENGK_END)},
       L"abc|",
       3,
       L"abc",
       {14, 14, 14}},
      {"insert in the middle", L"ac", "b", "", {K(ENGK_LEFT_ARROW), C('b')}, L"ab|c", 2, L"abc", {14, 12}},
      {"an empty field",
       L"",
       "",
       "",
       {C(ENGK_BACKSPACE), K(ENGK_DELETE), K(ENGK_LEFT_ARROW), K(ENGK_RIGHT_ARROW), K(ENGK_END),
        K(ENGK_HOME)},
       L"|",
       0,
       L"",
       {}},
      {"enter ends", L"ab", "", "", {C(ENGK_ENTER), C('x')}, L"ab", -1, L"ab", {10}},
      {"escape keeps what was typed", L"ab", "c", "", {C('c'), C(ENGK_ESCAPE)}, L"abc", -1, L"abc", {12, 11}},
      {"a typed caret", L"", "a|", "", {C('a'), C('|'), C('a')}, L"a|a|", 3, L"aa", {12, 12, 12}},
      {"wide characters", L"", "äö", "", {C(L'ö'), C(L'ä')}, L"öä|", 2, L"öä", {12, 12}},
      {"keys that are no edit keys", L"ab", "", "", {K(ENGK_UP_ARROW), C(ENGK_TAB)}, L"ab|", 2, L"ab", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Recording starts before SetText and BeginEdit, so an empty events list also proves that
    // neither of those raises one of these events.
    EventRecorder events(
        {GUI_EDIT_FINISHED, GUI_EDIT_CANCELLED, GUI_CHAR_INSERTED, GUI_CHAR_DELETED, GUI_CARET_MOVED});
    CEditField* field = MakeField({{"available_chars", c.accepted}, {"char_count", c.count}});
    // The text goes in before editing begins, and BeginEdit then puts the caret behind it: "abc"
    // becomes "abc|", the starting point of the steps.
    field->SetText(c.before);
    field->BeginEdit();
    EXPECT_EQ(GetGuiManager().GetFocusedControl(), field);
    for (const Input& in : c.steps) {
      if (in.chr) field->OnChar(in.chr);
      if (in.key) field->OnKey(in.key);
    }
    EXPECT_EQ(field->GetTextW(), c.after);
    EXPECT_EQ(field->GetText(), c.text);
    EXPECT_EQ(field->IsEditing(), c.caret != -1);
    // The caret position is compared just while editing lasts. Once it has ended, the field must
    // have given up the focus instead.
    if (c.caret != -1) {
      EXPECT_EQ(field->GetCaret(), c.caret);
    } else {
      EXPECT_EQ(GetGuiManager().GetFocusedControl(), nullptr);
    }
    EXPECT_EQ(events.CodesOf(field), c.events);
  }
}

TEST_F(EditField, KeysOfThePageFileAndAFieldThatIsNotEditing) {
  CEditField* field = MakeField({{"auto_edit", "1"}, {"char_count", "8"}, {"available_chars", "aä0"}});
  EXPECT_TRUE(field->IsAutoEdit());
  EXPECT_EQ(field->GetMaxLength(), 8);
  // The "ä" takes more than one byte in UTF-8 but must come out as a single wide character of the
  // set.
  EXPECT_EQ(field->AcceptedChars(), (std::set<wchar_t>{L'a', L'ä', L'0'}));
  CEditField* plain = MakeField({});
  EXPECT_FALSE(plain->IsAutoEdit());
  EXPECT_EQ(plain->GetMaxLength(), -1);
  EXPECT_TRUE(plain->AcceptedChars().empty()) << "a field without the key accepts nothing";

  EventRecorder events({GUI_CHAR_INSERTED, GUI_CARET_MOVED, GUI_EDIT_FINISHED});
  field->SetText(L"a");
  // 'a' is in the accepted set and the limit of 8 is far off, so what refuses it here is that
  // BeginEdit has not been called. The keys and EndEdit below must likewise leave the text alone
  // and raise nothing.
  field->OnChar('a');
  field->OnKey(ENGK_HOME);
  field->OnChar(ENGK_ENTER);
  field->EndEdit();
  EXPECT_EQ(field->GetTextW(), L"a");
  EXPECT_TRUE(events.raised.empty());

  field->BeginEdit();
  field->BeginEdit();  // again: still one caret, at the end
  EXPECT_EQ(field->GetTextW(), L"a|");
  field->EndEdit();
  EXPECT_EQ(field->GetTextW(), L"a");
  EXPECT_EQ(GetGuiManager().GetFocusedControl(), nullptr);
}

TEST_F(EditField, ClicksBeginAndEndEditing) {
  EventRecorder events({GUI_EDIT_FINISHED});
  CEditField* field = MakeField({{"auto_edit", "1"}});
  field->SetText(L"name");
  // Moves the mouse, marks the left button as held and updates the field for one frame. No button
  // event is queued, so the field has to react to the held state. The keys are cleared afterwards,
  // so the next click starts with the button up.
  const auto click = [&](int x, int y) {
    fake.os.QueueMouse(plat::OsEventType::MouseMove, x, y);
    fake.os.heldKeys.insert(ENGK_LEFT_MOUSE_BUTTON);
    Frame(20, [&] { field->Update(0.02f); });
    fake.os.heldKeys.clear();
  };
  click(150, 60);
  EXPECT_TRUE(field->IsEditing());
  EXPECT_EQ(field->GetTextW(), L"name|");
  click(150, 60);  // held again on it: nothing changes
  EXPECT_EQ(field->GetTextW(), L"name|");
  click(10, 10);
  EXPECT_FALSE(field->IsEditing());
  EXPECT_EQ(field->GetTextW(), L"name");
  // The second click inside neither ended nor restarted the editing, so the one click outside
  // accounts for the single event.
  EXPECT_EQ(events.CodesOf(field), (std::vector<int>{GUI_EDIT_FINISHED}));

  field->SetEndEditOnClickOutside(false);
  click(150, 60);
  click(10, 10);
  EXPECT_TRUE(field->IsEditing()) << "a click outside no longer ends it";

  CEditField* manual = MakeField({});
  manual->SetText(L"x");
  // The click is spelled out again because the helper above updates the other field.
  fake.os.QueueMouse(plat::OsEventType::MouseMove, 150, 60);
  fake.os.heldKeys.insert(ENGK_LEFT_MOUSE_BUTTON);
  Frame(20, [&] { manual->Update(0.02f); });
  fake.os.heldKeys.clear();
  EXPECT_FALSE(manual->IsEditing()) << "without auto_edit only the owner begins";
}

TEST_F(EditField, ATextChangedByItsOwnerWhileEditingLosesNoCharacter) {
  // "!" is the one character that can be typed here, yet SetText takes letters: the accepted set
  // limits typing, not the owner.
  CEditField* field = MakeField({{"available_chars", "!"}});
  struct Case {
    const wchar_t* set;  // what the owner puts in while editing
    const wchar_t* ended;
  };
  // The old caret stood at 6, behind "abcdef". Ending the edit must not cut a character out of a
  // new text that has no caret, so "xyz" stays whole, while the bar in "x|yz" is taken as the
  // caret and removed.
  const Case cases[] = {{L"xyz", L"xyz"}, {L"x|yz", L"xyz"}, {L"", L""}};
  for (const Case& c : cases) {
    field->SetText(L"abcdef");
    field->BeginEdit();
    field->SetText(c.set);
    field->EndEdit();
    EXPECT_EQ(field->GetTextW(), c.ended);
  }
  // Typing after such a change finds the caret again, or puts one at the end.
  field->SetText(L"ab");
  field->BeginEdit();
  field->SetText(L"hello");
  // "hello" came without a caret, so one is put at its end before the character goes in: "hello"
  // becomes "hello!|", with the caret at 6.
  field->OnChar('!');
  EXPECT_EQ(field->GetTextW(), L"hello!|");
  EXPECT_EQ(field->GetCaret(), 6);

  // A handler that gives the focus away keeps it there.
  CBaseGui* other = Add(Page(2), "other");
  // Ends the edit still running from above before the handler is subscribed, so the handler meets
  // the second enter alone.
  field->OnChar(ENGK_ENTER);
  field->BeginEdit();
  struct Taker {
    static void Take(void*, void* owner) { GetGuiManager().SetFocusedControl(static_cast<CBaseGui*>(owner)); }
  };
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_EDIT_FINISHED, field, other, &Taker::Take, true);
  field->OnChar(ENGK_ENTER);
  // The field must not clear the focus after raising its finished event, or it would undo what the
  // handler chose.
  EXPECT_EQ(GetGuiManager().GetFocusedControl(), other);
}

}  // namespace
