// The testers' two panels over the scene, only with "cheats_on": the item
// panel gives any item of the map, the game list enters any game of the
// sub-location in its initial layout.
#include <cwchar>

#include "engine/core/eng.h"
#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/screen_transform.h"
#include "engine/helpers/text_convert.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "profiles/profile.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "services/dev_flags.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "world/detail/game_helpers.h"
#include "world/find_object.h"
#include "world/item_flights.h"
#include "world/play_services.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

constexpr float kItemPanelLeft = 150.0f;
constexpr float kItemPanelWidth = 700.0f;
constexpr float kCellWidth = 150.0f;
constexpr float kCellHeight = 100.0f;
// A row ends when the offset reaches this width: 750 / 150 gives five cells, at offsets 0, 150,
// 300, 450 and 600.
constexpr float kColumnsWidth = 750.0f;
constexpr float kRowHeight = 50.0f;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

CEngSprite* BlackSprite() { return gResources ? gResources->GetSprite("spt_black") : nullptr; }
CEngFont* PanelFont() { return gResources ? gResources->GetFont("fnt_cm_obj_dialog") : nullptr; }

bool LeftHeld() {
  ENG* eng = GetEngine();
  return eng && eng->Input_GetKeyState(ENG_MOUSE_LEFT);
}
int WheelTurn() {
  ENG* eng = GetEngine();
  return eng ? eng->Input_GetMouseWheel() : 0;
}

// The result points into the services' own list, so it must not be kept past a change to that
// list.
TSubLocation* SubLocationNumbered(int number) {
  std::vector<TSubLocation>* list = PlayServices().SubLocationList();
  if (!list) return nullptr;
  for (TSubLocation& each : *list)
    if (each.n == number) return &each;
  return nullptr;
}

std::wstring Wide(const std::string& text) {
  std::wstring out;
  Utf8ToWide(text, out);
  return out;
}

// The game's stored scene texts go: it is entered as shipped.
void EraseStoredScene(int gameNumber) {
  CProfile* profile = CurrentProfile();
  TLocationProgress* record = profile ? profile->progress.FindLocationProgress(CurrentSubLocation) : nullptr;
  if (!record) return;
  record->gameStates.erase(gameNumber);
  record->gameStatesB.erase(gameNumber);
}

}  // namespace

// Gathers borrowed pointers to the registry's descriptions, leaving out those without an icon
// sprite. It runs when the panel opens, not on each frame.
void CFindObject::CollectDeveloperItems() {
  devPanelItems.clear();
  for (const auto& [name, description] : gWorldObjectRegistry.MapDescsByName())
    if (description && gWorldObjectRegistry.GetSprite(description->sprite_icon.c_str()))
      devPanelItems.push_back(description);
}

// Drawing and input share one pass: each cell is drawn, tested against the pointer and, on a fresh
// press, gives its item at once. The scroll and the remembered button state are shared with the
// game list.
void CFindObject::RenderDeveloperItemPanel() {
  cursorIndex = 0;
  const bool held = LeftHeld();
  const bool on = CheatsOn && DevToggleF7;
  CEngSprite* black = BlackSprite();
  if (!on || !black) {
    devItemPanelShown = on ? 1 : 0;
    return;
  }
  // The flag is cleared while the panel is switched off, so each opening gathers the items again
  // and starts at the top.
  if (!devItemPanelShown) {
    CollectDeveloperItems();
    devPanelScroll = 0;
  }
  devPanelScroll = SaturatingAdd(devPanelScroll, WheelTurn());

  // The sprite comes from the shared resources, so its texture rectangle is saved, widened to the
  // panel for one draw and put back for its other users.
  const float texX = black->texX, texY = black->texY, width = black->width, height = black->height;
  black->SetTextureRect(texX, texY, kItemPanelWidth, height);
  RenderSprite(black, kItemPanelLeft, 0.0f);
  black->SetTextureRect(texX, texY, width, height);

  // The scroll stays at 0 or below, so the first row cannot move under the top edge. A scroll of
  // -2 puts that row at -200.
  devPanelScroll = std::min(devPanelScroll, 0);
  float rowTop = static_cast<float>(devPanelScroll) * kCellHeight;
  float column = 0.0f;
  float px = 0.0f, py = 0.0f;
  GetGameMousePos(&px, &py);
  CEngFont* font = PanelFont();
  // True only on the frame the button goes down. Testing `held` alone would give the item again on
  // every frame of one click.
  const bool press = held && !devButtonWasDown;
  for (THidingObjectDesc* item : devPanelItems) {
    if (CEngSprite* icon = gWorldObjectRegistry.GetSprite(item->sprite_icon.c_str())) {
      const float x = kItemPanelLeft + column, y = rowTop;
      RenderSprite(icon, x, y);
      // Both bounds are strict, so a pointer exactly on the line between two cells selects
      // neither.
      if (x < px && px < x + kCellWidth && y < py && py < y + kCellHeight) {
        // The icon is drawn a second time with additive alpha to mark it. The blend mode belongs
        // to the shared sprite and has to be restored.
        const int blend = icon->quad.blend;
        icon->quad.blend = BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE;
        RenderSprite(icon, x, y);
        icon->quad.blend = blend;
        if (press) {
          engVector from;
          // The cell's corner is converted from screen coordinates before it is handed over as the
          // item's starting point.
          GetScreenTransform().FromScreen(&from, engVector(x, y));
          AddObjectToInventory(item->name, this, &from, 0, false, nullptr, 0, true, true);
        }
      }
      if (font) {
        const uint32_t colour = font->GetColor();
        font->SetColor(kRed);
        font->Render(x + 70.0f, y + 50.0f, ENG_ALIGN_CENTER, Wide(item->text_inv_desc).c_str());
        font->SetColor(colour);
      }
    }
    // Advances even when an icon was not found, so the later items keep their cells.
    column += kCellWidth;
    if (column >= kColumnsWidth) {
      column = 0.0f;
      rowTop += kCellHeight;
    }
  }
  devItemPanelShown = 1;
  // Must follow the cell loop, since `press` compares this frame's button with the value stored
  // here by an earlier one.
  devButtonWasDown = held ? 1 : 0;
}

// The first set takes games marked as sub-games, the second those that some entry opens in a mini
// window. Sets keep the numbers sorted and unique, so a game linked from two places is listed
// once. Both come back empty when the current sub-location is not found.
void CFindObject::CollectDeveloperGames(std::set<int>* sceneGames, std::set<int>* miniGames) {
  sceneGames->clear();
  miniGames->clear();
  const TSubLocation* subLocation = SubLocationNumbered(CurrentSubLocation);
  if (!subLocation) return;
  for (const TGame& game : subLocation->Games)
    for (const TSubGameDesc& entry : game.subgames)
      if (entry.mini_window) miniGames->insert(entry.game);
  for (const TGame& game : subLocation->Games)
    if (game.sub_game) sceneGames->insert(game.n);
}

void CFindObject::RenderDeveloperGameList() {
  // Once a sub-game is running the list switches itself off, which closes it after a scene has
  // been entered from it.
  if (desc && desc->sub_game) DevToggleF8 = false;
  TSubLocation* subLocation = SubLocationNumbered(CurrentSubLocation);
  if (!subLocation) return;
  cursorIndex = 0;
  const bool held = LeftHeld();
  const bool on = CheatsOn && DevToggleF8;
  CEngSprite* black = BlackSprite();
  if (!on || !black) {
    devGameListShown = on ? 1 : 0;
    return;
  }
  std::set<int> sceneGames, miniGames;
  CollectDeveloperGames(&sceneGames, &miniGames);
  if (!devGameListShown) {
    // A request left from before must not survive the opening, as this member is how the list
    // reports its choice.
    requestedSubGame = -1;
    devPanelScroll = 0;
  }
  devPanelScroll = SaturatingAdd(devPanelScroll, WheelTurn());
  RenderSprite(black, 0.0f, 0.0f);
  devPanelScroll = std::min(devPanelScroll, 0);
  const float top = static_cast<float>(devPanelScroll) * kRowHeight;
  CEngFont* font = PanelFont();
  if (font) {
    font->Render(250.0f, top, ENG_ALIGN_CENTER, L"HO Scenes");
    font->Render(750.0f, top, ENG_ALIGN_CENTER, L"Mini Games");
  }
  float px = 0.0f, py = 0.0f;
  GetGameMousePos(&px, &py);
  const bool press = held && !devButtonWasDown;

  // One column; true when a press chose the game (the frame ends then).
  const auto column = [&](const std::set<int>& games, float left, TGame** chosen) {
    float row = top;
    for (const int number : games) {
      TGame* game = subLocation->FindGame(number);
      // Skipped before `row` moves, so an unknown number leaves no gap. Without a font no line can
      // be chosen either.
      if (!game || !font) continue;
      // The offset of one row leaves room for the heading. Unscrolled, the first game answers
      // between 50 and 100 and the second between 100 and 150, matching where their two text lines
      // start.
      const bool hovered = left < px && px < left + 450.0f && row + kRowHeight < py && py < row + 2 * kRowHeight;
      font->SetColor(hovered ? kRed : kWhite);
      wchar_t line[512];
      // The description is passed as an argument, so a percent sign in it is not taken as a format
      // by swprintf.
      std::swprintf(line, sizeof line / sizeof line[0], L"%ls", Wide(game->game_desc_cheat).c_str());
      font->Render(left, row + 50.0f, ENG_ALIGN_LEFT, line);
      const std::string& name = game->game_name.empty() ? game->scenePath : game->game_name;
      std::swprintf(line, sizeof line / sizeof line[0], L"N = %d %ls", game->n, Wide(name).c_str());
      font->Render(left, row + 75.0f, ENG_ALIGN_LEFT, line);
      row += kRowHeight;
      font->SetColor(kWhite);
      if (hovered && press) {
        // Done before the choice is reported, so the stored texts are gone by the time the game is
        // opened.
        EraseStoredScene(game->n);
        *chosen = game;
        return true;
      }
    }
    return false;
  };

  TGame* chosen = nullptr;
  if (column(sceneGames, 0.0f, &chosen)) {
    requestedSubGame = chosen->n;
    return;
  }
  if (column(miniGames, 570.0f, &chosen)) {
    // The window needs the linking entry as well as the number, so the games are searched again
    // for the first entry naming the chosen one.
    const TSubGameDesc* entry = nullptr;
    for (const TGame& game : subLocation->Games) {
      for (const TSubGameDesc& each : game.subgames)
        if (each.game == chosen->n) {
          entry = &each;
          break;
        }
      if (entry) break;
    }
    if (entry) {
      PlayServices().OpenMiniGameWindow(chosen->n, entry, false);
      // The check at the top switches the list off only inside a sub-game, so opening a window has
      // to do it here.
      DevToggleF8 = false;
    }
    return;
  }
  devGameListShown = 1;
  devButtonWasDown = held ? 1 : 0;
}
