// Popups: loading the set, cutting each frame into nine quads, laying the
// frame out around its text above the mouse and growing it in.
#include "gui/popup_dialogs.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/eng.h"
#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/vfs_files.h"
#include "gui/gui_hooks.h"
#include "schema/xml_loading.h"
#include "services/screen_layout.h"
#include "xmlbind/xml_document.h"

namespace {

constexpr const char* kRootName = "PopupDialogs";
constexpr float kGrowStep = 0.05f;
constexpr float kGapAboveMouse = 5.0f;

std::unique_ptr<PopupDialogSet> gSet;
// The last reason loading failed: logged once until the next success.
std::string gLastProblem;

// Without an engine the line is dropped. The text goes through "%s" so that a percent sign in it
// is not read as a format.
void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// The four corners, top-left first and clockwise, of a cell between two
// column edges and two row edges.
void SetCorners(TEngQuad& quad, const float (&xs)[2], const float (&ys)[2], bool texture) {
  // The pairs run (x0,y0), (x1,y0), (x1,y1), (x0,y1). Texture and screen corners must share this
  // order, or the picture would be mirrored or twisted in its cell.
  const float cx[4] = {xs[0], xs[1], xs[1], xs[0]};
  const float cy[4] = {ys[0], ys[0], ys[1], ys[1]};
  for (int i = 0; i < 4; ++i) {
    if (texture) {
      quad.v[i].tx = cx[i];
      quad.v[i].ty = cy[i];
    } else {
      quad.v[i].x = cx[i];
      quad.v[i].y = cy[i];
    }
  }
}

// Gives each of the nine quads the cell of its column and row.
void SetGrid(std::vector<TEngQuad>& quads, const float (&cols)[4], const float (&rows)[4], bool texture) {
  for (size_t q = 0; q < quads.size() && q < static_cast<size_t>(CPopupDialog::kFrameQuads); ++q) {
    // Quads are numbered row by row: quad 5 is row 1, column 2, and lies between cols[2] and
    // cols[3] and between rows[1] and rows[2].
    const size_t row = q / 3, col = q % 3;
    SetCorners(quads[q], {cols[col], cols[col + 1]}, {rows[row], rows[row + 1]}, texture);
  }
}

}  // namespace

// ---- One popup ----

void SetPopupTexture(CPopupDialog& popup, TextureHandle texture) {
  // The texture and the font are stored before the checks below, so a popup whose texture gives no
  // size still has its font for the text.
  popup.texture = texture;
  if (CEngResourceManager* resources = gResources)
    popup.fontObject = popup.font.empty() ? nullptr : resources->GetFont(popup.font.c_str());
  ENG* eng = GetEngine();
  if (!texture || !eng) return;
  const float tw = static_cast<float>(eng->Texture_GetWidth(texture, false));
  const float th = static_cast<float>(eng->Texture_GetHeight(texture, false));
  // The sizes are divisors further down, so a zero must leave here.
  if (tw == 0.0f || th == 0.0f) return;

  if (popup.quads.size() != static_cast<size_t>(CPopupDialog::kFrameQuads))
    popup.quads = CPopupDialog::ZeroedQuads();
  for (TEngQuad& quad : popup.quads) {
    for (TEngVertex& v : quad.v) {
      v.col = 0xFFFFFFFFu;
      v.z = 0.5f;
    }
    quad.tex = texture;
    quad.blend = BLEND_DEFAULT;
  }
  const engRect& a = popup.rect_top_left;  // x1 left, y1 top, x2 width, y2 height
  const engRect& b = popup.rect_bottom_right;
  // The first column of quads spans the top-left corner piece, the last the bottom-right one, and
  // the middle is what lies between them. With a texture 100 wide, a.x1 = 10, a.x2 = 20, b.x1 = 70
  // and b.x2 = 20, the edges are 0.1, 0.3, 0.7 and 0.9.
  const float cols[4] = {a.x1 / tw, (a.x1 + a.x2) / tw, b.x1 / tw, (b.x1 + b.x2) / tw};
  const float rows[4] = {a.y1 / th, (a.y1 + a.y2) / th, b.y1 / th, (b.y1 + b.y2) / th};
  SetGrid(popup.quads, cols, rows, true);
}

// Works out the full-size box first and applies the scale only to distances from its top-left
// corner. That corner therefore stays put while the popup grows right and down, and at scale 1 the
// bottom edge is kGapAboveMouse above the shown point.
void LayoutPopup(CPopupDialog& popup, float textWidth, float textHeight) {
  const float dx = popup.delta_text.x, dy = popup.delta_text.y;
  const float s = popup.scale;
  const engRect& a = popup.rect_top_left;
  const engRect& b = popup.rect_bottom_right;
  // With dx = 10, a.x1 = 5 and a text 100 wide, w is 125. Shown at x = 300, the box begins at
  // 237.5, and at scale 1 its outer column edges are 242.5 and 362.5.
  const float w = 2.0f * dx + a.x1 + textWidth;
  const float h = 2.0f * dy + a.y1 + textHeight;
  const float x0 = popup.shownX - w / 2.0f;
  const float y0 = popup.shownY - h - kGapAboveMouse;
  popup.textX = x0 + s * dx;
  popup.textY = y0 + s * dy;
  // The corner pieces keep their own size times the scale; only the middle column and row stretch
  // with the text.
  const float cols[4] = {x0 + s * a.x1, x0 + s * (a.x1 + a.x2), x0 + s * (w - b.x2), x0 + s * w};
  const float rows[4] = {y0 + s * a.y1, y0 + s * (a.y1 + a.y2), y0 + s * (h - b.y2), y0 + s * h};
  if (popup.quads.size() != static_cast<size_t>(CPopupDialog::kFrameQuads))
    popup.quads = CPopupDialog::ZeroedQuads();
  SetGrid(popup.quads, cols, rows, false);
}

void RenderPopup(CPopupDialog& popup, float x, float y, const std::wstring& text) {
  // A changed text starts the growth again. An empty text counts as a change too, so a popup that
  // had nothing to show for a frame grows in anew even when the same text returns.
  if (text != popup.shownText) {
    popup.scale = 0.0f;
    popup.shownText.clear();
  }
  if (text.empty()) return;
  // While nothing changes and the scale is 1, the quads of the last layout are drawn again without
  // measuring the text.
  bool relayout = x != popup.shownX || y != popup.shownY || text != popup.shownText;
  if (popup.scale < 1.0f) {
    popup.scale = popup.scale + kGrowStep;
    // Twenty steps make 1, whatever the rounding of the sum.
    if (popup.scale > 1.0f - kGrowStep / 2.0f) popup.scale = 1.0f;
    relayout = true;
  }
  CEngFont* font = popup.fontObject;
  if (relayout) {
    popup.shownX = x;
    popup.shownY = y;
    popup.shownText = text;
    if (font) {
      // Each CR or LF counts as one break, so "a\nb" is two lines high.
      const auto breaks =
          std::count_if(text.begin(), text.end(), [](wchar_t c) { return c == 13 || c == 10; });
      const float lines = 1.0f + static_cast<float>(breaks);
      const float width = font->GetStringWidth(text.c_str(), true);
      LayoutPopup(popup, width, lines * font->GetHeight() * font->scale);
    }
  }
  // The frame goes first so that the text lies on top of it.
  for (const TEngQuad& quad : popup.quads) RenderQuadScreen(quad);
  if (font) {
    // The font object comes from the resource manager and is not the popup's own, so the scale is
    // put back to 1 after drawing. The height measured for the next layout is multiplied by it and
    // would otherwise shrink with the growth.
    font->scale = popup.scale;
    font->Render(popup.textX, popup.textY, ENG_ALIGN_LEFT, text.c_str());
    font->scale = 1.0f;
  }
}

// ---- The set ----

PopupDialogSet* PopupDialogSet::Instance() {
  if (gSet) return gSet.get();
  // The set is loaded in a local owner and moved to gSet only on success, so a half-loaded set is
  // never handed out.
  std::unique_ptr<PopupDialogSet> set(new PopupDialogSet());
  std::string problem;
  if (!set->Load(&problem)) {
    // Tried again at every call (the render callback calls once a frame):
    // the same failure is logged once.
    if (problem != gLastProblem) Log(std::string("Popups: ") + kPath + ": " + problem);
    gLastProblem = problem;
    return nullptr;
  }
  gLastProblem.clear();
  gSet = std::move(set);
  return gSet.get();
}

void PopupDialogSet::Destroy() { gSet.reset(); }

bool PopupDialogSet::Load(std::string* problem) {
  TiXmlDocument doc;
  std::string text, error;
  bool parsed = false;
  // The disk copy is tried first; if it is absent or does not parse, the virtual file system's
  // copy is read below.
  if (ReadDocumentFile(kPath, &text)) {
    parsed = ParseXmlText(&doc, text, &error);
    if (!parsed) {
      // What the failed parse left behind, its nodes and its error state, must go before the same
      // document is parsed into again.
      doc.Clear();
      doc.ClearError();
    }
  }
  if (!parsed) {
    uint32 size = 0;
    void* buffer = VfsReadFile(kPath, &size);
    // If the disk copy was there but broken, its parse error is the reason reported, being more
    // useful than "not found".
    if (!buffer) {
      *problem = error.empty() ? "not found" : error;
      return false;
    }
    // The module's size bounds the text; the terminating zero is not trusted.
    std::string packed(static_cast<const char*>(buffer), size);
    // The text has been copied into the string by now, so the buffer can go back.
    VfsFreeBuffer(buffer);
    // Cuts at the first zero, if there is one: 10 bytes with a zero at index 7 leave 7 characters.
    // Without a zero, find gives npos and the minimum keeps the whole size.
    packed.resize(std::min(packed.size(), packed.find('\0')));
    if (!ParseXmlText(&doc, packed, &error)) {
      *problem = error;
      return false;
    }
  }
  if (!XmlDocumentRoot(doc, kRootName)) {
    *problem = std::string("the root element is not \"") + kRootName + "\"";
    return false;
  }
  TiXmlElement* root = doc.FirstChildElement();

  // Every popup holds its nine quads: the count is bounded before the read.
  std::vector<TiXmlElement*> extra;
  size_t count = 0;
  // The surplus elements are only collected here and removed afterwards, because removing one
  // during the walk would destroy the node that NextSiblingElement is called on.
  for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
    if (++count > kMaxPopups) extra.push_back(e);
  if (!extra.empty()) {
    Log(std::string("Popups: ") + kPath + ": " + std::to_string(count) + " popups, the first " +
        std::to_string(kMaxPopups) + " are kept");
    for (TiXmlElement* e : extra) root->RemoveChild(e);
  }
  // A popup that did not read whole keeps what it read: loading succeeds.
  ReadXmlRecord(root, &popups_);

  if (CEngResourceManager* resources = gResources) {
    for (CPopupDialog& popup : popups_) {
      // A popup whose sprite is not found skips SetPopupTexture, and with it the lookup of its
      // font.
      CEngSprite* sprite = popup.sprite.empty() ? nullptr : resources->GetSprite(popup.sprite.c_str());
      if (sprite) SetPopupTexture(popup, sprite->quad.tex);
    }
  }
  return true;
}

void PopupDialogSet::Show(const std::string& name, const std::wstring& text) {
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  Show(name, text, mouse);
}

void PopupDialogSet::Show(const std::string& name, const std::wstring& text, const engVector& at) {
  requestedName_ = name;
  requestedText_ = text;
  requestedPosition_ = at;
}

void PopupDialogSet::Render() {
  // The first popup of that name wins. An unknown name draws nothing, but the request is still
  // cleared.
  auto it = std::find_if(popups_.begin(), popups_.end(),
                         [this](const CPopupDialog& p) { return p.name == requestedName_; });
  if (it != popups_.end()) RenderPopup(*it, requestedPosition_.x, requestedPosition_.y, requestedText_);
  // Since the name stays, a following frame without a Show reaches the same popup with an empty
  // text, which makes RenderPopup reset its growth.
  requestedPosition_ = engVector(0.0f, 0.0f);
  requestedText_.clear();
}
