// The page files under "Data/Gui": each describes a GUI page, or the children
// of one control, as a root "gui" (attribute "name") with "Resources" (the
// resource script of the interface's sprites, fonts and sounds), "pos" (the
// interface's place) and either "ctrls" or "states" (numbered lists of
// controls, each may start from an earlier one). A control ("ctrl") lists
// keys as child elements: the common keys set its fields here; every other
// key is kept as text in its property map for its class's Init. Files are
// read whole through the file-system module.
#pragma once

#include <vector>

#include "gui/gui_manager.h"

class CBaseGui;
class CEngResourceManager;
class CInterface;
class TiXmlElement;

// The page file of each page index (page 5 has none).
inline constexpr const auto& GuiPageTable = CGuiManager::kGuiPageTable;

// Loads a page file into the page of that index and makes it current there
// (its controls then initialise). False, with one log line, for a file that
// cannot be read or parsed, or lacks the "gui" root, "Resources", "pos", or
// "ctrls" where it needs them; the page then keeps its previous interface.
bool LoadGuiPage(int index, const char* path);
// The key "ext_path": loads a page file as the control's child interface and
// enters it into the page being loaded (or the current page) under a new
// state id. A file already being loaded further up (a circle), or already
// read by the same page load, is refused with a log line.
bool LoadExternalInterface(CBaseGui* control, const char* path, CInterface* parent);
// Fills the interface's states from the "state" children; a state that
// inherits from one not loaded before it, repeats an id, or has no "ctrls"
// is skipped. The interface then shows state 0. True.
bool LoadGuiStates(const TiXmlElement* states, CInterface* iface, CEngResourceManager* resources);
// Fills the list from the "ctrl" children; with an inherited list, the list
// starts as a copy of it and a control cloned from an inherited one takes
// that one's place. True.
bool LoadGuiControls(const TiXmlElement* ctrls, CInterface* iface, std::vector<CBaseGui*>* list,
                     CEngResourceManager* resources, const std::vector<CBaseGui*>* inherited);
// Makes one control, owned by the interface and registered with the GUI
// manager, and applies its keys; null when no control can be made. With an
// inherited list, a control of the same name there is cloned and reported
// through inheritedFrom.
CBaseGui* LoadGuiControl(const TiXmlElement* ctrl, CInterface* iface, CEngResourceManager* resources,
                         const std::vector<CBaseGui*>* inherited, CBaseGui** inheritedFrom);
// Applies one common key to the control; false for any other tag.
bool ApplyCommonControlKey(const TiXmlElement* key, CBaseGui* control, CInterface* iface);
