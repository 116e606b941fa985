/*
 * Reads the pets from XML, runs each as a small state machine and draws them in two groups, free
 * ones and those in a clipped strip. Show takes each pet's state index from the profile and
 * resolves its pictures and media; Close writes the index back and frees them. In between, Update
 * advances the states, lays out the strip and then tests the mouse, so hits use the same frame's
 * positions. A press goes through OnPetClicked to the buy dialog, whose button ends in Buy. Buy
 * works on clicked_, a pointer into the pet list that must not outlive a change of that list.
 */
#include "dialogs/pets_dialog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogs/count_text.h"
#include "engine/core/eng.h"
#include "engine/core/eng_types.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/media_hooks.h"
#include "gui/popup_dialogs.h"
#include "profiles/profile.h"
#include "schema/xml_loading.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"
#include "xmlbind/text_convert.h"

namespace {

constexpr int kPetsPage = 2;

// A missing parent, child or text all come back as an empty string, so callers never build a
// std::string from null.
std::string PetText(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
  const char* text = child ? child->GetText() : nullptr;
  return text ? text : "";
}

// Places and sizes from the file stay within reach of the game space: they
// end up as whole pixels of hit tests and clipping.
constexpr double kPetCoordinateLimit = 10000.0;

// The finite test comes first because std::clamp passes NaN through unchanged. Infinities become 0
// too, not the limit, while 25000 becomes 10000.
float PetCoordinate(double value) {
  if (!std::isfinite(value)) return 0.0f;
  return static_cast<float>(std::clamp(value, -kPetCoordinateLimit, kPetCoordinateLimit));
}

// A missing element, a missing attribute and one that is not a number all give 0.
float PetAttribute(const TiXmlElement* element, const char* name) {
  double value = 0.0;
  if (element && element->QueryDoubleAttribute(name, &value) == TIXML_SUCCESS) return PetCoordinate(value);
  return 0.0f;
}

// Null without a current profile, so callers check it at each use.
CGameProgress* PetsProgress() {
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  return profile ? &profile->progress : nullptr;
}

CXDialog* PetsBuyDialog() {
  CGuiManager* gui = LiveGuiManager();
  return gui ? dynamic_cast<CXDialog*>(gui->FindControl(kPetsPage, "BuyPetsDialog")) : nullptr;
}

// The owner travels as void* and the handlers cast it straight back to CPetsDialog. It must
// therefore be passed as a CPetsDialog pointer, not as one of its two bases, whose addresses can
// differ.
void SubscribePetsClick(CBaseGui* control, void* owner, TEventCallback handler) {
  if (control) gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, control, owner, handler, true);
}

// The element must not be null. Only the exact text "INVENTORY" puts a state in the strip; another
// or missing type makes it free.
TPetState ReadPetState(const TiXmlElement* element) {
  TPetState state;
  state.type = PetText(element, "type") == "INVENTORY" ? PET_STATE_INVENTORY : PET_STATE_FREE;
  const TiXmlElement* position = element->FirstChildElement("position");
  state.x = PetAttribute(position, "x");
  state.y = PetAttribute(position, "y");
  state.sprite = PetText(element, "sprite");
  state.sprite_intersect = PetText(element, "sprite_intersect");
  state.animation = PetText(element, "animation");
  state.movie = PetText(element, "movie");
  state.mask = PetText(element, "mask");
  state.background_dialog = PetText(element, "background_dialog");
  return state;
}

}  // namespace

// Called again on the same target, it replaces the resource name, rectangle and step, while the
// pets add up.
void ReadPetsFile(const TiXmlElement* root, TPetsFile* file, const std::string& path) {
  if (!root || !file) return;
  file->resources = PetText(root, "resources");
  const TiXmlElement* rect = root->FirstChildElement("inventory_rect");
  file->rectX = PetAttribute(rect, "x");
  file->rectY = PetAttribute(rect, "y");
  file->rectW = PetAttribute(rect, "w");
  file->rectH = PetAttribute(rect, "h");
  const std::string step = PetText(root, "offset_pictures");
  // strtod takes the leading number and gives 0 for text without one, so a malformed step puts the
  // strip's pets on one spot.
  file->step = step.empty() ? 0.0f : PetCoordinate(std::strtod(step.c_str(), nullptr));
  for (const TiXmlElement* object = root->FirstChildElement("Object"); object;
       object = object->NextSiblingElement("Object")) {
    TPetDesc pet;
    pet.name = PetText(object, "name");
    if (const TiXmlElement* buy = object->FirstChildElement("buy_resource")) {
      pet.buyResource = PetText(object, "buy_resource");
      // Without a count the pet would be free.
      if (!WholeCountFromText(buy->Attribute("count"), &pet.buyCount)) {
        pet.forSale = false;
        LogRefusedPrice("Pets", path, "\"" + pet.name + "\"");
      }
    }
    pet.popupDialog = PetText(object, "popup_dialog");
    pet.popupKey = PetText(object, "text_popup_dialog");
    if (!pet.popupKey.empty()) pet.popupText = gLocalization.GetText(pet.popupKey.c_str());
    if (const TiXmlElement* states = object->FirstChildElement("States"))
      for (const TiXmlElement* state = states->FirstChildElement("State"); state;
           state = state->NextSiblingElement("State"))
        pet.states.push_back(ReadPetState(state));
    file->pets.push_back(std::move(pet));
  }
}

// ---- TPetState ----

void TPetState::ResolveResources(CEngResourceManager* resources) {
  // Without a manager the sprite pointers stay as they are, but the animation and movie below are
  // still requested.
  if (resources) {
    spriteRes = sprite.empty() ? nullptr : resources->GetSprite(sprite.c_str());
    intersectRes = sprite_intersect.empty() ? nullptr : resources->GetSprite(sprite_intersect.c_str());
    maskRes = mask.empty() ? nullptr : resources->GetSprite(mask.c_str());
    backgroundRes = background_dialog.empty() ? nullptr : resources->GetSprite(background_dialog.c_str());
  }
  IGuiMediaHooks& media = GuiMediaHooks();
  // The checks for -1 and null make a repeated call keep the instances it has instead of asking
  // for second ones.
  if (animationId == -1 && !animation.empty()) animationId = media.CreateInstance(animation);
  if (!movieRes && !movie.empty()) movieRes = media.GetInstance(movie);
}

void TPetState::Start() {
  IGuiMediaHooks& media = GuiMediaHooks();
  // From the first frame: a restart stops the instance where it stood.
  if (animationId != -1) media.Play(animationId, true, true, false);
  if (movieRes) media.StartMovie(movieRes);
}

bool TPetState::IsFinished() {
  IGuiMediaHooks& media = GuiMediaHooks();
  // With a movie both must have ended; the longer of the two decides when the state is over.
  if (!media.IsAnimationFinished(animationId)) return false;
  return !movieRes || media.IsMovieFinished(movieRes);
}

bool TPetState::HitTest(float px, float py, float ox, float oy) {
  CEngSprite* test = maskRes ? maskRes : spriteRes;
  hover = false;
  if (!test) return false;
  // Turns the point into picture coordinates: the hot spot lies at origin plus position, so the
  // left edge is hotX before it. With ox 100, x 50 and hotX 20 the edge is at 130, and px 140
  // gives 10.
  const engVector local(px - (ox + x - test->hotX), py - (oy + y - test->hotY));
  hover = SpritePixelHit(test, &local, 1.0f, 0.0f, false);
  return hover;
}

engVector TPetState::TopCentre(float ox, float oy) const {
  const CEngSprite* test = maskRes ? maskRes : spriteRes;
  if (!test) return engVector(ox + x, oy + y);
  // With ox 0, x 200, hotX 30 and width 100 the left edge is at 170 and the middle at 220.
  return engVector(ox + x - test->hotX + test->width / 2.0f, oy + y - test->hotY);
}

void TPetState::Render(float ox, float oy, uint32_t colour) {
  const float at_x = ox + x, at_y = oy + y;
  // The hover flag left by HitTest picks the highlighted picture; a state without one keeps its
  // normal sprite. The animation and the movie are drawn over either.
  CEngSprite* picture = hover && intersectRes ? intersectRes : spriteRes;
  if (picture) RenderSprite(picture, at_x, at_y, 0.0f, 1.0f, 0.0f, &colour);
  IGuiMediaHooks& media = GuiMediaHooks();
  if (animationId != -1) media.RenderAnimation(animationId, at_x, at_y, 0.0f, nullptr, nullptr);
  if (movieRes) {
    const engVector offset(at_x, at_y);
    media.RenderMovie(movieRes, &offset, nullptr);
  }
}

// Sets the id to -1 and the movie to null so that the next ResolveResources requests them anew.
// The sprite pointers are merely dropped: they come from the resource manager, which CPetsDialog
// resets after releasing the states.
void TPetState::Release() {
  IGuiMediaHooks& media = GuiMediaHooks();
  if (movieRes) media.ReleaseByName(movie);
  movieRes = nullptr;
  media.ReleaseInstance(&animationId, false);
  animationId = -1;
  spriteRes = intersectRes = maskRes = backgroundRes = nullptr;
  hover = false;
}

// ---- TPetDesc ----

void TPetDesc::NextState() {
  // Adding before comparing also covers an empty list: 0 + 1 >= 0 returns, where size() - 1 would
  // wrap round.
  if (current + 1 >= states.size()) return;
  ++current;
  states[current].Start();
}

void TPetDesc::PreviousState() {
  // The test for 0 must come first, since current is unsigned and 0 - 1 would wrap to a huge
  // index.
  if (current == 0 || current - 1 >= states.size()) return;
  --current;
  states[current].Start();
}

void TPetDesc::UpdateState(float dt) {
  TPetState* state = Current();
  if (!state) return;
  IGuiMediaHooks& media = GuiMediaHooks();
  if (state->animationId != -1) media.UpdateAnimation(state->animationId, dt);
  if (state->movieRes) media.UpdateMovie(state->movieRes, dt);
  // The numbers are positions in the file's list of states, so reordering the file changes which
  // ones play once and move on. State 3 is left by a click, not here.
  if (current == 2 && state->IsFinished())
    NextState();
  else if (current == 4 && state->IsFinished())
    PreviousState();
}

void TPetDesc::ReleaseStates() {
  for (TPetState& state : states) state.Release();
}

// ---- CPetsDialog ----

CPetsDialog::CPetsDialog() { SetRenderOrder(50); }

// TPetState has no destructor that gives back its animation and movie, so the dialog has to do it.
CPetsDialog::~CPetsDialog() { ReleasePets(); }

bool CPetsDialog::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  LoadPets(kFile);
  SubscribePetsClick(FindChild("Button_Close"), this, &OnCloseClick);
  SubscribePetsClick(FindChild("Arrow_Left"), this, &OnLeftClick);
  SubscribePetsClick(FindChild("Arrow_Right"), this, &OnRightClick);
  // The buy dialog must already be on the page here, or its button gets no handler.
  if (CXDialog* buy = PetsBuyDialog()) {
    buy->SetRenderOrder(100);
    SubscribePetsClick(buy->FindChild("Button_Buy"), this, &OnBuyClick);
  }
  return true;
}

bool CPetsDialog::LoadPets(const std::string& path) {
  if (path.empty()) return false;
  TiXmlDocument doc;
  // The root points into doc, which lives until the return; ReadPetsFile copies what it needs into
  // strings and numbers.
  const TiXmlElement* root = LoadVfsXmlDocumentRoot(&doc, path.c_str(), "Objects");
  if (!root) return false;
  clicked_ = nullptr;  // the list may move
  ReadPetsFile(root, &file_, path);
  return true;
}

bool CPetsDialog::HasPet(const std::string& name) const {
  for (const TPetDesc& pet : file_.pets)
    if (pet.name == name) return true;
  return false;
}

int CPetsDialog::Show() {
  CXDialog::Show();
  // Shown again while open: the pictures already resolved stay valid.
  if (!resources_ && !file_.resources.empty())
    resources_ = std::make_unique<CEngResourceManager>(file_.resources.c_str());
  if (CGameProgress* progress = PetsProgress())
    for (TPetDesc& pet : pets_) {
      // The amount is used directly as the state index. One outside the list leaves the pet where
      // it was: with three states, amount 3 fails 3 < 3.
      int amount = progress->GetResourceCount(pet.name);
      if (amount == 4) amount = 3;  // a reaction is never resumed
      if (amount >= 0 && static_cast<size_t>(amount) < pet.states.size()) {
        pet.current = static_cast<unsigned>(amount);
        // On a first showing nothing is resolved yet and this starts nothing; the loop below
        // starts the states after resolving them.
        pet.states[pet.current].Start();
      }
    }
  for (TPetDesc& pet : pets_) {
    // The location's texts are loaded by now.
    if (!pet.popupKey.empty()) pet.popupText = gLocalization.GetText(pet.popupKey.c_str());
  }
  // Begins at the current state because pets move forward, apart from the step from 4 back to 3. A
  // pet resumed at 3 resolves 3 and 4 and leaves 0 to 2 without pictures.
  for (TPetDesc& pet : pets_)
    for (size_t i = pet.current; i < pet.states.size(); ++i) {
      pet.states[i].ResolveResources(resources_.get());
      pet.states[i].Start();
    }
  // Set afresh from the file before the strip control's place is added, so repeated showings do
  // not pile up the offset.
  originX_ = file_.rectX;
  originY_ = file_.rectY;
  if (CBaseGui* strip = FindChild("Inventory")) {
    originX_ += strip->x;
    originY_ += strip->y;
  }
  return 0;
}

void CPetsDialog::Close(int /*result*/) {
  CXDialog::Close(1);
  CGameProgress* progress = PetsProgress();
  for (TPetDesc& pet : pets_) {
    pet.ReleaseStates();
    if (!progress) continue;
    // A pet whose resource the profile lacks is not saved. A reaction is stored as 4 and turned
    // into 3 by the next Show.
    if (int* amount = progress->FindResource(pet.name)) *amount = static_cast<int>(pet.current);
  }
  clicked_ = nullptr;
  // Reset after the loop, when no state holds a sprite of this manager any more.
  resources_.reset();
}

TPetDesc* CPetsDialog::FindPetUnderMouse(float px, float py) {
  const float left = RectLeft(), top = RectTop();
  const bool inStrip = px >= left && px <= left + file_.rectW && py >= top && py <= top + file_.rectH;
  // Render draws the pets of each kind in list order, so going from the end meets the one drawn
  // later first.
  for (auto it = pets_.rbegin(); it != pets_.rend(); ++it) {
    TPetState* state = it->Current();
    if (!state) continue;
    // Strip pets scrolled out of the rectangle are clipped away when drawn, so they must not be
    // hit there either.
    if (state->type == PET_STATE_INVENTORY && !inStrip) continue;
    if (state->HitTest(px, py, x, y)) return &*it;
  }
  return nullptr;
}

void CPetsDialog::Update(float dt) {
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
  // The scroll buttons change target_ alone; offset_ follows it here, which makes the strip glide.
  ApproachScalar(&offset_, target_, kScrollSpeed);
  int place = 0;
  for (TPetDesc& pet : pets_) {
    pet.UpdateState(dt);
    if (!pet.IsInStrip()) continue;
    TPetState* state = pet.Current();
    // Overwrites the position from the file. Places count strip pets only, so free ones leave no
    // gap: with step 120 and offset -120, the third has place 2 and stands 120 right of the
    // origin.
    state->x = originX_ + offset_ + static_cast<float>(place) * file_.step;
    state->y = originY_;
    ++place;
  }
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  TPetDesc* pet = FindPetUnderMouse(mx, my);
  if (!pet) {
    clicked_ = nullptr;
    return;
  }
  // The pet's name stands above its picture, not over it.
  if (PopupDialogSet* popups = PopupDialogSet::Instance())
    popups->Show(pet->popupDialog, pet->popupText, pet->Current()->TopCentre(x, y));
  ENG* eng = GetEngine();
  if (eng && eng->Input_KeyDown(ENGK_LEFT_MOUSE_BUTTON)) {
    OnPetClicked(pet);
    // Stays set only until an Update that finds no press on a pet; Buy needs it until then.
    clicked_ = pet;
  } else {
    clicked_ = nullptr;
  }
}

void CPetsDialog::Render() {
  CXDialog::Render();
  // The dialog's alpha goes into the top byte over white, so the pictures fade with the dialog:
  // 128 gives 0x80FFFFFF.
  const uint32_t colour = (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu;
  for (TPetDesc& pet : pets_)
    if (TPetState* state = pet.Current(); state && state->type != PET_STATE_INVENTORY) state->Render(x, y, colour);
  // The controls once more over the free pets; the background stays below.
  CBaseGui* back = FindChild("MainBackGround");
  if (CInterface* children = GetChildInterface()) {
    if (back) back->SetVisible(false);
    // The children are moved by the dialog's position for this one pass and put back after it, or
    // the shift would grow with each frame.
    const float ox = children->x, oy = children->y;
    children->x = ox + x;
    children->y = oy + y;
    children->Render();
    children->x = ox;
    children->y = oy;
    if (back) back->SetVisible(true);
  }
  engRect strip(RectLeft(), RectTop(), RectLeft() + file_.rectW, RectTop() + file_.rectH);
  SetGameClipping(&strip);
  for (TPetDesc& pet : pets_)
    if (TPetState* state = pet.Current(); state && state->type == PET_STATE_INVENTORY) {
      state->Render(x, y, colour);
      // Cleared once drawn, so a strip pet stays highlighted only while each Update hits it again.
      state->hover = false;
    }
  if (ENG* eng = GetEngine())
    eng->Gfx_SetClipping(0, 0, eng->System_GetStateInt(INT_SCREEN_WIDTH), eng->System_GetStateInt(INT_SCREEN_HEIGHT));
  CBlackBlender::Render();
}

// Runs from Release and again from the destructor; the second time the list is empty and nothing
// is freed twice.
void CPetsDialog::ReleasePets() {
  for (TPetDesc& pet : pets_) pet.ReleaseStates();
  pets_.clear();
  clicked_ = nullptr;
  resources_.reset();
}

void CPetsDialog::Release() {
  CXDialog::Release();
  ReleasePets();
}

void CPetsDialog::ScrollRight() {
  // target_ is 0 at the strip's start and negative further on, so the test stops the scroll at the
  // first pet.
  if (target_ < 0.0f) target_ += file_.step;
}

void CPetsDialog::ScrollLeft() {
  int inStrip = 0;
  for (TPetDesc& pet : pets_) inStrip += pet.IsInStrip() ? 1 : 0;
  // Scrolls on only while the last pet's place lies beyond the right edge. Five pets at step 100
  // in a width of 300: 300 < 400 moves the target to -100, then 300 < 300 stops it.
  if (file_.rectW < static_cast<float>(inStrip - 1) * file_.step + target_) target_ -= file_.step;
}

void CPetsDialog::OnPetClicked(TPetDesc* pet) {
  if (!pet) return;
  // Only states 1 and 3 answer a click. From 3 the pet goes to 4, and UpdateState brings it back.
  if (pet->current == 1) {
    CXDialog* buy = PetsBuyDialog();
    if (!buy || !pet->forSale) return;
    if (CBaseGui* back = buy->FindChild("MainBackGround"))
      if (TPetState* state = pet->Current(); state && state->backgroundRes) back->SetSprite(state->backgroundRes);
    buy->Show();
  } else if (pet->current == 3) {
    pet->NextState();
  }
}

void CPetsDialog::Buy() {
  CGameProgress* progress = PetsProgress();
  // The spending stands last in the condition, so nothing is paid without a clicked pet that is
  // for sale. The profile's state amount follows at Close.
  if (progress && clicked_ && clicked_->forSale &&
      progress->SpendResource(clicked_->buyResource, clicked_->buyCount))
    clicked_->NextState();
  // Cleared after a failed purchase as well, so a further click on the button needs a new choice
  // of pet.
  clicked_ = nullptr;
}

void CPetsDialog::OnCloseClick(void* /*source*/, void* owner) {
  if (owner) static_cast<CPetsDialog*>(owner)->Close(1);
}

void CPetsDialog::OnLeftClick(void* /*source*/, void* owner) {
  if (owner) static_cast<CPetsDialog*>(owner)->ScrollLeft();
}

void CPetsDialog::OnRightClick(void* /*source*/, void* owner) {
  if (owner) static_cast<CPetsDialog*>(owner)->ScrollRight();
}

void CPetsDialog::OnBuyClick(void* /*source*/, void* owner) {
  if (owner) static_cast<CPetsDialog*>(owner)->Buy();
}
