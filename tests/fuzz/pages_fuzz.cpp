// GUI page files that may name each other through "ext_path": the input is
// up to eight files separated by zero bytes, served as "p0.xml" to "p7.xml",
// and "p0.xml" is loaded as a page. A load reads each file at most once, so
// the page holds at most one child page per file.
#include <memory>
#include <string>

#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ClearServed();
  const size_t files = fuzz::ServeZeroSeparatedFiles(data, size, 8, "p");
  fuzz::Serve("p.res", "Texture tex { filename = p.png }\nSprite spt { texture = tex rect = 0, 0, 8, 8 }\n");

  CGuiManager& gui = GetGuiManager();
  gui.InstallPage(2, std::make_unique<CInterface>());
  if (LoadGuiPage(2, "p0.xml"))
    fuzz::Require(gui.GetPage(2)->Nested().size() <= files, "a page load reads each file once");
  gui.SwitchPage(-1);
  gui.InstallPage(2, std::make_unique<CInterface>());
  return 0;
}
