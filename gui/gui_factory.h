// The two control factories of the page files. Controls are made from class
// names through a registry: each folder registers the classes it builds at
// start-up (the GUI folder's own are registered before the first use), so
// nothing here knows the classes of the folders above. The "type" key names
// one of the twelve control types, each of which is made by its class; a
// type whose class is not registered yet gives a plain control of that type
// and a log line.
#pragma once

#include <array>
#include <memory>
#include <string>

class CBaseGui;

// Makes a new control of one class with its default constructor.
using GuiControlMaker = std::unique_ptr<CBaseGui> (*)();

template <class T>
std::unique_ptr<CBaseGui> MakeGuiControl() {
  return std::make_unique<T>();
}

// A type name of the page files and the class that the factory by type makes.
struct TGuiControlTypeEntry {
  const char* typeName;
  const char* className;
};

// The control types in index order: "BackGround" is 0, "IterateGuiObject" 11.
inline constexpr std::array<TGuiControlTypeEntry, 12> GuiControlTypeTable = {{
    {"BackGround", "CBackGround"},
    {"Button", "CButton"},
    {"Dialog", "CXDialog"},
    {"CheckBox", "CCheckBox"},
    {"StatusCheck", "CStatusCheck"},
    {"Text", "CText"},
    {"ListBox", "CBaseListBox"},
    {"Edit", "CEditField"},
    {"RichText", "CRichText"},
    {"MultiElement", "CMultiElement"},
    {"Palette", "CXPalette"},
    {"IterateGuiObject", "CIterateGuiObject"},
}};

// Registers (or replaces) the class of that exact name. A class made only by
// its type ("CXPalette", "CIterateGuiObject") is registered with
// byClassName false: the factory by class name does not know it.
void RegisterGuiClass(const std::string& className, GuiControlMaker make, bool byClassName = true);
// Forgets a registration (tests).
void UnregisterGuiClass(const std::string& className);
bool IsGuiClassRegistered(const std::string& className);
// Whether a stand-in for the unregistered class, made for `where` (a page
// file, or empty for the factory by type), is to be logged: only the first
// time in a run, as pages are loaded again each time they are shown.
// Registering or unregistering the class starts its reports over.
bool FirstStandInReport(const std::string& className, const std::string& where);
// Registers the classes of the GUI folder; runs by itself before the first
// use of a factory.
void RegisterGuiClasses();

// The index of the type name, compared without regard to case; -1 for null
// or a name not in the table.
int GuiControlType(const char* name);
// A new control of the class of that type; null for a name not in the table.
// A type whose class is not registered gives a plain control of that type
// and one log line.
std::unique_ptr<CBaseGui> GuiFactoryByType(const char* name);
// A new control of the registered class of that exact name; null for null or
// a name not registered.
std::unique_ptr<CBaseGui> GuiFactoryByClassName(const char* name);
