// The rich text: wrapping, measuring, scrolling and drawing of its lines or
// its picture.
#include "gui/rich_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "gui/gui_manager.h"
#include "services/world_hooks.h"

namespace {

// The text's words, blanks dropped; "@" is a token of its own.
std::vector<std::wstring> Tokens(const std::wstring& text) {
  // "one  two@three" gives "one", "two", "@", "three". Only the blank and "@" split; any other
  // character, a line feed included, stays inside its word.
  std::vector<std::wstring> tokens;
  std::wstring word;
  auto endWord = [&] {
    if (!word.empty()) tokens.push_back(word);
    word.clear();
  };
  for (wchar_t c : text) {
    if (c == L' ') {
      endWord();
    } else if (c == L'@') {
      endWord();
      tokens.emplace_back(L"@");
    } else {
      word.push_back(c);
    }
  }
  // The last word has no separator behind it and is ended here.
  endWord();
  return tokens;
}

}  // namespace

bool CRichText::Init() {
  if (!CEditField::Init()) return false;
  SetTextString(text_.wideText);
  SetAnimation(0);
  return true;
}

std::unique_ptr<CBaseGui> CRichText::Clone() {
  auto copy = std::make_unique<CRichText>();
  copy->CopyFrom(*this);
  return copy;
}

void CRichText::CopyFrom(const CRichText& other) {
  // Copying onto itself is a no-op.
  if (&other == this) return;
  CEditField::CopyFrom(other);
  // The wrapped lines and the scroll position are copied by value; the picture is shared, as
  // neither control owns it.
  rich_ = other.rich_;
}

void CRichText::Rewrap() {
  // The wrap must come first, because LayoutLines is given its result.
  WrapText(&rich_.wrapped);
  LayoutLines(rich_.wrapped);
}

void CRichText::SetTextString(const std::wstring& text) {
  // The base goes first: the wrap reads text_.wideText, not the argument.
  CText::SetTextString(text);
  Rewrap();
}

void CRichText::SetText(const wchar_t* text) { SetTextString(text ? std::wstring(text) : std::wstring()); }

void CRichText::SetVisible(bool visible) {
  CText::SetVisible(visible);
  Rewrap();
}

bool CRichText::SetSprite(CEngSprite* sprite) {
  rich_.picture = sprite;
  return sprite != nullptr;
}

bool CRichText::SetSpriteByName(const std::string& name) {
  rich_.picture = name.empty() ? nullptr : WorldHooks().GetObjectSprite(name);
  return rich_.picture != nullptr;
}

CEngFont* CRichText::RichFont() const {
  if (!UsesMainFont() && GetSecondFont()) return GetSecondFont();
  return GetMainFont();
}

float CRichText::LineHeight() const {
  CEngFont* font = RichFont();
  return font ? font->GetHeight() * font->scale : 0.0f;
}

int CRichText::VisibleLines(CEngFont* font) const {
  const int n = static_cast<int>(rich_.wrapped.size());
  const float lineHeight = font ? font->GetHeight() * font->scale : 0.0f;
  // A font without height fits no line (no division by zero).
  if (lineHeight <= 0.0f) return 0;
  // A box 100 high with lines of 30 fits 3. A negative height counts as 0, and the result never
  // exceeds the number of wrapped lines.
  const float fit = std::floor(static_cast<float>(GetTextBox().height) / lineHeight);
  return std::clamp(static_cast<int>(std::max(0.0f, fit)), 0, n);
}

// Fills lines greedily: each word goes on the current line unless it would overflow the box. With
// a font the result has at least one line, which is empty for an empty text.
void CRichText::WrapText(std::vector<std::wstring>* out) {
  if (!out) return;
  out->clear();
  CEngFont* font = RichFont();
  if (!font) return;
  // The width is compared at scale 1, whatever scale the font has now. The font is used by others
  // too, so its scale is restored at the end; a return added in between would leave it changed.
  const float oldScale = font->scale;
  font->scale = 1.0f;
  const float boxWidth = static_cast<float>(GetTextBox().width);

  std::wstring line;
  for (const std::wstring& token : Tokens(text_.wideText)) {
    const float wt = font->GetStringWidth(token.c_str(), true);
    const float wl = font->GetStringWidth(line.c_str(), true);
    const bool forced = token == L"@";
    // A word wider than the box stays on the current line.
    if ((boxWidth < wl + wt && wt < boxWidth) || forced) {
      out->push_back(line);
      line.clear();
      // The "@" itself is not drawn. Two in a row push an empty line between them.
      if (forced) continue;
    }
    line += token;
    line += L' ';
  }
  // Takes off the blank added after the last word; the lines pushed earlier keep theirs.
  if (!line.empty()) line.pop_back();
  out->push_back(line);
  font->scale = oldScale;
}

void CRichText::MeasureText(float* width, float* height) {
  // Wraps again, so the result follows the present box and font. Either output may be null.
  WrapText(&rich_.wrapped);
  CEngFont* font = RichFont();
  const int visible = VisibleLines(font);
  float w = 0.0f;
  for (int i = 0; i < visible; ++i)
    w = std::max(w, font->GetStringWidth(rich_.wrapped[static_cast<size_t>(i)].c_str(), true));
  if (width) *width = visible > 0 ? w : 0.0f;
  if (height) *height = visible > 0 ? LineHeight() * static_cast<float>(visible) : 0.0f;
}

// Counts the lines of the last wrap, including those scrolled out of the box, and does not wrap
// again.
float CRichText::GetTextHeight() {
  if (!RichFont()) return 0.0f;
  return LineHeight() * static_cast<float>(rich_.wrapped.size());
}

int CRichText::ScrollLines(int delta) {
  CEngFont* font = RichFont();
  if (!font) return 0;
  const int n = static_cast<int>(rich_.wrapped.size());
  const int visible = VisibleLines(font);
  const int first = rich_.firstLine + delta;
  // A step that would pass either end is refused whole, not shortened. With 10 lines and 4 visible
  // the first line may be 0 to 6: from 5, a delta of 3 changes nothing.
  if (first >= 0 && n >= visible + first) rich_.firstLine = first;
  return visible;
}

void CRichText::Update(float dt) {
  CEditField::Update(dt);
  const int wheel = GuiInput().wheel;
  // The sign is turned round: a positive wheel value moves back towards the first line.
  if (wheel != 0) ScrollLines(-wheel);
}

void CRichText::Render() {
  // Wrapping in each frame lets a change of the box or the font show without a call to Rewrap.
  WrapText(&rich_.wrapped);
  // Only the frame: the children and the rest of the control's drawing are
  // not part of a rich text.
  CAnimObject::Render();
  if (rich_.picture) {
    const engVector shift = GetTextShift();
    // Centres the picture across the control: with x = 100, a width of 200, a left of 0 and a
    // picture 50 wide it stands at 175, plus the shift.
    const float px =
        x + static_cast<float>(size.width - size.left) * 0.5f - rich_.picture->width * 0.5f + shift.x;
    const float py = y + shift.y;
    // The clamp keeps the value in one byte before it is shifted into the top of the colour. Alpha
    // 128 with a text colour of 0xFFFF0000 gives 0x80FF0000.
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    const uint32_t colour = (GetTextColor() & 0x00FFFFFFu) | (a << 24);
    RenderSprite(rich_.picture, px, py, 0.0f, 1.0f, 0.0f, &colour);
    return;
  }
  CEngFont* font = RichFont();
  if (!font) return;
  const int visible = VisibleLines(font);
  const int n = static_cast<int>(rich_.wrapped.size());
  for (int i = rich_.firstLine; i < rich_.firstLine + visible && i < n; ++i)
    DrawText(rich_.wrapped[static_cast<size_t>(i)], i - rich_.firstLine);
}
