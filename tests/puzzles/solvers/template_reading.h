// What the solvers and the tests read off a template puzzle: where an
// object's shown picture has its middle, game space, and where a control of
// the play page has its middle on screen.
#pragma once

#include <string>

#include "engine/gfx/sprite.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "minigames/template_mini_game.h"
#include "schema/object_records.h"

namespace solve {

inline engVector ObjectMiddle(CTemplateMiniGame& game, const TSpriteStates& object) {
  engVector at = game.desc.Puzzle.field_data.position + object.position;
  if (const CEngSprite* sprite = object.statesImages.empty() ? nullptr : object.statesImages[0])
    at = at + engVector(sprite->width / 2.0f - sprite->hotX, sprite->height / 2.0f - sprite->hotY);
  return at;
}

// The child of a shown play-page dialog, null while the dialog is hidden.
inline CBaseGui* ShownDialogChild(const std::string& dialog, const std::string& child) {
  CBaseGui* shown = GetGuiManager().FindControl(2, dialog);
  if (!shown || !shown->IsVisible() || !shown->IsEnabled()) return nullptr;
  return shown->FindChild(child);
}

inline engVector ControlMiddle(CBaseGui& control) {
  return control.GetScreenPosition(true) +
         engVector(static_cast<float>(control.size.width) / 2.0f, static_cast<float>(control.size.height) / 2.0f);
}

}  // namespace solve
