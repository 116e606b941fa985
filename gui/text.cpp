// The text control: its keys, layout into lines, drawing in the box and the
// typing effect with the emitter that follows the writing point.
#include "gui/text.h"

#include <algorithm>
#include <utility>

#include "engine/core/eng.h"
#include "engine/gfx/font.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/text_convert.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/detail/text_number.h"
#include "gui/gui_hooks.h"
#include "gui/gui_manager.h"
#include "gui/gui_types.h"
#include "gui/media_hooks.h"

namespace {

// Draws a wide string through a shared bitmap font, either whole or typed out character by
// character, with the narrow string setting how long the typing lasts. The layout methods fill the
// line records and rearm the start delay, and Update counts that delay down. The typing itself
// advances while drawing: DrawText shows a started line up to its revealed character, then
// AdvanceTyping moves the record, the emitter and the start of the next line. StopTyping returns
// the control to drawing whole text. BreakToWidth stands apart from this state and cuts a string
// into lines.
constexpr float kParticleResetBelow = -900.0f;

// The characters of a narrow text: narrow texts are UTF-8 here, so a
// character may take several bytes; continuation bytes do not count.
int NarrowLength(const std::string& text) {
  int count = 0;
  // In UTF-8 a continuation byte has the top bits 10, so the bytes 41 C3 A9 count as two
  // characters.
  for (unsigned char c : text) count += (c & 0xC0u) != 0x80u;
  return count;
}

}  // namespace

CText::~CText() {
  // The media hooks are called only while the GUI manager lives, since a text may be destroyed
  // after it.
  if (LiveGuiManager()) DestroyEmitter();
}

void CText::Release() {
  DestroyEmitter();
  CBaseGui::Release();
}

void CText::DestroyEmitter() {
  if (fxEmitter_ != -1) GuiMediaHooks().DestroyEmitter(&fxEmitter_);
  // With the handle back at -1 a second call does nothing, so Release followed by the destructor
  // destroys the emitter once.
  fxEmitter_ = -1;
}

// ---- Keys ----

bool CText::Init() {
  if (!CBaseGui::Init()) return false;
  CEngResourceManager* resources = gResources;
  const std::string fontName = GetProperty("font_name");
  // A missing resource manager, an empty name and an unknown font all end in null here, and Init
  // then fails before reading the other keys.
  text_.mainFont = resources && !fontName.empty() ? resources->GetFont(fontName.c_str()) : nullptr;
  if (!text_.mainFont) {
    if (ENG* eng = GetEngine())
      eng->System_Log("Text \"%s\": no font \"%s\" in the main resources", GetName().c_str(),
                      fontName.c_str());
    return false;
  }
  const std::string second = GetProperty("second_font_name");
  text_.secondFont = resources && !second.empty() ? resources->GetFont(second.c_str()) : nullptr;

  const std::string text = GetProperty("default_text");
  Utf8ToWide(text, text_.wideText);
  Utf8ToAnsi(text, text_.narrowText);
  const std::string align = GetProperty("align");
  // Without the key the alignment keeps its earlier value, unlike the numbers below, which are
  // assigned either way.
  if (!align.empty()) text_.align = GuiTextToInt(align);
  text_.textShift = engVector(GuiTextToFloat(GetProperty("text_dx")), GuiTextToFloat(GetProperty("text_dy")));
  text_.effectOn = GuiTextToInt(GetProperty("effect_on")) == 1;
  text_.shiftLeft = GuiTextToInt(GetProperty("shift_left"));
  text_.shiftTop = GuiTextToInt(GetProperty("shift_top"));
  text_.shiftRight = GuiTextToInt(GetProperty("shift_right"));
  text_.shiftBottom = GuiTextToInt(GetProperty("shift_bottom"));
  text_.lineSpacing = GuiTextToInt(GetProperty("delta_h"));
  text_.typingSpeed = GuiTextToFloat(GetProperty("coeff_fx"));
  // Init may run again on the same control, so the old emitter goes before its handle is
  // overwritten.
  DestroyEmitter();
  text_.fxName = GetProperty("fx_particle");
  if (!text_.fxName.empty()) fxEmitter_ = GuiMediaHooks().CreateEmitter(text_.fxName);
  text_.particleOffset =
      engVector(GuiTextToFloat(GetProperty("particle_dx")), GuiTextToFloat(GetProperty("particle_dy")));
  text_.typingDelay = GuiTextToFloat(GetProperty("start_fx_time"));
  // The font is shared: every text that uses it turns with it.
  text_.mainFont->rotation = GuiTextToFloat(GetProperty("angle_rotation"));
  return true;
}

std::unique_ptr<CBaseGui> CText::Clone() {
  auto copy = std::make_unique<CText>();
  copy->CopyFrom(*this);
  return copy;
}

void CText::CopyFrom(const CText& other) {
  if (&other == this) return;
  // The handle is not among the copied fields, so this text's own emitter has to go before the new
  // one replaces it.
  DestroyEmitter();
  CBaseGui::CopyFrom(other);
  // This carries the typing progress and the font pointers too: both texts then draw with the same
  // font objects.
  text_ = other.text_;
  // Each text destroys its own emitter, so the copy makes one of its own.
  if (other.fxEmitter_ != -1) fxEmitter_ = GuiMediaHooks().CreateEmitter(text_.fxName);
}

// ---- Text and lines ----

void CText::SetTextString(const std::wstring& text) {
  text_.wideText = text;
  if (GetControlType() == GUI_TYPE_TEXT) LayoutLines({text_.wideText});
}

void CText::SetText(const wchar_t* text) { SetTextString(text ? std::wstring(text) : std::wstring()); }

void CText::SetTextA(const char* text) {
  text_.narrowText = text ? text : "";
  // The line records are replaced as a whole, so the layout that ran last decides the typing
  // length. Set the narrow text after the wide one when the typing should follow it.
  if (GetControlType() == GUI_TYPE_TEXT) LayoutLinesA({text_.narrowText});
}

namespace {

// The part both layouts share: the lines emptied, the typing restarted.
template <class Str, class Fill>
int Layout(std::vector<TTextLine>& lines, const std::vector<Str>& strings, Fill fill) {
  lines.clear();
  for (const Str& s : strings) {
    if (s.empty()) continue;
    TTextLine line;
    // Only the first kept line may type at once; AdvanceTyping starts the others in turn. From "",
    // "ab", "cd" the records are "ab" (index 0, started) and "cd" (index 1, waiting), while the
    // result is still 3.
    line.started = lines.empty();
    fill(line, s);
    lines.push_back(std::move(line));
  }
  return static_cast<int>(strings.size());
}

}  // namespace

int CText::LayoutLinesA(const std::vector<std::string>& strings) {
  text_.typingTimer = text_.typingDelay;
  // Makes the first emitter move of the new typing a jump to the writing point.
  text_.moveAtOnce = true;
  if (text_.effectOn) {
    text_.effectRunning = true;
    GuiMediaHooks().StartEmitter(fxEmitter_);
  }
  return Layout(text_.lines, strings, [](TTextLine& line, const std::string& s) { line.narrow = s; });
}

int CText::LayoutLines(const std::vector<std::wstring>& strings) {
  text_.typingTimer = text_.typingDelay;
  text_.moveAtOnce = true;
  if (text_.effectOn) {
    text_.effectRunning = true;
    GuiMediaHooks().StartEmitter(fxEmitter_);
  }
  return Layout(text_.lines, strings, [](TTextLine& line, const std::wstring& s) { line.wide = s; });
}

void CText::SetVisible(bool visible) {
  if (visible && !IsVisible() && text_.effectOn) text_.effectRunning = true;
  if (!visible) text_.effectRunning = false;
  CBaseGui::SetVisible(visible);
  LayoutLines({text_.wideText});
}

// ---- Frames ----

void CText::Update(float dt) {
  CBaseGui::Update(dt);
  GuiMediaHooks().UpdateEmitter(fxEmitter_, dt);
  // The timer runs on below zero and is not clamped. A delay of 0.5 with steps of 0.2 goes 0.3,
  // 0.1, -0.1, and typing begins at the third step.
  text_.typingTimer -= dt;
}

void CText::Render() {
  CBaseGui::Render();
  DrawText(text_.wideText, 0);
}

CEngFont* CText::GetFont() const {
  if (text_.fontOverride) return text_.fontOverride;
  if (text_.useMainFont) return text_.mainFont;
  return text_.secondFont ? text_.secondFont : text_.mainFont;
}

TGuiRect CText::GetTextBox() const {
  // The right and bottom shifts are added to the size, so a margin there is negative. Left 10 and
  // width 200 with shifts 5 and -5 give left 15 and width 190.
  return TGuiRect{size.left + text_.shiftLeft, size.top + text_.shiftTop,
                  size.width + text_.shiftRight - text_.shiftLeft,
                  size.height + text_.shiftBottom - text_.shiftTop};
}

void CText::DrawText(const std::wstring& text, int line) {
  // Right and centred texts measure their box at the control's scale.
  const int savedWidth = size.width;
  // GetTextBox reads the size member, so the scaled width is put there for that one call and
  // restored right after. The margins themselves stay unscaled.
  if (text_.align == TEXT_ALIGN_RIGHT || text_.align == TEXT_ALIGN_CENTRE)
    size.width = static_cast<int>(static_cast<float>(size.width) * scale);
  const TGuiRect box = GetTextBox();
  size.width = savedWidth;

  const float left = x + static_cast<float>(box.left);
  float ax = left;
  // The font gets an anchor point, not a box: for a box at 15 with width 190 it is x + 205 for
  // right alignment and x + 110 for centred.
  if (text_.align == TEXT_ALIGN_RIGHT) ax = left + static_cast<float>(box.width);
  if (text_.align == TEXT_ALIGN_CENTRE) ax = left + static_cast<float>(box.width) / 2.0f;
  float ay = y + static_cast<float>(box.top);

  CEngFont* font = GetFont();
  if (!font) return;
  const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
  // The control's alpha replaces the top byte of the text colour: alpha 128 turns FF336699 into
  // 80336699. Other texts use the same font, so colour and scale are set before every draw.
  font->SetColor((text_.textColor & 0x00FFFFFFu) | (a << 24));
  font->scale = scale;
  ay +=
      (font->GetHeight() * scale + static_cast<float>(text_.lineSpacing)) * static_cast<float>(line) * scale;
  const float tx = ax + text_.textOffset.x + text_.textShift.x;
  const float ty = ay + text_.textOffset.y + text_.textShift.y;

  IGuiMediaHooks& media = GuiMediaHooks();
  // Without typing the whole text is drawn. During the start delay nothing is, and after it a line
  // appears once its record is started.
  if (!text_.effectRunning) {
    font->Render(tx, ty, text_.align, text.c_str());
  } else if (text_.typingTimer <= 0.0f) {
    if (text_.lines.empty()) {
      StopTyping();  // nothing to type
    } else if (line >= 0 && static_cast<size_t>(line) < text_.lines.size() &&
               text_.lines[static_cast<size_t>(line)].started) {
      TTextLine& record = text_.lines[static_cast<size_t>(line)];
      // The font gets copies of the progress, so the record changes only in AdvanceTyping, after
      // this frame's drawing has given the pen point.
      const int index = record.revealed;
      const int revealAlpha = static_cast<int>(record.alpha);
      engVector pen(tx, ty);
      font->Render(tx, ty, text_.align, text.c_str(), &index, &revealAlpha, &pen.x, &pen.y);
      AdvanceTyping(record, static_cast<size_t>(line), pen);
    }
  }
  // This does not depend on the typing still running, so the emitter is drawn, over the text,
  // after StopTyping as well.
  if (text_.typingTimer < 0.0f) media.RenderEmitter(fxEmitter_, 255);
}

void CText::AdvanceTyping(TTextLine& record, size_t line, engVector pen) {
  IGuiMediaHooks& media = GuiMediaHooks();
  if (record.revealed < NarrowLength(record.narrow)) {
    // A false result ends the fade of the current character: the next one starts from alpha 0. For
    // "abc" the count goes from 0 to 3, and the following draw passes on to the next line.
    if (!ApproachScalar(&record.alpha, 255.0f, text_.typingSpeed * 10.0f)) {
      ++record.revealed;
      record.alpha = 0.0f;
    }
    // The reset position of -1000 lies below this limit and means no point is being followed, so
    // the particles start at the pen instead of gliding in from far outside.
    if (text_.particlePos.x <= kParticleResetBelow) {
      text_.particlePos = pen;
    } else {
      MoveTowards(&text_.particlePos, &pen, text_.typingSpeed / 586.2f);
    }
    media.MoveEmitter(fxEmitter_, text_.particlePos + text_.particleOffset, text_.moveAtOnce);
    text_.moveAtOnce = false;
    return;
  }
  if (line + 1 < text_.lines.size()) {
    TTextLine& next = text_.lines[line + 1];
    // A finished line comes through here on every draw while later lines type. Resetting only at
    // the first pass keeps the glide along the next line from starting over each frame.
    if (!next.started) text_.particlePos = engVector(kParticleReset, kParticleReset);
    next.started = true;
    return;
  }
  StopTyping();
}

void CText::StopTyping() {
  IGuiMediaHooks& media = GuiMediaHooks();
  media.StopEmitter(fxEmitter_, false);
  media.MoveEmitter(fxEmitter_, engVector(kParticleReset, kParticleReset), true);
  text_.effectRunning = false;
}

std::vector<std::wstring> BreakToWidth(const std::wstring& text, const CEngFont* font, float width) {
  if (const size_t end = text.find(L'\n'); end != std::wstring::npos) {
    // Each part is wrapped by itself, and an empty part stays as an empty line: without a font,
    // "a\n\nb" gives "a", "" and "b".
    std::vector<std::wstring> lines = BreakToWidth(text.substr(0, end), font, width);
    for (std::wstring& line : BreakToWidth(text.substr(end + 1), font, width)) lines.push_back(std::move(line));
    return lines;
  }
  if (!font || width <= 0.0f || font->GetStringWidth(text.c_str()) <= width) return {text};
  std::vector<std::wstring> lines;
  std::wstring current;
  size_t at = 0;
  while (at < text.size()) {
    const size_t space = text.find(L' ', at);
    const std::wstring word = text.substr(at, space == std::wstring::npos ? std::wstring::npos : space - at);
    at = space == std::wstring::npos ? text.size() : space + 1;
    const std::wstring longer = current.empty() ? word : current + L" " + word;
    // A word is never pushed behind an empty line, so one that is too wide simply stands alone. At
    // 10 pixels a character and width 60, "one two three" becomes "one", "two" and "three", since
    // "one two" already takes 70.
    if (!current.empty() && font->GetStringWidth(longer.c_str()) > width) {
      lines.push_back(current);
      current = word;
    } else {
      current = longer;
    }
  }
  // A part made only of spaces and wider than the limit leaves nothing here, so the result can be
  // empty and callers must not count on a first line.
  if (!current.empty()) lines.push_back(current);
  return lines;
}
