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
  virtual void SetLineSpacing(int pixels) { lineSpacing_ = pixels; }

  // Draws the text as the line of that index in the box (and runs the
  // typing effect of that line).
  void DrawText(const std::wstring& text, int line);

  void SelectFont(bool useMain) { useMainFont_ = useMain; }
  bool UsesMainFont() const { return useMainFont_; }
  // The override, else the main font when selected, else the second font
  // when there is one, else the main font.
  CEngFont* GetFont() const;
  void SetFontOverride(CEngFont* font) { fontOverride_ = font; }
  // The size rectangle with the margins applied.
  TGuiRect GetTextBox() const;
  std::wstring GetTextW() const { return wideText_; }
  const std::string& GetTextString() const { return narrowText_; }

  int GetAlign() const { return align_; }
  void SetAlign(int align) { align_ = align; }
  uint32_t GetTextColor() const { return textColor_; }
  void SetTextColor(uint32_t argb) { textColor_ = argb; }
  engVector GetTextOffset() const { return textOffset_; }
  // The shift of "text_dx" and "text_dy".
  engVector GetTextShift() const { return textShift_; }
  CEngFont* GetFontOverride() const { return fontOverride_; }
  void SetTextOffset(engVector offset) { textOffset_ = offset; }
  int GetLineSpacing() const { return lineSpacing_; }
  bool IsTypingEnabled() const { return effectOn_; }
  bool IsTypingRunning() const { return effectRunning_; }
  float GetTypingTimer() const { return typingTimer_; }
  int GetEffectEmitter() const { return fxEmitter_; }
  engVector GetParticlePosition() const { return particlePos_; }
  const std::vector<TTextLine>& Lines() const { return lines_; }
  CEngFont* GetMainFont() const { return mainFont_; }
  CEngFont* GetSecondFont() const { return secondFont_; }

  void CopyFrom(const CText& other);

 protected:
  std::wstring wideText_;

 private:
  void DestroyEmitter();
  // Runs the typing of the line whose record is started; the text was drawn
  // up to the revealed character, whose pen point is given.
  void AdvanceTyping(TTextLine& record, size_t line, engVector pen);
  void StopTyping();

  CEngFont* fontOverride_ = nullptr;
  CEngFont* mainFont_ = nullptr;
  CEngFont* secondFont_ = nullptr;
  std::string narrowText_;
  int align_ = TEXT_ALIGN_LEFT;
  uint32_t textColor_ = 0xFFFFFFFFu;
  bool useMainFont_ = true;
  engVector textOffset_;
  engVector textShift_;
  int shiftLeft_ = 0, shiftTop_ = 0, shiftRight_ = 0, shiftBottom_ = 0;
  int lineSpacing_ = 0;
  bool effectOn_ = false;
  bool effectRunning_ = false;
  engVector particlePos_{kParticleReset, kParticleReset};
  float typingSpeed_ = 0.0f;
  std::string fxName_;  // the emitter's effect, for copies
  int fxEmitter_ = -1;
  engVector particleOffset_;
  bool moveAtOnce_ = true;
  float typingDelay_ = 0.0f;
  float typingTimer_ = 0.0f;
  std::vector<TTextLine> lines_;
};
