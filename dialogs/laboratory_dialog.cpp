/*
 * Runs a shop scene in which elements are offered in a list, paid for with the profile's money and
 * then drawn in their places. LoadDesc fills the description and, index for index, the lasting
 * particle systems; RebuildShopList turns the description and the profile's purchases into list
 * cells. Update derives the selected element from the list's current cell, Buy charges for that
 * element and starts its effect, and Render advances the effects and draws the scene. Two runtime
 * flags of an element carry its state between these steps: the first says it is bought, the second
 * that its effect still runs.
 */
#include "dialogs/laboratory_dialog.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/count_text.h"
#include "engine/core/eng.h"
#include "engine/core/eng_batch.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/number_format.h"
#include "engine/resources/data_name.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "media/scale_effects.h"
#include "profiles/profile.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"

namespace {

constexpr float kArtefactScale = 1.1f;
constexpr float kPulseSpeed = 350.5f;
constexpr float kEffectKept = 500.0f;
constexpr float kArtefactPulseDepth = 10.0f;
constexpr float kShrinkSize = 999999.0f;
constexpr float kFlightSpeed = 3.0f;
// Where a bought artefact flies: a point of the screen beyond its lower
// right corner.
const engVector kArtefactTarget(1124.0f, 868.0f);

void LabLog(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("Laboratory: %s", line.c_str());
}

CProfile* LabProfile() { return GetProfileManager().GetCurrentProfile(); }

// Gives null when the slot is empty or holds another kind of effect, so the callers test the
// result before using it.
CScaleFadeEffect* LabEffect(TLabDesc& element) { return dynamic_cast<CScaleFadeEffect*>(element.effect.Get()); }

// ConstParticles returns a reference, so its empty answer has to be an object that outlives the
// call.
const std::vector<std::unique_ptr<CEngParticleSystem>> kNoLabParticles;

// What a purchase gave, in the location's words ("lab_bought_<name>"), else
// plainly: a bought artefact flies out of sight, so the words tell where.
std::wstring BoughtWords(const TLabDesc& element) {
  // An element "lamp" is looked up as "lab_bought_lamp". Getting the token itself back counts as
  // having no text, and the plain words below are used instead.
  const std::string token = "lab_bought_" + element.name;
  std::wstring words = gLocalization.GetText(token.c_str());
  if (words == std::wstring(token.begin(), token.end()))
    words = L"Bought: " + std::wstring(element.name.begin(), element.name.end()) +
            (element.artefact ? L", now in your inventory" : L", now in the laboratory");
  return words;
}

void SetLabText(CXDialog* dialog, const char* name, const std::wstring& text) {
  if (auto* control = dynamic_cast<CText*>(dialog->FindChild(name))) control->SetTextString(text);
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares the classes
// held by the unique_ptr members, and both need the complete types.
CLaboratoryDialog::CLaboratoryDialog() = default;

CLaboratoryDialog::~CLaboratoryDialog() { ReleaseEffects(); }

// Release has to come before Reset, which gives up the effect the pointer refers to. The slots are
// empty afterwards, so a second call does nothing.
void CLaboratoryDialog::ReleaseEffects() {
  for (TLabDesc& element : desc_.Objects_Descs)
    if (CScaleFadeEffect* effect = LabEffect(element)) {
      effect->Release();
      element.effect.Reset();
    }
}

bool CLaboratoryDialog::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  LoadDesc(kFile);
  if (CBaseGui* buy = FindChild("button_buy"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, buy, this, &OnBuy, true);
  background_ = gResources ? gResources->GetSprite("spt_back_lab") : nullptr;
  return true;
}

// The owner is the `this` that Init handed to Subscribe.
void CLaboratoryDialog::OnBuy(void*, void* owner) { static_cast<CLaboratoryDialog*>(owner)->Buy(); }

// Returns false for a refused path or a document that did not load, and true with an empty
// description when the document loaded but its record could not be read. In each of these cases
// the earlier content is already gone.
bool CLaboratoryDialog::LoadDesc(const std::string& path) {
  // The effects sit in the elements and selected_ points at one of them, so both are dropped
  // before the description is replaced.
  ReleaseEffects();
  selected_ = nullptr;
  desc_ = TLaboratoryDesc();
  constParticles_.clear();
  resources_.reset();
  if (path.empty() || !StaysInDataRoot(path)) {
    LabLog("\"" + path + "\" is no data file");
    return false;
  }
  // Read into a local first, so a description that fails halfway never reaches desc_.
  TLaboratoryDesc read;
  const XmlDocumentRead result = LoadLaboratoryDesc(path.c_str(), &read);
  if (!result.loaded) return false;
  if (!result.recordRead) {
    // A description that cannot be read whole offers nothing.
    LabLog(path + ": not read, the laboratory stays empty");
    return true;
  }
  desc_ = std::move(read);
  // A price that is no whole count was read as none (-1).
  std::erase_if(desc_.Objects_Descs, [&](const TLabDesc& element) {
    // A price of 0 is kept and makes the element free; a negative one removes the element from the
    // offer.
    if (element.money >= 0) return false;
    LogRefusedPrice("Laboratory", path, "\"" + element.name + "\"");
    return true;
  });
  if (!desc_.Resources.empty() && StaysInDataRoot(desc_.Resources))
    resources_ = std::make_unique<CEngResourceManager>(desc_.Resources.c_str());
  else
    LabLog(path + ": resources \"" + desc_.Resources + "\" is no data file");
  // Sized after the refused elements are erased, because row i has to belong to element i.
  // Removing or reordering elements later would break that pairing.
  constParticles_.resize(desc_.Objects_Descs.size());
  for (size_t i = 0; i < desc_.Objects_Descs.size(); ++i) {
    TLabDesc& element = desc_.Objects_Descs[i];
    element.runtimeFlags[0] = element.runtimeFlags[1] = false;
    // Without resources the element stays on offer, but gets no pictures and no lasting particles
    // from here.
    if (!resources_) continue;
    element.iconSprite = resources_->GetSprite(element.icon_spt.c_str());
    element.elementSprite = resources_->GetSprite(element.element_spt.c_str());
    for (const TParticleConst& lasting : element.const_particles) {
      CEngParticleSystem* system = resources_->GetParticleSystem(lasting.particle_constantly.c_str());
      if (system) {
        // A copy of its own lets the system be fired, moved and aged apart from others made from
        // the same name.
        constParticles_[i].push_back(std::make_unique<CEngParticleSystem>(*system));
      } else {
        LabLog("particle system \"" + lasting.particle_constantly + "\" not found");
        // The null keeps the places aligned with const_particles: if the second of three systems
        // is missing, the third still has index 2 and is drawn at its own position.
        constParticles_[i].push_back(nullptr);
      }
    }
  }
  return true;
}

int CLaboratoryDialog::Show() {
  const int shown = CXDialog::Show();
  SetLabText(this, "text_bought", L"");
  RebuildShopList();
  return shown;
}

CMultiElement* CLaboratoryDialog::ShopList() { return dynamic_cast<CMultiElement*>(FindChild("shoping")); }

// Works by pointer distance, so the element must be one stored in desc_; a copy of it would give a
// meaningless index.
size_t CLaboratoryDialog::IndexOf(const TLabDesc& element) const {
  return static_cast<size_t>(&element - desc_.Objects_Descs.data());
}

const std::vector<std::unique_ptr<CEngParticleSystem>>& CLaboratoryDialog::ConstParticles(
    const TLabDesc& element) const {
  const size_t index = IndexOf(element);
  return index < constParticles_.size() ? constParticles_[index] : kNoLabParticles;
}

// The pointer leads into the description and is good until the next LoadDesc. With duplicate names
// the first element wins.
TLabDesc* CLaboratoryDialog::FindLabDesc(const std::string& name) {
  for (TLabDesc& element : desc_.Objects_Descs)
    if (element.name == name) return &element;
  return nullptr;
}

// Money equal to the price is enough: 500 buys an element for 500. Dependencies and earlier
// purchases are not looked at here, since RebuildShopList keeps such elements off the list.
bool CLaboratoryDialog::CanBuy(const std::string& name) {
  CProfile* profile = LabProfile();
  const TLabDesc* element = FindLabDesc(name);
  return profile && element && element->money <= profile->progress.money;
}

bool CLaboratoryDialog::DependenciesMet(const TLabDesc& element) const {
  CProfile* profile = LabProfile();
  // With no profile nothing counts as bought, so an element is open only if it depends on nothing.
  if (!profile) return element.dependes_objects.empty();
  for (const std::string& name : element.dependes_objects)
    if (!profile->progress.purchases.count(name)) return false;
  return true;
}

void CLaboratoryDialog::RebuildShopList() {
  CMultiElement* list = ShopList();
  if (!list) return;
  // Taken before the list is cleared, so the selection can return to the same place. It is limited
  // to the new list: with 3 remembered and three cells left, item 2 becomes current; with no
  // cells, item 0 is asked for.
  const int remembered = list->GetCurrentCellIndex();
  list->ClearItems();
  CProfile* profile = LabProfile();
  for (TLabDesc& element : desc_.Objects_Descs) {
    const bool bought = profile && profile->progress.purchases.count(element.name) != 0;
    if ((!bought || element.artefact) && DependenciesMet(element))
      list->AddCell(element.iconSprite, std::wstring(), engVector(), element.name, -1);
    // An artefact is not marked as bought, so it can be offered again and is never drawn standing
    // in the scene.
    if (bought && !element.artefact) element.runtimeFlags[0] = true;
  }
  // The list's current cell is its first shown one, which never goes below
  // the first cell.
  list->SetCurrentItem(std::max(0, std::min(remembered, list->GetCellCount() - 1)));
}

void CLaboratoryDialog::Update(float dt) {
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
  CProfile* profile = LabProfile();
  if (auto* money = dynamic_cast<CText*>(FindChild("money_text")); money && profile)
    money->SetTextString(FormatThousands(profile->progress.money));
  auto* need = dynamic_cast<CText*>(FindChild("money_need_text"));
  if (need) need->SetTextString(L"");
  // Worked out anew on every update, so the buy button and the price's font follow the money and
  // the list's current cell. An element that is too expensive still shows its price but is not
  // selected.
  selected_ = nullptr;
  CMultiElement* list = ShopList();
  if (TInventoryCell* cell = list ? list->GetCurrentCell() : nullptr) {
    TLabDesc* element = FindLabDesc(cell->name);
    if (element && CanBuy(element->name)) selected_ = element;
    if (element && need) {
      need->SelectFont(selected_ != nullptr);
      need->SetTextString(FormatThousands(element->money));
    }
  }
  if (CBaseGui* buy = FindChild("button_buy")) buy->SetEnabled(selected_ != nullptr);
  for (size_t i = 0; i < desc_.Objects_Descs.size() && i < constParticles_.size(); ++i) {
    const TLabDesc& element = desc_.Objects_Descs[i];
    // The lasting particles of an artefact therefore run only while its effect does.
    if (!IsBought(element) && !IsEffectRunning(element)) continue;
    for (const std::unique_ptr<CEngParticleSystem>& system : constParticles_[i]) {
      if (!system) continue;
      // Fires only a system whose age is below -1; firing a running one as well would start it
      // over on each update.
      if (system->GetAge() < -1.0f) system->Fire();
      system->Update(dt);
    }
  }
}

void CLaboratoryDialog::Buy() {
  // The last Update found this element affordable, and the price is not checked again here.
  // Clearing selected_ at the end makes a second click before the next Update do nothing.
  TLabDesc* element = selected_;
  CProfile* profile = LabProfile();
  if (!element || !profile) return;
  CMultiElement* list = ShopList();
  if (!element->artefact && list) list->RemoveCurrentItem();
  profile->progress.money -= element->money;
  // Counts repeated purchases of an artefact, while the dependency check asks only whether the
  // name is present.
  ++profile->progress.purchases[element->name];
  element->runtimeFlags[1] = true;
  // An artefact can be bought again while its earlier effect is still held, so that one is
  // released before it is replaced.
  if (CScaleFadeEffect* old = LabEffect(*element)) old->Release();
  const engVector target = element->artefact ? kArtefactTarget : element->position;
  element->effect.Reset(std::make_unique<CScaleFadeEffect>(
      element->elementSprite, element->artefact ? kArtefactScale : 1.0f, kPulseSpeed, kEffectKept,
      element->particle.c_str(), element, &target, element->artefact ? kArtefactPulseDepth : 0.0f, 0.0f,
      element->particle_delta.x, element->particle_delta.y, true, kShrinkSize, kFlightSpeed, false));
  if (element->artefact) {
    TInventoryList& items = profile->progress.GetGameProgress(CurrentPlayer).items;
    // Follows the profile's item, 1 for a new one or the raised count, so the inventory widget
    // below shows the same number.
    int count = 1;
    if (TInventoryItem* item = FindInventoryItem(items, element->name)) {
      count = ++item->count;
    } else {
      AddInventoryItem(items, element->name, -1, 1, 0, -1);
    }
    if (CMultiElement* inventory = CMultiElement::GetInventoryWidget()) {
      if (inventory->IndexOfItem(element->name) >= 0)
        inventory->ReloadItem(element->name, count, 0, false);
      else
        inventory->AddItem(element->name, count, -1, 0, false, -1);
    }
    GetSoundManager().PlaySound("buy_shop_artefact", false);
  } else {
    GetSoundManager().PlaySound("buy_shop", false);
    // Set here as well because RebuildShopList returns early when the dialog has no list.
    element->runtimeFlags[0] = true;
  }
  SetLabText(this, "text_bought", BoughtWords(*element));
  selected_ = nullptr;
  RebuildShopList();
}

void CLaboratoryDialog::Render() {
  const uint32_t white = 0xFFFFFFFFu;
  if (background_) RenderSprite(background_, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, &white);
  ENG* eng = GetEngine();
  // Render is given no time step, so the effects advance by the engine's own frame time; without
  // an engine they stand still.
  const float frame = eng ? eng->Timer_GetDelta(0) : 0.0f;
  for (size_t i = 0; i < desc_.Objects_Descs.size(); ++i) {
    TLabDesc& element = desc_.Objects_Descs[i];
    if (CScaleFadeEffect* effect = LabEffect(element)) {
      effect->Update(frame);
      {
        // The effect's emitter is drawn by the particle manager, whose lock
        // comes before the engine's.
        const EngineBatchPause pause;
        effect->Render(element.position.x, element.position.y, 0.0f, nullptr, 1.0f, 255.0f);
      }
      // Cleared before the tests below, so a bought element's own picture appears in the very
      // frame in which its effect finishes, without a gap.
      if (effect->IsFinished()) element.runtimeFlags[1] = false;
    }
    if (IsBought(element) && !IsEffectRunning(element) && element.elementSprite)
      RenderSprite(element.elementSprite, element.position.x, element.position.y, 0.0f, 1.0f, 1.0f, &white);
    if ((IsBought(element) || IsEffectRunning(element)) && i < constParticles_.size())
      for (size_t k = 0; k < constParticles_[i].size() && k < element.const_particles.size(); ++k) {
        CEngParticleSystem* system = constParticles_[i][k].get();
        if (!system) continue;
        const engVector& at = element.const_particles[k].particle_constantly_pos;
        system->MoveTo(at.x, at.y);
        system->Render();
      }
  }
  CXDialog::Render();
  CBlackBlender::Render();
}
