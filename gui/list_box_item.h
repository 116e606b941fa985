// CListBoxBaseElement: one row of a list box. A text, or a picture (a sprite
// of the current location's objects, named by the row, when the list's
// template is a rich text) with an optional count; an icon, an optional
// particle effect and named animation, a user value handed to the list's
// owner, and the sub-items the list's linked sub-list shows when the row is
// opened. An inactive row (a found object) fades to "alpha_word" and plays
// its animation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"

class CBaseListBox;
class CEngFont;
class CEngSprite;
class CText;

class CListBoxBaseElement {
 public:
  // How long a row's particle effect plays, whatever its own duration.
  static constexpr float kParticleSeconds = 2.0f;

  CListBoxBaseElement() = default;
  CListBoxBaseElement(const CListBoxBaseElement& other) = default;
  CListBoxBaseElement& operator=(const CListBoxBaseElement& other) = default;
  // Neither destroys the particle nor releases the animation: a row is
  // copied freely and its effects belong to whoever made them.
  virtual ~CListBoxBaseElement() = default;

  // Draws the row at (x, y) with the template (offset: a dragged row's
  // shift, or null). The template width is not used.
  virtual void Render(CBaseListBox* list, CText* tmpl, float x, float y, float templateWidth,
                      const engVector* offset);

  void CopyFrom(const CListBoxBaseElement& other) { *this = other; }
  // A new copy of the named effect, started and advanced one frame; it plays
  // for two seconds. A previous handle is overwritten.
  void SetParticle(const std::string& effect);
  // Only while the row has no animation.
  void SetAnimation(const std::string& name);
  // A new sub-item with that icon and value; null for a null icon.
  CListBoxBaseElement* AddSubItem(CEngSprite* icon, intptr_t value);
  // The list gets copies of the sub-items in place of its items.
  void FillListBox(CBaseListBox* list) const;

  int controlSerial = -1;  // a control whose alpha follows the row's
  std::wstring text;
  std::string name;  // a sprite of the location's objects: a picture row
  int count = -1;    // shown after a picture when not -1
  intptr_t value = 0;
  std::vector<CListBoxBaseElement> subItems;
  bool open = false;
  CEngSprite* icon = nullptr;  // owned by a resource manager
  int reserved = 0;
  engVector textOffset;
  bool active = true;
  bool animationAtEnd = false;
  float alpha = 255.0f;
  int particle = -1;
  CEngFont* fontOverride = nullptr;
  int animation = -1;
  float particleTime = 0.0f;
  // Set by CBaseListBox::AddObjectItem: the value is an object description.
  // Only such rows are read as descriptions, so a row of any other value is
  // never taken for one.
  bool holdsObjectDesc = false;
};
