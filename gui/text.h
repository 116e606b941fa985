// CText (type "Text"): one wide text drawn with a bitmap font of the main
// resources inside the control's box, with alignment, margins, an offset,
// line spacing and an optional typing effect that reveals the text one
// character at a time while a particle emitter follows the writing point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "gui/base_gui.h"

class CEngFont;

// Alignments of "align".
enum TextAlign : int {
  TEXT_ALIGN_LEFT = 0,
  TEXT_ALIGN_RIGHT = 1,
  TEXT_ALIGN_CENTRE = 2,
};

// One laid-out line of the typing effect. Lines laid out from wide text
// carry no narrow text, so their typing completes at once.
struct TTextLine {
  bool started = false;
  int revealed = 0;    // characters fully shown
  float alpha = 0.0f;  // 0..255, of the character being revealed
  std::string narrow;
  std::wstring wide;
};

class CText : public CBaseGui {
 public:
  // The particle position while the typing point is not followed.
  static constexpr float kParticleReset = -1000.0f;

  CText() = default;
  ~CText() override;

  void Release() override;
  // The base drawing, then the wide text as line 0.
  void Render() override;
  // The base update, the effect emitter, the typing delay.
  void Update(float dt) override;
  // The font "font_name" of the main resources (without it Init fails and
  // logs one line), then the text's other keys.
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;
  // Showing a hidden text starts the typing effect again, hiding stops it;
  // the text is laid out again either way.
  void SetVisible(bool visible) override;

  // Store the wide text; a control of type 5 lays it out as one line.
  virtual void SetTextString(const std::wstring& text);
  virtual void SetText(const wchar_t* text);
  // Stores the narrow text (null is empty); type 5 lays it out. The narrow
  // text gives the typing length and is read by owners; it is not drawn.
  virtual void SetTextA(const char* text);
  // Restart the typing with one line per non-empty string; the number of
  // strings given.
  virtual int LayoutLinesA(const std::vector<std::string>& lines);
  virtual int LayoutLines(const std::vector<std::wstring>& lines);
  virtual void SetLineSpacing(int pixels) { text_.lineSpacing = pixels; }

  // Draws the text as the line of that index in the box (and runs the
  // typing effect of that line).
  void DrawText(const std::wstring& text, int line);

  void SelectFont(bool useMain) { text_.useMainFont = useMain; }
  bool UsesMainFont() const { return text_.useMainFont; }
  // The override, else the main font when selected, else the second font
  // when there is one, else the main font.
  CEngFont* GetFont() const;
  void SetFontOverride(CEngFont* font) { text_.fontOverride = font; }
  // The size rectangle with the margins applied.
  TGuiRect GetTextBox() const;
  std::wstring GetTextW() const { return text_.wideText; }
  const std::string& GetTextString() const { return text_.narrowText; }

  int GetAlign() const { return text_.align; }
  void SetAlign(int align) { text_.align = align; }
  uint32_t GetTextColor() const { return text_.textColor; }
  void SetTextColor(uint32_t argb) { text_.textColor = argb; }
  engVector GetTextOffset() const { return text_.textOffset; }
  // The shift of "text_dx" and "text_dy".
  engVector GetTextShift() const { return text_.textShift; }
  CEngFont* GetFontOverride() const { return text_.fontOverride; }
  void SetTextOffset(engVector offset) { text_.textOffset = offset; }
  int GetLineSpacing() const { return text_.lineSpacing; }
  bool IsTypingEnabled() const { return text_.effectOn; }
  bool IsTypingRunning() const { return text_.effectRunning; }
  float GetTypingTimer() const { return text_.typingTimer; }
  int GetEffectEmitter() const { return fxEmitter_; }
  engVector GetParticlePosition() const { return text_.particlePos; }
  const std::vector<TTextLine>& Lines() const { return text_.lines; }
  CEngFont* GetMainFont() const { return text_.mainFont; }
  CEngFont* GetSecondFont() const { return text_.secondFont; }

  void CopyFrom(const CText& other);

 protected:
  // What a copy carries, in one piece, so that none of it can be left out.
  struct Fields {
    std::wstring wideText;
    CEngFont* fontOverride = nullptr;
    CEngFont* mainFont = nullptr;
    CEngFont* secondFont = nullptr;
    std::string narrowText;
    int align = TEXT_ALIGN_LEFT;
    uint32_t textColor = 0xFFFFFFFFu;
    bool useMainFont = true;
    engVector textOffset;
    engVector textShift;
    int shiftLeft = 0, shiftTop = 0, shiftRight = 0, shiftBottom = 0;
    engVector particlePos{kParticleReset, kParticleReset};
    int lineSpacing = 0;
    bool effectOn = false;
    bool effectRunning = false;
    float typingSpeed = 0.0f;
    std::string fxName;  // the emitter's effect, for copies
    engVector particleOffset;
    bool moveAtOnce = true;
    float typingDelay = 0.0f;
    float typingTimer = 0.0f;
    std::vector<TTextLine> lines;
  };
  Fields text_;

 private:
  void DestroyEmitter();
  // Runs the typing of the line whose record is started; the text was drawn
  // up to the revealed character, whose pen point is given.
  void AdvanceTyping(TTextLine& record, size_t line, engVector pen);
  void StopTyping();

  int fxEmitter_ = -1;
};

// The text cut at its line breaks, then at its spaces into lines no wider
// than `width` in the font; a word wider than that stands on a line of its
// own. Without a font or a width, only at its line breaks.
std::vector<std::wstring> BreakToWidth(const std::wstring& text, const CEngFont* font, float width);
