// The item strip: cells, the drag cycle, composites, fades and exchanges,
// scrolling and the hint effects.
#include "gui/multi_element.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/text_format.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/button.h"
#include "gui/detail/text_number.h"
#include "gui/gui_hooks.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/media_hooks.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/frame_flags.h"
#include "services/play_hooks.h"
#include "services/render_targets.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"

namespace {

// The page on which the strip, the toolbar panel and the HUD buttons are looked up by name.
constexpr int kPlayPage = 2;
// How long an arrival effect goes on emitting. Update then stops it gently, so it stays in sight a
// little longer, until its live particles are gone.
constexpr float kArrivalSeconds = 2.0f;

// The texture file with "-hover" before its last ".".
std::string HoverFileName(const std::string& file) {
  // The last dot counts, so "a.b.png" becomes "a.b-hover.png". A name without a dot gets the
  // suffix at its end.
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos) return file + "-hover";
  return file.substr(0, dot) + "-hover" + file.substr(dot);
}

// The "-hover" twin of the icon sprite named `iconName`, through the main
// resources; none when any step fails.
std::shared_ptr<THoverSprite> LoadHoverSprite(const std::string& iconName) {
  // Null from any of the steps below means no hover picture, not an error: Render then goes on
  // drawing the plain icon under the pointer.
  CEngResourceManager* resources = gResources;
  ENG* eng = GetEngine();
  if (!resources || !eng || iconName.empty()) return nullptr;
  const char* file = resources->GetSpriteTextureFile(iconName.c_str());
  if (!file || !*file) return nullptr;
  const std::string hoverFile = HoverFileName(file);
  // The hover picture is optional: look for it quietly before loading.
  uint32 size = 0;
  void* data = eng->Resource_Load(hoverFile.c_str(), &size);
  if (!data) return nullptr;
  eng->Resource_Free(data);
  TextureHandle texture = eng->Texture_Load(hoverFile.c_str());
  if (!texture) return nullptr;
  const float w = static_cast<float>(eng->Texture_GetWidth(texture, true));
  const float h = static_cast<float>(eng->Texture_GetHeight(texture, true));
  // From here the THoverSprite owns the texture and frees it. The shared pointer lets a cloned
  // strip use the same picture, which lives until the last cell holding it is gone.
  return std::make_shared<THoverSprite>(texture, w, h);
}

// The colour is white with the given alpha in the top byte: 128 gives 0x80FFFFFF. Without the
// clamp 256 would shift out to alpha 0 and -1 would become fully opaque.
uint32_t WithAlpha(int alpha) {
  const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
  return (a << 24) | 0x00FFFFFFu;
}

bool MouseLeftDown() { return GuiInput().LeftDown(); }

engVector GameMouse() {
  const TGuiInput& input = GuiInput();
  return engVector(input.mouseX, input.mouseY);
}

// Draws the lower "fill" percent of the sprite and leaves its top out. The sprite may be in use
// elsewhere, so the blend mode and the texture rectangle changed here are put back before
// returning.
void DrawCut(CEngSprite* sprite, float px, float py, uint32_t colour, float fill) {
  if (!sprite) return;
  const int oldBlend = sprite->quad.blend;
  sprite->quad.blend = 6;
  if (fill >= 100.0f) {
    RenderSprite(sprite, px, py, 0.0f, 1.0f, 1.0f, &colour);
  } else {
    const float tx = sprite->texX, ty = sprite->texY, w = sprite->width, h = sprite->height;
    // For a height of 80 and a fill of 25 the cut is 75 * 80 / 100 = 60: the bottom 20 pixels are
    // drawn, 60 lower, so they stay where they are in the whole picture. A fill of 0 cuts
    // everything and draws nothing.
    const float cut = std::clamp((100.0f - fill) * h / 100.0f, 0.0f, h);
    if (cut < h) {
      sprite->SetTextureRect(tx, ty + cut, w, h - cut);
      RenderSprite(sprite, px, py + cut, 0.0f, 1.0f, 1.0f, &colour);
      sprite->SetTextureRect(tx, ty, w, h);
    }
  }
  sprite->quad.blend = oldBlend;
}

}  // namespace

THoverSprite::THoverSprite(TextureHandle texture, float width, float height)
    : texture(texture), sprite(std::make_unique<CEngSprite>(texture, 0.0f, 0.0f, width, height)) {}

// The sprite goes first because it was built on the texture. The texture is freed through the
// engine, so that step is skipped when there is no engine any more.
THoverSprite::~THoverSprite() {
  sprite.reset();
  if (texture)
    if (ENG* eng = GetEngine()) eng->Texture_Free(texture);
}

CMultiElement::CMultiElement() = default;

CMultiElement::~CMultiElement() {
  gEventDispatcher.QueueUnsubscribeOwner(EVENT_KIND_GAME, GAME_FOCUS_LOST, this);
  // The scroll buttons' callbacks receive this strip as a raw owner pointer and cast it back, so
  // they must be detached before the object is gone.
  gEventDispatcher.RemoveOwner(this);
  IGuiMediaHooks& media = GuiMediaHooks();
  // Emitters are plain handles and have to be ended by hand. The strip's own three go here, those
  // held by the cells in DropCells.
  media.DestroyEmitter(&returnFx_);
  media.DestroyEmitter(&hintFx_[0]);
  media.DestroyEmitter(&hintFx_[1]);
  DropCells();
}

// ---- Set-up ----

bool CMultiElement::Init() {
  CBaseGui::Init();
  // The keys below are used as they stand, "hos_spot_x" and "drugable" included. A respelled key
  // would ask for a different property.
  auto num = [this](const char* key) { return GuiTextToFloat(GetProperty(key)); };
  auto flag = [this](const char* key) { return GuiTextToInt(GetProperty(key)) != 0; };
  segmentWidth_ = num("width_segment");
  segmentHeight_ = num("height_segment");
  hotSpot_ = engVector(num("hos_spot_x"), num("hos_spot_y"));
  hotSpotRT_ = engVector(num("hos_spot_rt_x"), num("hos_spot_rt_y"));
  captionOffset_ = engVector(num("text_delta_x"), num("text_delta_y"));
  hintOffset_ = engVector(num("hint_delta_x"), num("hint_delta_y"));
  hintAlphaMin_ = num("min_alpha_hint");
  hintAlphaMax_ = num("max_alpha_hint");
  hintAlphaCoeff_ = num("coeff_alpha_hint");
  // Null when the child is missing or is not a text. Render then draws the cells without their
  // captions.
  templateText_ = dynamic_cast<CText*>(FindChild(GetProperty("template_text_id")));
  // Both buttons matter beyond scrolling: Update stops early when either is null, before it
  // handles dragging, fading and cell effects.
  leftButton_ = GetChildById(GuiTextToInt(GetProperty("left_button_id")));
  rightButton_ = GetChildById(GuiTextToInt(GetProperty("right_button_id")));
  draggable_ = flag("drugable");
  horizontal_ = flag("horizontal");
  const std::string visible = GetProperty("max_visible");
  if (!visible.empty()) maxVisible_ = GuiTextToInt(visible);
  // The strip shows at least one cell. With 0 the window from first_ to first_ + maxVisible_ would
  // be empty and no cell could be hit by the pointer.
  if (maxVisible_ <= 0) maxVisible_ = 1;
  // The size of the render target becomes the pick area. Update uses it to decide whether the
  // pointer may take an item and Render clips the cells to it. If the target is not found,
  // pickArea_ keeps its value.
  const std::string target = GetProperty("render_target");
  if (!target.empty())
    if (TRenderTargetEntry* entry = gRenderTargetList.GetTarget(target.c_str()))
      pickArea_ = engVector(static_cast<float>(entry->width), static_cast<float>(entry->height));
  selectable_ = flag("selectable");
  firstIsCurrent_ = flag("test_per_first_shift");
  scrollSound_ = GetProperty("scroll_sound");
  takeSound_ = GetProperty("take_sound");
  giveSound_ = GetProperty("give_sound");

  IGuiMediaHooks& media = GuiMediaHooks();
  const std::string returnFx = GetProperty("return_fx");
  if (!returnFx.empty()) {
    // Init can meet an emitter from an earlier run. It is ended before the handle is overwritten,
    // as nothing else would remember it.
    media.DestroyEmitter(&returnFx_);
    returnFx_ = media.CreateEmitter(returnFx);
  }
  const std::string hint = GetProperty("hint_particle");
  if (!hint.empty()) {
    for (int& fx : hintFx_) {
      media.DestroyEmitter(&fx);
      fx = media.CreateEmitter(hint);
      // The hint effects are kept ready but silent until StartHintBlink starts them.
      if (fx != -1) media.StopEmitter(fx, true);
    }
  }
  // The button is the event's source and this strip its owner, so a click on another button does
  // not arrive here, and the static callback finds its strip through the owner pointer.
  if (leftButton_)
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, leftButton_, this, &OnLeftButton, true);
  if (rightButton_)
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, rightButton_, this, &OnRightButton, true);
  return true;
}

// Copies the state but makes no subscriptions: a strip hears its scroll buttons only through its
// own Init. The return and hint emitters, the pressed cell and the window kind are not copied and
// start at their defaults.
std::unique_ptr<CBaseGui> CMultiElement::Clone() {
  auto copy = std::make_unique<CMultiElement>();
  copy->CBaseGui::CopyFrom(*this);
  CMultiElement& c = *copy;
  c.dragState_ = dragState_;
  c.cells_ = cells_;
  // The clone shares the hover sprites but owns no emitter of the source.
  for (TInventoryCell& cell : c.cells_) {
    // Both strips would otherwise hold the same handle, and the first to be destroyed would end an
    // effect that the other still draws.
    cell.cellFx = -1;
    for (TInventoryPart& part : cell.parts) part.arrivalFx = -1;
  }
  c.dragPos_ = dragPos_;
  c.returnByFlight_ = returnByFlight_;
  c.buttonWasDown_ = buttonWasDown_;
  c.savedFirst_ = savedFirst_;
  c.reservations_ = reservations_;
  c.selected_ = selected_;
  c.captionOffset_ = captionOffset_;
  c.combiPartner_ = combiPartner_;
  c.exchangeSprite_ = exchangeSprite_;
  c.exchangeOld_ = exchangeOld_;
  c.exchangeNew_ = exchangeNew_;
  c.first_ = first_;
  c.segmentWidth_ = segmentWidth_;
  c.segmentHeight_ = segmentHeight_;
  c.hotSpot_ = hotSpot_;
  c.hotSpotRT_ = hotSpotRT_;
  c.leftButton_ = leftButton_;
  c.rightButton_ = rightButton_;
  c.templateText_ = templateText_;
  c.draggable_ = draggable_;
  c.grabOffset_ = grabOffset_;
  c.horizontal_ = horizontal_;
  c.maxVisible_ = maxVisible_;
  c.scrollOffset_ = scrollOffset_;
  c.current_ = current_;
  c.selectable_ = selectable_;
  c.scrollSound_ = scrollSound_;
  c.giveSound_ = giveSound_;
  c.takeSound_ = takeSound_;
  c.firstIsCurrent_ = firstIsCurrent_;
  c.fading_ = fading_;
  c.hintBlink_ = hintBlink_;
  c.hintOffset_ = hintOffset_;
  c.hintAlphaMin_ = hintAlphaMin_;
  c.hintAlphaMax_ = hintAlphaMax_;
  c.hintAlphaCoeff_ = hintAlphaCoeff_;
  c.pickArea_ = pickArea_;
  c.dragScale_ = dragScale_;
  c.hintTime_ = hintTime_;
  c.hintCells_[0] = hintCells_[0];
  c.hintCells_[1] = hintCells_[1];
  c.currentName_ = currentName_;
  return copy;
}

// ---- Lookups ----

const THidingObjectDesc* CMultiElement::FindDesc(const std::string& name) {
  // Null stands for an unknown item as well as for an empty name, and callers have to test for it.
  return name.empty() ? nullptr : WorldHooks().FindDescByType(name);
}

std::vector<TInventoryItem>* CMultiElement::CurrentList() {
  return GetProfileService().GetCurrentInventory();
}

// A mini-window game goes before the level's game, but only when the flag and the pointer are both
// set. The result can be null when no game is running.
CBaseGame* CMultiElement::ServedGame() {
  return MiniWindowActive && MiniWindowGame ? MiniWindowGame : CurrentGame;
}

// Tells whether an item belongs to the served game. Kind 2 must also match in number: with game 3
// of kind 2 served, an item of kind 2 and number 4 is hidden. For other kinds the number is
// ignored, and with no game served every item is shown.
bool CMultiElement::ShowsItemOf(int kind, int gameNumber) {
  CBaseGame* served = ServedGame();
  if (!served) return true;
  IWorldHooks& seams = WorldHooks();
  return seams.GetSpecialTypeKind(served) == kind && (kind != 2 || seams.GetGameNumber(served) == gameNumber);
}

// True just for a served game of kind 1 while the list holds an item that ShowsItemOf would hide.
// Reserved pieces count too: an entry with a count of 0 and one reserved is still held, an entry
// with neither is passed over.
bool CMultiElement::BoardKeepsHeldItemsOut() {
  CBaseGame* served = ServedGame();
  const std::vector<TInventoryItem>* list = CurrentList();
  if (!served || !list || WorldHooks().GetSpecialTypeKind(served) != 1) return false;
  return std::any_of(list->begin(), list->end(), [](const TInventoryItem& item) {
    return item.count + item.reservedCount > 0 && !ShowsItemOf(item.value, item.variant);
  });
}

// windowKind_ holds the kind of the window game seen last, or -1 when there was none, so the
// opening and the closing of a window are both noticed by comparing it with the present kind.
void CMultiElement::FollowServedGame() {
  CBaseGame* served = ServedGame();
  const bool window = served && served != CurrentGame;
  // Only a window game's opening or closing changes the game served.
  if (!window && windowKind_ == -1) return;
  IWorldHooks& seams = WorldHooks();
  const int kind = window ? seams.GetSpecialTypeKind(served) : -1;
  if (kind == windowKind_) return;
  const int levelKind = CurrentGame ? seams.GetSpecialTypeKind(CurrentGame) : 0;
  // Outside a window the level's own kind applies, on both sides of the comparison. In a level of
  // kind 0, opening a window of kind 0 compares 0 with 0 and keeps the cells, while a window of
  // kind 2 compares 0 with 2 and rebuilds them.
  const int before = windowKind_ == -1 ? levelKind : windowKind_;
  const int now = kind == -1 ? levelKind : kind;
  // Stored even when no rebuild follows, so that closing the window is compared with the right
  // kind.
  windowKind_ = kind;
  if (before != now) RestoreItems();
}

CBaseGui* CMultiElement::GetToolbarPanel() {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, "toolbar_panel") : nullptr;
}

// A standalone inventory sits directly on the page, otherwise it is a child of the toolbar panel.
// Callers must expect null: the GUI, the panel or the control may be absent, or the control may be
// of another class.
CMultiElement* CMultiElement::GetInventoryWidget() {
  CGuiManager* gui = LiveGuiManager();
  if (!gui) return nullptr;
  CBaseGui* control = nullptr;
  if (StandaloneInventory) {
    control = gui->FindControl(kPlayPage, "inventory");
  } else if (CBaseGui* panel = GetToolbarPanel()) {
    control = panel->FindChild("inventory");
  }
  return dynamic_cast<CMultiElement*>(control);
}

CBaseGui* CMultiElement::GetInventoryBack() {
  CMultiElement* inventory = GetInventoryWidget();
  return inventory ? inventory->FindChild("back_inv") : nullptr;
}

// Cells are searched before reservations. A reserved name gives the place kept for an item that
// has not arrived, so the result need not be a cell of that name, nor lie within cells_ at all.
int CMultiElement::IndexOfItem(const std::string& name) const {
  for (size_t i = 0; i < cells_.size(); ++i)
    if (cells_[i].name == name) return static_cast<int>(i);
  for (const TInventoryReservation& r : reservations_)
    if (r.name == name) return r.index;
  return -1;
}

std::string CMultiElement::GetItemName(int index) const {
  if (index < 0 || index >= static_cast<int>(cells_.size())) return std::string();
  return cells_[static_cast<size_t>(index)].name;
}

// The pointer leads into the cells_ vector and is good only until a cell is added or removed.
TInventoryCell* CMultiElement::GetCurrentCell() {
  const int index = GetCurrentCellIndex();
  if (index < 0 || index >= static_cast<int>(cells_.size())) return nullptr;
  return &cells_[static_cast<size_t>(index)];
}

// Scrolls the strip so that the item becomes the first one shown; current_ is not touched. An
// index out of range still moves first_ but leaves the remembered name alone.
void CMultiElement::SetCurrentItem(int index) {
  first_ = index;
  if (index >= 0 && index < static_cast<int>(cells_.size()))
    currentName_ = cells_[static_cast<size_t>(index)].name;
}

// Some part must have an icon, otherwise the answer is null even if the cell has a drag sprite.
// The drag sprite is preferred, and the first part's icon stands in when there is none.
CEngSprite* CMultiElement::GetSelectedItemSprite() {
  if (selected_ < 0 || selected_ >= static_cast<int>(cells_.size())) return nullptr;
  const TInventoryCell& cell = cells_[static_cast<size_t>(selected_)];
  CEngSprite* icon = nullptr;
  for (const TInventoryPart& part : cell.parts)
    if (part.icon) {
      icon = part.icon;
      break;
    }
  if (!icon) return nullptr;
  return cell.dragSprite ? cell.dragSprite : (cell.parts.empty() ? nullptr : cell.parts.front().icon);
}

// Gives the top left corner of the dragged picture. A carried one is centred on the pointer: 64 by
// 64 at pointer (300, 200) gives (268, 168). In the other states the stored dragPos_ counts, which
// the flight back moves.
engVector CMultiElement::GetDragPosition() {
  if (selected_ < 0 || selected_ >= static_cast<int>(cells_.size())) return engVector();
  CEngSprite* drag = cells_[static_cast<size_t>(selected_)].dragSprite;
  if (!drag) return engVector();
  if (dragState_ == DRAG_CARRIED) return GameMouse() - engVector(drag->width / 2.0f, drag->height / 2.0f);
  return dragPos_;
}

// ---- Geometry ----

engVector CMultiElement::AxisStep(float steps) const {
  return horizontal_ ? engVector(steps * segmentWidth_, 0.0f) : engVector(0.0f, steps * segmentHeight_);
}

engVector CMultiElement::AxisScroll() const {
  return horizontal_ ? engVector(scrollOffset_.x, 0.0f) : engVector(0.0f, scrollOffset_.y);
}

// A cell lies (index - first_) segments from the hot spot, plus what is left of a running scroll:
// with a width of 80 and first_ at 2, cell 4 is 160 to the right.
engVector CMultiElement::GetCellPosition(int index, bool absolute) {
  engVector p = absolute ? GetScreenPosition(true) : GetBasePosition();
  p += hotSpot_;
  // In this mode neither the step nor the scroll is added and GetCellOffset alone tells the cells
  // apart. Render makes the same test, and the two must stay alike or the pointer would hit cells
  // where they are not drawn.
  const bool shiftedByParams = !GetGameParams().inventory_elements_shift.empty() && GetName() == "inventory";
  if (!shiftedByParams) p += AxisStep(static_cast<float>(index - first_)) + AxisScroll();
  return p + GetCellOffset(index);
}

engVector CMultiElement::GetItemPosition(const std::string& name, bool absolute) {
  int index = -1;
  for (size_t i = 0; i < cells_.size() && index == -1; ++i)
    if (cells_[i].name == name) index = static_cast<int>(i);
  for (size_t i = 0; i < reservations_.size() && index == -1; ++i)
    if (reservations_[i].name == name) index = reservations_[i].index;
  // A name found nowhere gets the place at index GetCellCount(), so a caller has somewhere to aim
  // an item that is not in the strip yet.
  if (index == -1) index = GetCellCount();
  return GetCellPosition(index, absolute);
}

// Asking for the centre can scroll the strip, so that the item is in view when the position is
// used. An unknown name gives a point far off the screen.
engVector CMultiElement::GetItemCenter(const std::string& name) {
  const int index = IndexOfItem(name);
  if (index == -1) return engVector(-1000.0f, -1000.0f);
  const int visible = GetMaxVisible();
  // An item past the right end becomes the last one shown: index 7 with 5 visible and first_ at 0
  // sets first_ to 7 - 5 + 1 = 3.
  if (index - first_ >= visible) SetCurrentItem(index - visible + 1);
  if (index < first_) SetCurrentItem(index);
  return GetItemPosition(name, false) + GetSegmentSize() * 0.5f;
}

// Tests the pictures' pixels, not the segments, so a transparent part of an icon does not catch
// the pointer. Only the cells in the visible window are tried, with all their parts, and the first
// hit wins.
int CMultiElement::HitTestCell() {
  const engVector mouse = GameMouse();
  const int count = static_cast<int>(cells_.size());
  for (int i = std::max(first_, 0); i < first_ + maxVisible_ && i < count; ++i) {
    for (const TInventoryPart& part : cells_[static_cast<size_t>(i)].parts) {
      if (!part.icon) continue;
      // The sprite is drawn with its hot spot on the cell's position, so the hot spot is added to
      // turn the pointer into a point within the picture.
      const engVector local = mouse - GetCellPosition(i, true) + engVector(part.icon->hotX, part.icon->hotY);
      if (SpritePixelHit(part.icon, &local, 1.0f, 0.0f, false)) return i;
    }
  }
  return -1;
}

// ---- Items ----

void CMultiElement::AddItem(const std::string& itemName, int /*count*/, int position, int taken,
                            bool withArrivalFx, int gameNumber) {
  // A copy, because the name is replaced below when this part completes a composite.
  std::string name = itemName;
  const THidingObjectDesc* desc = FindDesc(name);
  if (!desc) return;
  std::string group;
  std::vector<TInventoryItem>* list = CurrentList();
  // A part of a composite is handled by how many of its fellow parts the list holds. With 2 of 3
  // held, the part joins the shared cell of its group. With all 3 held, the composite enters the
  // list, the group's cell goes, and the rest of the method adds the composite instead.
  if (!desc->general_object_name.empty()) {
    if (const THidingObjectDesc* composite = FindDesc(desc->general_object_name)) {
      size_t held = 0;
      for (const std::string& part : composite->parts_names)
        if (list && FindInventoryItem(*list, part)) ++held;
      if (held == composite->parts_names.size()) {
        // The composite is in the list already, so a late part adds nothing.
        if (list && FindInventoryItem(*list, composite->type)) return;
        if (list) AddInventoryItem(*list, composite->type, -1, 0, 0, -1);
        RemoveGroupItems(composite->type);
        name = composite->type;
      } else {
        group = composite->type;
      }
    }
  }
  // Looked up again because the name may now be the composite's, and the icon, the caption and the
  // placing below have to follow it.
  desc = FindDesc(name);
  if (!desc) return;

  IWorldHooks& seams = WorldHooks();
  TInventoryPart part;
  part.icon = seams.GetObjectSprite(desc->sprite_icon);
  part.hover = LoadHoverSprite(desc->sprite_icon);
  part.add = seams.GetObjectSprite(desc->sprite_icon_add);
  part.captionPos = captionOffset_;

  bool complete = true;
  const TInventoryItem* item = list ? FindInventoryItem(*list, name) : nullptr;
  if (item && item->count > 1 && desc->inventory_max_parts == 0)
    part.caption = FormatTextW(L"x%d", item->count);
  int held = item ? item->count : 0;
  // In this mode the list is counted by slot: every entry whose description names this position
  // adds one, so the caption tells how many different items the slot has received.
  if (GetGameParams().inventory_type == 2) {
    held = 0;
    if (list)
      for (const TInventoryItem& entry : *list)
        if (const THidingObjectDesc* d = FindDesc(entry.name); d && d->inventory_slot == position) ++held;
  }
  held -= taken;
  // For 5 parts with 3 held and 1 taken the caption is "2/5". The cell is then marked incomplete,
  // and CanTake refuses it until the number is reached.
  if (desc->inventory_max_parts != 0 && desc->inventory_max_parts > held) {
    part.caption = FormatTextW(L"%d/%d", held, desc->inventory_max_parts);
    complete = false;
  }
  PlaceItem(std::move(part), name, group, *desc, complete, position, withArrivalFx, gameNumber);
  currentName_ = name;
}

void CMultiElement::PlaceItem(TInventoryPart part, const std::string& name, const std::string& group,
                              const THidingObjectDesc& desc, bool complete, int position, bool withArrivalFx,
                              int gameNumber) {
  // The item has arrived, so the place kept for it is given up, even if the missing icon stops the
  // rest.
  for (auto it = reservations_.begin(); it != reservations_.end(); ++it)
    if (it->name == name) {
      reservations_.erase(it);
      break;
    }
  if (!part.icon) return;
  if (!group.empty()) {
    // A part of a composite already shown joins that cell and ends here: it gets no arrival
    // effect, and the position is ignored.
    for (TInventoryCell& cell : cells_)
      if (cell.group == group) {
        cell.parts.push_back(std::move(part));
        return;
      }
  }
  IWorldHooks& seams = WorldHooks();
  // The first part of a group gives the cell the composite's looks, including the picture used for
  // dragging. Its own description serves when the composite's cannot be found.
  const THidingObjectDesc* look = group.empty() ? &desc : FindDesc(group);
  if (!look) look = &desc;
  TInventoryCell cell;
  cell.name = name;
  cell.group = group;
  cell.descKey = desc.name_desc;
  cell.complete = complete;
  cell.main.icon = seams.GetObjectSprite(look->sprite_icon);
  cell.main.add = seams.GetObjectSprite(look->sprite_icon_add);
  cell.dragSprite = seams.GetObjectSprite(look->drag_spt.empty() ? look->sprite_icon : look->drag_spt);
  cell.backSprite = seams.GetObjectSprite(look->sprite_icon_back);
  // CreateEmitter answers -1 for an empty name, and then there is nothing to start. Otherwise
  // Update runs the effect down and destroys it.
  if (withArrivalFx) {
    IGuiMediaHooks& media = GuiMediaHooks();
    part.arrivalFx = media.CreateEmitter(desc.particle_to_inventory);
    part.arrivalTime = kArrivalSeconds;
    part.arrivalOffset = desc.particle_to_inventory_delta;
    if (part.arrivalFx != -1) media.StartEmitter(part.arrivalFx);
  }
  cell.parts.push_back(std::move(part));

  if (position < 0) {
    std::vector<TInventoryItem>* list = CurrentList();
    const TInventoryItem* item = list ? FindInventoryItem(*list, name) : nullptr;
    // An appended item is shown only if it belongs to the game being served. An item missing from
    // the list is judged as kind 0.
    if (!ShowsItemOf(item ? item->value : 0, gameNumber)) {
      // The arrival effect may have been started above, and this cell is about to be dropped with
      // its handle, so the effect is ended here.
      DestroyCellEffects(cell);
      return;
    }
    cells_.push_back(std::move(cell));
    return;
  }
  if (position >= static_cast<int>(cells_.size())) {
    // Beyond the cells (and the placeholders): appended.
    cells_.push_back(std::move(cell));
    return;
  }
  TInventoryCell& target = cells_[static_cast<size_t>(position)];
  // An appendable cell takes the new part and keeps what it has. Other cells are replaced whole,
  // and their effects are ended first because the assignment overwrites the handles.
  if (target.appendable) {
    target.parts.push_back(std::move(cell.parts.front()));
  } else {
    DestroyCellEffects(target);
    target = std::move(cell);
  }
}

// IndexOfItem may answer with a reserved place, where another item can be sitting, so the name in
// the cell is compared as well. Without that test the reload would overwrite the wrong cell.
// AddItem then rebuilds the item in its own place.
void CMultiElement::ReloadItem(const std::string& name, int count, int taken, bool withArrivalFx) {
  const int index = IndexOfItem(name);
  if (index < 0 || index >= static_cast<int>(cells_.size()) ||
      cells_[static_cast<size_t>(index)].name != name)
    return;
  AddItem(name, count, index, taken, withArrivalFx, -1);
}

// To be called before a cell is erased or overwritten, since its effects are known only by the
// handles stored in it.
void CMultiElement::DestroyCellEffects(TInventoryCell& cell) {
  IGuiMediaHooks& media = GuiMediaHooks();
  media.DestroyEmitter(&cell.cellFx);
  for (TInventoryPart& part : cell.parts) media.DestroyEmitter(&part.arrivalFx);
}

void CMultiElement::RemoveItem(const std::string& name) {
  for (auto it = cells_.begin(); it != cells_.end(); ++it)
    if (it->name == name) {
      DestroyCellEffects(*it);
      cells_.erase(it);
      break;
    }
  // For a composite the cell that collects its parts goes too, as that cell carries the
  // composite's name as its group.
  RemoveGroupItems(name);
  // The window is pulled back after a removal: when the last of 5 cells was first and goes, first_
  // falls from 4 to 3. An empty strip gives 0.
  first_ = std::clamp(first_, 0, std::max(0, static_cast<int>(cells_.size()) - 1));
}

void CMultiElement::RemoveGroupItems(const std::string& group) {
  // Ordinary cells have an empty group, so an empty name would match and remove them all.
  if (group.empty()) return;
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (it->group == group) {
      DestroyCellEffects(*it);
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
}

void CMultiElement::RemoveCurrentItem() {
  const int index = GetCurrentCellIndex();
  if (index >= 0 && index < static_cast<int>(cells_.size())) {
    DestroyCellEffects(cells_[static_cast<size_t>(index)]);
    cells_.erase(cells_.begin() + index);
  }
  // Cleared even when no cell was removed, so the selection cannot point to a neighbour that moved
  // into the place.
  current_ = -1;
}

// Builds a cell straight from a sprite, without an object description or the inventory list. At a
// position within the strip it is inserted and the later cells move up, where PlaceItem would
// replace the cell. Any other position appends.
void CMultiElement::AddCell(CEngSprite* sprite, const std::wstring& caption, engVector captionOffset,
                            const std::string& objectName, int position) {
  TInventoryCell cell;
  cell.name = objectName;
  TInventoryPart part;
  part.icon = sprite;
  part.caption = caption;
  part.captionPos = captionOffset;
  // The main picture is copied before the part is moved away in the next step.
  cell.main = part;
  cell.parts.push_back(std::move(part));
  if (position < 0 || position >= static_cast<int>(cells_.size()))
    cells_.push_back(std::move(cell));
  else
    cells_.insert(cells_.begin() + position, std::move(cell));
}

void CMultiElement::DropCells() {
  for (TInventoryCell& cell : cells_) DestroyCellEffects(cell);
  cells_.clear();
}

// A drag is not ended here: selected_ keeps its value, and Render drops it once it lies past the
// last cell.
void CMultiElement::ClearItems() {
  current_ = -1;
  DropCells();
  reservations_.clear();
}

// The fade is kept by name, because indexes shift when other cells go. It starts at the strip's
// alpha, and the item stays until UpdateFadingItems has brought it to 0. A second call starts the
// fade again.
void CMultiElement::FadeOutItem(int index) {
  if (index < 0 || index >= static_cast<int>(cells_.size())) return;
  fading_[cells_[static_cast<size_t>(index)].name] = static_cast<float>(GetAlpha());
}

// Just records the exchange. The swap is made when the fade of the old item ends, so FadeOutItem
// has to be called for it as well. Until then Render shows the new picture underneath the fading
// one.
void CMultiElement::SetExchangeItem(const std::string& newName, int index) {
  const THidingObjectDesc* desc = FindDesc(newName);
  if (!desc) return;
  exchangeSprite_ = WorldHooks().GetObjectSprite(desc->sprite_icon);
  exchangeOld_ = GetItemName(index);
  exchangeNew_ = newName;
}

// ---- Hints ----

void CMultiElement::StartHintBlink() {
  IGuiMediaHooks& media = GuiMediaHooks();
  for (int fx : hintFx_) {
    if (fx == -1) continue;
    // Stopping at once clears particles of an earlier hint, so both effects begin afresh. They
    // play even if the blinking sprite below cannot be found.
    media.StopEmitter(fx, true);
    media.StartEmitter(fx);
  }
  CEngResourceManager* resources = gResources;
  CEngSprite* sprite = resources ? resources->GetSprite("spt_inventory_hint") : nullptr;
  if (!sprite) return;
  hintBlink_.Assign(CWinkingEffect(sprite, hintAlphaMin_, hintAlphaMax_, hintAlphaCoeff_));
}

bool CMultiElement::IsHintPlaying() {
  IGuiMediaHooks& media = GuiMediaHooks();
  return media.IsEmitterAlive(hintFx_[0]) || media.IsEmitterAlive(hintFx_[1]);
}

// Update takes no item and RenderOverlay draws no caption while this is true, so a click on such a
// button does not also pick up the item behind it. With inventory_type 0 the buttons are not
// looked for.
bool CMultiElement::IsMouseOverHudButtons() {
  if (GetGameParams().inventory_type == 0) return false;
  CGuiManager* gui = LiveGuiManager();
  if (!gui) return false;
  const engVector mouse = GameMouse();
  for (const char* name : {"InventoryBtn2", "InventoryBtn", "SearchListBtn"}) {
    CBaseGui* button = gui->FindControl(kPlayPage, name);
    if (button && button->IsVisible() && button->HitTest(mouse.x, mouse.y)) return true;
  }
  return false;
}

// ---- Scrolling ----

void CMultiElement::OnLeftButton(void* /*source*/, void* owner) {
  // The owner is the strip passed to Subscribe in Init, so the cast is right only while strips
  // alone subscribe with this callback.
  auto* self = static_cast<CMultiElement*>(owner);
  self->ScrollBy(-1);
  PlayGuiSound(self->scrollSound_);
}

void CMultiElement::OnRightButton(void* /*source*/, void* owner) {
  auto* self = static_cast<CMultiElement*>(owner);
  self->ScrollBy(1);
  PlayGuiSound(self->scrollSound_);
}

void CMultiElement::ScrollBy(int step) {
  // One step at a time: a click during the glide or during a drag is ignored, because first_ must
  // not change while positions depend on it.
  if (scrollOffset_.x != 0.0f || scrollOffset_.y != 0.0f || dragState_ != DRAG_IDLE) return;
  const int n = first_ + step;
  if (n < 0 || n >= static_cast<int>(cells_.size())) return;
  // first_ changes at once and the offset hides the jump. With a width of 80, cell 3 stands at 3 *
  // 80 = 240; after a step right it is at 2 * 80 plus the offset of 80, again 240. EaseScroll then
  // takes the offset to 0 and the strip glides.
  if (horizontal_)
    scrollOffset_.x += static_cast<float>(step) * segmentWidth_;
  else
    scrollOffset_.y += static_cast<float>(step) * segmentHeight_;
  first_ = n;
  currentName_ = cells_[static_cast<size_t>(n)].name;
  savedFirst_ = n;
}

void CMultiElement::EaseScroll() {
  const engVector zero;
  MoveTowards(&scrollOffset_, &zero, 2.0f);
}

void CMultiElement::UpdateButtons() {
  const int count = static_cast<int>(cells_.size());
  // Each button works only while cells are hidden on its side: with 6 cells, 4 visible and first_
  // at 2, the right one is off and the left one on.
  if (leftButton_) leftButton_->SetEnabled(first_ > 0);
  if (rightButton_) rightButton_->SetEnabled(first_ + maxVisible_ < count);
  ClampFirst();
}

void CMultiElement::ClampFirst() {
  const int count = static_cast<int>(cells_.size());
  // Keeps the window from running past the end: 6 cells with 4 visible and first_ at 4 gives 2,
  // and 3 cells give 0. A strip with one cell or none is left alone.
  if (count < first_ + maxVisible_ && count > 1) first_ = std::max(0, count - maxVisible_);
}

// ---- The frame ----

void CMultiElement::FinishDrag() {
  // The callers set dragState_ to idle before this, so a listener finds the strip ready for the
  // next item.
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, GAME_HELD_ITEM_RELEASED, static_cast<void*>(this)});
}

// An item still short of parts, a part waiting for its composite and an inactive item stay in the
// strip.
bool CMultiElement::CanTake(int idx) {
  if (idx < 0 || idx >= static_cast<int>(cells_.size())) return false;
  const TInventoryCell& cell = cells_[static_cast<size_t>(idx)];
  return cell.complete && cell.group.empty() && IsItemActive(idx);
}

// The index must have passed CanTake, as it is used here without a test.
void CMultiElement::TakeCell(int idx, const engVector& origin, const engVector& mouse) {
  TInventoryCell& cell = cells_[static_cast<size_t>(idx)];
  // Names the item that this one combines with. Update makes its cell glow while the item is
  // carried.
  if (const THidingObjectDesc* desc = FindDesc(cell.name)) combiPartner_ = desc->inventory_combi;
  dragState_ = DRAG_CARRIED;
  pressCell_ = -1;
  const engVector cellOrigin = origin + AxisStep(static_cast<float>(idx - first_));
  // The pointer's place relative to the middle of the cell: with an 80 by 80 cell at (100, 500)
  // and the pointer at (150, 530) it is (10, -10).
  grabOffset_ = mouse - (cellOrigin + GetSegmentSize() * 0.5f);
  selected_ = idx;
  LastTakenItem = cell.name;
  PlayGuiSound(takeSound_);
  SceneClickFree = false;
  if (GetGameParams().smooth_increase_invobject && cell.dragSprite && !cell.parts.empty() &&
      cell.parts.front().icon) {
    CEngSprite* icon = cell.parts.front().icon;
    // The scale makes the drag picture as large as the icon it came from: an icon of 50 and a drag
    // picture of 100 give 0.5. If the icon is the larger in either direction, the scale is 1 in
    // both.
    const float rx = icon->width / cell.dragSprite->width;
    const float ry = icon->height / cell.dragSprite->height;
    dragScale_ = rx > 1.0f || ry > 1.0f ? engVector(1.0f, 1.0f) : engVector(rx, ry);
  }
}

// Only marks the drag as over; the next Update puts the item back or starts its flight. The event
// goes out before the state changes, so listeners still see the item in hand. returnByFlight_ is
// cleared, so there is no flight unless it is set again before that Update.
void CMultiElement::EndDrag(bool silent) {
  GuiMediaHooks().StopEmitter(returnFx_, true);
  if (!silent) RaiseEvent(GUI_ITEM_RELEASED);
  returnByFlight_ = false;
  dragState_ = DRAG_RELEASED;
}

void CMultiElement::Update(float dt) {
  // Behind an open dialog the strip rests; a strip of the topmost dialog
  // itself is that dialog's list and keeps working.
  if (!ModalDialogList.empty() && ModalDialogList.back()->FindChild(GetName()) != this) return;
  CGuiManager::WalkGuard guard;
  // Comes before any work on cells, because it can rebuild all of them.
  FollowServedGame();
  IGuiMediaHooks& media = GuiMediaHooks();
  hintTime_ -= dt;
  // When the time is up the hint forgets its cells, and its effects are stopped gently: the
  // particles already out fade by themselves, which is why the emitters are updated afterwards
  // too.
  if (hintTime_ <= 0.0f) {
    hintCells_[0] = hintCells_[1] = -1;
    for (int fx : hintFx_) media.StopEmitter(fx, false);
  }
  for (int fx : hintFx_) media.UpdateEmitter(fx, dt);
  hintBlink_.Update(dt);
  CBaseGui::Update(dt);

  const bool down = MouseLeftDown();
  const engVector mouse = GameMouse();
  RequestedCursor = 0;
  EaseScroll();
  // Without both scroll buttons the strip ends its frame here, with hints, blinking and the glide
  // served but nothing to drag.
  if (!leftButton_ || !rightButton_) return;
  UpdateButtons();
  // Runs before the drag is looked at, since a finished fade removes cells and the indexes found
  // below must fit what is left.
  UpdateFadingItems();

  IWorldHooks& seams = WorldHooks();
  const TGameParams& params = GetGameParams();
  // The drag runs from idle to carried in TakeCell, to released in EndDrag, and back to idle in a
  // later frame. With returnByFlight_ set it passes through the returning state first, which
  // Animate ends.
  switch (dragState_) {
    case DRAG_IDLE: {
      returnByFlight_ = false;
      if (IsMouseOverHudButtons()) break;
      combiPartner_.clear();
      if (!draggable_ || !IsVisible() || cells_.empty()) break;
      const engVector origin = GetScreenPosition(true) + hotSpot_;
      // A standalone strip has no pick area to respect. For the others a cell that is clipped away
      // in Render must not be taken either.
      const bool inside =
          StandaloneInventory || (mouse.x >= origin.x && mouse.y >= origin.y &&
                                  mouse.x <= origin.x + pickArea_.x && mouse.y <= origin.y + pickArea_.y);
      const int idx = HitTestCell();
      const bool released = buttonWasDown_ && !down;
      if (down && !buttonWasDown_) {
        // The press is remembered only if the item may be taken. Whether it becomes a drag or a
        // click shows later, by the distance moved or by the release.
        pressCell_ = idx != -1 && inside && CanTake(idx) ? idx : -1;
        pressPoint_ = mouse;
      }
      // Small movements of the hand stay below this distance and still count as a click.
      if (pressCell_ != -1 && down && (mouse - pressPoint_).Length() >= kDragStartDistance) {
        // Pressed on the item and moved away: it follows the pointer until
        // the release, which drops it (event 20 as after a click's carry).
        TakeCell(pressCell_, origin, mouse);
        takenByDrag_ = true;
      } else if (idx != -1 && released && inside && CanTake(idx)) {
        TakeCell(idx, origin, mouse);
        // Taken by a click: the button is up already, so the item stays on the pointer until the
        // release of the next click. After a drag the release of the same press drops it.
        takenByDrag_ = false;
      }
      if (!down) pressCell_ = -1;
      // Selecting acts on the press, not the release, and works beside dragging. A press on no
      // cell keeps the old selection.
      if (selectable_ && down && !buttonWasDown_) {
        const int hit = HitTestCell();
        if (hit != -1) current_ = hit;
      }
      break;
    }
    case DRAG_CARRIED:
      if (params.drug_no_cursor) CursorShown = false;
      if (buttonWasDown_ && !down && takenByDrag_ && HitTestCell() == selected_) {
        takenByDrag_ = false;  // dragged back onto its cell: carried as after a click
      } else if (buttonWasDown_ && !down) {
        takenByDrag_ = false;
        // Listeners decide here what the item was dropped on, and they may end the drag
        // themselves. That is why the state is tested again before EndDrag.
        RaiseEvent(GUI_ITEM_RELEASED);
        if (CBaseGame* served = ServedGame();
            dragState_ == DRAG_CARRIED && served && seams.IgnoresSceneScroll(served))
          EndDrag(false);
      }
      break;
    case DRAG_RELEASED:
      if (returnByFlight_) {
        // Nothing is selected, so there is nothing to fly back and the drag ends in this frame.
        if (selected_ == -1) {
          dragState_ = DRAG_IDLE;
          FinishDrag();
        } else {
          if (returnFx_ != -1) {
            media.StartEmitter(returnFx_);
            // The effect belongs in the middle of the picture, while dragPos_ is its corner. It is
            // moved without a tail, so no particles are drawn out from where it last stood.
            engVector at = dragPos_;
            if (selected_ < static_cast<int>(cells_.size()))
              if (CEngSprite* drag = cells_[static_cast<size_t>(selected_)].dragSprite)
                at += engVector(drag->width / 2.0f, drag->height / 2.0f);
            media.MoveEmitter(returnFx_, at, true);
          }
          dragState_ = DRAG_RETURNING;
          returnByFlight_ = false;
          dragScale_ = engVector(1.0f, 1.0f);
        }
      } else {
        selected_ = -1;
        dragState_ = DRAG_IDLE;
        dragScale_ = engVector(1.0f, 1.0f);
        FinishDrag();
      }
      break;
    default:
      break;  // returning: Animate moves it
  }

  bool arrivalEnded = false;
  for (TInventoryCell& cell : cells_) {
    const bool partner = !combiPartner_.empty() && combiPartner_ == cell.name;
    for (TInventoryPart& part : cell.parts) {
      // The partner's glow rises towards 255 and the others sink towards 0. Render shows it as the
      // alpha of the part's additional sprite.
      ApproachScalar(&part.glow, partner ? 255.0f : 0.0f, 400.0f);
      if (part.arrivalFx == -1) continue;
      media.UpdateEmitter(part.arrivalFx, dt);
      part.arrivalTime -= dt;
      // Two steps end an arrival effect: after its time it stops emitting, and once no particle is
      // alive it is destroyed and its handle becomes -1.
      if (part.arrivalTime < 0.0f) media.StopEmitter(part.arrivalFx, false);
      if (!media.IsEmitterAlive(part.arrivalFx)) {
        media.DestroyEmitter(&part.arrivalFx);
        arrivalEnded = true;
      }
    }
    if (cell.cellFx != -1) {
      media.UpdateEmitter(cell.cellFx, dt);
      if (!media.IsEmitterAlive(cell.cellFx)) media.DestroyEmitter(&cell.cellFx);
    }
  }
  // The strip is rebuilt from the inventory after the last arrival effect has ended and no object
  // is still flying in, since an earlier rebuild would cut those effects short. It waits until
  // after the loop, because it can replace the cells being walked.
  if (arrivalEnded && CurrentGame && !seams.HasObjectsInFlight(CurrentGame)) {
    bool anyLeft = false;
    for (const TInventoryCell& cell : cells_)
      for (const TInventoryPart& part : cell.parts) anyLeft = anyLeft || part.arrivalFx != -1;
    if (!anyLeft) RestoreItems();
  }
  ClampFirst();
  // A click used up by the game is remembered as no press at all, so letting go of the button does
  // not take or drop an item.
  buttonWasDown_ = down && !PlayHooks().CurrentGameConsumesClick();
}

void CMultiElement::Animate(float dt) {
  CBaseGui::Animate(dt);
  IGuiMediaHooks& media = GuiMediaHooks();
  // Updated in every state, so the particles left after the landing can play out.
  media.UpdateEmitter(returnFx_, dt);
  if (dragState_ != DRAG_RETURNING) return;
  // Worked out anew in each frame, so the item still lands on its cell if the strip moves
  // meanwhile.
  const engVector target = GetCellPosition(selected_, true);
  // A false answer means that the target is reached. The selection and the state are reset before
  // the event goes out.
  if (!MoveTowards(&dragPos_, &target, 4.1f)) {
    selected_ = -1;
    dragState_ = DRAG_IDLE;
    FinishDrag();
    media.StopEmitter(returnFx_, false);
    return;
  }
  if (returnFx_ == -1 || selected_ < 0 || selected_ >= static_cast<int>(cells_.size())) return;
  const TInventoryCell& cell = cells_[static_cast<size_t>(selected_)];
  CEngSprite* sprite =
      cell.dragSprite ? cell.dragSprite : (cell.parts.empty() ? nullptr : cell.parts.front().icon);
  engVector at = dragPos_;
  if (sprite) at += engVector(sprite->width / 2.0f, sprite->height / 2.0f);
  // In flight the particles stay behind as a trail, unlike at the start, where they jump along
  // with the emitter.
  media.MoveEmitter(returnFx_, at, false);
}

void CMultiElement::UpdateFadingItems() {
  for (auto& [name, alpha] : fading_) ApproachScalar(&alpha, 0.0f, 300.0f);
  // Several items can reach 0 in the same frame. Each pass finishes one of them and then searches
  // the map again.
  for (;;) {
    auto it = std::find_if(fading_.begin(), fading_.end(), [](const auto& e) { return e.second < 0.0001f; });
    if (it == fading_.end()) return;
    const std::string name = it->first;
    const int idx = IndexOfItem(name);
    std::vector<TInventoryItem>* list = CurrentList();
    if (!exchangeOld_.empty() && exchangeOld_ == name) {
      const std::string newName = exchangeNew_;
      // The new item takes over the old one's index, so it replaces that cell in place and the
      // neighbours do not shift.
      AddItem(newName, 1, idx, 0, false, -1);
      if (list) {
        AddInventoryItem(*list, newName, idx, 1, 0, -1);
        RemoveInventoryItem(*list, name, false);
      }
      // exchangeNew_ is kept, unlike the other two: the combine effect needs it when the last fade
      // ends.
      exchangeOld_.clear();
      exchangeSprite_ = nullptr;
    } else {
      RemoveItem(name);
    }
    // Clears what remains of the old item in the list, for instance further pieces of a stack, or
    // the rebuild could bring it back.
    if (list && FindInventoryItem(*list, name)) RemoveInventoryItemAll(*list, name);
    const bool last = fading_.size() == 1;
    fading_.erase(it);
    if (last) {
      RestoreItems();
      const std::string made = exchangeNew_;
      // Must follow RestoreItems, because the effect hangs on the new item's cell and a rebuild
      // can replace that cell. After a plain removal the name is empty and nothing plays.
      PlayCombineParticle(made);
      exchangeNew_.clear();
      PlayHooks().SetTutorialLastInventoryObject(made);
    }
  }
}

void CMultiElement::PlayCombineParticle(const std::string& name) {
  const int index = IndexOfItem(name);
  if (name.empty() || index < 0 || index >= static_cast<int>(cells_.size())) return;
  const THidingObjectDesc* desc = FindDesc(name);
  if (!desc) return;
  IGuiMediaHooks& media = GuiMediaHooks();
  TInventoryCell& cell = cells_[static_cast<size_t>(index)];
  media.DestroyEmitter(&cell.cellFx);
  cell.cellFx = media.CreateEmitter(desc->particle_combine_objects);
  if (cell.cellFx == -1) return;
  media.StartEmitter(cell.cellFx);
  ENG* eng = GetEngine();
  // Advanced by one frame straight away, so the effect is already under way when Render first
  // draws it.
  media.UpdateEmitter(cell.cellFx, eng ? eng->Timer_GetDelta(0) : 0.0f);
}

// ---- Drawing ----

void CMultiElement::Render() {
  // Cells may have gone since the item was taken, and an index past the end must not be used for
  // drawing.
  if (selected_ >= static_cast<int>(cells_.size())) selected_ = -1;
  CBaseGui::Render();
  // A selected cell is shown as the hovered one, wherever the pointer is.
  const int hovered = current_ != -1 ? current_ : HitTestCell();
  CEngSprite* backlight = nullptr;
  if (CMultiElement* inventory = GetInventoryWidget())
    if (CBaseGui* light = inventory->FindChild("backlight_inventory_element"))
      backlight = light->GetCurrentSprite();
  // Drawn ahead of the clipping, so the carried picture is not cut off at the strip's edge. When
  // the owner draws it, it is left out here.
  if (!carriedDrawnByOwner_) RenderDraggedItem();

  ENG* eng = GetEngine();
  const engVector origin = GetScreenPosition(true) + hotSpot_;
  const engRect pickArea(origin.x, origin.y, origin.x + pickArea_.x, origin.y + pickArea_.y);
  SetGameClipping(&pickArea);

  const int count = static_cast<int>(cells_.size());
  const bool smooth = GetGameParams().smooth_increase_invobject;
  IWorldHooks& seams = WorldHooks();
  if (count > 0 && first_ >= 0) {
    const int f = std::min(first_, count - 1);
    // One more cell on each side is drawn for the glide: with f at 2 and 4 visible the loop runs
    // from 1 to 6, and clipping hides what lies outside. A strip showing one cell draws just that
    // one.
    const int from = maxVisible_ > 1 ? f - 1 : f;
    const int to = maxVisible_ > 1 ? f + maxVisible_ : f + maxVisible_ - 1;
    CBaseGui* back = GetInventoryBack();
    const bool shiftedByParams =
        !GetGameParams().inventory_elements_shift.empty() && GetName() == "inventory";
    for (int i = from; i <= to; ++i) {
      if (i < 0 || i >= count) continue;
      TInventoryCell& cell = cells_[static_cast<size_t>(i)];
      int alpha = back ? back->GetAlpha() : GetAlpha();
      // The fade replaces the strip's alpha for this one cell, for its back picture and its
      // caption too.
      if (auto fade = fading_.find(cell.name); fade != fading_.end()) alpha = static_cast<int>(fade->second);
      engVector pos = origin;
      if (!shiftedByParams) pos += AxisStep(static_cast<float>(i - f)) + AxisScroll();
      // The new picture lies fully opaque under the old one, so it comes into view as the old one
      // fades.
      if (exchangeSprite_ && exchangeOld_ == cell.name) {
        const uint32_t opaque = 0xFFFFFFFFu;
        RenderSprite(exchangeSprite_, pos.x, pos.y, 0.0f, 1.0f, 1.0f, &opaque);
      }
      pos += GetCellOffset(i);
      // The cell of the item in hand is dimmed, and the hovered one unless firstIsCurrent_ is set.
      // The dimmed colour has a fixed alpha, half or none, and so takes no part in a fade.
      const bool dim = i == selected_ || (i == hovered && !firstIsCurrent_);
      const uint32_t colour = dim ? (smooth ? 0x00FFFFFFu : 0x80FFFFFFu) : WithAlpha(alpha);
      if (backlight) RenderSprite(backlight, pos.x, pos.y, 0.0f, 1.0f, 1.0f, &colour);
      if (cell.backSprite) DrawCut(cell.backSprite, pos.x, pos.y, WithAlpha(alpha), 100.0f);
      const float fill = GetItemFillPercent(i);
      for (TInventoryPart& part : cell.parts) {
        if (hintTime_ >= 0.0f)
          for (int h = 0; h < 2; ++h)
            if (hintCells_[h] == i && hintFx_[h] != -1)
              GuiMediaHooks().MoveEmitter(hintFx_[h], pos + hintOffset_, true);
        // The hover picture is optional, and the plain icon is kept when it was not loaded.
        CEngSprite* sprite = i == hovered && part.HoverSprite() ? part.HoverSprite() : part.icon;
        if (!sprite) continue;
        DrawCut(sprite, pos.x, pos.y, colour, fill);
        if (templateText_ && !part.caption.empty()) {
          // One text control serves all captions, so its alpha, string and place have to be set
          // again before each draw.
          templateText_->SetAlpha(alpha);
          templateText_->SetTextString(part.caption);
          templateText_->SetPosition(pos.x + part.captionPos.x, pos.y + part.captionPos.y);
          templateText_->Render();
        }
        if (part.add)
          DrawCut(part.add, pos.x, pos.y, WithAlpha(std::min(alpha, static_cast<int>(part.glow))), 100.0f);
      }
      if (cell.cellFx != -1) {
        // The effect is placed here because a cell's position changes with the scroll, and without
        // a tail so that the particles move along with the cell.
        GuiMediaHooks().MoveEmitter(cell.cellFx, pos, true);
        GuiMediaHooks().RenderEmitter(cell.cellFx, 255);
      }
      if (CurrentGame && seams.IgnoresSceneScroll(CurrentGame)) RenderItemCaption(i, pos);
    }
  }
  // Lifts the clipping again, so captions and effects in the overlay may reach beyond the strip.
  if (eng) eng->Gfx_SetClipping();
  RenderOverlay();
}

void CMultiElement::RenderOverlay() {
  if (!IsVisible()) return;
  // The item in hand goes before the one under the pointer.
  const int index = selected_ != -1 ? selected_ : HitTestCell();
  if (index >= 0 && index < static_cast<int>(cells_.size())) {
    const TInventoryCell& cell = cells_[static_cast<size_t>(index)];
    if (!cell.parts.empty() && cell.parts.front().icon) {
      CEngSprite* icon = cell.parts.front().icon;
      const engVector p = GetScreenPosition(true);
      engVector pos;
      // The caption's point is the icon's middle along the strip and the strip's own edge across
      // it. With the strip at 100, a hot spot of 10, an icon 60 wide and two segments of 80 it is
      // 100 + 10 + 30 + 160 = 300.
      if (horizontal_) {
        pos = engVector(p.x + hotSpot_.x + icon->width / 2.0f +
                            static_cast<float>(index - first_) * segmentWidth_ + scrollOffset_.x,
                        p.y);
      } else {
        pos = engVector(p.x, p.y + hotSpot_.y + icon->height / 2.0f +
                                 static_cast<float>(index - first_) * segmentHeight_ + scrollOffset_.y);
      }
      if (!IsMouseOverHudButtons() && !StandaloneInventory) RenderItemCaption(index, pos);
      if (dragState_ == DRAG_CARRIED) PlayHintParticle(pos);
    }
  }
  UpdateCellEffects();
  IGuiMediaHooks& media = GuiMediaHooks();
  for (int fx : hintFx_)
    if (media.IsEmitterAlive(fx)) media.RenderEmitter(fx, 255);
  // Drawn last, so the trail of a returning item lies over the cells.
  media.RenderEmitter(returnFx_, 255);
}
