// The class-name registry and the factories by type and by class name.
#include "gui/gui_factory.h"

#include <cctype>
#include <map>
#include <set>
#include <utility>

#include "engine/core/eng.h"
#include "gui/background.h"
#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/edit_field.h"
#include "gui/iterate_gui_object.h"
#include "gui/list_box.h"
#include "gui/rich_text.h"
#include "gui/status_check.h"
#include "gui/inventory.h"
#include "gui/multi_element.h"
#include "gui/palette.h"
#include "gui/static_inventory.h"
#include "gui/text.h"
#include "gui/tool_tip.h"
#include "gui/toolbar_panel.h"
#include "gui/xdialog.h"

namespace {

// A registry entry. Only the factory by class name looks at byClassName; the factory by type and
// IsGuiClassRegistered ignore it.
struct TRegisteredClass {
  GuiControlMaker make = nullptr;
  bool byClassName = true;
};

// Built on the first call, so a class registered during another source file's static
// initialisation still finds a constructed map.
std::map<std::string, TRegisteredClass>& Registry() {
  static std::map<std::string, TRegisteredClass> registry;
  return registry;
}

// The stand-ins logged so far: class name and where it was asked for.
std::set<std::pair<std::string, std::string>>& StandInReports() {
  static std::set<std::pair<std::string, std::string>> reports;
  return reports;
}

void ForgetStandInReports(const std::string& className) {
  std::set<std::pair<std::string, std::string>>& reports = StandInReports();
  // Pairs sort by class name first, and className plus a null character is the smallest string
  // after className. The range therefore holds every place reported for exactly this class: for
  // "CText" it takes all "CText" pairs and leaves "CTextBox".
  reports.erase(reports.lower_bound({className, std::string()}),
                reports.lower_bound({className + '\0', std::string()}));
}

bool& OwnClassesRegistered() {
  static bool done = false;
  return done;
}

// Registering overwrites, so a replacement for one of the GUI folder's own classes, or its
// removal, lasts only when made after this has run.
void EnsureOwnClasses() {
  if (!OwnClassesRegistered()) RegisterGuiClasses();
}

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // At least one string has ended here; they match only if both have. "Text" against "TextBox"
  // compares the terminator with 'B' and fails.
  return *a == *b;
}

}  // namespace

void RegisterGuiClass(const std::string& className, GuiControlMaker make, bool byClassName) {
  if (className.empty() || !make) return;
  Registry()[className] = TRegisteredClass{make, byClassName};
  ForgetStandInReports(className);
}

void UnregisterGuiClass(const std::string& className) {
  Registry().erase(className);
  ForgetStandInReports(className);
}

bool FirstStandInReport(const std::string& className, const std::string& where) {
  // The insert succeeds only for a new pair, so asking also marks the pair as reported.
  return StandInReports().insert({className, where}).second;
}

bool IsGuiClassRegistered(const std::string& className) {
  EnsureOwnClasses();
  return Registry().count(className) != 0;
}

void RegisterGuiClasses() {
  // Set here rather than in EnsureOwnClasses, so that a direct call also counts and a later
  // factory use does not register everything again over newer entries.
  OwnClassesRegistered() = true;
  RegisterGuiClass("CBackGround", &MakeGuiControl<CBackGround>);
  RegisterGuiClass("CButton", &MakeGuiControl<CButton>);
  RegisterGuiClass("CCheckBox", &MakeGuiControl<CCheckBox>);
  RegisterGuiClass("CXDialog", &MakeGuiControl<CXDialog>);
  RegisterGuiClass("CText", &MakeGuiControl<CText>);
  RegisterGuiClass("CEditField", &MakeGuiControl<CEditField>);
  RegisterGuiClass("CRichText", &MakeGuiControl<CRichText>);
  RegisterGuiClass("CToolTip", &MakeGuiControl<CToolTip>);
  RegisterGuiClass("CBaseListBox", &MakeGuiControl<CBaseListBox>);
  RegisterGuiClass("CCompositeListBox", &MakeGuiControl<CCompositeListBox>);
  RegisterGuiClass("CStatusCheck", &MakeGuiControl<CStatusCheck>);
  // With false, GuiFactoryByClassName returns null for this name, while the type
  // "IterateGuiObject" still makes the control.
  RegisterGuiClass("CIterateGuiObject", &MakeGuiControl<CIterateGuiObject>, false);
  RegisterGuiClass("CMultiElement", &MakeGuiControl<CMultiElement>);
  RegisterGuiClass("CInventory", &MakeGuiControl<CInventory>);
  RegisterGuiClass("CStaticInventory", &MakeGuiControl<CStaticInventory>);
  RegisterGuiClass("CXPalette", &MakeGuiControl<CXPalette>, false);
  RegisterGuiClass("CToolbarPanel", &MakeGuiControl<CToolbarPanel>);
}

int GuiControlType(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < GuiControlTypeTable.size(); ++i)
    if (SameIgnoringCase(name, GuiControlTypeTable[i].typeName)) return static_cast<int>(i);
  return -1;
}

std::unique_ptr<CBaseGui> GuiFactoryByType(const char* name) {
  const int type = GuiControlType(name);
  if (type == -1) return nullptr;
  EnsureOwnClasses();
  const TGuiControlTypeEntry& entry = GuiControlTypeTable[static_cast<size_t>(type)];
  // Looked up with find, since operator[] would add an empty entry and make the class count as
  // registered.
  auto it = Registry().find(entry.className);
  std::unique_ptr<CBaseGui> control;
  if (it != Registry().end()) control = it->second.make();
  // Reached when the class has no entry and also when its maker returned null.
  if (!control) {
    ENG* eng = GetEngine();
    if (eng && FirstStandInReport(entry.className, std::string()))
      eng->System_Log("GUI: class %s of type %s is not registered; a plain control stands in",
                      entry.className, entry.typeName);
    control = std::make_unique<CBaseGui>();
  }
  return control;
}

std::unique_ptr<CBaseGui> GuiFactoryByClassName(const char* name) {
  if (!name) return nullptr;
  EnsureOwnClasses();
  auto it = Registry().find(name);
  if (it == Registry().end() || !it->second.byClassName) return nullptr;
  return it->second.make();
}
