// The control base: children, properties, events, focus, motion, sounds and
// the media a control holds.
#include "gui/base_gui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "engine/core/eng.h"
#include "engine/helpers/motion.h"
#include "gui/detail/text_number.h"
#include "gui/gui_hooks.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "gui/media_hooks.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"

namespace {

// Text to number as the C library reads it: a text that does not start with
// a number gives 0.
float TextToFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// Moves an interface by the control's position for one call and puts it back.
template <class Fn>
void WithInterfaceOffset(CInterface* iface, float dx, float dy, Fn&& fn) {
  // The children's interface holds coordinates relative to the control, so it is shifted only
  // while fn runs. With the control at (100, 50) and the interface at (5, 0), fn sees (105, 50).
  const float ox = iface->x, oy = iface->y;
  iface->x = ox + dx;
  iface->y = oy + dy;
  fn();
  // The saved values are written back rather than dx and dy subtracted, so no rounding error
  // builds up over many frames. The price is that a move of the interface made inside fn is lost.
  iface->x = ox;
  iface->y = oy;
}

}  // namespace

// After the media, the event dispatcher and the GUI manager drop what they hold under this
// pointer, so neither is left with the address of a destroyed control.
CBaseGui::~CBaseGui() {
  CGuiManager* gui = LiveGuiManager();
  if (!gui) return;  // at exit: the managers may be gone already
  ReleaseMedia();
  gEventDispatcher.RemoveOwner(this);
  gui->ForgetControl(this);
}

// Shared by the destructor, Release and CopyFrom. Each list entry stands for one reference, so a
// movie added twice is given back twice.
void CBaseGui::ReleaseMedia() {
  IGuiMediaHooks& media = GuiMediaHooks();
  for (const TGuiMovie& movie : movies_) media.ReleaseByName(movie.name);
  movies_.clear();
  // Only the control that created the instance frees it. A copy made by CopyFrom merely forgets
  // the number, since its original still draws that instance.
  if (ownsNamedAnimation_) media.ReleaseInstance(&namedAnimation_, false);
  namedAnimation_ = -1;
  ownsNamedAnimation_ = false;
  if (!common_.particles.empty()) media.ReleaseParticleLayer(common_.particles);
}

// ---- Slots shared with CAnimObject ----

void CBaseGui::Release() {
  // Movies, the named animation and the particles first, then the sounds.
  ReleaseMedia();
  StopSounds();
  if (CInterface* children = GetChildInterface()) {
    // Releases the controls but leaves the interface itself in its page; DestroyChildren is the
    // call that also removes the interface.
    children->ReleaseControls();
    // The owner is cleared only if it is this control: the interface may meanwhile name another
    // one, and that link must survive.
    if (children->owner == this) children->owner = nullptr;
  }
  // From here on GetChildInterface answers null, so later calls on this control no longer reach
  // the released children.
  common_.childStateId = -1;
  common_.childInterface = nullptr;
  common_.childInterfaceGeneration = 0;
  if (CGuiManager* gui = LiveGuiManager()) gui->ForgetControl(this);
  ClearAnimations();
}

void CBaseGui::Render() {
  // A clear draw flag hides the whole subtree, because movies, children and the named animation
  // are drawn from here too. The order below is the stacking order: what is drawn later lies on
  // top.
  if (!common_.drawFlag) return;
  CAnimObject::Render();
  RenderMovies();
  if (CInterface* children = GetChildInterface())
    WithInterfaceOffset(children, x, y, [children] { children->Render(); });
  // The fraction is cut off, so an alpha of 0.6 becomes 0 and the animation is not drawn at all.
  const int namedAlpha = static_cast<int>(namedAnimAlpha_);
  if (namedAnimation_ != -1 && namedAlpha != 0)
    GuiMediaHooks().RenderAnimation(namedAnimation_, x + namedAnimOffset_.x, y + namedAnimOffset_.y, 0.0f,
                                    nullptr, &namedAlpha);
}

void CBaseGui::SetAlpha(int value) {
  CAnimObject::SetAlpha(value);
  // Animate sets the alpha through this method, so a fade of the control takes its children along.
  if (CInterface* children = GetChildInterface()) children->SetAlpha(value);
}

void CBaseGui::SetScale(float value) {
  CAnimObject::SetScale(value);
  if (CInterface* children = GetChildInterface()) children->SetScale(value);
}

// Name, id, properties, flags and the child link all travel with common_. The named animation, the
// fade and slide states and the other separate fields stay with their object.
bool CBaseGui::Swap(CAnimObject& other) {
  CAnimObject::Swap(other);
  CBaseGui* o = dynamic_cast<CBaseGui*>(&other);
  if (!o || o == this) return true;
  // The cached child interface goes with the state id it was found by.
  std::swap(common_, o->common_);
  std::swap(movies_, o->movies_);
  // The manager is told last, once both controls already hold their exchanged identities.
  if (CGuiManager* gui = LiveGuiManager()) gui->AfterSwap(this, o);
  return true;
}

void CBaseGui::Update(float dt) {
  // Movies stand still while the window has no focus; the sounds, the children and the named
  // animation below go on.
  if (WindowHasFocus && !movies_.empty()) {
    IGuiMediaHooks& media = GuiMediaHooks();
    for (size_t i = 0; i < movies_.size(); ++i) media.UpdateMovie(movies_[i].instance, dt);
  }
  UpdateSounds(dt);
  if (CInterface* children = GetChildInterface())
    WithInterfaceOffset(children, x, y, [children, dt] { children->Update(dt); });
  if (namedAnimation_ != -1) GuiMediaHooks().UpdateAnimation(namedAnimation_, dt);
  // The alpha starts at 0 and moves towards its target step by step, so the animation fades in and
  // out with IsLightVisible instead of popping. The base always answers true, which means a target
  // of 255.
  const float target = IsLightVisible() ? 255.0f : 0.0f;
  if (namedAnimAlpha_ != target) {
    const float frameTime = GuiFrameTime();
    ApproachScalarDt(&namedAnimAlpha_, &target, 1000.0f, &frameTime);
  }
  CAnimObject::Update(dt);
}

// ---- Slots of the control base ----

bool CBaseGui::Init() {
  // Children are initialised before the control reads its own settings.
  CInterface* children = common_.childStateId != -1 ? GetChildInterface() : nullptr;
  if (children) children->InitControls();
  // Slides are measured from this stored point, not from the current x and y. Code that moves a
  // control after Init must also call SetBasePosition, or a slide back returns it to the old
  // place.
  common_.base = engVector(x, y);
  if (children) common_.base += children->GetScreenPosition();

  const std::string speed = GetProperty("coeff_visible_speed");
  // Without the property the fade speed keeps its present value, unlike the animation offsets
  // below, which become 0 when their keys are absent.
  if (!speed.empty()) fadeSpeed_ = TextToFloat(speed);

  IGuiMediaHooks& media = GuiMediaHooks();
  // Init may run more than once; an instance created by an earlier run is freed before the number
  // is overwritten.
  if (ownsNamedAnimation_) media.ReleaseInstance(&namedAnimation_, false);
  namedAnimation_ = -1;
  ownsNamedAnimation_ = false;
  const std::string anim = GetProperty("gui_anim");
  if (!anim.empty()) namedAnimation_ = media.CreateInstance(anim);
  if (namedAnimation_ != -1) {
    ownsNamedAnimation_ = true;
    media.Play(namedAnimation_, true, false, false);
  }
  namedAnimOffset_ =
      engVector(TextToFloat(GetProperty("anim_delta_x")), TextToFloat(GetProperty("anim_delta_y")));
  return true;
}

// A class that can be copied must override this or create the copy in its own CloneInto; otherwise
// CloneInto leaves *out null.
std::unique_ptr<CBaseGui> CBaseGui::Clone() { return nullptr; }

void CBaseGui::CloneInto(const std::string& name, std::unique_ptr<CBaseGui>* out) {
  if (!out) return;
  // The copy is made here when no derived class made it, also for a control
  // with children (they need a clone to hang on).
  if (!*out) *out = Clone();
  if (!*out) return;
  (*out)->SetName(name);
  // A copy made with CopyFrom still carries the original's child state id. This step replaces it
  // with an interface of the copy's own.
  if (GetChildInterface()) CloneChildrenInto(out->get());
}

void CBaseGui::CloneChildrenInto(CBaseGui* clone) {
  CInterface* children = GetChildInterface();
  if (!children || !clone || clone == this) return;
  CGuiManager& gui = GetGuiManager();
  CInterface* page = gui.GetPage(gui.GetCurrentPageIndex());
  if (!page) {
    // No page to hold the copied children: the copy goes without them rather
    // than sharing (and later releasing) this control's.
    if (ENG* eng = GetEngine())
      eng->System_Log("GUI: no current page holds the copied children of \"%s\"", common_.name.c_str());
    clone->common_.childStateId = -1;
    clone->common_.childInterface = nullptr;
    clone->common_.childInterfaceGeneration = 0;
    return;
  }
  std::unique_ptr<CInterface> copy = children->CopyEmpty();
  // The list is copied, so the loop does not depend on the live one while the children run their
  // own CloneInto, which recurses through their children in turn.
  const std::vector<CBaseGui*> originals = children->Controls();
  for (CBaseGui* child : originals) {
    if (!child) continue;
    std::unique_ptr<CBaseGui> copied;
    child->CloneInto(child->GetName(), &copied);
    // A child whose class offers no copy is left out, so positions in the copied list can differ
    // from the original's.
    if (copied) copy->AddControl(std::move(copied));
  }
  copy->owner = clone;
  // A fresh state id keeps the copy apart from the original, whose interface is still found under
  // the old one.
  const int stateId = gui.TakeStateId();
  CInterface* placed = page->AddNested(stateId, std::move(copy));
  clone->common_.childStateId = stateId;
  clone->common_.childInterface = placed;
  // The generation is read after AddNested, so the cached pointer is stamped with the value valid
  // once the interface is in place.
  clone->common_.childInterfaceGeneration = gui.InterfaceGeneration();
}

void CBaseGui::DestroyChildren() {
  StopSounds();
  if (CInterface* children = GetChildInterface()) {
    // The controls go first, then the interface is taken from its page. The state id is needed for
    // that lookup and may be reset only afterwards.
    children->DeleteAllControls();
    if (CGuiManager* gui = LiveGuiManager()) {
      if (std::unique_ptr<CInterface> taken = gui->TakeNestedInterface(common_.childStateId, children))
        gui->Retire(std::move(taken));
    }
  }
  common_.childStateId = -1;
  common_.childInterface = nullptr;
  common_.childInterfaceGeneration = 0;
  ClearAnimations();
}

void CBaseGui::OnChar(int chr) {
  if (CInterface* children = GetChildInterface()) children->DispatchChar(chr);
}

void CBaseGui::OnKey(int key) {
  if (CInterface* children = GetChildInterface()) children->DispatchKey(key);
}

void CBaseGui::Animate(float dt) {
  if (!common_.particles.empty()) GuiMediaHooks().UpdateParticleLayer(common_.particles, dt);
  if (CInterface* children = GetChildInterface())
    WithInterfaceOffset(children, x, y, [children, dt] { children->Animate(dt); });

  if (slideState_ == GUI_SLIDE_OUT || slideState_ == GUI_SLIDE_BACK) {
    // The target is worked out anew each frame, so a changed base or offset redirects a running
    // slide. Base (100, 50) with offset (0, -200) gives (100, -150) for the way out.
    const engVector target = slideState_ == GUI_SLIDE_OUT ? common_.base + common_.slideOffset : common_.base;
    engVector position(x, y);
    // False means the target is reached, which ends the slide.
    const bool moving = MoveTowards(&position, &target, common_.slideSpeed);
    x = position.x;
    y = position.y;
    if (!moving) slideState_ = GUI_SLIDE_NONE;
  }

  if (fadeState_ == GUI_FADE_IN) {
    // The running value is kept as a float because the alpha itself is an int; small steps would
    // otherwise be lost to truncation. The last value is still applied after the state has
    // returned to none.
    if (!ApproachScalar(&common_.fadeAlpha, 255.0f, fadeSpeed_)) fadeState_ = GUI_FADE_NONE;
    SetAlpha(static_cast<int>(common_.fadeAlpha));
  } else if (fadeState_ == GUI_FADE_OUT) {
    if (!ApproachScalar(&common_.fadeAlpha, 0.0f, fadeSpeed_)) {
      fadeState_ = GUI_FADE_NONE;
      // The control is hidden only on arrival, so it stays visible throughout the fade out.
      SetVisible(false);
    }
    SetAlpha(static_cast<int>(common_.fadeAlpha));
  } else {
    // With no fade running, the fade value follows the real alpha. A fade out begun at alpha 128
    // therefore starts from 128, not from 255.
    common_.fadeAlpha = static_cast<float>(alpha);
  }

  int type = 0;
  // Type 0 means no gating. Any other type overwrites both flags every frame, so SetVisible or
  // SetEnabled called elsewhere lasts only until the next Animate. If the game type can't be read,
  // the flags stay as they are.
  if (common_.gameType != 0 && CurrentGameDesc && ReadGameType(CurrentGameDesc, &type)) {
    const bool on = type == common_.gameType;
    SetEnabled(on);
    SetVisible(on);
  }
}

// ---- Children ----

CInterface* CBaseGui::GetChildInterface() {
  // The pointer is cached and looked up again only when the manager's generation has changed. A
  // null result is cached as well, so a missing interface is not searched for on every call.
  if (common_.childStateId == -1) return nullptr;
  CGuiManager* gui = LiveGuiManager();
  if (!gui) return nullptr;
  if (common_.childInterfaceGeneration != gui->InterfaceGeneration()) {
    common_.childInterface = gui->FindInterface(common_.childStateId);
    common_.childInterfaceGeneration = gui->InterfaceGeneration();
  }
  return common_.childInterface;
}

CBaseGui* CBaseGui::FindChild(const std::string& name) {
  if (name.empty()) return nullptr;
  CInterface* children = GetChildInterface();
  return children ? children->FindControl(name) : nullptr;
}

int CBaseGui::GetChildId(const std::string& name) {
  CBaseGui* child = FindChild(name);
  return child ? child->GetId() : -1;
}

CBaseGui* CBaseGui::GetChildById(int id) {
  CInterface* children = GetChildInterface();
  return children ? children->GetControlAt(id) : nullptr;
}

// The first match wins when names repeat. Null entries are skipped but still counted, so the
// result fits GetChildAt.
int CBaseGui::IndexOfChild(const std::string& name) {
  CInterface* children = GetChildInterface();
  if (!children || name.empty()) return -1;
  const std::vector<CBaseGui*>& controls = children->Controls();
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i] && controls[i]->GetName() == name) return static_cast<int>(i);
  return -1;
}

CBaseGui* CBaseGui::GetChildAt(int index) {
  CInterface* children = GetChildInterface();
  if (!children || index < 0) return nullptr;
  const std::vector<CBaseGui*>& controls = children->Controls();
  return static_cast<size_t>(index) < controls.size() ? controls[static_cast<size_t>(index)] : nullptr;
}

void CBaseGui::SetInteractiveChain(bool on) {
  // Links run down the tree; the set only guards against a shared child
  // interface leading back to a list already set.
  std::set<const CBaseGui*> visited;
  CBaseGui* link = this;
  // The cast also ends the walk when a link is null or is not a list box.
  while (auto* list = dynamic_cast<CBaseListBox*>(link)) {
    if (!visited.insert(list).second) break;
    list->SetSelectable(on);
    const std::string id = list->GetProperty("listbox_id");
    if (id.empty()) break;
    link = list->GetChildById(GuiTextToInt(id));
  }
}

void CBaseGui::SetChildState(int state) {
  if (CInterface* children = GetChildInterface()) children->SetState(state);
}

void CBaseGui::SetChildStateId(int id) {
  common_.childStateId = id;
  // Generation 0 marks the cache as not yet filled, so the next GetChildInterface looks the new id
  // up.
  common_.childInterface = nullptr;
  common_.childInterfaceGeneration = 0;
}

// ---- Properties ----

std::string CBaseGui::GetProperty(const std::string& key) const {
  // An absent key and a stored empty text look the same to the caller. The lookup uses find, so
  // asking for a key never adds it.
  if (key.empty()) return std::string();
  auto it = common_.properties.find(key);
  return it == common_.properties.end() ? std::string() : it->second;
}

void CBaseGui::SetProperty(const std::string& key, const std::string& value) {
  common_.properties[key] = value;
}

// ---- Events and focus ----

void CBaseGui::RaiseEvent(int code) {
  // A handler may let this control go; it stays alive until the event ends.
  CGuiManager::WalkGuard guard;
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, code, static_cast<void*>(this)});
}

void CBaseGui::SetFocus() { GetGuiManager().SetFocusedControl(this); }

// Drops the manager's focus whichever control holds it; ask HasFocus first to give up only this
// control's own.
void CBaseGui::ClearFocus() { GetGuiManager().SetFocusedControl(nullptr); }

bool CBaseGui::HasFocus() const {
  CGuiManager* gui = LiveGuiManager();
  return gui && gui->GetFocusedControl() == this;
}

// ---- Motion ----

void CBaseGui::StartFade(bool fadeIn, bool keepAlpha) {
  fadeState_ = fadeIn ? GUI_FADE_IN : GUI_FADE_OUT;
  // A fade out changes nothing at once: Animate lowers the alpha from its current value.
  if (!fadeIn) return;
  SetVisible(true);
  if (!keepAlpha) {
    SetAlpha(0);
    common_.fadeAlpha = 0.0f;
  }
}

void CBaseGui::StartSlide(bool out, bool atOnce) {
  slideState_ = out ? GUI_SLIDE_OUT : GUI_SLIDE_BACK;
  if (!atOnce) return;
  const engVector target = out ? common_.base + common_.slideOffset : common_.base;
  engVector position(x, y);
  // Uses a very high speed in place of the control's own. If even that does not reach the target,
  // the slide state stays set and Animate finishes the way at the normal speed.
  const bool moving = MoveTowards(&position, &target, 100000.0f);
  x = position.x;
  y = position.y;
  if (!moving) slideState_ = GUI_SLIDE_NONE;
}

// Tests the position, not the slide state, within a tolerance of 0.001. With a zero slide offset a
// control resting at its base counts as slid out.
bool CBaseGui::IsSlidOut() const {
  const engVector target = common_.base + common_.slideOffset;
  const float dx = x - target.x, dy = y - target.y;
  return std::sqrt(dx * dx + dy * dy) <= 0.001f;
}

engVector CBaseGui::GetScreenPosition(bool withParents) {
  engVector position(x, y);
  if (!withParents) return position;
  CGuiManager* gui = LiveGuiManager();
  CBaseGui* parent = gui ? gui->FindParentControl(this) : nullptr;
  // Stops the recursion at a control without a parent, or at one reported as its own parent.
  if (!parent || parent == this) return position;
  position += parent->GetScreenPosition(true);
  // For a control at (10, 5) in an interface at (2, 0) whose parent stands at (100, 50), the sum
  // is (112, 55).
  if (CInterface* siblings = parent->GetChildInterface()) position += siblings->GetScreenPosition();
  return position;
}

// ---- Media ----

void CBaseGui::RenderMovieList() {
  IGuiMediaHooks& media = GuiMediaHooks();
  for (size_t i = 0; i < movies_.size(); ++i) media.RenderMovie(movies_[i].instance, nullptr, nullptr);
}

void CBaseGui::RenderParticleLayer() { GuiMediaHooks().RenderParticleLayer(common_.particles); }

bool CBaseGui::AddMovie(const std::string& name) {
  CMovieInstance* instance = GuiMediaHooks().GetInstance(name);
  if (!instance) return false;
  // The name is stored with the instance because the reference is given back by name.
  movies_.push_back(TGuiMovie{name, instance});
  return true;
}

void CBaseGui::ClearMovies() {
  IGuiMediaHooks& media = GuiMediaHooks();
  // The list is emptied before the first release, so the control no longer shows these movies
  // while the hooks run.
  const std::vector<TGuiMovie> held = std::move(movies_);
  movies_.clear();
  for (const TGuiMovie& movie : held) media.ReleaseByName(movie.name);
}

void CBaseGui::CopyFrom(const CBaseGui& other) {
  if (&other == this) return;
  // Must come first: the assignment below overwrites the particle list needed for the release, and
  // the movie loop appends to a list it expects to be empty.
  ReleaseMedia();
  CAnimObject::CopyFrom(other);
  // This copies the child state id too, so until CloneChildrenInto runs both controls refer to the
  // same children.
  common_ = other.common_;
  renderedEarly_ = other.renderedEarly_;
  topmost_ = other.topmost_;
  spriteNames_ = other.spriteNames_;
  maskSpriteName_ = other.maskSpriteName_;
  tutorialIgnore_ = other.tutorialIgnore_;
  timerUpdateId_ = other.timerUpdateId_;
  // Each holder keeps a reference of its own, so either may go first.
  IGuiMediaHooks& media = GuiMediaHooks();
  for (const TGuiMovie& movie : other.movies_)
    if (CMovieInstance* instance = media.GetInstance(movie.name))
      movies_.push_back(TGuiMovie{movie.name, instance});
  fadeState_ = other.fadeState_;
  slideState_ = other.slideState_;
  namedAnimation_ = other.namedAnimation_;
  ownsNamedAnimation_ = false;
  namedAnimOffset_ = other.namedAnimOffset_;
  namedAnimAlpha_ = other.namedAnimAlpha_;
  renderOrder_ = other.renderOrder_;
  fadeSpeed_ = other.fadeSpeed_;
  lockOffset_ = other.lockOffset_;
}

// ---- Sounds ----

void CBaseGui::StopSounds() { StopGuiSounds(common_.sounds); }

// Needs a non-empty list, which UpdateSounds checks; with none, the range for the pick would end
// at -1.
void CBaseGui::UpdateSoundList(float dt) {
  // One sound with time left on its timer holds back the next pick, so sounds are started one at a
  // time.
  const bool waiting = std::any_of(common_.sounds.begin(), common_.sounds.end(),
                                   [](const TSoundDesc& s) { return s.timer > 0.0f; });
  if (!waiting) {
    std::vector<size_t> fresh;
    for (size_t i = 0; i < common_.sounds.size(); ++i)
      if (!common_.sounds[i].started) fresh.push_back(i);
    if (fresh.empty()) {
      // A new cycle: every sound may be drawn again.
      for (TSoundDesc& s : common_.sounds) s.started = false;
      for (size_t i = 0; i < common_.sounds.size(); ++i) fresh.push_back(i);
    }
    ENG* eng = GetEngine();
    // The pick is an index into fresh, not into the sounds. With three sounds of which the first
    // has started, fresh is {1, 2}, last is 1, and a pick of 1 starts sound 2. Without an engine
    // the first fresh one is taken.
    const int last = static_cast<int>(fresh.size()) - 1;
    const int pick = eng ? std::clamp(eng->Random_Int(0, last), 0, last) : 0;
    common_.sounds[fresh[static_cast<size_t>(pick)]].Start();
  }
  for (TSoundDesc& s : common_.sounds) s.Update(dt);
}
