// The layout rules every screen of the demo keeps, read off the running
// game: no two buttons under one point of the layer the mouse reaches, the
// dim laid as deep over each control of the page (or of a dialog) below a
// dialog as over the scene, a popup that draws nothing outside its own
// rectangle and covers no button of the head-up display, a label that
// stands out from its plate, a row clear of its plate's rim, a plate with no
// wide empty band, a dialog's glints clear of its words and buttons, a
// conversation's line on screen as long as its words take to read, every
// number shown with a name beside it, no label shown with nothing beside
// it, one way of writing numbers and clocks on a screen, every text inside
// its box and clear of its plate's rim and of its neighbours, and no
// control that looks usable and does nothing. LayoutFaults applies the
// last five to a dialog or a page at once.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/font.h"
#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/media_hooks.h"
#include "gui/rich_text.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "services/event_dispatcher.h"
#include "tests/scenes/screen_reads.h"

namespace test {

struct ScreenBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool Meets(const ScreenBox& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
};

inline ScreenBox BoxOf(CBaseGui* control) {
  const engVector at = control->GetScreenPosition(true);
  return ScreenBox{static_cast<int>(at.x), static_cast<int>(at.y), control->size.width, control->size.height};
}

// The visible controls of an interface and of the interfaces under them;
// dialogs are layers of their own and are left out.
inline void WalkShown(CInterface* layer, const std::function<void(CBaseGui*)>& visit) {
  if (!layer) return;
  for (CBaseGui* control : layer->Controls()) {
    if (!control || !control->IsVisible() || control->GetControlType() == GUI_TYPE_DIALOG) continue;
    visit(control);
    if (CInterface* children = control->GetChildInterface(); children && children != layer)
      WalkShown(children, visit);
  }
}

// The pairs of shown, enabled buttons and check boxes that one point of the
// layer the mouse reaches now (the topmost modal dialog, else the page)
// presses together, as "A + B at (x, y); "; empty when there are none.
inline std::string ButtonsUnderOnePoint() {
  CGuiManager& gui = GetGuiManager();
  CInterface* layer = nullptr;
  std::string where;
  if (CXDialog* top = gui.GetTopModalDialog()) {
    layer = top->GetChildInterface();
    where = top->GetName() + ": ";
  } else {
    layer = gui.GetPage(gui.GetCurrentPageIndex());
  }
  std::vector<CBaseGui*> buttons;
  WalkShown(layer, [&](CBaseGui* control) {
    const int type = control->GetControlType();
    if ((type == GUI_TYPE_BUTTON || type == GUI_TYPE_CHECKBOX) && control->IsEnabled())
      buttons.push_back(control);
  });
  // A control tests a point in its own frame: the screen's less its parents'.
  const auto hits = [](CBaseGui* control, int px, int py) {
    const engVector shift = control->GetScreenPosition(true) - engVector(control->x, control->y);
    return control->HitTest(static_cast<float>(px) - shift.x, static_cast<float>(py) - shift.y);
  };
  std::string pairs;
  for (size_t i = 0; i < buttons.size(); ++i)
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      const ScreenBox a = BoxOf(buttons[i]), b = BoxOf(buttons[j]);
      if (!a.Meets(b)) continue;
      const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
      const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
      bool found = false;
      for (int py = y0; py < y1 && !found; py += 2)
        for (int px = x0; px < x1 && !found; px += 2)
          if (hits(buttons[i], px, py) && hits(buttons[j], px, py)) {
            pairs += where + buttons[i]->GetName() + " + " + buttons[j]->GetName() + " at (" +
                     std::to_string(px) + ", " + std::to_string(py) + "); ";
            found = true;
          }
    }
  return pairs;
}

// The mean of the brightest channel over the box; -1 when unread.
inline double MeanBrightestIn(const ScreenBox& box) {
  const std::vector<uint32_t> px = ScreenRect(box.x, box.y, box.w, box.h);
  if (px.empty()) return -1.0;
  double sum = 0;
  for (uint32_t p : px) sum += BrightestChannel(p);
  return sum / static_cast<double>(px.size());
}

// The mean of the brightest channel over each shown control of the layer
// (a page, or the inside of a dialog) that lies clear of `skip` (the dialog
// over it), by name and place; containers are left out, their children
// count.
inline std::map<std::string, double> ControlMeans(CInterface* layer, const ScreenBox& skip) {
  std::map<std::string, double> means;
  WalkShown(layer, [&](CBaseGui* control) {
    if (control->GetChildInterface()) return;
    const ScreenBox box = BoxOf(control);
    if (box.w <= 0 || box.h <= 0 || box.Meets(skip)) return;
    const double mean = MeanBrightestIn(box);
    if (mean >= 0)
      means[control->GetName() + "@" + std::to_string(box.x) + "," + std::to_string(box.y)] = mean;
  });
  return means;
}

inline std::map<std::string, double> PageControlMeans(int page, const ScreenBox& skip) {
  return ControlMeans(GetGuiManager().GetPage(page), skip);
}

// The shown buttons of the layer, by name.
inline std::set<std::string> ShownButtons(CInterface* layer) {
  std::set<std::string> names;
  WalkShown(layer, [&](CBaseGui* control) {
    if (control->GetControlType() == GUI_TYPE_BUTTON) names.insert(control->GetName());
  });
  return names;
}

// The shown buttons of the layer whose rectangles meet the box (a popup
// over them), as "A B ".
inline std::string ButtonsUnder(CInterface* layer, const ScreenBox& box) {
  std::string names;
  WalkShown(layer, [&](CBaseGui* control) {
    if (control->GetControlType() == GUI_TYPE_BUTTON && BoxOf(control).Meets(box))
      names += control->GetName() + " ";
  });
  return names;
}

// The contrast of a label on its plate, as the ratio of the relative
// luminances of the plate (the box's most common colour) and of the ink
// (the colour that stands out most from it): 1 for none, 21 for black on
// white; 0 when unread.
inline double ContrastIn(const ScreenBox& box) {
  const std::vector<uint32_t> px = ScreenRect(box.x, box.y, box.w, box.h);
  if (px.empty()) return 0.0;
  const uint32_t ground = MostCommonColour(px);
  const auto luminance = [](uint32_t argb) {
    double sum = 0.0;
    const double weights[3] = {0.0722, 0.7152, 0.2126};  // blue, green, red
    for (int i = 0; i < 3; ++i) {
      const double c = static_cast<double>((argb >> (8 * i)) & 0xFF) / 255.0;
      sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
  };
  const double plate = luminance(ground);
  double ratio = 1.0;
  for (uint32_t p : px) {
    const double ink = luminance(p);
    ratio = std::max(ratio, (std::max(ink, plate) + 0.05) / (std::min(ink, plate) + 0.05));
  }
  return ratio;
}

// Down the column x from y0 to y1: the dark rows (brightest channel under
// `level`) between the first bright run and the next one, the room a rim
// leaves to what stands inside it; -1 when there are not two bright runs.
inline int DarkRowsBetweenRims(int x, int y0, int y1, int level) {
  const std::vector<uint32_t> px = ScreenRect(x, y0, 1, y1 - y0);
  int runs = 0, dark = 0;
  bool inRun = false;
  for (uint32_t p : px) {
    const bool bright = BrightestChannel(p) >= level;
    if (bright && !inRun) {
      if (++runs == 2) return dark;
      dark = 0;
    }
    if (!bright && runs == 1) ++dark;
    inRun = bright;
  }
  return -1;
}

// The tallest band of rows of the box, `inset` in from its left and right
// edges, in which nothing is drawn over the plate: every pixel of a row
// within `margin` on each channel of the row's most common colour; -1 when
// unread.
inline int TallestBlankBand(const ScreenBox& box, int inset, int margin = 24) {
  const int w = box.w - 2 * inset;
  const std::vector<uint32_t> px = ScreenRect(box.x + inset, box.y, w, box.h);
  if (px.empty() || w <= 0) return -1;
  int tallest = 0, run = 0;
  for (int row = 0; row < box.h; ++row) {
    const uint32_t* rowStart = px.data() + static_cast<size_t>(row * w);
    const uint32_t ground = MostCommonColour(rowStart, rowStart + w);
    bool blank = true;
    for (int col = 0; col < w && blank; ++col) {
      const uint32_t p = px[static_cast<size_t>(row * w + col)];
      for (int shift = 0; shift < 24 && blank; shift += 8) {
        const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((ground >> shift) & 0xFF);
        blank = d <= margin && d >= -margin;
      }
    }
    run = blank ? run + 1 : 0;
    tallest = std::max(tallest, run);
  }
  return tallest;
}

// The controls that a dim of `alpha` (0-255) laid twice, as over the scene,
// left brighter than it leaves them; those dark before are not judged.
inline std::string DimmedLessThanTheScene(const std::map<std::string, double>& before,
                                          const std::map<std::string, double>& after, float alpha) {
  const double kept = (1.0 - alpha / 255.0) * (1.0 - alpha / 255.0);
  std::string lighter;
  for (const auto& [name, was] : before) {
    auto it = after.find(name);
    if (it == after.end() || was < 24.0) continue;
    if (it->second > was * (kept + 0.1) + 2.0)
      lighter += name + " " + std::to_string(static_cast<int>(was)) + " -> " +
                 std::to_string(static_cast<int>(it->second)) + "; ";
  }
  return lighter;
}

// Draws the control alone on black and counts the pixels it lights outside
// its own rectangle. Called where the game draws (a screen read).
inline int PixelsDrawnOutside(CBaseGui* control) {
  ENG* eng = GetEngine();
  if (!control || !eng || !eng->Gfx_BeginScene(nullptr)) return -1;
  eng->Gfx_Clear(0xFF000000u);
  control->Render();
  eng->Gfx_EndScene();
  const ScreenBox box = BoxOf(control);
  const std::vector<uint32_t> px = ScreenRect(0, 0, 1024, 768);
  if (px.empty()) return -1;
  int outside = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      const bool in = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
      if (!in && BrightestChannel(px[static_cast<size_t>(y) * 1024 + x]) > 24) ++outside;
    }
  return outside;
}

// Draws the dialog's particle emitters alone on black, where its last
// drawing put them, and counts the pixels they light inside the boxes (its
// words and buttons). Called where the game draws (a screen read).
inline int EmitterPixelsIn(CXDialog* dialog, const std::vector<ScreenBox>& boxes) {
  ENG* eng = GetEngine();
  if (!dialog || !eng || !eng->Gfx_BeginScene(nullptr)) return -1;
  eng->Gfx_Clear(0xFF000000u);
  for (int handle : dialog->GetParticles()) GuiMediaHooks().RenderEmitter(handle, 255);
  eng->Gfx_EndScene();
  int lit = 0;
  for (const ScreenBox& box : boxes) lit += BrightPixelsIn(box.x, box.y, box.w, box.h, 24);
  return lit;
}

// The shown texts of the layer (a page, or the inside of a dialog) that
// show a number with no name: digits and signs without a letter of their
// own, and no shown text with letters (or the sign "#", a column of places)
// on their row to their left, nor just above their middle. As "name
// 'text'; "; "" when every number is named.
inline std::string NumbersWithoutNames(CInterface* layer) {
  const auto letters = [](const std::wstring& text) {
    return text == L"#" ||
           std::any_of(text.begin(), text.end(), [](wchar_t c) { return std::iswalpha(c) != 0; });
  };
  std::vector<CText*> texts;
  WalkShown(layer, [&](CBaseGui* control) {
    if (auto* text = dynamic_cast<CText*>(control); text && !text->GetTextW().empty()) texts.push_back(text);
  });
  std::string unnamed;
  for (CText* number : texts) {
    const std::wstring shown = number->GetTextW();
    if (letters(shown) || std::none_of(shown.begin(), shown.end(), [](wchar_t c) { return std::iswdigit(c); }))
      continue;
    const ScreenBox at = BoxOf(number);
    const bool named = std::any_of(texts.begin(), texts.end(), [&](CText* label) {
      if (label == number || !letters(label->GetTextW())) return false;
      const ScreenBox by = BoxOf(label);
      const bool sameRow = by.y < at.y + at.h && at.y < by.y + by.h && by.x < at.x;
      // A caption just above names the number under its middle, not a
      // wide heading that happens to reach over it.
      const int centres = std::abs((by.x + by.w / 2) - (at.x + at.w / 2));
      const bool above = centres <= std::min(by.w, at.w) / 2 + 8 && by.y + by.h <= at.y + 4 &&
                         at.y - (by.y + by.h) <= at.h;
      return sameRow || above;
    });
    if (!named) {
      unnamed += number->GetName() + " '";
      for (wchar_t c : shown) unnamed += c < 128 ? static_cast<char>(c) : '?';
      unnamed += "'; ";
    }
  }
  return unnamed;
}

// ---- Words on a plate ----

// One drawn line of a shown text: the control, its words, the box its ink
// takes (from the font's widths, the alignment and the line's place) and
// the control's own box.
struct TextLine {
  CText* control = nullptr;
  std::wstring words;
  ScreenBox ink, box;
};

inline std::string Narrowed(const std::wstring& wide) {
  std::string narrow;
  for (wchar_t c : wide) narrow += c < 128 ? static_cast<char>(c) : '?';
  return narrow;
}

inline bool HasLetters(const std::wstring& text) {
  return std::any_of(text.begin(), text.end(), [](wchar_t c) { return std::iswalpha(c) != 0; });
}
inline bool HasDigits(const std::wstring& text) {
  return std::any_of(text.begin(), text.end(), [](wchar_t c) { return std::iswdigit(c) != 0; });
}

// The drawn lines of the layer's shown texts, rich texts line by line (the
// lines their box shows, from the first one scrolled to).
inline std::vector<TextLine> ShownTextLines(CInterface* layer) {
  std::vector<TextLine> lines;
  WalkShown(layer, [&](CBaseGui* control) {
    auto* text = dynamic_cast<CText*>(control);
    if (!text || text->alpha <= 0) return;
    CEngFont* font = text->GetFont();
    if (!font || font->GetHeight() <= 0.0f) return;
    std::vector<std::wstring> words;
    int first = 0;
    if (auto* rich = dynamic_cast<CRichText*>(text)) {
      if (rich->GetSprite()) return;
      std::vector<std::wstring> wrapped;
      rich->WrapText(&wrapped);
      const int fit = static_cast<int>(static_cast<float>(rich->GetTextBox().height) / font->GetHeight());
      first = rich->GetFirstLine();
      for (int i = first; i < first + fit && i < static_cast<int>(wrapped.size()); ++i)
        words.push_back(wrapped[static_cast<size_t>(i)]);
    } else if (!text->GetTextW().empty()) {
      words.push_back(text->GetTextW());
    }
    const ScreenBox box = BoxOf(text);
    const TGuiRect inner = text->GetTextBox();
    const engVector shift = text->GetTextOffset() + text->GetTextShift();
    const float lineStep = font->GetHeight() + static_cast<float>(text->GetLineSpacing());
    for (size_t i = 0; i < words.size(); ++i) {
      // The line is laid out whole; its blanks at either end draw no ink.
      const std::wstring& whole = words[i];
      const size_t first = whole.find_first_not_of(L' '), last = whole.find_last_not_of(L' ');
      if (first == std::wstring::npos) continue;
      const std::wstring inked = whole.substr(first, last - first + 1);
      const float w = font->GetStringWidth(whole.c_str());
      float left = static_cast<float>(box.x + inner.left - text->size.left) + shift.x;
      if (text->GetAlign() == TEXT_ALIGN_RIGHT) left += static_cast<float>(inner.width) - w;
      if (text->GetAlign() == TEXT_ALIGN_CENTRE) left += (static_cast<float>(inner.width) - w) / 2.0f;
      if (first > 0) left += font->GetStringWidth(whole.substr(0, first).c_str());
      const float top = static_cast<float>(box.y + inner.top - text->size.top) + shift.y + lineStep * static_cast<float>(i);
      lines.push_back(TextLine{text, inked,
                               ScreenBox{static_cast<int>(std::floor(left)), static_cast<int>(top),
                                         static_cast<int>(std::ceil(font->GetStringWidth(inked.c_str()))),
                                         static_cast<int>(font->GetHeight())},
                               box});
    }
  });
  return lines;
}

inline std::string Named(const TextLine& line) { return line.control->GetName() + " '" + Narrowed(line.words) + "'"; }

// The texts whose ink leaves their own box (a word cut off or running over
// what stands beside) or comes nearer than `margin` to the edge of the
// plate they are written on, as "name 'text' ...; "; "" when all fit.
inline std::string TextsOutOfFrame(CInterface* layer, const ScreenBox& plate, int margin = 8) {
  std::string faults;
  for (const TextLine& line : ShownTextLines(layer)) {
    const ScreenBox& ink = line.ink;
    if (ink.x < line.box.x || ink.x + ink.w > line.box.x + line.box.w)
      faults += Named(line) + " at " + std::to_string(ink.x) + ".." + std::to_string(ink.x + ink.w) + " leaves its box at " +
                std::to_string(line.box.x) + ".." + std::to_string(line.box.x + line.box.w) + "; ";
    else if (ink.x < plate.x + margin || ink.x + ink.w > plate.x + plate.w - margin || ink.y < plate.y + margin / 2 ||
             ink.y + ink.h > plate.y + plate.h - margin / 2)
      faults += Named(line) + " touches the plate's edge; ";
  }
  return faults;
}

// The pairs of texts on one row whose words come nearer each other than
// `gap` pixels (or overlap), reading as one: "a 'x' + b 'y'; ". A label
// ending in a colon reads on into its value.
inline std::string TextsRunTogether(CInterface* layer, int gap = 10) {
  const std::vector<TextLine> lines = ShownTextLines(layer);
  std::string faults;
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const TextLine &a = lines[i], &b = lines[j];
      if (a.control == b.control) continue;
      const int shared = std::min(a.ink.y + a.ink.h, b.ink.y + b.ink.h) - std::max(a.ink.y, b.ink.y);
      if (shared * 2 < std::min(a.ink.h, b.ink.h)) continue;
      const TextLine& left = a.ink.x <= b.ink.x ? a : b;
      const TextLine& right = a.ink.x <= b.ink.x ? b : a;
      if (left.words.back() == L':' && right.ink.x >= left.ink.x + left.ink.w) continue;
      if (right.ink.x - (left.ink.x + left.ink.w) < gap) faults += Named(left) + " + " + Named(right) + "; ";
    }
  return faults;
}

// A label: a shown text of a few words and no digits, left or right
// aligned (centred texts are titles, headings and the captions of
// buttons), that stands on no button or check box.
inline bool IsLabel(const TextLine& line, CInterface* layer) {
  const std::wstring& words = line.words;
  if (dynamic_cast<CRichText*>(line.control) || !HasLetters(words) || HasDigits(words) ||
      line.control->GetAlign() == TEXT_ALIGN_CENTRE || std::count(words.begin(), words.end(), L' ') > 3)
    return false;
  bool onControl = false;
  WalkShown(layer, [&](CBaseGui* control) {
    const int type = control->GetControlType();
    if ((type == GUI_TYPE_BUTTON || type == GUI_TYPE_CHECKBOX) && BoxOf(control).Meets(line.box)) onControl = true;
  });
  return !onControl;
}

// The labels of the layer with nothing drawn beside them: along their row
// across the plate (`inset` in from its rim) nothing but the label stands
// out from the plate, neither a text, a control nor what the dialog draws
// itself. As "name 'text'; "; "" when every label names something. A
// screen read.
inline std::string LabelsAlone(CInterface* layer, const ScreenBox& plate, int inset = 12) {
  std::string alone;
  for (const TextLine& line : ShownTextLines(layer)) {
    if (!IsLabel(line, layer)) continue;
    const int x0 = plate.x + inset, x1 = plate.x + plate.w - inset;
    const std::vector<uint32_t> px = ScreenRect(x0, line.ink.y, x1 - x0, line.ink.h);
    if (px.empty()) continue;
    const uint32_t ground = MostCommonColour(px);
    int beside = 0;
    for (int row = 0; row < line.ink.h; ++row)
      for (int col = 0; col < x1 - x0; ++col) {
        const int x = x0 + col;
        if (x >= line.ink.x - 2 && x < line.ink.x + line.ink.w + 2) continue;
        const uint32_t p = px[static_cast<size_t>(row * (x1 - x0) + col)];
        for (int shift = 0; shift < 24; shift += 8) {
          const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((ground >> shift) & 0xFF);
          if (d > 48 || d < -48) {
            ++beside;
            break;
          }
        }
      }
    if (beside < 12) alone += Named(line) + "; ";
  }
  return alone;
}

// ---- Numbers ----

// How the texts write their numbers, against one way for a screen: a number
// of four digits or more has "," between groups of three, and every clock
// has the same fields (00:01:37 beside 01:37 is two ways). As "'1200' has no
// thousands' commas; clocks 'dd:dd:dd' and 'dd:dd'; "; "" when one way.
inline std::string NumberFormatFaults(const std::vector<std::wstring>& texts) {
  std::string faults;
  std::set<std::string> clocks;
  for (const std::wstring& text : texts)
    for (size_t at = 0; at < text.size();) {
      if (!std::iswdigit(text[at])) {
        ++at;
        continue;
      }
      size_t end = at;
      while (end < text.size() && (std::iswdigit(text[end]) ||
                                   ((text[end] == L':' || text[end] == L',') && end + 1 < text.size() &&
                                    std::iswdigit(text[end + 1]))))
        ++end;
      const std::wstring number = text.substr(at, end - at);
      at = end;
      if (number.find(L':') != std::wstring::npos) {
        std::string shape;
        for (wchar_t c : number) shape += std::iswdigit(c) ? 'd' : static_cast<char>(c);
        clocks.insert(shape);
        continue;
      }
      // Groups split at the commas: the first of one to three digits, the
      // others of three; a number without commas has at most three.
      std::vector<size_t> groups{0};
      for (wchar_t c : number) {
        if (c == L',')
          groups.push_back(0);
        else
          ++groups.back();
      }
      bool grouped = groups.front() >= 1 && groups.front() <= 3;
      for (size_t i = 1; i < groups.size(); ++i) grouped = grouped && groups[i] == 3;
      if (!grouped)
        faults += "'" + Narrowed(number) + "' has no thousands' commas; ";
    }
  if (clocks.size() > 1) {
    faults += "clocks";
    for (const std::string& shape : clocks) faults += " '" + shape + "'";
    faults += "; ";
  }
  return faults;
}

// The words the layers show, line by line.
inline std::vector<std::wstring> ShownWords(const std::vector<CInterface*>& layers) {
  std::vector<std::wstring> words;
  for (CInterface* layer : layers)
    for (const TextLine& line : ShownTextLines(layer)) words.push_back(line.words);
  return words;
}

// ---- Controls that do nothing ----

// The shown, enabled buttons of the layer that nothing hears: no handler
// takes their click, and they close no dialog (a slider's knob, which its
// bar follows, is not asked). As "name; ".
inline std::string UnheardButtons(CInterface* layer) {
  std::string unheard;
  std::set<CBaseGui*> knobs;
  WalkShown(layer, [&](CBaseGui* control) {
    if (control->GetControlType() == GUI_TYPE_STATUS_CHECK)
      if (CInterface* parts = control->GetChildInterface())
        for (CBaseGui* part : parts->Controls()) knobs.insert(part);
    if (control->GetControlType() != GUI_TYPE_BUTTON || !control->IsEnabled() || knobs.count(control)) return;
    if (!gEventDispatcher.HasSubscribers(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, control}))
      unheard += control->GetName() + "; ";
  });
  return unheard;
}

// The shown buttons of the layer that take no click (disabled) yet are
// drawn as bright as the enabled buttons of their size beside them: a
// player takes them for usable. As "name; ". A screen read.
inline std::string DisabledButLooksUsable(CInterface* layer) {
  std::vector<CBaseGui*> buttons;
  WalkShown(layer, [&](CBaseGui* control) {
    if (control->GetControlType() == GUI_TYPE_BUTTON) buttons.push_back(control);
  });
  std::string faults;
  for (CBaseGui* off : buttons) {
    if (off->IsEnabled()) continue;
    const ScreenBox a = BoxOf(off);
    double most = -1.0;
    for (CBaseGui* on : buttons) {
      const ScreenBox b = BoxOf(on);
      if (on->IsEnabled() && b.w == a.w && b.h == a.h) most = std::max(most, MeanBrightestIn(b));
    }
    if (most > 0.0 && MeanBrightestIn(a) > most * 0.8) faults += off->GetName() + "; ";
  }
  return faults;
}

// The pixels of the screen that differ between two reads of the whole
// screen (ScreenRect(0, 0, 1024, 768)) outside the box: what a click
// changed beyond the look of the control clicked.
inline int ChangedOutside(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                          const ScreenBox& box) {
  if (before.size() != after.size() || before.size() != 1024u * 768u) return -1;
  int changed = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      const size_t i = static_cast<size_t>(y) * 1024 + static_cast<size_t>(x);
      if (before[i] != after[i] && !(x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h))
        ++changed;
    }
  return changed;
}

// ---- All at once ----

// The rules a dialog (or a page, with the screen as its plate) keeps, read
// at once: labels with nothing beside them, numbers with no name, numbers
// or clocks written two ways, texts out of their box or on the plate's
// rim, texts running together, disabled buttons that look usable and
// buttons that nothing hears. Each fault is named with its rule; "" when
// none. A screen read; `more` are the layers shown with it (the page under
// a card) whose numbers and clocks must be written the same way.
inline std::string LayoutFaults(CInterface* layer, const ScreenBox& plate, const std::vector<CInterface*>& more = {}) {
  std::string faults;
  const auto add = [&faults](const char* rule, const std::string& found) {
    if (!found.empty()) faults += std::string(rule) + ": " + found;
  };
  std::vector<CInterface*> layers = more;
  layers.push_back(layer);
  add("label alone", LabelsAlone(layer, plate));
  add("number without a name", NumbersWithoutNames(layer));
  add("numbers two ways", NumberFormatFaults(ShownWords(layers)));
  add("text out of its frame", TextsOutOfFrame(layer, plate));
  add("texts run together", TextsRunTogether(layer));
  add("disabled but looks usable", DisabledButLooksUsable(layer));
  add("button nothing hears", UnheardButtons(layer));
  return faults;
}

// The same for a dialog: its plate is its own box.
inline std::string DialogLayoutFaults(CXDialog* dialog, const std::vector<CInterface*>& more = {}) {
  if (!dialog) return "no dialog; ";
  return LayoutFaults(dialog->GetChildInterface(), BoxOf(dialog), more);
}

// How long each line of a conversation could be read on screen, against
// the time its words take at a calm pace: a second to find the line, then
// twelve characters a second. Watch() is called once a frame while the
// conversation is up; every `every` frames it reads the light of the shown
// text box (pers_text or all_text): a line is readable on a read whose light
// is near the most that line ever showed (no black over it). A line is
// judged once the next one replaced it or the conversation closed; Stop()
// drops the line under way (one the test cuts short).
class ConversationReading {
 public:
  static constexpr double kFirstLookSeconds = 1.0;
  static constexpr double kCharsPerSecond = 12.0;

  explicit ConversationReading(int every = 5) : every_(every) {}

  void Watch(CXDialog* talk, int frame) {
    CText* shown = nullptr;
    for (const char* name : {"pers_text", "all_text"})
      if (auto* text = dynamic_cast<CText*>(talk ? talk->FindChild(name) : nullptr); text && text->IsVisible())
        shown = text;
    const std::wstring words = shown ? shown->GetTextW() : std::wstring();
    if (words.empty()) return;
    if (lines_.empty() || lines_.back().words != words) {
      if (!lines_.empty()) lines_.back().ended = true;
      lines_.push_back(Line{words, {}, false});
    }
    if (frame % every_ != 0 || gScreenRead) return;
    const ScreenBox box = BoxOf(shown);
    const size_t index = lines_.size() - 1;
    gScreenRead = [this, box, index] {
      lines_[index].light.push_back(BrightPixelsIn(box.x, box.y, box.w, box.h, 200));
    };
  }
  // The conversation closed: its last line has ended.
  void Closed() {
    if (!lines_.empty()) lines_.back().ended = true;
  }
  void Stop() {
    if (!lines_.empty() && !lines_.back().ended) lines_.pop_back();
  }
  int LinesJudged() const {
    int judged = 0;
    for (const Line& line : lines_) judged += line.ended ? 1 : 0;
    return judged;
  }
  // The lines that could be read for less time than their words take
  // (within one read), with both times; "" when none.
  std::string TooShort(double frameSeconds) const {
    std::string failures;
    for (const Line& line : lines_) {
      if (!line.ended) continue;
      const int most = line.light.empty() ? 0 : *std::max_element(line.light.begin(), line.light.end());
      int readable = 0;
      for (int light : line.light) readable += most > 0 && light * 10 >= most * 9 ? 1 : 0;
      const double seen = readable * every_ * frameSeconds;
      const double needed = kFirstLookSeconds + static_cast<double>(line.words.size()) / kCharsPerSecond;
      if (seen + every_ * frameSeconds < needed)
        failures += "\"" + Narrow(line.words) + "\" read " + std::to_string(seen) + " s of " +
                    std::to_string(needed) + " s; ";
    }
    return failures;
  }

 private:
  static std::string Narrow(const std::wstring& wide) {
    std::string narrow;
    for (wchar_t c : wide) narrow += c < 128 ? static_cast<char>(c) : '?';
    return narrow;
  }
  struct Line {
    std::wstring words;
    std::vector<int> light;  // bright pixels of its box, one a read
    bool ended;
  };
  std::vector<Line> lines_;
  int every_;
};

}  // namespace test
