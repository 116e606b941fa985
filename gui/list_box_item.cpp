// A list row: its effects and sub-items, and its drawing with the list's
// template.
#include "gui/list_box_item.h"

#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/text_format.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "gui/media_hooks.h"
#include "gui/rich_text.h"
#include "gui/text.h"
#include "schema/game_params.h"

namespace {

// Without an engine the step is 0, so a row's particle countdown stands still.
float FrameTime() {
  ENG* eng = GetEngine();
  return eng ? eng->Timer_GetDelta(0) : 0.0f;
}

}  // namespace

// The emitter is started and advanced by one frame here; Render then counts particleTime down and
// stops the emitter once it falls below zero.
void CListBoxBaseElement::SetParticle(const std::string& effect) {
  IGuiMediaHooks& media = GuiMediaHooks();
  particle = media.CreateEmitter(effect);
  media.StartEmitter(particle);
  media.UpdateEmitter(particle, FrameTime());
  particleTime = kParticleSeconds;
}

// While the row holds an animation id, later calls do nothing, even with another name.
void CListBoxBaseElement::SetAnimation(const std::string& animationName) {
  if (animation == -1) animation = GuiMediaHooks().CreateInstance(animationName);
}

// The returned pointer points into subItems, so the next AddSubItem may invalidate it; fill in the
// row before adding another.
CListBoxBaseElement* CListBoxBaseElement::AddSubItem(CEngSprite* subIcon, intptr_t subValue) {
  if (!subIcon) return nullptr;
  CListBoxBaseElement& item = subItems.emplace_back();
  item.icon = subIcon;
  item.value = subValue;
  return &item;
}

// The list is cleared first, so a row without sub-items leaves it empty.
void CListBoxBaseElement::FillListBox(CBaseListBox* list) const {
  if (!list) return;
  list->ClearItems();
  for (const CListBoxBaseElement& item : subItems) list->AppendItem(item);
}

void CListBoxBaseElement::Render(CBaseListBox* list, CText* tmpl, float x, float y, float /*templateWidth*/,
                                 const engVector* offset) {
  if (!list) return;
  IGuiMediaHooks& media = GuiMediaHooks();
  const int listAlpha = list->GetAlpha();
  const float dt = FrameTime();
  alpha = active ? static_cast<float>(listAlpha) : GetGameParams().alpha_word;

  particleTime -= dt;
  if (particleTime < 0.0f && particle != -1) {
    media.StopEmitter(particle, false);
    media.DestroyEmitter(&particle);
  }
  if (particle != -1) {
    media.UpdateEmitter(particle, dt);
    if (!media.IsEmitterAlive(particle)) media.DestroyEmitter(&particle);
  }

  if (animation != -1) {
    if (!active) {
      media.Play(animation, true, false, false);
      if (animationAtEnd) media.SkipToEnd(animation);
    }
    media.UpdateAnimation(animation, dt);
  }

  if (tmpl) {
    auto* rich = dynamic_cast<CRichText*>(tmpl);
    bool withCount = false;
    std::wstring countText;
    float countX = 0.0f;
    CEngFont* font = tmpl->GetFont();
    // SetSpriteByName runs before the count is tested, so a row with count -1 still gets its
    // picture and only the number is left out.
    if (!name.empty() && rich && rich->SetSpriteByName(name) && count != -1) {
      withCount = true;
      countText = FormatTextW(L" \u2116%d", count);
      const float w = font ? std::round(font->GetStringWidth(countText.c_str(), true)) : 0.0f;
      // Makes room for the count: with x 200, a count 30 wide and a sprite 64 wide, the picture
      // goes to 185 and the count to 249.
      x -= w * 0.5f;
      countX = std::trunc(rich->GetSprite()->width + x);
    }
    tmpl->SetPosition(x, y);
    tmpl->SetTextOffset(textOffset);
    // The lower alpha wins, so an inactive row fades with its list: list 100 and row 160 give 100.
    tmpl->SetAlpha(std::min(listAlpha, static_cast<int>(alpha)));
    tmpl->SetFontOverride(fontOverride);
    font = tmpl->GetFont();
    if (font) {
      tmpl->SetText(text.c_str());
      tmpl->Render();
      if (withCount) {
        // The second pass must draw the count alone, so the picture goes first; the row's text and
        // position are put back afterwards.
        rich->SetSpriteByName("");
        const std::wstring kept = tmpl->GetTextW();
        tmpl->SetText(countText.c_str());
        tmpl->SetPosition(countX, tmpl->y);
        tmpl->Render();
        tmpl->MoveTo(x, y);
        tmpl->SetTextString(kept);
      }
    }
    // The next row starts without a picture.
    if (rich) rich->SetSpriteByName("");
  }

  if (controlSerial != -1)
    if (CBaseGui* control = GetGuiManager().FindControlBySerial(controlSerial))
      control->SetAlpha(static_cast<int>(alpha));

  // The text is already drawn, so the offset moves only the icon, the open or closed mark, the
  // animation and the particles.
  if (offset) {
    x += offset->x;
    y += offset->y;
  }
  // Alpha fills the top byte: 128 gives 0x80FFFFFF. Unclamped, 256 would shift out and leave 0.
  const uint32_t colour = 0x00FFFFFFu | (static_cast<uint32_t>(std::clamp(listAlpha, 0, 255)) << 24);
  if (icon && !(list->GetState() == LISTBOX_DRAGGING && !list->IsDragEnabled()))
    RenderSprite(icon, x, y, 0.0f, 1.0f, 0.0f, &colour);
  CEngSprite* openClosed = open ? list->GetOpenSprite() : list->GetClosedSprite();
  if (openClosed) {
    const engVector shift = list->GetOpenSpriteOffset();
    RenderSprite(openClosed, x + shift.x, y + shift.y, 0.0f, 1.0f, 0.0f, &colour);
  }
  if (animation != -1) media.RenderAnimation(animation, x + 60.0f, y + 10.0f, 0.0f, nullptr, &listAlpha);
  if (particle != -1) {
    media.MoveEmitter(particle, engVector(x + 60.0f, y + 10.0f), false);
    media.RenderEmitter(particle, listAlpha);
  }
}
