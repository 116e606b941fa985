// The inventory: open and close animations, the item name and captions, the
// carried item, and the rebuild from the profile's list.
#include "gui/inventory.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/text_format.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/button.h"
#include "gui/detail/text_number.h"
#include "gui/gui_hooks.h"
#include "gui/gui_manager.h"
#include "gui/media_hooks.h"
#include "gui/rich_text.h"
#include "gui/text.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/plugins.h"
#include "services/screen_layout.h"
#include "services/translate_table.h"
#include "services/world_hooks.h"

namespace {

constexpr int kKeyP = 80;

}  // namespace

// Gives back the two animation instances and the emitter that Init created. The closed picture
// came from the resource manager and is not released here.
CInventory::~CInventory() {
  IGuiMediaHooks& media = GuiMediaHooks();
  media.ReleaseInstance(&openAnim_, false);
  media.ReleaseInstance(&closeAnim_, false);
  media.DestroyEmitter(&selectFx_);
}

// Each media key is optional, and an absent one leaves its member as it was. An old instance or
// emitter is given back before its successor is created, so a second Init does not leave the first
// one's behind.
bool CInventory::Init() {
  CMultiElement::Init();
  auto num = [this](const char* key) { return GuiTextToFloat(GetProperty(key)); };
  descNameText_ = dynamic_cast<CText*>(FindChild(GetProperty("desc_name")));
  IGuiMediaHooks& media = GuiMediaHooks();
  const std::string close = GetProperty("close_anim");
  if (!close.empty()) {
    media.ReleaseInstance(&closeAnim_, false);
    closeAnim_ = media.CreateInstance(close);
    media.Play(closeAnim_, true, true, false);
  }
  const std::string open = GetProperty("open_anim");
  if (!open.empty()) {
    media.ReleaseInstance(&openAnim_, false);
    openAnim_ = media.CreateInstance(open);
    media.Play(openAnim_, true, true, false);
  }
  const std::string closed = GetProperty("close_spt");
  CEngResourceManager* resources = gResources;
  if (!closed.empty() && resources) closedSprite_ = resources->GetSprite(closed.c_str());
  // These offsets are added at draw time: animOffset_ to the control's screen position for the
  // animations and the closed picture, descOffset_ to the caption, fxOffset_ to the hint emitter.
  animOffset_ = engVector(num("delta_x_anim"), num("delta_y_anim"));
  descOffset_ = engVector(num("delta_x_desc"), num("delta_y_desc"));
  fxOffset_ = engVector(num("delta_x_fx"), num("delta_y_fx"));
  const std::string fx = GetProperty("particle_obj");
  if (!fx.empty()) {
    media.DestroyEmitter(&selectFx_);
    selectFx_ = media.CreateEmitter(fx);
    if (selectFx_ != -1) media.StartEmitter(selectFx_);
  }
  return true;
}

// Searches the control that GetInventoryWidget returns, not this object, and does so on each call,
// so no pointer to the text is kept that could go stale. Callers must expect null.
CText* CInventory::TemplateDescText() {
  CMultiElement* inventory = GetInventoryWidget();
  return inventory ? dynamic_cast<CText*>(inventory->FindChild("template_desc_text")) : nullptr;
}

// After the base step this runs the open state from the number of cells, one transition per call
// at most. The usual round is closed, opening at the first item, open when the animation ends,
// closing when the last item goes, closed. The branch for an arriving item is entered from outside
// through SetOpenState.
void CInventory::Update(float dt) {
  CMultiElement::Update(dt);
  // Developer snapshot, only while the data are read as loose files.
  if (ENG* eng = GetEngine(); eng && GuiInput().KeyPressed(kKeyP) && gVfsModule && !gVfsModule->IsPackMode())
    eng->System_Snapshot("fast_snap.jpg");
  IGuiMediaHooks& media = GuiMediaHooks();
  media.UpdateEmitter(selectFx_, dt);
  if (CText* t = TemplateDescText()) t->Update(dt);

  const int count = static_cast<int>(cells_.size());
  ShowFirstItemName();

  switch (openState_) {
    case INVENTORY_CLOSED:
      if (count > 0) {
        PlayGuiSound("open_inventory");
        openState_ = INVENTORY_OPENING;
        // The same instance serves each opening, so it is wound back before it is played again.
        media.RewindAnimation(openAnim_);
      }
      break;
    case INVENTORY_OPENING:
      media.UpdateAnimation(openAnim_, dt);
      if (media.IsAnimationFinished(openAnim_)) openState_ = INVENTORY_OPEN;
      break;
    case INVENTORY_OPENING_FOR_ITEM:
      media.UpdateAnimation(openAnim_, dt);
      // Going to INVENTORY_OPEN here would start the closing in the next update, because the item
      // is still on its way and the count is 0. INVENTORY_WAITING holds the bar open until a cell
      // exists.
      if (media.IsAnimationFinished(openAnim_)) openState_ = INVENTORY_WAITING;
      break;
    case INVENTORY_WAITING:
      if (count > 0) openState_ = INVENTORY_OPEN;
      break;
    case INVENTORY_OPEN:
      if (count == 0) {
        openState_ = INVENTORY_CLOSING;
        media.RewindAnimation(closeAnim_);
      }
      break;
    // The count is not looked at while closing. An item that arrives now waits until the state is
    // closed, and the next update then opens the bar again.
    case INVENTORY_CLOSING:
      media.UpdateAnimation(closeAnim_, dt);
      if (media.IsAnimationFinished(closeAnim_)) openState_ = INVENTORY_CLOSED;
      break;
    default:
      break;
  }
}

void CInventory::ShowFirstItemName() {
  const int count = static_cast<int>(cells_.size());
  // Cells may have gone since the last call: first_ 5 with 3 cells left becomes 2. This comes
  // before the test for the text control because first_ has to be valid without one too.
  if (count > 0) first_ = std::clamp(first_, 0, count - 1);
  if (!descNameText_) return;
  const std::wstring text =
      count > 0
          ? FormatTextW(L"%ls",
                        gLocalization.GetText(cells_[static_cast<size_t>(first_)].descKey.c_str()).c_str())
          : gTranslateTable.Lookup(BoardKeepsHeldItemsOut() ? "inventory_text_elsewhere"
                                                            : "inventory_text_empty");
  // Both Update and Render call this, so the text is set only when it differs.
  if (descNameText_->GetTextW() != text) descNameText_->SetTextString(text);
}

void CInventory::Render() {
  if (ToolbarDisabled) return;
  // Under a modal dialog the strip is drawn but not updated, while items
  // still come and go.
  ShowFirstItemName();
  CMultiElement::Render();
  // With no cell under the mouse and nothing carried, the caption is emptied; otherwise the last
  // item's words would stay in the control.
  if (HitTestCell() == -1 && dragState_ == DRAG_IDLE)
    if (CText* t = TemplateDescText()) t->SetTextString(std::wstring());
  const engVector at = GetScreenPosition(true) + animOffset_;
  const int a = GetAlpha();
  IGuiMediaHooks& media = GuiMediaHooks();
  // Open and waiting draw nothing extra, so the strip drawn by the base class stands alone.
  switch (openState_) {
    case INVENTORY_OPENING:
    case INVENTORY_OPENING_FOR_ITEM:
      media.RenderAnimation(openAnim_, at.x, at.y, 0.0f, nullptr, &a);
      break;
    case INVENTORY_CLOSING:
      media.RenderAnimation(closeAnim_, at.x, at.y, 0.0f, nullptr, &a);
      break;
    case INVENTORY_CLOSED:
      if (closedSprite_) {
        // The alpha goes into the top byte over white, so 128 gives 0x80FFFFFF. Without the clamp
        // 256 would be shifted out of the 32 bits and leave alpha 0.
        const uint32_t colour = (static_cast<uint32_t>(std::clamp(a, 0, 255)) << 24) | 0x00FFFFFFu;
        RenderSprite(closedSprite_, at.x, at.y, 0.0f, 1.0f, 1.0f, &colour);
      }
      break;
    default:
      break;
  }
}

// Draws the carried item and also moves its easing on: the steps of 0.3 are taken per drawing, not
// per elapsed time, so a second call in a frame would speed the glide up.
void CInventory::RenderDraggedItem() {
  if (!ModalDialogList.empty() || selected_ == -1 || dragState_ == DRAG_IDLE) return;
  if (selected_ < 0 || selected_ >= static_cast<int>(cells_.size())) return;
  CEngSprite* drag = cells_[static_cast<size_t>(selected_)].dragSprite;
  if (!drag || !drawDragged_) return;
  const bool smooth = GetGameParams().smooth_increase_invobject;
  engVector half(drag->width / 2.0f, drag->height / 2.0f);
  // The half size shrinks with the scale, so the picture stays centred on the mouse while it
  // grows: 64 wide at scale 0.5 gives 16, not 32.
  if (smooth) half = engVector(half.x * dragScale_.x, half.y * dragScale_.y);
  engVector pos = dragPos_;
  if (dragState_ == DRAG_CARRIED || dragState_ == DRAG_RELEASED) {
    const engVector mouse(GuiInput().mouseX, GuiInput().mouseY);
    // The position is that of the hot spot: with the mouse at 300, a half width of 20 and a hot
    // spot at 5, x becomes 285.
    pos = mouse - half + engVector(drag->hotX, drag->hotY);
  }
  if (smooth) {
    pos -= grabOffset_;
    const engVector zero;
    // The grab offset runs down to zero while the scale runs up to full size, so the item glides
    // from where it was taken to the mouse. The scale is stepped as a percentage: 0.5 moves as 50
    // towards 100 and is stored back as a fraction.
    MoveTowards(&grabOffset_, &zero, 0.3f);
    engVector percent = dragScale_ * 100.0f;
    const engVector full(100.0f, 100.0f);
    MoveTowards(&percent, &full, 0.3f);
    dragScale_ = percent * 0.01f;
  }
  dragPos_ = pos;
  // The blend mode belongs to the sprite itself, so the old value is put back for whatever else
  // draws the same sprite.
  const int oldBlend = drag->quad.blend;
  drag->quad.blend = 6;
  const uint32_t white = 0xFFFFFFFFu;
  if (smooth)
    RenderSprite(drag, pos.x, pos.y, 0.0f, dragScale_.x, dragScale_.y, &white);
  else
    RenderSprite(drag, pos.x, pos.y, 0.0f, 1.0f, 1.0f, &white);
  drag->quad.blend = oldBlend;
}

// Fills the shared caption text for one cell, places it, then draws the background and the text
// over it. The content has to be set before the measuring, since the background is stretched to
// the width of the new caption.
void CInventory::RenderItemCaption(int index, engVector pos) {
  if (index == -1 || dragState_ != DRAG_IDLE) return;
  CText* t = TemplateDescText();
  if (!t || index < 0 || index >= static_cast<int>(cells_.size())) return;
  const THidingObjectDesc* desc = FindDesc(cells_[static_cast<size_t>(index)].name);
  // A rich text shows the description's caption picture when the location's
  // objects declare it, and keeps its text; a plain text control has no
  // picture and always shows the text.
  auto* rich = dynamic_cast<CRichText*>(t);
  const bool picture = rich && rich->SetSpriteByName(desc ? desc->text_inv_desc_sprite : std::string());
  if (!picture) {
    const std::wstring text = gLocalization.GetText(desc ? desc->text_inv_desc.c_str() : "");
    if (text != t->GetTextW()) t->SetTextString(text);
  }
  const engVector at = pos + descOffset_;
  t->SetPosition(at.x, at.y);

  CEngResourceManager* resources = gResources;
  CEngSprite* back = resources ? resources->GetSprite("spt_inventory_item_text_background") : nullptr;
  // The width is a divisor below, so a sprite without one gets no background. A caption 120 wide
  // over a sprite 40 wide is stretched by 3, across only.
  if (back && back->width > 0) {
    float w = 0.0f, h = 0.0f;
    if (rich) {
      rich->MeasureText(&w, &h);
    } else if (CEngFont* font = t->GetFont()) {
      w = font->GetStringWidth(t->GetTextW().c_str());
      h = font->GetHeight();
    }
    const TGuiRect box = t->GetTextBox();
    engVector anchor = at + engVector(static_cast<float>(box.left), static_cast<float>(box.top));
    if (t->GetAlign() == TEXT_ALIGN_RIGHT) anchor.x -= w;
    if (t->GetAlign() == TEXT_ALIGN_CENTRE) anchor.x -= w / 2.0f;
    const float bx = anchor.x, by = anchor.y + h / 2.0f;
    RenderSprite(back, bx, by, 0.0f, w / back->width, 1.0f);
    // Each end piece stands half the caption plus half its own width from bx, less 2 to bring it
    // closer to the middle: a caption of 100 and a piece of 20 give 50 + 10 - 2 = 58.
    if (CEngSprite* left = resources->GetSprite("spt_inventory_item_text_background_left_part"))
      RenderSprite(left, bx - (w / 2.0f + left->width / 2.0f - 2.0f), by);
    if (CEngSprite* right = resources->GetSprite("spt_inventory_item_text_background_right_part"))
      RenderSprite(right, bx + (w / 2.0f + right->width / 2.0f - 2.0f), by);
  }
  t->Render();
}

// Meant to be called for each drawing: it moves the emitter to the cell, starts it again if it has
// run out and draws it. Update advances its time.
void CInventory::PlayHintParticle(engVector pos) {
  if (selectFx_ == -1) return;
  IGuiMediaHooks& media = GuiMediaHooks();
  media.MoveEmitter(selectFx_, pos + fxOffset_, true);
  if (!media.IsEmitterAlive(selectFx_)) media.StartEmitter(selectFx_);
  media.RenderEmitter(selectFx_, 255);
}

// Shift of a cell by its index. An index that is negative or past the table gets no shift. For a
// game of special type kind 2 the second table replaces the first value, it does not add to it,
// and a cell past the end of that table keeps the first value.
engVector CInventory::GetCellOffset(int index) {
  const TGameParams& params = GetGameParams();
  engVector offset;
  if (index < 0) return offset;
  const size_t i = static_cast<size_t>(index);
  if (i < params.inventory_elements_shift.size()) offset = params.inventory_elements_shift[i];
  if (CurrentGame && WorldHooks().GetSpecialTypeKind(CurrentGame) == 2 &&
      i < params.inventory_elements_shift_revert_xo.size())
    offset = params.inventory_elements_shift_revert_xo[i];
  return offset;
}

// Throws the cells away and builds them again from the current list; without a list the strip
// stays empty.
void CInventory::RestoreItems() {
  DropCells();
  std::vector<TInventoryItem>* list = CurrentList();
  if (list) {
    // AddItem may write the list (composites): walk a copy.
    const std::vector<TInventoryItem> items = *list;
    for (const TInventoryItem& item : items) AddItem(item.name, item.count, -1, 0, false, item.variant);
  }
  // A remembered scroll position is taken up again only if some cells do not fit. With 5 cells and
  // room for 6 the strip goes to the first item and the memory is cleared; with 9 cells it returns
  // to savedFirst_.
  if (savedFirst_ != first_ && savedFirst_ != 0) {
    if (GetMaxVisible() < static_cast<int>(cells_.size())) {
      SetCurrentItem(savedFirst_);
    } else {
      SetCurrentItem(0);
      savedFirst_ = 0;
    }
  }
}
