// Page files: controls with their common keys and properties, classes versus
// types through the registry, states that inherit, child pages through
// "ext_path", and broken files that leave the page as it was.
#include "gui/page_loader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/helpers/upper_hooks.h"
#include "engine/resources/resource_manager.h"
#include "gui/background.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_factory.h"
#include "gui/palette.h"
#include "gui/status_check.h"
#include "tests/support/gui_fixture.h"
#include "tests/gui/page_files.h"

namespace {

using guitest::GuiTest;
using guitest::PageFiles;

// A dialog class of a folder above the GUI, registered by name.
class FakeSettingsDialog : public CXDialog {};

// A page file around the given "ctrls" or "states" body.
std::string PageFile(const std::string& body, const std::string& resources = "t/page.res") {
  // Resources and pos are written for every page because the loader refuses a file that lacks
  // either. A case that needs a file without them has to write its text by hand.
  return "<gui name=\"test_page\"><Resources>" + resources + "</Resources><pos x=\"10\" y=\"20\"/>" + body +
         "</gui>";
}

std::string Ctrl(const std::string& inner) { return "<ctrl>" + inner + "</ctrl>"; }

class PageLoader : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The GUI's own classes are in before a case takes one away, whichever
    // case came first (they are registered at their first use otherwise).
    RegisterGuiClasses();
    StartLog();
    PageFiles::Install(eng);
    // Both sprites cover their whole 64 x 32 picture and differ in colour. Every case can name
    // spt_a and spt_b through t/page.res without putting files of its own.
    PageFiles::Put("t/a.png", guitest::CornerlessPng(64, 32, 4, 0xFF3060C0u));
    PageFiles::Put("t/b.png", guitest::CornerlessPng(64, 32, 4, 0xFFC06030u));
    PageFiles::Put(
        "t/page.res",
        "Texture tex_a { filename = t/a.png }\nSprite spt_a { texture = tex_a rect = 0, 0, 64, 32 }\n"
        "Texture tex_b { filename = t/b.png }\nSprite spt_b { texture = tex_b rect = 0, 0, 64, 32 }\n");
  }
  // Undoes SetUp in reverse. Uninstall still needs the engine, so the base fixture is torn down
  // last.
  void TearDown() override {
    ResetGui();  // the pages' resources go while the engine lives
    PageFiles::Uninstall(eng);
    GuiTest::TearDown();
  }
};

// One page with seven controls, of which two can't be made and are skipped. It is loaded twice:
// first while some of its classes are unregistered, then with CSettingDialog registered, to show
// that the same file gives another class once the registry knows it.
TEST_F(PageLoader, ControlsTakeTheCommonKeysAndKeepTheRestAsProperties) {
  // Makes "intro" the only movie known here, so that "nope" in the page below fails to load.
  media.known["intro"] = true;
  PageFiles::Put(
      "t/page.xml",
      PageFile(
          "<ctrls>" +
          Ctrl("<name>ok</name><type>bUTTON</type><id>4</id><pos x=\"100\" y=\"50.5\"/><width>64</width>"
               "<height>32</height><unique_name>ok_u</unique_name><visible>0</visible>"
               "<sprites><spt>spt_a</spt><spt>spt_b</spt><spt>spt_a</spt></sprites>"
               "<sounds><sound><name>tick</name><period_min>2</period_min></sound></sounds>"
               "<particles><instance><name>glow</name><position><x>5</x><y>6</y></position>"
               "<loop>0</loop></instance></particles>"
               "<movies><instance><movie>intro</movie></instance><instance><movie>nope</movie></instance>"
               "</movies><game_type>3</game_type><over_sound>hover</over_sound>"
               "<custom>first</custom><custom>second</custom><empty/>") +
          Ctrl("<name>dlg</name><class_name>CSettingDialog</class_name><type>Dialog</type>") +
          Ctrl("<name>lower</name><class_name>cbutton</class_name><type>CheckBox</type>") +
          Ctrl("<name>label</name><type>StatusCheck</type>") + Ctrl("<name>odd</name><type>Slider</type>") +
          Ctrl("<name>none</name>") + Ctrl("<name>back</name><class_name>CBackGround</class_name>") +
          "</ctrls>"));
  // The status check stands for a type whose class is not built yet: its
  // registration is taken away while the page loads.
  struct Unregistered {
    // The registry outlives the case. Putting the class back in the destructor restores it even
    // when a failed ASSERT leaves the test early.
    Unregistered() { UnregisterGuiClass("CStatusCheck"); }
    ~Unregistered() { RegisterGuiClass("CStatusCheck", &MakeGuiControl<CStatusCheck>); }
  };
  // The optional lets reset() put the class back right after the load instead of at the end of the
  // test. It is built in place because a temporary's destructor would register the class again at
  // once.
  std::optional<Unregistered> withoutStatusCheck(std::in_place);
  // Stand-ins are reported once a run; the page's own start over here.
  for (const char* unknown : {"CSettingDialog", "cbutton"}) UnregisterGuiClass(unknown);
  ASSERT_TRUE(LoadGuiPage(2, "t/page.xml"));
  withoutStatusCheck.reset();
  CInterface* page = Page(2);
  EXPECT_EQ(page->id, 2);
  EXPECT_EQ(page->name, "test_page");
  EXPECT_FLOAT_EQ(page->x, 10);
  EXPECT_FLOAT_EQ(page->y, 20);
  std::vector<std::string> names;
  for (CBaseGui* c : page->Controls()) names.push_back(c->GetName());
  // The controls keep the order of the file. "odd" (unknown type) and "none" (neither class nor
  // type) are missing, and the controls after them still load.
  EXPECT_EQ(names, (std::vector<std::string>{"ok", "dlg", "lower", "label", "back"}));

  auto* ok = dynamic_cast<CButton*>(page->FindControl("ok"));
  ASSERT_NE(ok, nullptr);
  // The file spells the type "bUTTON", so types are matched without regard to case.
  EXPECT_EQ(ok->GetControlType(), GUI_TYPE_BUTTON);
  EXPECT_EQ(ok->GetId(), 4);
  EXPECT_FLOAT_EQ(ok->x, 100);
  EXPECT_FLOAT_EQ(ok->y, 50.5f);
  EXPECT_EQ(ok->size, (TGuiRect{0, 0, 64, 32}));
  EXPECT_EQ(ok->pageSize, ok->size);
  EXPECT_EQ(ok->GetUniqueName(), "ok_u");
  EXPECT_FALSE(ok->IsVisible());
  // The sprite list is kept as written: spt_a is named twice and gives two entries. Entry 0 is the
  // current one, which makes spt_a the current sprite.
  ASSERT_EQ(ok->animations.size(), 3u);
  EXPECT_EQ(ok->currentAnimation, 0);
  EXPECT_EQ(ok->SpriteNames(), (std::vector<std::string>{"spt_a", "spt_b", "spt_a"}));
  EXPECT_EQ(ok->GetCurrentSprite(), page->GetResourceManager()->GetSprite("spt_a"));
  EXPECT_EQ(ok->resources, page->GetResourceManager());
  ASSERT_EQ(ok->Sounds().size(), 1u);
  EXPECT_EQ(ok->Sounds()[0].name, "tick");
  EXPECT_FLOAT_EQ(ok->Sounds()[0].period_min, 2);
  ASSERT_EQ(ok->Particles().size(), 1u);
  EXPECT_EQ(ok->Particles()[0].name, "glow");
  EXPECT_EQ(ok->Particles()[0].position, engVector(5, 6));
  EXPECT_FALSE(ok->Particles()[0].loop);
  EXPECT_EQ(media.Count("start particles"), 1u);
  // Two movies are named, but only the known one is held; the other leaves a line in the log,
  // checked below.
  ASSERT_EQ(ok->Movies().size(), 1u);
  EXPECT_EQ(ok->GetGameType(), 3);
  EXPECT_EQ(ok->GetProperty("over_sound"), "hover");
  EXPECT_EQ(ok->GetOverSound(), "hover") << "Init read its own key";
  // Of a repeated key the last value wins, and an element without text makes no property. Keys
  // with a meaning of their own, such as "type", aren't kept as properties, though class_name is,
  // as the dialog below shows.
  EXPECT_EQ(ok->GetProperty("custom"), "second");
  EXPECT_EQ(ok->Properties().count("empty"), 0u);
  EXPECT_EQ(ok->Properties().count("type"), 0u);
  EXPECT_EQ(ok->GetCursorName(), CButton::kDefaultCursor);
  EXPECT_EQ(GetGuiManager().FindControlBySerial(ok->GetSerialNumber()), ok);

  // A second "movies" gives the references held so far back.
  TiXmlDocument again;
  again.Parse("<movies><instance><movie>intro</movie></instance></movies>");
  EXPECT_TRUE(ApplyCommonControlKey(again.RootElement(), ok, page));
  // The page load took one reference to "intro" and this second list takes another. The count is 1
  // only because the first was given back; otherwise it would be 2.
  EXPECT_EQ(media.movieRefs["intro"], 1);
  TiXmlDocument other;
  other.Parse("<subtype>box</subtype>");
  // False means that the key isn't a common one and that the control was not given it here.
  EXPECT_FALSE(ApplyCommonControlKey(other.RootElement(), ok, page));

  // A class no folder has registered: the class of its type stands in.
  CBaseGui* dlg = page->FindControl("dlg");
  EXPECT_NE(dynamic_cast<CXDialog*>(dlg), nullptr);
  EXPECT_EQ(dlg->GetControlType(), GUI_TYPE_DIALOG);
  EXPECT_EQ(dlg->GetProperty("class_name"), "CSettingDialog");
  // Class names are exact: "cbutton" is no class.
  EXPECT_NE(dynamic_cast<CCheckBox*>(page->FindControl("lower")), nullptr);
  // A type whose class is not built yet: a plain control of that type.
  CBaseGui* label = page->FindControl("label");
  // typeid on the object compares its real class, so a class derived from CBaseGui would fail
  // here, while a dynamic_cast would let it pass.
  EXPECT_EQ(typeid(*label), typeid(CBaseGui));
  EXPECT_EQ(label->GetControlType(), GUI_TYPE_STATUS_CHECK);
  CBaseGui* back = page->FindControl("back");
  EXPECT_NE(dynamic_cast<CBackGround*>(back), nullptr);
  // The file gives this control a class but no type. The class alone is enough to make it, and the
  // type isn't worked out from the class.
  EXPECT_EQ(back->GetControlType(), GUI_TYPE_NONE);

  const std::string log = Log();
  for (const char* line :
       {"GUI: class CSettingDialog of t/page.xml is not registered; a plain control of type Dialog stands in",
        "GUI: class cbutton of t/page.xml is not registered",
        "GUI: class CStatusCheck of type StatusCheck is not registered",
        "GUI: a control of t/page.xml has the unknown type Slider; skipped",
        "GUI: a control of t/page.xml has neither class_name nor type; skipped", "Can't load movie: nope"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

  // Once its folder registers the class, the page file makes it.
  RegisterGuiClass("CSettingDialog", &MakeGuiControl<FakeSettingsDialog>);
  ASSERT_TRUE(LoadGuiPage(2, "t/page.xml"));
  EXPECT_NE(dynamic_cast<FakeSettingsDialog*>(Page(2)->FindControl("dlg")), nullptr);
  // Later cases in the same process expect this name to be unknown, so the registry is left
  // without it.
  UnregisterGuiClass("CSettingDialog");
  EXPECT_FALSE(IsGuiClassRegistered("CSettingDialog"));
}

TEST_F(PageLoader, AStandInIsReportedOnceHoweverOftenItsPageIsShown) {
  PageFiles::Put("t/again.xml",
                 PageFile("<ctrls>" + Ctrl("<name>dlg</name><class_name>CSettingDialog</class_name><type>Dialog</type>") +
                          Ctrl("<name>label</name><type>StatusCheck</type>") + "</ctrls>"));
  UnregisterGuiClass("CSettingDialog");  // its reports start over
  // Here the class stays away until the end of the test, since all four loads need it missing.
  struct Unregistered {
    Unregistered() { UnregisterGuiClass("CStatusCheck"); }
    ~Unregistered() { RegisterGuiClass("CStatusCheck", &MakeGuiControl<CStatusCheck>); }
  } withoutStatusCheck;
  // Counts every occurrence in the whole log so far. The log isn't emptied between loads, so the
  // counts only grow.
  const auto count = [this](const std::string& line) {
    const std::string log = Log();
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  const std::string byClass = "GUI: class CSettingDialog of t/again.xml is not registered";
  const std::string byType = "GUI: class CStatusCheck of type StatusCheck is not registered";
  for (int shown = 1; shown <= 3; ++shown) {
    ASSERT_TRUE(LoadGuiPage(2, "t/again.xml"));
    // Still 1 at the second and third load: the report belongs to the class, not to the load.
    EXPECT_EQ(count(byClass), 1) << "shown " << shown;
    EXPECT_EQ(count(byType), 1) << "shown " << shown;
  }
  // A change of the registry starts the class's reports over.
  UnregisterGuiClass("CSettingDialog");
  // The class is already absent, so this call removes nothing. It still counts as a change of the
  // registry and lets the next load report the class again, which takes the count from 1 to 2.
  UnregisterGuiClass("CStatusCheck");
  ASSERT_TRUE(LoadGuiPage(2, "t/again.xml"));
  EXPECT_EQ(count(byClass), 2);
  EXPECT_EQ(count(byType), 2);
}

TEST_F(PageLoader, TypeNamesIgnoreCaseAndClassNamesDoNot) {
  struct Case {
    const char* name;
    int type;
  };
  // The second value is the number of the type, or -1 for no type. "Buttons" shows that the whole
  // name must match and not just its beginning; an empty name and a null are accepted and give -1.
  const Case cases[] = {{"BackGround", 0},        {"backGROUND", 0}, {"Dialog", 2}, {"Palette", 10},
                        {"IterateGuiObject", 11}, {"Buttons", -1},   {"", -1},      {nullptr, -1}};
  for (const Case& c : cases) EXPECT_EQ(GuiControlType(c.name), c.type) << (c.name ? c.name : "null");
  EXPECT_NE(GuiFactoryByClassName("CXDialog"), nullptr);
  EXPECT_EQ(GuiFactoryByClassName("cxdialog"), nullptr);
  EXPECT_EQ(GuiFactoryByClassName(nullptr), nullptr);
  EXPECT_EQ(GuiFactoryByType("Slider"), nullptr);
  // Made only by type: the class-name factory does not know it.
  RegisterGuiClass("CXPalette", &MakeGuiControl<CBackGround>, false);
  // The last argument of the registration was false, which keeps the class out of the lookup by
  // class name. The lookup by type still finds it, and since CBackGround stands in here, the cast
  // below proves that the new registration is the one used.
  EXPECT_EQ(GuiFactoryByClassName("CXPalette"), nullptr);
  EXPECT_NE(dynamic_cast<CBackGround*>(GuiFactoryByType("palette").get()), nullptr);
  // The real palette back for the tests that follow.
  RegisterGuiClass("CXPalette", &MakeGuiControl<CXPalette>, false);
}

// State 1 is the good case of inheritance, and the other states each break one rule. All of them
// sit in one file, which also shows that a bad state doesn't stop the states after it from
// loading.
TEST_F(PageLoader, StatesInheritOnlyFromEarlierStatesAndTheFirstOfAnIdWins) {
  const std::string a = Ctrl("<name>a</name><type>BackGround</type>");
  const std::string b = Ctrl("<name>b</name><type>Button</type><pos x=\"2\" y=\"2\"/>");
  const std::string c = Ctrl("<name>c</name><type>CheckBox</type>");
  // A control that loads on its own. States that hold only this one can therefore be dropped for
  // nothing but their id or their inheritance.
  const std::string one = Ctrl("<name>x</name><type>Button</type>");
  // State 1 changes b and c of state 0 and adds d. State 2 inherits from 3, which comes later; 4
  // from a word that is no number; 6 from itself. The id "x5" is no number, state 7 has no ctrls,
  // and id 0 occurs twice. State 3 is plain and loads.
  PageFiles::Put("t/states.xml",
                 PageFile("<states>"
                          "<state id=\"0\"><ctrls>" +
                          a + b + c +
                          "</ctrls></state>"
                          "<state id=\"1\" inherit_from_id=\"0\"><ctrls>" +
                          Ctrl("<name>b</name><pos x=\"50\" y=\"60\"/><extra>yes</extra>") +
                          Ctrl("<name>c</name><mutex>2</mutex>") + Ctrl("<name>d</name><type>Button</type>") +
                          "</ctrls></state>"
                          "<state id=\"2\" inherit_from_id=\"3\"><ctrls>" +
                          one + "</ctrls></state><state id=\"3\"><ctrls>" + one +
                          "</ctrls></state>"
                          "<state id=\"0\"><ctrls>" +
                          one + "</ctrls></state><state id=\"4\" inherit_from_id=\"oops\"><ctrls>" + one +
                          "</ctrls></state><state id=\"x5\"><ctrls>" + one +
                          "</ctrls></state><state id=\"6\" inherit_from_id=\"6\"><ctrls>" + one +
                          "</ctrls></state><state id=\"7\"/></states>"));
  ASSERT_TRUE(LoadGuiPage(2, "t/states.xml"));
  CInterface* page = Page(2);
  const std::vector<CBaseGui*>* zero = page->FindState(0);
  const std::vector<CBaseGui*>* first = page->FindState(1);
  ASSERT_TRUE(zero && first);
  // The page's own controls are those of state 0 after loading.
  EXPECT_EQ(page->Controls(), *zero);
  ASSERT_EQ(zero->size(), 3u);
  // Three inherited controls and one new: b and c are replaced at their old places, 1 and 2, and d
  // is added at the end.
  ASSERT_EQ(first->size(), 4u);
  EXPECT_EQ((*first)[0], (*zero)[0]) << "inherited controls are the same objects";
  CBaseGui* b1 = (*first)[1];
  // A state that names an inherited control gets a copy with the changes applied. The state gives
  // b no type, so the class comes from the original. The copy has its own serial number, and
  // moving it to x 50 leaves the original at 2.
  EXPECT_NE(b1, (*zero)[1]);
  EXPECT_EQ(b1->GetName(), "b");
  EXPECT_NE(dynamic_cast<CButton*>(b1), nullptr);
  EXPECT_FLOAT_EQ(b1->x, 50);
  EXPECT_FLOAT_EQ((*zero)[1]->x, 2);
  EXPECT_EQ(b1->GetProperty("extra"), "yes");
  EXPECT_NE(b1->GetSerialNumber(), (*zero)[1]->GetSerialNumber());
  EXPECT_NE(dynamic_cast<CCheckBox*>((*first)[2]), nullptr) << "a check box copies as a check box";
  EXPECT_EQ((*first)[3]->GetName(), "d");
  // A refused state is left out entirely; it isn't loaded without its inheritance. 5 stands for
  // the id "x5", which must not be read as 5.
  for (int skipped : {2, 4, 5, 6, 7}) EXPECT_EQ(page->FindState(skipped), nullptr) << skipped;
  EXPECT_NE(page->FindState(3), nullptr);
  // Had the second state 0 won, the first control would be "x".
  EXPECT_EQ((*zero)[0]->GetName(), "a") << "the second state 0 is ignored";
  EXPECT_NE(Log().find("inherits from state 3, which is not loaded before it"), std::string::npos) << Log();

  PageFiles::Put("t/no_zero.xml",
                 PageFile("<states><state id=\"1\"><ctrls>" + one + "</ctrls></state></states>"));
  ASSERT_TRUE(LoadGuiPage(2, "t/no_zero.xml"));
  // Without a state 0 the page still loads, but it starts with no controls; state 1 doesn't take
  // its place.
  EXPECT_TRUE(Page(2)->Controls().empty());
  EXPECT_NE(Page(2)->FindState(1), nullptr);
}

// The files nest as page, child, grand: "panel" holds child.xml, its "inner" holds grand.xml, and
// that holds "deep". Two links lead back up, "loop" to the page itself and "up" to child.xml, and
// "lost" names a file that doesn't exist. None of these three stops the load.
TEST_F(PageLoader, ChildPagesLoadThroughExtPathAndCirclesAreRefused) {
  PageFiles::Put(
      "t/page.xml",
      PageFile("<ctrls>" + Ctrl("<name>panel</name><type>BackGround</type><ext_path>t/child.xml</ext_path>") +
               Ctrl("<name>loop</name><type>Button</type><ext_path>T\\PAGE.xml</ext_path>") +
               Ctrl("<name>lost</name><type>Button</type><ext_path>t/missing.xml</ext_path>") + "</ctrls>"));
  PageFiles::Put("t/child.xml",
                 "<gui name=\"child\"><Resources>t/page.res</Resources><pos x=\"5\" y=\"6\"/><ctrls>" +
                     Ctrl("<name>inner</name><type>Button</type><ext_path>t/grand.xml</ext_path>") +
                     "</ctrls></gui>");
  PageFiles::Put(
      "t/grand.xml",
      "<gui><Resources>t/page.res</Resources><pos/><ctrls>" + Ctrl("<name>deep</name><type>Button</type>") +
          Ctrl("<name>up</name><type>Button</type><ext_path>t/child.xml</ext_path>") + "</ctrls></gui>");
  ASSERT_TRUE(LoadGuiPage(2, "t/page.xml"));
  CInterface* page = Page(2);
  CBaseGui* panel = page->FindControl("panel");
  ASSERT_NE(panel, nullptr);
  CInterface* child = panel->GetChildInterface();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->id, 7);
  EXPECT_EQ(child->name, "child");
  EXPECT_FLOAT_EQ(child->x, 5);
  EXPECT_EQ(child->parent, page);
  EXPECT_EQ(child->owner, panel);
  // Both files name t/page.res, yet each page has a resource manager of its own.
  EXPECT_NE(child->GetResourceManager(), page->GetResourceManager());
  // The control refers to its child page by this state id, and the id finds the child in the
  // nested pages of the outer page.
  EXPECT_EQ(page->FindNested(panel->GetChildStateId()), child) << "the page holds it";
  CBaseGui* inner = panel->FindChild("inner");
  ASSERT_NE(inner, nullptr);
  // The cursor name is set when a button is initialised, so finding it here shows that
  // initialisation went down into the child page.
  EXPECT_EQ(inner->GetCursorName(), CButton::kDefaultCursor) << "children are initialised with the page";
  ASSERT_NE(inner->FindChild("deep"), nullptr);
  EXPECT_EQ(inner->FindChild("up")->GetChildInterface(), nullptr) << "a circle is refused";
  // A refused link leaves no state id either. The path was written with capitals and a backslash
  // and is still recognised as the page's own file.
  EXPECT_EQ(page->FindControl("loop")->GetChildStateId(), -1);
  EXPECT_EQ(page->FindControl("lost")->GetChildInterface(), nullptr);
  // What the engine's cursor set asks of the GUI: a child button's state.
  int state = -1;
  EXPECT_TRUE(EngineGuiHooks().GetChildButtonState(2, "panel", "inner", &state));
  EXPECT_EQ(state, BUTTON_NORMAL);
  dynamic_cast<CButton*>(inner)->SetState(BUTTON_HOVER);
  EXPECT_TRUE(EngineGuiHooks().GetChildButtonState(2, "panel", "inner", &state));
  EXPECT_EQ(state, BUTTON_HOVER);
  // "deep" exists, but below "inner". The hook looks only among the direct children of the named
  // control.
  EXPECT_FALSE(EngineGuiHooks().GetChildButtonState(2, "panel", "deep", &state));
  const std::string log = Log();
  // The message gives the path as the control wrote it, not in the form used to compare it.
  EXPECT_NE(log.find("GUI: page file T\\PAGE.xml names itself through ext_path; not loaded again"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("GUI: page file t/child.xml names itself"), std::string::npos) << log;
  EXPECT_NE(log.find("GUI: page file t/missing.xml is not found"), std::string::npos) << log;
}

// Page files that name each other: a load reads each file once, whatever
// order the names come in, and the next load of the page reads them again.
TEST_F(PageLoader, PageFilesThatNameEachOtherAreEachLoadedOncePerPageLoad) {
  // With eight files in a mesh, refusing circles alone would not be enough: a file would load once
  // for every path that leads to it. From t/n0.xml there are 7! = 5040 orders in which to pass
  // through the other seven.
  constexpr int kFiles = 8;
  auto name = [](int i) { return "t/n" + std::to_string(i) + ".xml"; };
  auto childPage = [](const std::vector<std::string>& names) {
    std::string ctrls;
    for (size_t i = 0; i < names.size(); ++i)
      ctrls += Ctrl("<name>c" + std::to_string(i) + "</name><type>Button</type><ext_path>" + names[i] +
                    "</ext_path>");
    return "<gui><Resources>t/page.res</Resources><pos/><ctrls>" + ctrls + "</ctrls></gui>";
  };
  struct Case {
    const char* what;
    bool mesh;  // every file names every other one and the page; else a ring
  };
  for (const Case c : {Case{"ring", false}, Case{"mesh", true}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> all;
    for (int i = 0; i < kFiles; ++i) all.push_back(name(i));
    for (int i = 0; i < kFiles; ++i) {
      std::vector<std::string> named;
      if (c.mesh) {
        // In the mesh every file names the page first and then the seven others, so a link back to
        // the page is met before anything deeper is loaded.
        named.push_back("t/web.xml");
        for (int j = 0; j < kFiles; ++j)
          if (j != i) named.push_back(name(j));
      } else {
        // The remainder closes the ring: file 7 names (7 + 1) % 8 = 0, which is t/n0.xml.
        named.push_back(name((i + 1) % kFiles));
      }
      PageFiles::Put(name(i), childPage(named));
    }
    // Two controls of the page name the same file. The second link is no circle, as t/n0.xml isn't
    // being loaded any more when it is reached; it is refused because this load has read the file
    // already.
    PageFiles::Put("t/web.xml", PageFile("<ctrls>" +
                                         Ctrl("<name>first</name><type>Button</type><ext_path>" + name(0) +
                                              "</ext_path>") +
                                         Ctrl("<name>again</name><type>Button</type><ext_path>" + name(0) +
                                              "</ext_path>") +
                                         "</ctrls>"));
    for (int load = 0; load < 2; ++load) {
      // Nested pages of an earlier load still count, so the growth is measured and not the total:
      // starting from 0, the first load gives 8 and the second 16.
      const size_t before = Page(2) ? Page(2)->Nested().size() : 0;
      ASSERT_TRUE(LoadGuiPage(2, "t/web.xml"));
      CInterface* page = Page(2);
      EXPECT_EQ(page->Nested().size() - before, static_cast<size_t>(kFiles));
      EXPECT_NE(page->FindControl("first")->GetChildInterface(), nullptr);
      EXPECT_EQ(page->FindControl("again")->GetChildInterface(), nullptr);
    }
    const std::string log = Log();
    EXPECT_NE(log.find("GUI: page file " + name(0) +
                       " is named again by t/web.xml through ext_path; a page loads it once"),
              std::string::npos)
        << log;
    if (c.mesh) {
      // Files are loaded depth first. t/n0.xml leads to t/n1.xml, which loads t/n2.xml; when
      // t/n0.xml comes to its own link to t/n2.xml, that file has been read. In the ring only
      // t/n1.xml names it, so the line can't appear there.
      EXPECT_NE(log.find("GUI: page file " + name(2) + " is named again by " + name(0)), std::string::npos)
          << log;
    }
    // The mesh starts from empty pages, without the nested pages the ring left.
    ResetGui();
  }
}

// A good page is loaded first, and every failing load then aims at the same page slot, where any
// partial replacement would show.
TEST_F(PageLoader, ABrokenFileLeavesThePageAsItWas) {
  PageFiles::Put("t/good.xml",
                 PageFile("<ctrls>" + Ctrl("<name>keeper</name><type>Button</type>") + "</ctrls>"));
  ASSERT_TRUE(LoadGuiPage(2, "t/good.xml"));
  CInterface* before = Page(2);
  CBaseGui* keeper = before->FindControl("keeper");
  ASSERT_NE(keeper, nullptr);

  struct Case {
    const char* path;
    const char* contents;  // null: no such file
    const char* logged;
  };
  // Each file fails at one step: finding it, parsing it, its root element, its Resources, its pos,
  // and its content. Paths differ from case to case and are part of the expected text, so a line
  // left in the log by an earlier case can't satisfy a later one.
  const Case cases[] = {
      {"t/missing.xml", nullptr, "GUI: page file t/missing.xml is not found"},
      {"t/broken.xml", "<gui><Resources>t/page.res</Resources><pos/><ctrls>",
       "t/broken.xml is not valid XML"},
      {"t/root.xml", "<page><Resources>t/page.res</Resources><pos/><ctrls/></page>",
       "t/root.xml has no gui root"},
      {"t/nores.xml", "<gui><pos/><ctrls/></gui>", "t/nores.xml lacks its Resources or its pos"},
      {"t/nopos.xml", "<gui><Resources>t/page.res</Resources><ctrls/></gui>",
       "t/nopos.xml lacks its Resources"},
      {"t/noctrls.xml", "<gui><Resources>t/page.res</Resources><pos/></gui>",
       "t/noctrls.xml has neither states nor ctrls"},
  };
  for (const Case& c : cases) {
    if (c.contents) PageFiles::Put(c.path, c.contents);
    EXPECT_FALSE(LoadGuiPage(2, c.path)) << c.path;
    // Pointers are compared, not names: the page and its control must be the same objects as
    // before, not equal ones built again.
    EXPECT_EQ(Page(2), before) << c.path;
    EXPECT_EQ(Page(2)->FindControl("keeper"), keeper) << c.path;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << c.logged << "\n" << Log();
  }
  // t/good.xml loads elsewhere in this test, so the first two calls fail for their page number
  // alone. The other two have a usable page number and fail for a null and an empty path.
  EXPECT_FALSE(LoadGuiPage(-1, "t/good.xml"));
  EXPECT_FALSE(LoadGuiPage(6, "t/good.xml"));
  EXPECT_FALSE(LoadGuiPage(2, nullptr));
  EXPECT_FALSE(LoadGuiPage(5, ""));

  // A missing resource script: the page loads, its controls draw nothing,
  // and the script's own log line is the only one.
  const std::string sprites = "<sprites><spt>spt_a</spt></sprites>";
  PageFiles::Put("t/nores_file.xml",
                 PageFile("<ctrls>" + Ctrl("<name>blank</name><type>Button</type>" + sprites) + "</ctrls>",
                          "t/none.res"));
  // A missing script, unlike a missing Resources element, doesn't make the load fail.
  ASSERT_TRUE(LoadGuiPage(2, "t/nores_file.xml"));
  EXPECT_EQ(Page(2)->FindControl("blank")->GetCurrentSprite(), nullptr);
  EXPECT_NE(Log().find("Script 't/none.res' not found."), std::string::npos) << Log();
  // With no script at all, every sprite would be missing for the same reason, so the single
  // sprites aren't reported.
  EXPECT_EQ(Log().find("sprite spt_a"), std::string::npos) << Log();
  // A sprite the script does not declare: that control draws nothing.
  PageFiles::Put("t/nosprite.xml",
                 PageFile("<ctrls>" +
                          Ctrl("<name>blank</name><type>Button</type><sprites><spt>spt_zz</spt>"
                               "</sprites>") +
                          "</ctrls>"));
  // Here the script is found and only the name is wrong, so the sprite and its control are
  // reported. The page loads all the same.
  ASSERT_TRUE(LoadGuiPage(2, "t/nosprite.xml"));
  EXPECT_EQ(Page(2)->FindControl("blank")->GetCurrentSprite(), nullptr);
  EXPECT_NE(Log().find("GUI: sprite spt_zz of control blank is not declared by its page's resources"),
            std::string::npos)
      << Log();
}

TEST_F(PageLoader, SwitchingPagesReadsTheirFilesThroughTheLoader) {
  // The demo's splash page, as the game reads it.
  GetGuiManager().SwitchPage(3);
  // No page file was put into memory by this case, and the loader isn't called directly:
  // SwitchPage has to load the page, with its file read from the demo folder.
  auto* skip = dynamic_cast<CButton*>(GetGuiManager().FindControl(3, "ButtonSkip"));
  ASSERT_NE(skip, nullptr) << Log();
  EXPECT_FALSE(skip->IsVisible());
  EXPECT_NE(skip->GetCurrentSprite(), nullptr);
  EXPECT_EQ(Log().find("GUI:"), std::string::npos) << Log();
}

}  // namespace
