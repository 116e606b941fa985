/*
 * Draws the translated run-length text centred over a match-three board, or under it when the
 * screen has no room above. The board's extent comes from its first and last cells, and the GUI
 * control is moved there before it is rendered. A missing control, translation, "%d" or cell
 * position ends the call with nothing drawn.
 */
#include "match3/run_caption.h"

#include <algorithm>
#include <string>

#include "engine/helpers/vector.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "match3/match3_board.h"
#include "play/game_controller.h"
#include "services/translate_table.h"

namespace {

constexpr const char* kCaption = "match3_run_text";
// The room the board's frame takes beyond its cells.
constexpr float kFrameMargin = 22.0f;

}  // namespace

void RenderRunCaption(const CMatch3Board& board, int runLength, int alpha) {
  auto* caption = dynamic_cast<CText*>(GetGuiManager().FindControl(CGameController::kPlayPage, kCaption));
  if (!caption || board.width <= 0 || board.height <= 0) return;
  std::wstring text = gTranslateTable.Lookup("Match3RunLength");
  const size_t at = text.find(L"%d");
  if (at == std::wstring::npos) return;
  text.replace(at, 2, std::to_wstring(runLength));
  if (caption->GetTextW() != text) caption->SetTextString(text);
  engVector first, last;
  if (!board.GetCellPosition(0, true, &first) ||
      !board.GetCellPosition(board.width * board.height - 1, true, &last))
    return;
  const float cellW = static_cast<float>(board.cellWidth) * board.scale;
  const float cellH = static_cast<float>(board.cellHeight) * board.scale;
  const float centre = (first.x + last.x + cellW) / 2.0f;
  const auto height = static_cast<float>(caption->size.height);
  float top = first.y - kFrameMargin - height;
  // With first.y 60 and a caption 40 high, top is 60 - 22 - 40 = -2, so the caption goes under the
  // last row.
  if (top < 0.0f) top = last.y + cellH + kFrameMargin;
  caption->x = centre - static_cast<float>(caption->size.width) / 2.0f;
  caption->y = top;
  caption->SetAlpha(std::clamp(alpha, 0, 255));
  caption->Render();
}
