// The list box and its rows: the new-profile flow (a blank row, typing,
// Enter), selection on release, sub-lists opened and closed by clicks, the
// double click, dragging and dropping (also of a row the owner takes away),
// geometry and scrolling with their bounds, removal, and how rows are drawn
// (inactive rows, the list mode that hides every row).
#include "gui/list_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/keys.h"
#include "gui/edit_field.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "tests/support/text_fixture.h"
#include "tests/support/fake_gui_world.h"

namespace {

using guitest::EventRecorder;
using guitest::TextTest;

constexpr float kListX = 100, kListY = 100;
constexpr int kRowHeight = 20;  // the template's height and the height step

// What an owner of the list sees in its handlers: (code, event value).
struct Owner {
  struct Seen {
    int code;
    intptr_t value;
    bool operator==(const Seen&) const = default;
  };
  explicit Owner(CBaseListBox* list) {
    for (int code : {GUI_ROW_CONFIRMED, GUI_EDIT_FINISHED, GUI_ITEM_REMOVED, GUI_ROW_DROPPED, GUI_ROW_DRAGGED,
                     GUI_HOVER_ROW_CHANGED})
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, code, list, this, Table(code), false);
  }
  ~Owner() { gEventDispatcher.RemoveOwner(this); }
  std::vector<int> Codes() const {
    std::vector<int> out;
    for (const Seen& s : seen) out.push_back(s.code);
    return out;
  }
  template <int Code>
  static void Record(void* source, void* owner) {
    auto* self = static_cast<Owner*>(owner);
    auto* list = static_cast<CBaseListBox*>(source);
    self->seen.push_back({Code, list->GetEventValue()});
    if (self->onEvent) self->onEvent(Code, list);
  }
  static TEventCallback Table(int code) {
    switch (code) {
      case GUI_ROW_CONFIRMED:
        return &Record<GUI_ROW_CONFIRMED>;
      case GUI_EDIT_FINISHED:
        return &Record<GUI_EDIT_FINISHED>;
      case GUI_ITEM_REMOVED:
        return &Record<GUI_ITEM_REMOVED>;
      case GUI_ROW_DROPPED:
        return &Record<GUI_ROW_DROPPED>;
      case GUI_ROW_DRAGGED:
        return &Record<GUI_ROW_DRAGGED>;
      default:
        return &Record<GUI_HOVER_ROW_CHANGED>;
    }
  }
  std::vector<Seen> seen;
  std::function<void(int, CBaseListBox*)> onEvent;
};

class ListBox : public TextTest {
 protected:
  // A 200 x 100 list at (100, 100) with a template text (id 1) and a hidden
  // edit field (id 2); with a sub-list (id 3) whose height step is 10.
  CBaseListBox* Make(bool withSubList = false, std::map<std::string, std::string> keys = {}) {
    list = Add<CBaseListBox>(Page(2), "list", kListX, kListY, 200, 100, GUI_TYPE_LISTBOX);
    CInterface* kids = Children(list, Page(2));
    CText* row = Add<CText>(kids, "row", 0, 0, 200, kRowHeight, GUI_TYPE_TEXT);
    row->SetId(1);
    row->SetProperty("font_name", "fnt_test");
    row->SetVisible(false);
    edit = Add<CEditField>(kids, "edit", 0, 0, 200, kRowHeight, GUI_TYPE_EDIT);
    edit->SetId(2);
    edit->SetProperty("font_name", "fnt_test");
    edit->SetProperty("available_chars", "abcdefghijklmnopqrstuvwxyz");
    edit->SetVisible(false);
    list->SetProperty("text_id", "1");
    list->SetProperty("edit_id", "2");
    list->SetProperty("height_step", std::to_string(kRowHeight));
    if (withSubList) {
      sub = Add<CBaseListBox>(kids, "sub", 10, 0, 180, 60, GUI_TYPE_LISTBOX);
      sub->SetId(3);
      sub->SetProperty("height_step", "10");
      sub->SetVisible(false);
      list->SetProperty("listbox_id", "3");
    }
    for (const auto& [key, value] : keys) list->SetProperty(key, value);
    EXPECT_TRUE(list->Init());
    return list;
  }

  // One frame: the mouse event ('m' move, 'd' left button down, 'u' up), then
  // the list's update and drawing, as the GUI manager runs them.
  void Step(char what, float x, float y, unsigned ms = 20) {
    using plat::OsEventType;
    if (what == 'd') fake.os.heldKeys.insert(ENGK_LEFT_MOUSE_BUTTON);
    if (what == 'u') fake.os.heldKeys.erase(ENGK_LEFT_MOUSE_BUTTON);
    const OsEventType type = what == 'd'   ? OsEventType::ButtonDown
                             : what == 'u' ? OsEventType::ButtonUp
                                           : OsEventType::MouseMove;
    fake.os.QueueMouse(type, static_cast<int>(x), static_cast<int>(y), what == 'm' ? 0 : 1);
    Frame(ms, [&] {
      list->Update(ms / 1000.0f);
      DrawFrame([&] { list->Render(); });
    });
  }
  void Click(float x, float y) {
    Step('m', x, y);
    Step('d', x, y);
    Step('u', x, y);
  }
  // The middle of row i (no open rows above it).
  static float RowY(int i) { return kListY + static_cast<float>(i * kRowHeight) + kRowHeight / 2.0f; }

  void AddRows(std::initializer_list<const wchar_t*> texts) {
    intptr_t value = 1;
    for (const wchar_t* t : texts) list->AddItem(t, value++, nullptr);
  }

  CBaseListBox* list = nullptr;
  CBaseListBox* sub = nullptr;
  CEditField* edit = nullptr;
};

TEST_F(ListBox, ANewProfileIsABlankRowTypedIntoAndConfirmedWithEnter) {
  Make();
  AddRows({L"anna", L"bert"});
  Owner owner(list);
  list->InsertBlankItem();
  EXPECT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetSelectedIndex(), 0) << "the blank row comes first";
  EXPECT_EQ(list->GetState(), LISTBOX_EDIT_REQUESTED);

  Step('m', 400, 400);  // the next update opens the edit field on it
  EXPECT_EQ(list->GetState(), LISTBOX_EDITING);
  EXPECT_TRUE(edit->IsEditing());
  EXPECT_EQ(edit->y, kListY);
  for (int c : {int{'c'}, int{'a'}, int{'r'}, int{'l'}, int{ENGK_ENTER}}) list->OnChar(c);

  EXPECT_EQ(owner.Codes(), (std::vector<int>{GUI_ITEM_REMOVED, GUI_EDIT_FINISHED}));
  EXPECT_EQ(list->GetEditText(), L"carl") << "what the profile dialog reads";
  EXPECT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetItem(0)->text, L"anna");
  EXPECT_EQ(list->GetState(), LISTBOX_IDLE);
  EXPECT_EQ(list->GetSelectedIndex(), -1);

  // Escape drops the blank row without event 10.
  owner.seen.clear();
  list->InsertBlankItem();
  Step('m', 400, 400);
  for (int c : {int{'x'}, int{ENGK_ESCAPE}}) list->OnChar(c);
  EXPECT_EQ(owner.Codes(), (std::vector<int>{GUI_ITEM_REMOVED}));
  EXPECT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetState(), LISTBOX_IDLE);
}

TEST_F(ListBox, AReleaseOverARowSelectsIt) {
  Make();
  AddRows({L"anna", L"bert", L"carl"});
  Click(150, RowY(1));
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  Click(150, RowY(2) + 100);  // below the list: nothing
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  list->SetSelectable(false);
  Click(150, RowY(0));
  EXPECT_EQ(list->GetSelectedIndex(), 1) << "not selectable";
}

TEST_F(ListBox, RowsOpenTheirSubListAndAClickOnTheOpenRowClosesIt) {
  Make(true);
  AddRows({L"anna", L"bert"});
  CEngSprite* icon = resources->GetSprite("spt_frame");
  list->GetItem(0)->AddSubItem(icon, 11);
  list->GetItem(0)->AddSubItem(icon, 12);

  Click(150, RowY(0));
  EXPECT_EQ(list->GetSelectedIndex(), 0);
  EXPECT_TRUE(list->GetItem(0)->open);
  ASSERT_EQ(sub->GetItemCount(), 2);
  EXPECT_EQ(sub->GetItem(1)->value, 12);
  Step('m', 400, 400);  // the layout settles
  EXPECT_EQ(list->GetLayoutLatch(), 0);

  // Row 1 now stands 2 x 10 lower; it has no sub-items, so it is not taken.
  Click(150, RowY(1) + 20);
  EXPECT_EQ(list->GetSelectedIndex(), 0);
  EXPECT_TRUE(list->GetItem(0)->open);

  Click(150, RowY(0));
  EXPECT_FALSE(list->GetItem(0)->open);
  EXPECT_EQ(list->GetSelectedIndex(), -1) << "with a sub-list, closing clears the selection";
}

TEST_F(ListBox, ASecondPressCloseByAndSoonConfirmsTheSelectedRowUntilTheTimeIsUp) {
  Make();
  AddRows({L"anna", L"bert"});
  list->SetDragEnabled(false);
  Owner owner(list);
  Click(150, RowY(1));
  Step('d', 152, RowY(1));  // 40 ms after the first press, 2 units away
  int confirmed = 0;
  for (int frame = 0; frame < 30; ++frame) {
    Step(frame == 0 ? 'u' : 'm', 152, RowY(1));
    for (const Owner::Seen& s : owner.seen) confirmed += s.code == GUI_ROW_CONFIRMED;
    if (frame == 0) {
      EXPECT_GT(confirmed, 0) << "raised at once";
    }
    owner.seen.clear();
  }
  // Raised in every frame until 0.35 s after the second press (20 ms steps).
  EXPECT_GE(confirmed, 15);
  EXPECT_LE(confirmed, 18);

  // A second press far away is no double click.
  owner.seen.clear();
  Click(150, RowY(0));
  Click(150, RowY(1));
  for (int frame = 0; frame < 3; ++frame) Step('m', 150, RowY(1));
  for (const Owner::Seen& s : owner.seen) EXPECT_NE(s.code, GUI_ROW_CONFIRMED);
}

TEST_F(ListBox, ADraggedRowIsReportedEachFrameAndDroppedWhereverItIsReleased) {
  Make();
  AddRows({L"anna", L"bert"});
  Owner owner(list);
  Step('m', 150, RowY(1));
  Step('d', 150, RowY(1));
  EXPECT_EQ(list->GetState(), LISTBOX_DRAG_PENDING);
  Step('m', 152, RowY(1) + 2);
  EXPECT_EQ(list->GetState(), LISTBOX_DRAG_PENDING) << "less than 5 units";
  Step('m', 600, 500);
  EXPECT_EQ(list->GetState(), LISTBOX_DRAGGING);
  EXPECT_EQ(list->GetDragIndex(), 1);
  Step('m', 610, 500);
  Step('u', 610, 500);  // outside the list and every target
  EXPECT_EQ(list->GetState(), LISTBOX_DROP);
  Step('m', 610, 500);
  EXPECT_EQ(list->GetState(), LISTBOX_IDLE);
  EXPECT_EQ(list->GetDragIndex(), -1);
  ASSERT_FALSE(owner.seen.empty());
  EXPECT_EQ(owner.seen.back(), (Owner::Seen{GUI_ROW_DROPPED, 2}));
  for (size_t i = 0; i + 1 < owner.seen.size(); ++i)
    EXPECT_EQ(owner.seen[i], (Owner::Seen{GUI_ROW_DRAGGED, 2}));
  EXPECT_EQ(list->GetEventItem(), nullptr);

  // The owner takes the dragged row away: the drag ends without a drop.
  owner.seen.clear();
  owner.onEvent = [](int code, CBaseListBox* l) {
    if (code == GUI_ROW_DRAGGED) l->ClearItems();
  };
  Step('m', 150, RowY(0));
  Step('d', 150, RowY(0));
  Step('m', 150, RowY(0) + 30);
  Step('m', 150, RowY(0) + 40);  // event 18; the rows go
  Step('u', 150, RowY(0) + 40);
  Step('m', 150, RowY(0) + 40);
  EXPECT_EQ(list->GetState(), LISTBOX_IDLE);
  EXPECT_EQ(list->GetDragIndex(), -1);
  EXPECT_EQ(owner.Codes(), (std::vector<int>{GUI_ROW_DRAGGED}));
}

TEST_F(ListBox, ContentHeightAndScrollingStayWithinTheRows) {
  Make();
  EXPECT_EQ(list->GetContentHeight(), kRowHeight) << "an empty list: the template's height";
  list->Scroll(-5);
  EXPECT_EQ(list->GetScrollOffset(), 0.0f);

  for (int i = 0; i < 10; ++i) list->AddItem(L"row", i + 1, nullptr);  // content 200, list 100
  struct Case {
    int delta;
    float offset;
  };
  for (const Case& c : {Case{-1, 1}, Case{-1000, 100}, Case{5, 95}, Case{1000, 0}, Case{-40, 40}}) {
    list->Scroll(c.delta);
    EXPECT_EQ(list->GetScrollOffset(), c.offset) << "after " << c.delta;
  }
  // Rows move up with the offset: row 3 is now at the top.
  EXPECT_EQ(list->HitTestItem(150, kListY + 5), 2);
  EXPECT_EQ(list->HitTestItem(150, kListY + 500), -1);
}

TEST_F(ListBox, ColumnsAndTheSearchListPointWithoutDivisionByZero) {
  THidingObjectDesc apple, cup;
  apple.type = "apple";
  cup.type = "cup";
  struct Case {
    const char* maxInColumn;  // empty: the default
    engVector cupPoint;
  };
  const Case cases[] = {
      {"", {kListX, kListY + 2 * kRowHeight}},  // width step absent: 0
      {"2", {kListX + 30 + 15, kListY}},        // cup is row 2: column 1, line 0
      {"0", {kListX + 15, kListY + 2 * kRowHeight}},
      {"-3", {kListX + 15, kListY + 2 * kRowHeight}},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> keys;
    if (*c.maxInColumn) keys = {{"max_in_column", c.maxInColumn}, {"width_step", "30"}};
    Make(false, keys);
    list->AddItem(L"plain", 7, nullptr);  // a value that is no description
    list->AddObjectItem(L"apple", &apple, nullptr, 1);
    list->AddObjectItem(L"cup", &cup, nullptr, 3);
    const engVector p = list->GetItemPosition("cup");
    EXPECT_EQ(p.x, c.cupPoint.x) << c.maxInColumn;
    EXPECT_EQ(p.y, c.cupPoint.y) << c.maxInColumn;
    EXPECT_EQ(list->GetItemPosition("bell").x, 0.0f);
    DrawFrame([&] { list->Render(); });
  }
}

TEST_F(ListBox, RemovingRowsKeepsOrClearsTheSelection) {
  Make();
  AddRows({L"anna", L"bert", L"carl"});
  Owner owner(list);
  list->SetSelectedIndex(1);
  list->RemoveSelectedItemSilently();
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  EXPECT_EQ(list->GetItem(1)->text, L"carl") << "now names the row that followed";
  list->RemoveSelectedItemSilently();
  EXPECT_EQ(list->GetSelectedIndex(), -1) << "no row follows";
  EXPECT_TRUE(owner.seen.empty());

  list->SetSelectedIndex(0);
  list->RemoveItem(0);
  EXPECT_EQ(owner.Codes(), (std::vector<int>{GUI_ITEM_REMOVED}));
  EXPECT_EQ(list->GetSelectedIndex(), -1);
  list->RemoveItem(5);  // no such row: no event
  list->RemoveItem(-1);
  EXPECT_EQ(owner.seen.size(), 1u);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->GetItem(0), nullptr);
  EXPECT_EQ(list->AddItem(L"", 1, nullptr), nullptr);
}

TEST_F(ListBox, RowsAreDrawnAtTheirAlphaAndNotAtAllInListMode4) {
  test::FakeGuiWorld world;
  Make();
  AddRows({L"ab"});
  CText* row = dynamic_cast<CText*>(list->GetChildById(1));
  auto quads = [&] {
    size_t n = 0;
    for (const auto& d : DrawFrame([&] { list->Render(); })) n += d.vertices.size() / 4;
    return n;
  };
  EXPECT_EQ(quads(), 2u);
  EXPECT_EQ(row->GetAlpha(), 255);
  EXPECT_FALSE(row->IsVisible()) << "the template is hidden between passes";

  const float word = GetGameParams().alpha_word;
  list->GetItem(0)->active = false;
  quads();
  EXPECT_EQ(row->GetAlpha(), static_cast<int>(word)) << "a found row fades";
  list->SetAlpha(60);
  quads();
  EXPECT_EQ(row->GetAlpha(), 60) << "never brighter than the list";

  world.listMode = 4;
  EXPECT_EQ(quads(), 0u);
}

TEST_F(ListBox, WithoutATemplateNothingIsDrawnOrHit) {
  list = Add<CBaseListBox>(Page(2), "bare", kListX, kListY, 200, 100, GUI_TYPE_LISTBOX);
  EXPECT_TRUE(list->Init());
  AddRows({L"anna"});
  Click(150, RowY(0));
  EXPECT_EQ(list->GetSelectedIndex(), -1);
  EXPECT_EQ(list->HitTestItem(150, RowY(0)), -1);
  EXPECT_EQ(list->GetContentHeight(), 0.0f);
  list->InsertBlankItem();
  Step('m', 150, RowY(0));
  EXPECT_EQ(list->GetState(), LISTBOX_EDIT_REQUESTED) << "no edit field to open";
}

}  // namespace

namespace {

// The chain follows each list's "listbox_id" down into its own children and
// ends where a link finds no list; other lists keep their flag.
TEST_F(ListBox, AnInteractiveChainReachesEveryLinkedSubListAndNothingElse) {
  Make(true);
  CInterface* subKids = Children(sub, Page(2));
  auto* third = Add<CBaseListBox>(subKids, "third", 0, 0, 100, 40, GUI_TYPE_LISTBOX);
  third->SetId(0);
  sub->SetProperty("listbox_id", "0");
  third->SetProperty("listbox_id", "9");  // no such child: the chain ends
  CInterface* thirdKids = Children(third, Page(2));
  auto* unlinked = Add<CBaseListBox>(thirdKids, "unlinked", 0, 0, 100, 40, GUI_TYPE_LISTBOX);
  unlinked->SetId(0);
  auto* beside = Add<CBaseListBox>(Page(2), "beside", 0, 0, 100, 40, GUI_TYPE_LISTBOX);

  for (bool on : {false, true, false}) {
    list->SetInteractiveChain(on);
    EXPECT_EQ(list->IsSelectable(), on);
    EXPECT_EQ(sub->IsSelectable(), on);
    EXPECT_EQ(third->IsSelectable(), on);
    EXPECT_TRUE(unlinked->IsSelectable());
    EXPECT_TRUE(beside->IsSelectable());
  }
}

}  // namespace
