/*
 * Runs a single draggable tool through three states: a press on its button takes it from resting
 * to carried, and a drop either puts it back to rest with a pause or sends it flying home. Update
 * moves the timer, the alpha and the flight, while RenderDrag places the carried picture under the
 * mouse. DropOnObject tests the position RenderDrag stored last, so drawing has to run between
 * pick-up and drop. Create publishes the tool only after Init succeeds.
 */
#include "world/tiegel_tool.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "schema/xml_loading.h"
#include "services/event_dispatcher.h"
#include "services/frame_flags.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/base_game.h"
#include "world/detail/game_helpers.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

constexpr const char* kDescriptionFile = "Data/Scripts/Game/Tiegel.xml";
constexpr float kFadeInPerSecond = 300.0f;

// A static inside a function is made on first use, so it does not depend on the order in which
// files initialise their globals.
std::unique_ptr<TiegelTool>& Tool() {
  static std::unique_ptr<TiegelTool> tool;
  return tool;
}

// A sprite element's picture and its "x", "y" offset.
void ReadSpriteElement(const TiXmlElement* root, const char* name, CEngSprite** sprite, engVector* offset) {
  // A missing element, text or attribute leaves the caller's value as it was: a null sprite is
  // simply not drawn, and an offset keeps its default.
  const TiXmlElement* element = root->FirstChildElement(name);
  if (!element) return;
  if (const char* text = element->GetText()) *sprite = gResources->GetSprite(text);
  if (!offset) return;
  double value = 0.0;
  if (element->QueryDoubleAttribute("x", &value) == TIXML_SUCCESS) offset->x = static_cast<float>(value);
  if (element->QueryDoubleAttribute("y", &value) == TIXML_SUCCESS) offset->y = static_cast<float>(value);
}

// White with the alpha in the top byte: 128 gives 0x80FFFFFF. The clamp keeps an alpha outside 0
// to 255 from spilling into wrong bits.
uint32_t Colour(float alpha) {
  const int a = std::clamp(TruncateToInt(alpha), 0, 255);
  return static_cast<uint32_t>(a) << 24 | 0x00FFFFFFu;
}

void OnButtonClicked(void* /*source*/, void* owner) { static_cast<TiegelTool*>(owner)->BeginDrag(); }

}  // namespace

TiegelTool* GetTiegelTool() { return Tool().get(); }

bool TiegelTool::Create() {
  if (Tool()) return true;
  auto tool = std::make_unique<TiegelTool>();
  if (!tool->Init()) return false;
  Tool() = std::move(tool);
  return true;
}

void TiegelTool::Destroy() { Tool().reset(); }

TiegelTool::~TiegelTool() {
  // Names the same event, button, owner and callback as the Subscribe in Init; change them
  // together.
  if (button) gEventDispatcher.QueueUnsubscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, &OnButtonClicked);
}

bool TiegelTool::Init() {
  CBaseGui* menu = PageControl("right_menu");
  button = menu ? menu->FindChild("TiegelButton") : nullptr;
  if (!button) {
    LogXmlProblem("Crucible: no \"TiegelButton\" in \"right_menu\"");
    return false;
  }
  // Children hold positions relative to their menu, so a menu at x 900 with a button at 20 gives
  // 920. Taken once: the sprites do not follow a menu that moves later.
  buttonPos = {menu->x + button->x, menu->y + button->y};
  TiXmlDocument doc;
  if (!LoadVfsXmlDocument(&doc, kDescriptionFile)) return false;
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::string(root->Value()) != "Tiegel" || !gResources) {
    LogXmlProblem(std::string("Crucible: ") + kDescriptionFile + " has no \"Tiegel\" root");
    return false;
  }
  ReadSpriteElement(root, "sprite_back", &backSprite, &backOffset);
  ReadSpriteElement(root, "sprite_before", &beforeSprite, &beforeOffset);
  ReadSpriteElement(root, "sprite_drag", &dragSprite, nullptr);
  // Made during a level as well as at the controller's load: the tool
  // listens to its button itself.
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, button, this, &OnButtonClicked, false);
  return true;
}

// Update may set the visibility again from the map page; the enabled flag stays as set here.
void TiegelTool::SetButtonShown(bool shown) {
  if (!button) return;
  button->SetVisible(shown);
  button->SetEnabled(shown);
}

void TiegelTool::SetActive(bool on) {
  active = on;
  alpha = on ? 255.0f : 0.0f;
}

void TiegelTool::BeginDrag() {
  // A tool still fading in after a rest, or already carried or flying, ignores the press.
  if (state == 0 && alpha == 255.0f) state = 1;
}

engVector TiegelTool::GetButtonCenter() const { return button ? button->GetCenter() : engVector(0.0f, 0.0f); }

void TiegelTool::Update(float dt) {
  if (!ToolbarDisabled && button)
    if (CBaseGui* map = PageControl("map_levels_dialog")) button->SetVisible(!map->IsVisible());
  // Runs on below zero in each state. With a rest of 2.0 and steps of 0.5 the fourth step reaches
  // 0.0, which is not yet below zero, so the fade starts on the fifth.
  restTime -= dt;
  if (state == 0) {
    if (restTime < 0.0f) ApproachScalar(&alpha, 255.0f, kFadeInPerSecond);
  } else if (state == 1) {
    alpha = 0.0f;
    RequestedCursor = -1;
  } else if (state == 2) {
    // Replaces whatever SetActive chose: the flight is hidden, and does not move, until the rest
    // time has run out.
    active = restTime < 0.0f;
    alpha = active ? 255.0f : 0.0f;
    if (restTime < 0.0f) {
      // Home is the back sprite's place, else the front sprite's, else the screen origin when
      // neither was loaded.
      engVector target(0.0f, 0.0f);
      if (backSprite)
        target = {buttonPos.x + backOffset.x, buttonPos.y + backOffset.y};
      else if (beforeSprite)
        target = {buttonPos.x + beforeOffset.x, buttonPos.y + beforeOffset.y};
      const float speed = GetGameParams().object_to_inventory_speed;
      // Only a false from MoveTowards ends the flight. Alpha is already 255 by then, so the tool
      // can be picked up again without a fade.
      if (!MoveTowards(&dragPos, &target, speed == 0.0f ? 1.0f : speed)) state = 0;
    }
  }
}

void TiegelTool::Render() {
  if (ToolbarDisabled) return;
  const uint32_t colour = Colour(alpha);
  // Draw order makes the layers: back sprite, button, front sprite. Both sprites vanish while the
  // tool is away, but the button stays.
  if (state == 0 && backSprite)
    RenderSprite(backSprite, buttonPos.x + backOffset.x, buttonPos.y + backOffset.y, 0.0f, 1.0f, 0.0f, &colour);
  CBaseGui* menu = PageControl("right_menu");
  if (button && button->IsVisible() && menu) {
    // Shifted to screen coordinates for this draw only; leaving out the subtraction would move the
    // button further every frame.
    button->x += menu->x;
    button->y += menu->y;
    button->Render();
    button->x -= menu->x;
    button->y -= menu->y;
  }
  if (state == 0 && beforeSprite)
    RenderSprite(beforeSprite, buttonPos.x + beforeOffset.x, buttonPos.y + beforeOffset.y, 0.0f, 1.0f, 0.0f,
                 &colour);
}

void TiegelTool::RenderDrag() {
  if (ToolbarDisabled || !dragSprite || state == 0 || !active) return;
  if (state == 1) {
    float x = 0.0f, y = 0.0f;
    GetGameMousePos(&x, &y);
    // Centres the picture on the pointer: mouse x 400, width 64 and hotX 0 give 368.
    dragPos = {x - dragSprite->width * 0.5f - dragSprite->hotX, y - dragSprite->height * 0.5f - dragSprite->hotY};
  }
  RenderSprite(dragSprite, dragPos.x, dragPos.y);
}

bool TiegelTool::DropOnObject(CWorldObject** out, CBaseGame* game) {
  // This false changes nothing, unlike the one at the end, which starts the flight back.
  if (!out || !game || state != 1) return false;
  if (dragSprite) {
    engVector at;
    // The drag position is in screen coordinates and the objects are in the scene's, so it is
    // converted before the overlap test.
    GetScreenTransform().FromScreen(&at, dragPos);
    for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
      if (field.owner != game) continue;
      for (CWorldObject* object : field.objects) {
        const TStateHidingObjDesc* current = object->GetCurrentStateDesc();
        CEngSprite* hit = object->GetHitSprite();
        // Only an object whose current state accepts the tool and which has a hit sprite can take
        // it; the first overlap in registry order wins.
        if (!current || !current->iterate_tiegel || !hit) continue;
        const engVector pos = object->GetPosition();
        if (!SpritesOverlap(hit, pos.x, pos.y, dragSprite, at.x, at.y, 0, 0, nullptr, false)) continue;
        *out = object;
        // The object's description sets the pause. Without one it is 0, and the fade starts at the
        // next Update with a positive step.
        restTime = object->desc ? object->desc->sleep_tiegel : 0.0f;
        state = 0;
        alpha = 0.0f;
        return true;
      }
    }
  }
  // Reached on a miss, and also when there is no drag sprite to test with; out is left untouched.
  state = 2;
  return false;
}
