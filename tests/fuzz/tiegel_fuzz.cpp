// The crucible's description: the input served as its file, with a play page
// whose "right_menu" holds the button. A tool exists exactly when the file
// reads with its root, and what it does afterwards holds whatever it named.
#include <memory>
#include <string>

#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "tests/fuzz/fuzz_support.h"
#include "world/tiegel_tool.h"

// Only the crucible's description varies between inputs; the page, its menu and their resource
// script are fixed texts, so the tool meets the same button each time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ClearServed();
  fuzz::Serve("t.res", "Texture tex { filename = t.png }\nSprite spt_t { texture = tex rect = 0, 0, 8, 8 }\n");
  fuzz::Serve("p.xml",
              "<gui name=\"p\"><Resources>t.res</Resources><pos x=\"0\" y=\"0\"/><ctrls><ctrl>"
              "<name>right_menu</name><type>BackGround</type><pos x=\"800\" y=\"0\"/><width>200</width>"
              "<height>768</height><ext_path>m.xml</ext_path></ctrl></ctrls></gui>");
  fuzz::Serve("m.xml",
              "<gui name=\"right_menu\"><Resources>t.res</Resources><pos x=\"0\" y=\"0\"/><ctrls><ctrl>"
              "<name>TiegelButton</name><type>Button</type><pos x=\"24\" y=\"96\"/><width>48</width>"
              "<height>48</height></ctrl></ctrls></gui>");
  fuzz::Serve("Data/Scripts/Game/Tiegel.xml", fuzz::Bytes(data, size));
  // Built once, on the first input, and kept for the whole process; gResources only borrows the
  // pointer, so the static must outlive each use of it.
  static std::unique_ptr<CEngResourceManager> resources = std::make_unique<CEngResourceManager>("t.res");
  gResources = resources.get();

  CGuiManager& gui = GetGuiManager();
  gui.InstallPage(2, std::make_unique<CInterface>());
  if (LoadGuiPage(2, "p.xml")) {
    const bool made = TiegelTool::Create();
    TiegelTool* tool = GetTiegelTool();
    // Checks both ways: a false result with a tool left behind fails just as a true result without
    // one.
    fuzz::Require(made == (tool != nullptr), "a tool exists exactly when it was made");
    if (tool) {
      fuzz::Require(tool->button != nullptr, "a made tool has its button");
      tool->SetButtonShown(true);
      tool->SetActive(true);
      tool->BeginDrag();
      tool->Update(0.016f);
      CWorldObject* hit = nullptr;
      // hit starts null, so the check fails if the drop reports success or merely writes an
      // object.
      fuzz::Require(!tool->DropOnObject(&hit, nullptr) && !hit, "a drop without a game hits nothing");
      tool->Update(0.016f);
    }
    // Runs even when Create returned false, and before page 2, which holds the button, is replaced
    // below.
    TiegelTool::Destroy();
  }
  gui.SwitchPage(-1);
  // An empty page takes slot 2, so the next input in this process does not start with these
  // controls.
  gui.InstallPage(2, std::make_unique<CInterface>());
  return 0;
}
