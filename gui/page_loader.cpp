// The page-file loader: pages, child interfaces, states, controls and their
// common keys.
#include "gui/page_loader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/eng.h"
#include "engine/helpers/xml_files.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/detail/text_number.h"
#include "gui/gui_factory.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/media_hooks.h"
#include "schema/media_records.h"
#include "schema/sound_desc.h"

namespace {

// Page files may name child pages that name child pages; deeper than this
// the data is taken for a mistake.
constexpr size_t kMaxPageNesting = 16;

// What the loads running now share: the files open (a file named again
// inside itself is a circle), every file this load has read so far, and the
// page whose nested interfaces the child pages enter.
struct TLoadContext {
  std::vector<std::string> openFiles;  // as compared: lower case, "/" separators
  std::vector<std::string> loadedFiles;
  // Null when no page load is running, and also while a page index that holds no page yet is being
  // filled. LoadExternalInterface then falls back to the current page.
  CInterface* target = nullptr;
};

// One context lives for the whole program, so a nested load finds here what the outer loads have
// open. Nothing locks it: page loads have to stay on one thread.
TLoadContext& Context() {
  static TLoadContext context;
  return context;
}

// The arguments go straight to a printf-style format, so a std::string must be passed as c_str().
template <class... Args>
void Log(const char* format, Args... args) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, args...);
}

// For log lines: gives the innermost open file in its compared spelling. The pointer leads into
// openFiles and holds only until the next file is opened or closed.
const char* CurrentFile() {
  const TLoadContext& context = Context();
  return context.openFiles.empty() ? "a page file" : context.openFiles.back().c_str();
}

// The file system resolves names without regard to case and reads "\" as
// "/": two spellings of one file are one file.
std::string ComparableName(const char* path) {
  std::string name = path;
  // "Data\Gui\Main.XML" becomes "data/gui/main.xml". The cast to unsigned char matters because
  // tolower is undefined for negative char values, which letters outside ASCII can have.
  for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Turns a missing element and an element without text into "", so the result can go into a
// std::string or strcmp. Callers that must tell "no text" from a text, such as ext_path, use
// GetText directly.
const char* TextOf(const TiXmlElement* e) {
  const char* text = e ? e->GetText() : nullptr;
  return text ? text : "";
}

bool IsTag(const char* tag, const char* name) { return std::strcmp(tag, name) == 0; }

engVector ReadPoint(const TiXmlElement* e) {
  // A failed query leaves its variable untouched, so a missing or unreadable coordinate stays 0:
  // an element with just x="12" gives (12, 0).
  float x = 0.0f, y = 0.0f;
  e->QueryFloatAttribute("x", &x);
  e->QueryFloatAttribute("y", &y);
  return engVector(x, y);
}

float ChildFloat(const TiXmlElement* parent, const char* name, float fallback) {
  // The fallback covers a missing child only; a child that is there is always converted, whatever
  // its text.
  const TiXmlElement* child = parent->FirstChildElement(name);
  return child ? GuiTextToFloat(child->GetText()) : fallback;
}

// Marks a file open for as long as it is loaded. One load (a page with all
// its child pages) reads each file once: page files that name each other
// would otherwise be loaded once for every order in which they can be
// reached, which grows with the factorial of their number.
class OpenFile {
 public:
  // Registers the file, or logs why not and leaves open_ false. The caller must ask IsOpen before
  // it reads anything, and must keep the object alive until its controls are loaded, since nested
  // loads check against it.
  explicit OpenFile(const char* path) {
    TLoadContext& context = Context();
    const std::string name = ComparableName(path);
    // No file open means that this call starts an outermost load. The names read by the load
    // before it are forgotten, so the same page can be loaded again later.
    if (context.openFiles.empty()) context.loadedFiles.clear();  // a new load
    // With 16 files open the 17th is refused, so a chain of distinct files ends here even though
    // it never repeats a name.
    if (context.openFiles.size() >= kMaxPageNesting) {
      Log("GUI: page file %s is nested more than %d deep; not loaded", path,
          static_cast<int>(kMaxPageNesting));
      return;
    }
    // An open file is in loadedFiles too, so this test has to come before the next one for a
    // circle to get its own message.
    if (std::find(context.openFiles.begin(), context.openFiles.end(), name) != context.openFiles.end()) {
      Log("GUI: page file %s names itself through ext_path; not loaded again", path);
      return;
    }
    const auto& loaded = context.loadedFiles;
    if (std::find(loaded.begin(), loaded.end(), name) != loaded.end()) {
      // back() is valid here: had no file been open, loadedFiles would have been cleared above and
      // nothing could have matched.
      Log("GUI: page file %s is named again by %s through ext_path; a page loads it once", path,
          context.openFiles.back().c_str());
      return;
    }
    // Entered before the file is read and kept after it closes, so a file that turns out missing
    // or broken is not tried twice in one load either.
    context.loadedFiles.push_back(name);
    context.openFiles.push_back(name);
    open_ = true;
  }
  ~OpenFile() {
    // Objects of this class are locals of nested calls and end in reverse order, so the last name
    // is this object's own. A refused file pushed nothing and must pop nothing.
    if (open_) Context().openFiles.pop_back();
  }
  // A copy would pop the same name a second time.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
};

// Reads and parses the file; its "gui" root, or null (logged).
const TiXmlElement* ReadPageFile(const char* path, TiXmlDocument* document) {
  // The returned element belongs to the document, so the caller's document must outlive every use
  // of the root.
  if (!LoadFileInto(path, document)) {
    Log("GUI: page file %s is not found", path);
    return nullptr;
  }
  if (document->Error()) {
    Log("GUI: page file %s is not valid XML (%s at line %d)", path, document->ErrorDesc(),
        document->ErrorRow());
    return nullptr;
  }
  const TiXmlElement* root = document->FirstChildElement("gui");
  if (!root) Log("GUI: page file %s has no gui root", path);
  return root;
}

// Name, position and resource manager of a new interface from its root, then
// its states or controls. False (logged) when a required element is missing.
bool FillInterface(const TiXmlElement* root, const char* path, CInterface* iface) {
  const char* name = root->Attribute("name");
  iface->name = name ? name : "";
  const TiXmlElement* resources = root->FirstChildElement("Resources");
  const TiXmlElement* pos = root->FirstChildElement("pos");
  // Checked before anything is built: each failure in this function comes before the first control
  // is made, and LoadGuiPage relies on that.
  if (!resources || !pos) {
    Log("GUI: page file %s lacks its Resources or its pos", path);
    return false;
  }
  const engVector at = ReadPoint(pos);
  iface->x = at.x;
  iface->y = at.y;
  const char* script = resources->GetText();
  // The manager must be in place before any control is loaded, because controls keep a plain
  // pointer to it and resolve their sprites through it while their keys are applied. The interface
  // owns it.
  iface->SetResourceManager(std::make_unique<CEngResourceManager>(script));
  CEngResourceManager* manager = iface->GetResourceManager();
  // When a file has both elements, "states" wins and "ctrls" beside it is not read.
  if (const TiXmlElement* states = root->FirstChildElement("states"))
    return LoadGuiStates(states, iface, manager);
  const TiXmlElement* ctrls = root->FirstChildElement("ctrls");
  if (!ctrls) {
    Log("GUI: page file %s has neither states nor ctrls", path);
    return false;
  }
  std::vector<CBaseGui*> list;
  LoadGuiControls(ctrls, iface, &list, manager, nullptr);
  iface->SetControlList(std::move(list));
  return true;
}

// A control of the class the element names, or of its type.
std::unique_ptr<CBaseGui> CreateControl(const TiXmlElement* ctrl) {
  const TiXmlElement* type = ctrl->FirstChildElement("type");
  // The class name takes precedence over the type. An unregistered class still yields a control,
  // whereas a type that is unknown on its own yields none, and the element is skipped.
  if (const TiXmlElement* className = ctrl->FirstChildElement("class_name")) {
    const char* name = className->GetText();
    if (!name) {
      Log("GUI: a control of %s has an empty class_name; skipped", CurrentFile());
      return nullptr;
    }
    if (std::unique_ptr<CBaseGui> made = GuiFactoryByClassName(name)) return made;
    // A class of a folder that has not registered it (yet): the element's
    // type stands in for it.
    const char* typeName = type ? type->GetText() : nullptr;
    if (FirstStandInReport(name, CurrentFile()))
      Log("GUI: class %s of %s is not registered; a plain control of type %s stands in", name, CurrentFile(),
          typeName ? typeName : "(none)");
    // The type is looked up first, -1 meaning unknown, and the factory is asked only for a known
    // one. If either step yields nothing, a bare CBaseGui takes the place, so the name, position
    // and other keys of the element still have a control to land on.
    std::unique_ptr<CBaseGui> made = GuiControlType(typeName) != -1 ? GuiFactoryByType(typeName) : nullptr;
    return made ? std::move(made) : std::make_unique<CBaseGui>();
  }
  if (!type) {
    Log("GUI: a control of %s has neither class_name nor type; skipped", CurrentFile());
    return nullptr;
  }
  std::unique_ptr<CBaseGui> made = GuiFactoryByType(type->GetText());
  if (!made) Log("GUI: a control of %s has the unknown type %s; skipped", CurrentFile(), TextOf(type));
  return made;
}

void ApplySprites(const TiXmlElement* key, CBaseGui* control) {
  // The key replaces the animations instead of adding to them; a control cloned from an inherited
  // one can reach this point with some already set.
  if (!control->animations.empty()) control->ClearAnimations();
  CEngResourceManager* manager = control->resources;
  // A script that declares no sprite at all (missing, or empty) has said so
  // itself; only names missing from a script that has sprites are logged.
  const bool hasSprites = manager && manager->Count(RES_SPRITE) > 0;
  for (const TiXmlElement* spt = key->FirstChildElement("spt"); spt; spt = spt->NextSiblingElement("spt")) {
    const std::string name = TextOf(spt);
    control->SpriteNames().push_back(name);
    // Each "spt" becomes an animation of its own made from that single name, so the order in the
    // file is the order of the animation indices.
    control->AddAnimationFromNames({name}, true, 0.5f);
    // Set again after each addition, so the first sprite listed is the current animation however
    // many follow.
    control->SetAnimation(0);
    if (hasSprites && control->animations.back().frames.empty())
      Log("GUI: sprite %s of control %s is not declared by its page's resources", name.c_str(),
          control->GetName().c_str());
  }
}

void ApplySounds(const TiXmlElement* key, CBaseGui* control) {
  std::vector<TSoundDesc>& sounds = control->Sounds();
  // Loops are stopped while their descriptions still exist; after clear() there would be no entry
  // left to stop them through.
  for (TSoundDesc& sound : sounds) sound.StopLoop(true);
  sounds.clear();
  for (const TiXmlElement* e = key->FirstChildElement("sound"); e; e = e->NextSiblingElement("sound")) {
    TSoundDesc sound;
    if (const TiXmlElement* name = e->FirstChildElement("name")) sound.name = TextOf(name);
    if (const TiXmlElement* loop = e->FirstChildElement("loop"))
      sound.loop = GuiTextToInt(loop->GetText()) != 0;
    // The entry's own initial value is the fallback, so a key left out of the file keeps the
    // default of TSoundDesc.
    sound.period_min = ChildFloat(e, "period_min", sound.period_min);
    sound.period_max = ChildFloat(e, "period_max", sound.period_max);
    sounds.push_back(std::move(sound));
  }
}

void ApplyParticles(const TiXmlElement* key, CBaseGui* control) {
  IGuiMediaHooks& media = GuiMediaHooks();
  std::vector<TMagicParticleDescStruct>& layer = control->Particles();
  // The old layer is handed back before its entries are destroyed. A "particles" key without
  // instances therefore simply empties the layer.
  media.ReleaseParticleLayer(layer);
  layer.clear();
  for (const TiXmlElement* e = key->FirstChildElement("instance"); e; e = e->NextSiblingElement("instance")) {
    TMagicParticleDescStruct entry;
    if (const TiXmlElement* name = e->FirstChildElement("name")) entry.name = TextOf(name);
    if (const TiXmlElement* position = e->FirstChildElement("position")) {
      entry.position.x = ChildFloat(position, "x", entry.position.x);
      entry.position.y = ChildFloat(position, "y", entry.position.y);
    }
    if (const TiXmlElement* loop = e->FirstChildElement("loop"))
      entry.loop = GuiTextToInt(loop->GetText()) != 0;
    entry.period_time_min_limit = ChildFloat(e, "period_time_min_limit", entry.period_time_min_limit);
    entry.period_time_max_limit = ChildFloat(e, "period_time_max_limit", entry.period_time_max_limit);
    layer.push_back(std::move(entry));
  }
  // Started once, after the last push_back: growing the vector moves its entries, so none should
  // be in use before the list is complete.
  media.StartParticleLayer(layer);
}

void ApplyMovies(const TiXmlElement* key, CBaseGui* control) {
  // The references held so far are given back, not dropped.
  control->ClearMovies();
  for (const TiXmlElement* e = key->FirstChildElement("instance"); e; e = e->NextSiblingElement("instance")) {
    const char* name = TextOf(e->FirstChildElement("movie"));
    // A movie that cannot be added costs one log line; the remaining ones are still tried.
    if (!control->AddMovie(name)) Log("Can't load movie: %s", name);
  }
}

}  // namespace

bool LoadGuiPage(int index, const char* path) {
  if (index < 0 || index >= CGuiManager::kPageCount || !path) return false;
  // Lives until the function returns, so it also covers InitControls below: a page file loaded
  // from a control's Init counts as nested in this load.
  OpenFile open(path);
  if (!open.IsOpen()) return false;
  TiXmlDocument document;
  const TiXmlElement* root = ReadPageFile(path, &document);
  if (!root) return false;

  CGuiManager& gui = GetGuiManager();
  CInterface* old = gui.GetPage(index);
  auto page = std::make_unique<CInterface>();
  page->id = index;

  // Child pages enter the page that is there now (also when it is not the
  // current one); they move over with it. The fill fails only before any
  // control is made, so a failed load has entered nothing.
  TLoadContext& context = Context();
  // The previous target is kept and put back right after the fill, before the result is tested, so
  // a page load that runs inside another one leaves the outer load's target as it was on both
  // outcomes.
  CInterface* outerTarget = std::exchange(context.target, old);
  const bool filled = FillInterface(root, path, page.get());
  context.target = outerTarget;
  if (!filled) return false;
  if (old) {
    // The ids are collected first because TakeNested removes entries from the container, which
    // must not happen while it is being iterated.
    std::vector<int> ids;
    for (const auto& [id, nested] : old->Nested()) ids.push_back(id);
    for (int id : ids)
      if (std::unique_ptr<CInterface> nested = old->TakeNested(id, nullptr))
        page->AddNested(id, std::move(nested));
  }
  // The manager takes the page over in InstallPage, which empties the unique_ptr; this pointer is
  // what remains to reach it.
  CInterface* placed = page.get();
  if (!gui.InstallPage(index, std::move(page))) return false;
  // Comes after the installation, so a control's Init already finds the new page in the manager.
  placed->InitControls();
  return true;
}

bool LoadExternalInterface(CBaseGui* control, const char* path, CInterface* parent) {
  // The path is null when the "ext_path" element has no text; the control then simply gets no
  // child.
  if (!control || !path) return false;
  OpenFile open(path);
  if (!open.IsOpen()) return false;
  TiXmlDocument document;
  const TiXmlElement* root = ReadPageFile(path, &document);
  if (!root) return false;

  auto child = std::make_unique<CInterface>();
  child->id = 7;
  child->parent = parent;
  // Filling comes before the child is entered, so a page file named inside this one is entered
  // first and gets its state id earlier. All of them land side by side in the same target, not
  // inside one another.
  if (!FillInterface(root, path, child.get())) return false;

  CGuiManager& gui = GetGuiManager();
  TLoadContext& context = Context();
  CInterface* target = context.target ? context.target : gui.GetPage(gui.GetCurrentPageIndex());
  if (!target) {
    Log("GUI: no page holds the child page %s", path);
    return false;
  }
  // Taken once nothing can fail any more, so a refused child uses up no id.
  const int stateId = gui.TakeStateId();
  child->owner = control;
  target->AddNested(stateId, std::move(child));
  // This id is the control's way to its child, and child->owner is the way back; the target page
  // owns the child itself.
  control->SetChildStateId(stateId);
  return true;
}

bool LoadGuiStates(const TiXmlElement* states, CInterface* iface, CEngResourceManager* resources) {
  if (!states || !iface) return false;
  for (const TiXmlElement* state = states->FirstChildElement("state"); state;
       state = state->NextSiblingElement("state")) {
    bool hasId = false, namesParent = false;
    int id = -1, parent = -1;
    // In document order; an attribute that is no integer ends the reading.
    for (const TiXmlAttribute* a = state->FirstAttribute(); a; a = a->Next()) {
      int value = 0;
      if (IsTag(a->Name(), "id")) {
        // The order of attributes matters here. With id="2" before inherit_from_id="x" the state
        // has an id and a failed parent, and is logged as skipped; with the two swapped the id is
        // never read and the state is passed over silently.
        if (a->QueryIntValue(&value) != TIXML_SUCCESS) break;
        id = value;
        hasId = true;
      } else if (IsTag(a->Name(), "inherit_from_id")) {
        namesParent = true;
        if (a->QueryIntValue(&value) != TIXML_SUCCESS) break;
        parent = value;
      }
    }
    // The first state with an id wins; -1 cannot be used as an id.
    if (!hasId || id == -1 || iface->HasState(id)) continue;
    const std::vector<CBaseGui*>* inherited = nullptr;
    if (namesParent) {
      // Only a state above this one in the file can be its parent.
      inherited = parent == -1 ? nullptr : iface->FindState(parent);
      if (!inherited) {
        Log("GUI: state %d of %s inherits from state %d, which is not loaded before it; skipped", id,
            CurrentFile(), parent);
        continue;
      }
    }
    const TiXmlElement* ctrls = state->FirstChildElement("ctrls");
    if (!ctrls) continue;
    // A copy, so that nothing done to the interface's states during the load can change the list
    // being read. An empty "ctrls" under an inherited state yields the parent's list unchanged,
    // and both states then share the same control objects.
    const std::vector<CBaseGui*> parentList = inherited ? *inherited : std::vector<CBaseGui*>();
    std::vector<CBaseGui*> list;
    LoadGuiControls(ctrls, iface, &list, resources, inherited ? &parentList : nullptr);
    iface->SetStateList(id, std::move(list));
  }
  // Runs after the loop, when the lists are all in place.
  iface->SetState(0);
  return true;
}

bool LoadGuiControls(const TiXmlElement* ctrls, CInterface* iface, std::vector<CBaseGui*>* list,
                     CEngResourceManager* resources, const std::vector<CBaseGui*>* inherited) {
  if (!ctrls || !iface || !list) return false;
  if (inherited) *list = *inherited;
  for (const TiXmlElement* ctrl = ctrls->FirstChildElement("ctrl"); ctrl;
       ctrl = ctrl->NextSiblingElement("ctrl")) {
    CBaseGui* from = nullptr;
    CBaseGui* control = LoadGuiControl(ctrl, iface, resources, inherited, &from);
    if (!control) continue;
    if (from) {
      const std::string& name = from->GetName();
      // Searched by name, since an earlier "ctrl" may already have replaced the inherited pointer.
      // Replacing in place keeps the order: [back, ok, exit] with the elements ok and help becomes
      // [back, new ok, exit, help].
      auto it = std::find_if(list->begin(), list->end(),
                             [&name](const CBaseGui* c) { return c && c->GetName() == name; });
      if (it != list->end()) {
        *it = control;
        continue;
      }
    }
    list->push_back(control);
  }
  return true;
}

CBaseGui* LoadGuiControl(const TiXmlElement* ctrl, CInterface* iface, CEngResourceManager* resources,
                         const std::vector<CBaseGui*>* inherited, CBaseGui** inheritedFrom) {
  if (inheritedFrom) *inheritedFrom = nullptr;
  if (!ctrl || !iface) return nullptr;
  std::unique_ptr<CBaseGui> made;
  if (inherited) {
    const char* name = TextOf(ctrl->FirstChildElement("name"));
    // The test of *name keeps an element without a name from matching an unnamed inherited
    // control.
    auto it = std::find_if(inherited->begin(), inherited->end(),
                           [name](const CBaseGui* c) { return *name && c && c->GetName() == name; });
    if (it != inherited->end()) {
      CBaseGui* original = *it;
      if (inheritedFrom) *inheritedFrom = original;
      // The original stays untouched for its own state, and the keys below then change just what
      // the element lists. If the clone comes back empty, CreateControl makes a new control, which
      // still takes the original's place in the list.
      original->CloneInto(original->GetName(), &made);
    }
  }
  if (!made) made = CreateControl(ctrl);
  if (!made) return nullptr;

  // Ownership passes to the interface here; the lists of states and controls hold plain pointers
  // into it.
  CBaseGui* control = iface->Adopt(std::move(made));
  GetGuiManager().RegisterNewControl(control);
  // Must precede the keys: ApplySprites reads this pointer.
  control->resources = resources;
  for (const TiXmlElement* key = ctrl->FirstChildElement(); key; key = key->NextSiblingElement()) {
    if (ApplyCommonControlKey(key, control, iface)) continue;
    // An unknown key with text becomes a property under its tag, for example "palette_xml", which
    // CXPalette::Init looks up. A key without text is dropped.
    if (const char* text = key->GetText()) control->SetProperty(key->Value(), text);
  }
  return control;
}

bool ApplyCommonControlKey(const TiXmlElement* key, CBaseGui* control, CInterface* iface) {
  if (!key || !control) return false;
  const char* tag = key->Value();
  const char* text = TextOf(key);
  if (IsTag(tag, "name")) {
    control->SetName(text);
  } else if (IsTag(tag, "id")) {
    control->SetId(GuiTextToInt(text));
  } else if (IsTag(tag, "ext_path")) {
    // The result is ignored: the key counts as handled even when the child page is refused, and
    // the control stays without one.
    LoadExternalInterface(control, key->GetText(), iface);
  } else if (IsTag(tag, "type")) {
    control->SetControlType(GuiControlType(key->GetText()));
  } else if (IsTag(tag, "pos")) {
    const engVector at = ReadPoint(key);
    control->MoveTo(at.x, at.y);
  } else if (IsTag(tag, "delta_second")) {
    control->SetSlideOffset(ReadPoint(key));
  } else if (IsTag(tag, "lock_delta")) {
    control->SetLockOffset(ReadPoint(key));
  } else if (IsTag(tag, "coeff_int_second")) {
    control->SetSlideSpeed(GuiTextToFloat(text));
  } else if (IsTag(tag, "width")) {
    // Both sizes are set together, here and for the height.
    control->size.width = control->pageSize.width = GuiTextToInt(text);
  } else if (IsTag(tag, "height")) {
    control->size.height = control->pageSize.height = GuiTextToInt(text);
  } else if (IsTag(tag, "enable")) {
    control->SetEnabled(GuiTextToInt(text) != 0);
  } else if (IsTag(tag, "visible")) {
    control->SetVisible(GuiTextToInt(text) != 0);
  } else if (IsTag(tag, "manual_render")) {
    control->SetManualRender(GuiTextToInt(text) != 0);
  } else if (IsTag(tag, "unique_name")) {
    control->SetUniqueName(text);
  } else if (IsTag(tag, "manual_update")) {
    control->SetManualUpdate(GuiTextToInt(text) != 0);
  } else if (IsTag(tag, "tutorial_ignore")) {
    control->SetTutorialIgnore(GuiTextToInt(text) != 0);
  } else if (IsTag(tag, "timer_update_id")) {
    control->SetTimerUpdateId(GuiTextToInt(text));
  } else if (IsTag(tag, "sprites")) {
    ApplySprites(key, control);
  } else if (IsTag(tag, "sprite_maska") || IsTag(tag, "mask_sprite")) {
    control->SetMaskSpriteName(text);
    control->SetMaskSprite(text);
  } else if (IsTag(tag, "sounds")) {
    ApplySounds(key, control);
  } else if (IsTag(tag, "particles")) {
    ApplyParticles(key, control);
  } else if (IsTag(tag, "game_type")) {
    control->SetGameType(GuiTextToInt(text));
  } else if (IsTag(tag, "cursor")) {
    control->SetCursorName(text);
  } else if (IsTag(tag, "movies")) {
    ApplyMovies(key, control);
  } else {
    // Tells LoadGuiControl to keep the key as a property. Adding a tag to this chain therefore
    // takes it away from any class that reads it as a property.
    return false;
  }
  return true;
}
