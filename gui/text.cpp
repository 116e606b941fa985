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

constexpr float kParticleResetBelow = -900.0f;

// The characters of a narrow text: narrow texts are UTF-8 here, so a
// character may take several bytes; continuation bytes do not count.
int NarrowLength(const std::string& text) {
  int count = 0;
  for (unsigned char c : text) count += (c & 0xC0u) != 0x80u;
  return count;
}

}  // namespace

CText::~CText() {
  if (LiveGuiManager()) DestroyEmitter();
}

void CText::Release() {
  DestroyEmitter();
  CBaseGui::Release();
}

void CText::DestroyEmitter() {
  if (fxEmitter_ != -1) GuiMediaHooks().DestroyEmitter(&fxEmitter_);
  fxEmitter_ = -1;
}

// ---- Keys ----

bool CText::Init() {
  if (!CBaseGui::Init()) return false;
  CEngResourceManager* resources = gResources;
  const std::string fontName = GetProperty("font_name");
  mainFont_ = resources && !fontName.empty() ? resources->GetFont(fontName.c_str()) : nullptr;
  if (!mainFont_) {
    if (ENG* eng = GetEngine())
      eng->System_Log("Text \"%s\": no font \"%s\" in the main resources", GetName().c_str(),
                      fontName.c_str());
    return false;
  }
  const std::string second = GetProperty("second_font_name");
  secondFont_ = resources && !second.empty() ? resources->GetFont(second.c_str()) : nullptr;

  const std::string text = GetProperty("default_text");
  Utf8ToWide(text, wideText_);
  Utf8ToAnsi(text, narrowText_);
  const std::string align = GetProperty("align");
  if (!align.empty()) align_ = GuiTextToInt(align);
  textShift_ = engVector(GuiTextToFloat(GetProperty("text_dx")), GuiTextToFloat(GetProperty("text_dy")));
  effectOn_ = GuiTextToInt(GetProperty("effect_on")) == 1;
  shiftLeft_ = GuiTextToInt(GetProperty("shift_left"));
  shiftTop_ = GuiTextToInt(GetProperty("shift_top"));
  shiftRight_ = GuiTextToInt(GetProperty("shift_right"));
  shiftBottom_ = GuiTextToInt(GetProperty("shift_bottom"));
  lineSpacing_ = GuiTextToInt(GetProperty("delta_h"));
  typingSpeed_ = GuiTextToFloat(GetProperty("coeff_fx"));
  DestroyEmitter();
  fxName_ = GetProperty("fx_particle");
  if (!fxName_.empty()) fxEmitter_ = GuiMediaHooks().CreateEmitter(fxName_);
  particleOffset_ =
      engVector(GuiTextToFloat(GetProperty("particle_dx")), GuiTextToFloat(GetProperty("particle_dy")));
  typingDelay_ = GuiTextToFloat(GetProperty("start_fx_time"));
  // The font is shared: every text that uses it turns with it.
  mainFont_->rotation = GuiTextToFloat(GetProperty("angle_rotation"));
  return true;
}

std::unique_ptr<CBaseGui> CText::Clone() {
  auto copy = std::make_unique<CText>();
  copy->CopyFrom(*this);
  return copy;
}

void CText::CopyFrom(const CText& other) {
  if (&other == this) return;
  DestroyEmitter();
  CBaseGui::CopyFrom(other);
  wideText_ = other.wideText_;
  fontOverride_ = other.fontOverride_;
  mainFont_ = other.mainFont_;
  secondFont_ = other.secondFont_;
  narrowText_ = other.narrowText_;
  align_ = other.align_;
  textColor_ = other.textColor_;
  useMainFont_ = other.useMainFont_;
  textOffset_ = other.textOffset_;
  textShift_ = other.textShift_;
  shiftLeft_ = other.shiftLeft_;
  shiftTop_ = other.shiftTop_;
  shiftRight_ = other.shiftRight_;
  shiftBottom_ = other.shiftBottom_;
  lineSpacing_ = other.lineSpacing_;
  effectOn_ = other.effectOn_;
  effectRunning_ = other.effectRunning_;
  particlePos_ = other.particlePos_;
  typingSpeed_ = other.typingSpeed_;
  // Each text destroys its own emitter, so the copy makes one of its own.
  fxName_ = other.fxName_;
  if (other.fxEmitter_ != -1) fxEmitter_ = GuiMediaHooks().CreateEmitter(fxName_);
  particleOffset_ = other.particleOffset_;
  moveAtOnce_ = other.moveAtOnce_;
  typingDelay_ = other.typingDelay_;
  typingTimer_ = other.typingTimer_;
  lines_ = other.lines_;
}

// ---- Text and lines ----

void CText::SetTextString(const std::wstring& text) {
  wideText_ = text;
  if (GetControlType() == GUI_TYPE_TEXT) LayoutLines({wideText_});
}

void CText::SetText(const wchar_t* text) { SetTextString(text ? std::wstring(text) : std::wstring()); }

void CText::SetTextA(const char* text) {
  narrowText_ = text ? text : "";
  if (GetControlType() == GUI_TYPE_TEXT) LayoutLinesA({narrowText_});
}

namespace {

// The part both layouts share: the lines emptied, the typing restarted.
template <class Str, class Fill>
int Layout(std::vector<TTextLine>& lines, const std::vector<Str>& strings, Fill fill) {
  lines.clear();
  for (const Str& s : strings) {
    if (s.empty()) continue;
    TTextLine line;
    line.started = lines.empty();
    fill(line, s);
    lines.push_back(std::move(line));
  }
  return static_cast<int>(strings.size());
}

}  // namespace

int CText::LayoutLinesA(const std::vector<std::string>& strings) {
  typingTimer_ = typingDelay_;
  moveAtOnce_ = true;
  if (effectOn_) {
    effectRunning_ = true;
    GuiMediaHooks().StartEmitter(fxEmitter_);
  }
  return Layout(lines_, strings, [](TTextLine& line, const std::string& s) { line.narrow = s; });
}

int CText::LayoutLines(const std::vector<std::wstring>& strings) {
  typingTimer_ = typingDelay_;
  moveAtOnce_ = true;
  if (effectOn_) {
    effectRunning_ = true;
    GuiMediaHooks().StartEmitter(fxEmitter_);
  }
  return Layout(lines_, strings, [](TTextLine& line, const std::wstring& s) { line.wide = s; });
}

void CText::SetVisible(bool visible) {
  if (visible && !IsVisible() && effectOn_) effectRunning_ = true;
  if (!visible) effectRunning_ = false;
  CBaseGui::SetVisible(visible);
  LayoutLines({wideText_});
}

// ---- Frames ----

void CText::Update(float dt) {
  CBaseGui::Update(dt);
  GuiMediaHooks().UpdateEmitter(fxEmitter_, dt);
  typingTimer_ -= dt;
}

void CText::Render() {
  CBaseGui::Render();
  DrawText(wideText_, 0);
}

CEngFont* CText::GetFont() const {
  if (fontOverride_) return fontOverride_;
  if (useMainFont_) return mainFont_;
  return secondFont_ ? secondFont_ : mainFont_;
}

TGuiRect CText::GetTextBox() const {
  return TGuiRect{size.left + shiftLeft_, size.top + shiftTop_, size.width + shiftRight_ - shiftLeft_,
                  size.height + shiftBottom_ - shiftTop_};
}

void CText::DrawText(const std::wstring& text, int line) {
  // Right and centred texts measure their box at the control's scale.
  const int savedWidth = size.width;
  if (align_ == TEXT_ALIGN_RIGHT || align_ == TEXT_ALIGN_CENTRE)
    size.width = static_cast<int>(static_cast<float>(size.width) * scale);
  const TGuiRect box = GetTextBox();
  size.width = savedWidth;

  const float left = x + static_cast<float>(box.left);
  float ax = left;
  if (align_ == TEXT_ALIGN_RIGHT) ax = left + static_cast<float>(box.width);
  if (align_ == TEXT_ALIGN_CENTRE) ax = left + static_cast<float>(box.width) / 2.0f;
  float ay = y + static_cast<float>(box.top);

  CEngFont* font = GetFont();
  if (!font) return;
  const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
  font->SetColor((textColor_ & 0x00FFFFFFu) | (a << 24));
  font->scale = scale;
  ay += (font->GetHeight() * scale + static_cast<float>(lineSpacing_)) * static_cast<float>(line) * scale;
  const float tx = ax + textOffset_.x + textShift_.x;
  const float ty = ay + textOffset_.y + textShift_.y;

  IGuiMediaHooks& media = GuiMediaHooks();
  if (!effectRunning_) {
    font->Render(tx, ty, align_, text.c_str());
  } else if (typingTimer_ <= 0.0f) {
    if (lines_.empty()) {
      StopTyping();  // nothing to type
    } else if (line >= 0 && static_cast<size_t>(line) < lines_.size() &&
               lines_[static_cast<size_t>(line)].started) {
      TTextLine& record = lines_[static_cast<size_t>(line)];
      const int index = record.revealed;
      const int revealAlpha = static_cast<int>(record.alpha);
      engVector pen(tx, ty);
      font->Render(tx, ty, align_, text.c_str(), &index, &revealAlpha, &pen.x, &pen.y);
      AdvanceTyping(record, static_cast<size_t>(line), pen);
    }
  }
  if (typingTimer_ < 0.0f) media.RenderEmitter(fxEmitter_, 255);
}

void CText::AdvanceTyping(TTextLine& record, size_t line, engVector pen) {
  IGuiMediaHooks& media = GuiMediaHooks();
  if (record.revealed < NarrowLength(record.narrow)) {
    if (!ApproachScalar(&record.alpha, 255.0f, typingSpeed_ * 10.0f)) {
      ++record.revealed;
      record.alpha = 0.0f;
    }
    if (particlePos_.x <= kParticleResetBelow) {
      particlePos_ = pen;
    } else {
      MoveTowards(&particlePos_, &pen, typingSpeed_ / 586.2f);
    }
    media.MoveEmitter(fxEmitter_, particlePos_ + particleOffset_, moveAtOnce_);
    moveAtOnce_ = false;
    return;
  }
  if (line + 1 < lines_.size()) {
    TTextLine& next = lines_[line + 1];
    if (!next.started) particlePos_ = engVector(kParticleReset, kParticleReset);
    next.started = true;
    return;
  }
  StopTyping();
}

void CText::StopTyping() {
  IGuiMediaHooks& media = GuiMediaHooks();
  media.StopEmitter(fxEmitter_, false);
  media.MoveEmitter(fxEmitter_, engVector(kParticleReset, kParticleReset), true);
  effectRunning_ = false;
}
