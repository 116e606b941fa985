// The layout rules every screen of the demo keeps, read off the running
// game: no two buttons under one point of the layer the mouse reaches, the
// dim laid as deep over each control of the page below a dialog as over the
// scene, and a popup that draws nothing outside its own rectangle.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/base_gui.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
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

// The mean of the brightest channel over each shown control of the page
// that lies clear of `skip` (the dialog over it), by name and place;
// containers are left out, their children count.
inline std::map<std::string, double> PageControlMeans(int page, const ScreenBox& skip) {
  std::map<std::string, double> means;
  WalkShown(GetGuiManager().GetPage(page), [&](CBaseGui* control) {
    if (control->GetChildInterface()) return;
    const ScreenBox box = BoxOf(control);
    if (box.w <= 0 || box.h <= 0 || box.Meets(skip)) return;
    const double mean = MeanBrightestIn(box);
    if (mean >= 0)
      means[control->GetName() + "@" + std::to_string(box.x) + "," + std::to_string(box.y)] = mean;
  });
  return means;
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

}  // namespace test
