// CRichText (type "RichText"): the multi-line text. Its wide text is wrapped
// word by word to the width of its text box ("@" forces a break), drawn from
// a first line that the mouse wheel scrolls; in place of the text it can show
// one picture, given directly or by the name of a sprite of the current
// location's objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/edit_field.h"

class CEngFont;
class CEngSprite;

class CRichText : public CEditField {
 public:
  CRichText() = default;
  ~CRichText() override = default;

  // The wrapped lines from the first line, or the picture in their place.
  void Render() override;
  // The edit field's update, then one line per wheel notch.
  void Update(float dt) override;
  // The edit field's keys; the text is set again so that it is wrapped.
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;
  void SetVisible(bool visible) override;
  void SetTextString(const std::wstring& text) override;
  void SetText(const wchar_t* text) override;

  // True when the sprite is not null.
  bool SetSprite(CEngSprite* sprite);
  // The named sprite of the current location's objects; an empty or unknown
  // name clears the picture. True when found.
  bool SetSpriteByName(const std::string& name);
  CEngSprite* GetSprite() const { return rich_.picture; }

  // The text wrapped to the box's width. Without a font the list is empty.
  void WrapText(std::vector<std::wstring>* out);
  // The size of the visible wrapped lines: the widest of them and the line
  // height times their number; 0 x 0 without lines.
  void MeasureText(float* width, float* height);
  // Line height x number of wrapped lines; 0 without a font.
  float GetTextHeight();
  // Moves the first line by delta while the box stays filled; the number of
  // visible lines (0 without a font).
  int ScrollLines(int delta);

  int GetFirstLine() const { return rich_.firstLine; }
  const std::vector<std::wstring>& WrappedLines() const { return rich_.wrapped; }

  void CopyFrom(const CRichText& other);

 private:
  // The main font, or the second when the text selected it and has one; the
  // font override does not count here.
  CEngFont* RichFont() const;
  float LineHeight() const;
  // Lines that fit the box, at most the number of wrapped lines.
  int VisibleLines(CEngFont* font) const;
  void Rewrap();

  // What a copy carries, in one piece, so that none of it can be left out.
  struct Fields {
    std::vector<std::wstring> wrapped;
    int firstLine = 0;
    CEngSprite* picture = nullptr;  // owned by a resource manager
  };
  Fields rich_;
};
