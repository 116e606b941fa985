// The spot-the-differences game.
#include "world/find_distinction.h"

#include <algorithm>

#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "schema/scene_document.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/detail/game_helpers.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using gamedetail::TruncateToInt;

namespace {

constexpr uint32_t kWhite = 0x00FFFFFFu;
constexpr float kOpaque = 255.0f;

// The layout's stretch; 1 in a window, where the layout keeps none.
float Stretch(float factor) { return factor > 0.0f ? factor : 1.0f; }

void PlacePointer(float x, float y) { SetGameMousePos(&x, &y); }

}  // namespace

CFindDistinction::CFindDistinction() { searchVariant = 4; }

CFindDistinction::~CFindDistinction() { foundSigns.clear(); }

bool CFindDistinction::Init() {
  CFindObject::Init();
  // The lookup is skipped once a sprite is held. If it finds none, signs are still recorded but
  // RenderCursorMarks draws none.
  if (!signSprite)
    if (CEngResourceManager* resources = GetSceneResourceList())
      signSprite = resources->GetSprite("spt_sign_found");
  return true;
}

// Tries the point itself first, then the same offset in each other field. With fields starting at
// x 512 and 0, a click at 700 has offset 188 and is also tested at 188. The base method is called
// by its qualified name, which keeps this override from calling itself.
CWorldObject* CFindDistinction::FindObjectAtEx(float x, float y, CBaseGame* game, int /*mode*/) {
  if (CWorldObject* object = CBaseGame::FindObjectAtEx(x, y, game, 0)) return object;
  const SceneField* field = gWorldObjectRegistry.FindFieldAtPoint(x, y, game);
  if (!field) return nullptr;
  const float rx = x - static_cast<float>(field->rect.left), ry = y - static_cast<float>(field->rect.top);
  for (const auto& [number, other] : gWorldObjectRegistry.Fields()) {
    if (&other == field) continue;
    const float ox = static_cast<float>(other.rect.left) + rx, oy = static_cast<float>(other.rect.top) + ry;
    if (CWorldObject* object = CBaseGame::FindObjectAtEx(ox, oy, game, 0)) return object;
  }
  return nullptr;
}

// Stores the middle of the current sprite, or the bare position if there is none. Alpha starts at
// zero and Update raises it.
void CFindDistinction::MarkFoundPosition(CWorldObject* object) {
  if (!object) return;
  engVector at = object->GetPosition();
  if (const TStateHidingObjDesc* state = object->GetCurrentStateDesc())
    if (const CEngSprite* sprite = state->spriteImage)
      at += engVector(sprite->width * 0.5f, sprite->height * 0.5f);
  foundSigns.push_back({at.x, at.y, 0.0f});
}

void CFindDistinction::Update(float dt) {
  CFindObject::Update(dt);
  // Under a modal dialog the pointer is not moved and the signs stop fading in.
  if (!ModalDialogList.empty()) return;
  const SceneField* right = gWorldObjectRegistry.FindFieldAtPoint(kRightPictureX, kRightPictureY, this);
  if (!right) return;
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  const CEngSprite* cursor = gCursorSet.GetCurrentSprite();
  const float half = cursor ? cursor->width * 0.5f : 0.0f;
  const float left = static_cast<float>(right->rect.left), top = static_cast<float>(right->rect.top);
  const float rx = mx - left, ry = my - top;
  CBaseGui* button = rightMenu ? rightMenu->FindChild("ButtonMenu") : nullptr;

  if (cursorState == kPointerRight) {
    if (mx <= left + half) {
      const TScreenLayout& layout = GetScreenLayout();
      // Puts the pointer one stretched unit inside the limit. With the picture's edge at 512 and a
      // cursor 32 wide, a pointer at 520 is within 528 and moves to 529 when the stretch is 1.
      PlacePointer(left + half + Stretch(layout.stretchX), my + Stretch(layout.stretchY));
    }
    if (button && button->HitTest(rx, ry)) {
      cursorState = kPointerOnButton;
      PlacePointer(rx, ry);
    }
  } else if (cursorState == kPointerOnButton) {
    // While the pointer rests on the button nothing below runs, the sign fade included.
    if (button && button->HitTest(mx, my)) return;
    cursorState = kPointerRight;
    // Undoes the jump onto the button by adding the right field's origin back: with that origin at
    // (512, 0), leaving the button at (60, 20) returns the pointer to (572, 20).
    PlacePointer(left + mx, top + my);
    return;
  }
  // At the default speed of 100 per second a sign takes 2.55 seconds to reach 255, where the
  // minimum holds it.
  for (TFoundSign& sign : foundSigns)
    if (sign.alpha < kOpaque) sign.alpha = std::min(kOpaque, sign.alpha + signFadeSpeed * dt);
}

void CFindDistinction::RenderCursorMarks() {
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  const SceneField* field = gWorldObjectRegistry.FindFieldAtPoint(mx, my, this);
  const bool noDialog = ModalDialogList.empty();
  if (noDialog) {
    cursorIndex = field && !IsMouseOverHud() ? kMirrorCursor : CCursorSet::kDefaultCursor;
    gCursorSet.Select(cursorIndex);
  }
  CEngSprite* cursor = gCursorSet.GetCurrentSprite();
  if (field && noDialog && cursorIndex != CCursorSet::kDefaultCursor) {
    const float rx = mx - static_cast<float>(field->rect.left), ry = my - static_cast<float>(field->rect.top);
    for (const auto& [number, other] : gWorldObjectRegistry.Fields()) {
      // The copy goes into the first field in registry order that has an owner, and the loop ends
      // there, so the order of the fields decides which picture shows it.
      if (!other.owner) continue;
      if (cursor)
        RenderSprite(cursor, static_cast<float>(other.rect.left) + rx,
                     static_cast<float>(other.rect.top) + ry);
      break;
    }
  }
  if (!signSprite) return;
  for (const TFoundSign& sign : foundSigns) {
    // Alpha goes into the top byte above white: 127.9 is cut to 127 and gives 0x7FFFFFFF.
    const uint32_t colour = kWhite | static_cast<uint32_t>(TruncateToInt(sign.alpha) & 0xFF) << 24;
    RenderSprite(signSprite, sign.x, sign.y, 0.0f, 1.0f, 1.0f, &colour);
  }
}

bool CFindDistinction::SaveToRecord(TLocationProgress* record) {
  std::string text;
  // An unsuccessful or empty save leaves the record's earlier scene text in place.
  if (record && SaveHOSceneToBuffer(&text, this) && !text.empty()) record->sceneStateCopy = std::move(text);
  return false;
}

bool CFindDistinction::LoadFromRecord(TLocationProgress* record, bool /*inside*/) {
  if (!record) return false;
  return LoadHOScene(record->sceneStateCopy.c_str(), this);
}
