// The illustrated help page dialog: one page of "data/scripts/Game/
// tutorial.xml" (a picture, a caption, a description and an animation that
// plays while the page is open), chosen by its number or its name. Page files
// name it by its class "CTutorialDialog". Main thread only.
#pragma once

#include <string>
#include <vector>

#include "gui/xdialog.h"
#include "schema/hint_records.h"

class CTutorialDialog : public CXDialog {
 public:
  static constexpr const char* kClassName = "CTutorialDialog";

  CTutorialDialog() = default;
  // Every page's animation instance goes.
  ~CTutorialDialog() override;

  // The base, then the selected page's animation drawn with the dialog's
  // zoom and fade.
  void Render() override;
  // The base, then the selected page's animation advances.
  void Update(float dt) override;
  // The base, then the pages of the tutorial file; true.
  bool Init() override;

  // Replaces the pages with the file's (root "Tutorial_Desc"); their pictures
  // come from the global resources and their animations start at once.
  // False, with no pages, for no path, an unreadable file or another root.
  bool LoadTutorials(const char* path);
  // The first page of that number (or of that "inventory_obj") is put on the
  // dialog; false when none. The caller shows the dialog.
  bool ShowTutorialRecord(int number);
  bool ShowTutorialByName(const std::string& name);
  // The page's picture into "MainBackGround" (kept as it was when the page
  // has none) and its texts into "text_caption" and "text_desc".
  bool SetPage(const TTutorial& page);

  const std::vector<TTutorial>& Pages() const { return pages_; }
  int GetSelected() const { return selected_; }

 private:
  bool SelectPage(int index);
  void ReleasePages();

  std::vector<TTutorial> pages_;
  int selected_ = -1;
};

// Registers the class with the GUI factory.
void RegisterTutorialDialogClass();
