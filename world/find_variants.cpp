// The coincidence, pair, silhouette, all-to-inventory, reversed-inventory and
// free-play variants of the hidden-object game.
#include "world/find_variants.h"

#include <algorithm>

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/number_format.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "platform/os/clock.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/play_hooks.h"
#include "world/detail/game_helpers.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using gamedetail::CurrentProfile;
using gamedetail::PageControl;
using gamedetail::SaturatingAdd;

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// The action kind of "ToInventory", the first of the action table.
constexpr int kToInventoryKind = 0;

// The description panel gets the game's localized description.
CBaseGui* ShowDescriptionText(CBaseGui* rightMenu, const std::string& descText) {
  if (!rightMenu) return nullptr;
  CBaseGui* placeDesc = rightMenu->FindChild("place_desc");
  if (auto* text = dynamic_cast<CText*>(placeDesc)) {
    const std::wstring localized = gLocalization.GetText(descText.c_str());
    text->SetText(localized.c_str());
  }
  // The control is returned even if it is not a text, in which case nothing has been written to
  // it.
  return placeDesc;
}

// A null control or one that is not a text is ignored, so the result of a page lookup can be
// passed in directly.
void SetNumberText(CBaseGui* control, int number) {
  if (auto* text = dynamic_cast<CText*>(control)) text->SetText(FormatThousands(number).c_str());
}

uint32_t SystemMilliseconds() { return plat::SystemClock().Milliseconds(); }

// One clock for all CRevertXO games. While it is null, Now falls back to the system's
// milliseconds.
CRevertXO::Clock gRevertClock = nullptr;

}  // namespace

// ---- Coincidences ----

CCoincidenceObjects::CCoincidenceObjects() { searchVariant = 3; }

bool CCoincidenceObjects::Init() {
  CFindObject::Init();
  placeDesc = ShowDescriptionText(rightMenu, descText);
  return true;
}

// ---- Pairs of a type ----

bool CFindPairObject::HasObjectInProfileRange(const std::string& type) {
  // Besides answering, this records the type's objects in pairsByType. One object is no pair and
  // gives false; with three, all three are kept. Asking again replaces the set.
  std::vector<CWorldObject*> objects;
  gWorldObjectRegistry.CollectObjectsByType(type, &objects, nullptr);
  if (objects.size() < 2) return false;
  pairsByType[type] = std::set<CWorldObject*>(objects.begin(), objects.end());
  return true;
}

bool CFindPairObject::Init() {
  CFindObject::Init();
  placeDesc = ShowDescriptionText(rightMenu, descText);
  // The game can start only with a filled list and at least one type that HasObjectInProfileRange
  // has accepted.
  return !listEntries.empty() && !pairsByType.empty();
}

void CFindPairObject::Update(float dt) {
  CFindObject::Update(dt);
  // Set again after each base update, so a hide during that update does not last.
  if (placeDesc) placeDesc->SetVisible(true);
}

void CFindPairObject::CountFoundObject(CWorldObject* object) {
  if (!object || !object->desc) return;
  // Counts are kept per type here, where the silhouette game keeps them per description name. A
  // first find starts from 0, and the sum saturates instead of overflowing.
  int& found = foundCounts[object->desc->type];
  found = SaturatingAdd(found, 1);
}

void CFindPairObject::OnObjectDeleted(CWorldObject* object) {
  CFindObject::OnObjectDeleted(object);
  // Keeps dead pointers out of the sets. The type's entry stays even when its set becomes empty.
  for (auto& [type, objects] : pairsByType) objects.erase(object);
}

// ---- Silhouettes ----

CFindSilhouette::CFindSilhouette() { searchVariant = 2; }

CFindSilhouette::~CFindSilhouette() {
  // The row height was changed on the list widget itself, so the value saved by Init is put back
  // when the game ends.
  if (auto* list = dynamic_cast<CBaseListBox*>(listWidget)) list->SetHeightStep(savedListHeightStep);
}

bool CFindSilhouette::Init() {
  // Set ahead of the base Init so that the limit is already in place while it runs.
  maxListEntries = kMaxLines;
  CFindObject::Init();
  if (auto* list = dynamic_cast<CBaseListBox*>(listWidget)) {
    // The old step must be read before it is overwritten, as the destructor restores it.
    savedListHeightStep = list->GetHeightStep();
    list->SetHeightStep(kRowHeight);
  }
  return true;
}

void CFindSilhouette::Update(float dt) {
  CFindObject::Update(dt);
  if (auto* list = dynamic_cast<CBaseListBox*>(listWidget)) list->SetHeightStep(kRowHeight);
}

bool CFindSilhouette::CountObjectsOfDesc(const THidingObjectDesc* description, int* count) {
  std::vector<CWorldObject*> objects;
  // A null description collects nothing and gives a count of 0 and false. The count pointer is
  // optional.
  if (description) gWorldObjectRegistry.CollectObjectsByDesc(description, &objects);
  if (count) *count = static_cast<int>(objects.size());
  return !objects.empty();
}

bool CFindSilhouette::HasObjectInProfileRange(const std::string& name) {
  const THidingObjectDesc* description = gWorldObjectRegistry.FindDescByName(name.c_str());
  return description && CountObjectsOfDesc(description, nullptr);
}

int CFindSilhouette::GetFoundCount(const THidingObjectDesc* description) {
  if (!description) return 0;
  // Looked up with find, so that asking about a description does not add an empty entry.
  const auto it = foundCounts.find(description->name);
  return it == foundCounts.end() ? 0 : it->second;
}

void CFindSilhouette::CountFoundObject(CWorldObject* object) {
  if (!object || !object->desc) return;
  int& found = foundCounts[object->desc->name];
  found = SaturatingAdd(found, 1);
}

void CFindSilhouette::FormatListLine(const THidingObjectDesc* description, CBaseGui* widget, int value) {
  auto* list = dynamic_cast<CBaseListBox*>(widget);
  if (!list || !description || !description->silhouetteImage) return;
  int placed = 0;
  if (!CountObjectsOfDesc(description, &placed)) return;
  // The rest is what is wanted less what was found, capped by what is still placed: a value of 5
  // with 2 found and 2 placed gives 3, cut to 2. The wider type keeps the subtraction from
  // overflowing.
  const long long wanted = static_cast<long long>(value) - GetFoundCount(description);
  const int remaining = static_cast<int>(std::min<long long>(wanted, placed));
  // A silhouette with nothing left is not listed at all.
  if (remaining <= 0) return;
  CListBoxBaseElement row;
  // The row carries the description's address as its value, marked by holdsObjectDesc, so the
  // description must outlive the row.
  row.value = reinterpret_cast<intptr_t>(description);
  row.holdsObjectDesc = true;
  row.icon = description->silhouetteImage;
  row.textOffset = engVector(kPictureX, kPictureY);
  list->AppendItem(row);
  // Each row adds its objects to the total that EndFrame writes to the remaining widget.
  remainingCount = SaturatingAdd(remainingCount, remaining);
}

// ---- Everything into the inventory ----

bool CAllToInventoryGame::AnyToInventoryLeft() {
  for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
    // Fields of other games are passed over; only this game's own objects hold it open.
    if (field.owner != this) continue;
    for (const CWorldObject* object : field.objects)
      if (object->GetActionKind() == kToInventoryKind) return true;
  }
  return false;
}

void CAllToInventoryGame::Update(float dt) {
  if (!ModalDialogList.empty()) return;
  CFindObject::Update(dt);
  // The base results are saved and cleared, then given back in parts. While a ToInventory object
  // is left both stay 0. After that the goal passes at once, but solved also waits until no item
  // is in flight.
  const bool goal = goalReached != 0, done = solved != 0;
  solved = goalReached = 0;
  if (AnyToInventoryLeft()) return;
  if (flights.empty() && done) solved = goalReached = 1;
  if (goal) goalReached = 1;
}

// ---- The reversed inventory ----

void CRevertXO::SetClock(Clock clock) { gRevertClock = clock; }

uint32_t CRevertXO::Now() { return gRevertClock ? gRevertClock() : SystemMilliseconds(); }

bool CRevertXO::Init() { return CFindObject::Init(); }

void CRevertXO::RefreshFindList() {
  CProfile* profile = CurrentProfile();
  if (!profile) return;
  TInventoryList& items = profile->progress.GetGameProgress(CurrentPlayer).items;
  // The searched objects are put into the player's saved inventory as items, so this game begins
  // with them there and ends when they are used up.
  for (const TFindListEntry& entry : findEntries)
    AddInventoryItem(items, entry.type, -1, -1, kItemValue, GetGameNumber());
}

void CRevertXO::Update(float dt) {
  if (!ModalDialogList.empty()) return;
  CFindObject::Update(dt);
  // The base game's verdict is discarded on each frame; only the emptied inventory decides here.
  solved = goalReached = 0;
  const uint32_t now = Now();
  if (revertState == kWaitingForEmpty) {
    const CMultiElement* inventory = CMultiElement::GetInventoryWidget();
    // Empty means that no cell has a name. Without an inventory widget the answer is no, and the
    // game keeps waiting.
    const bool empty =
        inventory && std::none_of(inventory->Cells().begin(), inventory->Cells().end(),
                                  [](const TInventoryCell& cell) { return !cell.name.empty(); });
    if (empty) {
      revertState = kInventoryEmpty;
      // The delay starts at the first empty frame, and this method never returns to waiting. The
      // later unsigned difference survives a wrap of the counter: an emptySince five below the
      // wrap and a now of 5 give 10.
      emptySince = now;
    }
  } else if (revertState == kInventoryEmpty && now - emptySince > kEmptyDelayMs) {
    solved = goalReached = 1;
  }
}

// ---- Free play with medals ----

bool CFreePlayGame::Init() {
  // The base result is kept and returned; missing medals, texts or a profile do not change it.
  const bool result = CFindObject::Init();
  medalSpots.clear();
  const TGameParams& params = GetGameParams();
  // Gold, silver and bronze are 0, 1 and 2. The sprites, counts, texts and offsets all share this
  // order, so a change has to be made in each of them.
  const std::string* names[3] = {&params.free_play_gold_medal_spt, &params.free_play_silver_medal_spt,
                                 &params.free_play_bronse_medal_spt};
  for (int i = 0; i < 3; ++i)
    medalSprites[i] = gResources && !names[i]->empty() ? gResources->GetSprite(names[i]->c_str()) : nullptr;

  CProfile* profile = CurrentProfile();
  // Medals outside 0 to 2 are not counted: records of 0, 0, 2 and 5 give 2, 0 and 1. Without a
  // profile the texts show zeros.
  int counts[3] = {0, 0, 0};
  if (profile)
    for (const auto& [game, medal] : profile->progress.freePlayMedals)
      if (medal >= 0 && medal < 3) ++counts[medal];
  const char* countNames[3] = {"gold_medal_count_text", "silver_medal_count_text", "bronze_medal_count_text"};
  for (int i = 0; i < 3; ++i) {
    medalCountTexts[i] = PageControl(countNames[i]);
    SetNumberText(medalCountTexts[i], counts[i]);
  }
  scoreText = PageControl("free_game_score_text");
  if (scoreText && profile) {
    // Zero is shown first and stays if the sub-location has no progress record yet.
    SetNumberText(scoreText, 0);
    const auto location = profile->progress.locations.find(CurrentSubLocation);
    if (location != profile->progress.locations.end())
      SetNumberText(scoreText, location->second.sessionValue);
  }
  if (!profile) return result;

  for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
    if (field.owner != this) continue;
    // A snapshot: the sub-game lookup may change the object's flags only.
    const std::vector<CWorldObject*> objects(field.objects.begin(), field.objects.end());
    for (CWorldObject* object : objects) {
      TSubGameBlock* block = nullptr;
      TSubGameDesc* entry = nullptr;
      if (FindSubGameForObject(object, &block, &entry) == -1 || !entry) continue;
      // The position is copied once, so a spot does not follow an object that moves after Init.
      const engVector at = object->GetPosition();
      for (const auto& [game, medal] : profile->progress.freePlayMedals)
        if (game == entry->game) medalSpots.push_back({at.x, at.y, medal});
    }
  }
  return result;
}

void CFreePlayGame::RenderOverlay() {
  CFindObject::RenderOverlay();
  const engVector noOffset;
  for (const TMedalSpot& spot : medalSpots) {
    // Init stores the medal value unchecked, so this test guards the two three-element arrays
    // indexed below.
    if (spot.medal < 0 || spot.medal > 2) continue;
    CEngSprite* sprite = medalSprites[spot.medal];
    if (!sprite) continue;
    // Without a description the medals are drawn right at the object's position.
    const engVector* offsets[3] = {desc ? &desc->free_play_game_medal_gold_offset : &noOffset,
                                   desc ? &desc->free_play_game_medal_silver_offset : &noOffset,
                                   desc ? &desc->free_play_game_medal_bronze_offset : &noOffset};
    const engVector& offset = *offsets[spot.medal];
    RenderSprite(sprite, spot.x + offset.x, spot.y + offset.y, 0.0f, 1.0f, 1.0f, &kOpaqueWhite);
  }
}

void CFreePlayGame::RenderFrame() {
  CBaseGame::RenderFrame();
  // The texts are drawn after the base frame, so they come out on top of it.
  for (CBaseGui* text : medalCountTexts)
    if (text) text->Render();
  if (scoreText) scoreText->Render();
}
