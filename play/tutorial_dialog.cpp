// The help page dialog: its pages, the page on show and its animation.
#include "play/tutorial_dialog.h"

#include "engine/helpers/text_convert.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_factory.h"
#include "gui/text.h"
#include "media/animation_manager.h"

namespace {

std::wstring Wide(const std::string& text) {
  std::wstring wide;
  Utf8ToWide(text, wide);
  return wide;
}

}  // namespace

CTutorialDialog::~CTutorialDialog() { ReleasePages(); }

// A page holds its animation only as an id, so clearing the vector would not give the instance
// back; the release has to come first. With the selection at -1, Update and Render draw on no page
// until one is chosen again.
void CTutorialDialog::ReleasePages() {
  for (TTutorial& page : pages_) gAnimationManager.ReleaseInstance(page.animInstance, true);
  pages_.clear();
  selected_ = -1;
}

bool CTutorialDialog::Init() {
  CXDialog::Init();
  // The result is dropped: after a failed load the dialog still opens its life with true, and the
  // two lookups simply find no page.
  LoadTutorials(kTutorialDescPath);
  return true;
}

bool CTutorialDialog::LoadTutorials(const char* path) {
  ReleasePages();
  if (!path) return false;
  TTutorialDesc desc;
  const XmlDocumentRead read = LoadTutorialDesc(path, &desc);
  if (!read.loaded || !read.recordRead) return false;
  pages_ = std::move(desc.Array);
  for (TTutorial& page : pages_) {
    page.backSprite = gResources && !page.sprite_back.empty() ? gResources->GetSprite(page.sprite_back.c_str())
                                                               : nullptr;
    page.animInstance = page.anim_name.empty() ? -1 : gAnimationManager.CreateInstance(page.anim_name.c_str());
    // Playing starts here for every page with an animation, but Update advances only the selected
    // one, so the others get no time from this dialog until they are chosen.
    if (page.animInstance != -1) gAnimationManager.Play(page.animInstance, true, false, true);
  }
  return true;
}

bool CTutorialDialog::SelectPage(int index) {
  if (index < 0) return false;
  selected_ = index;
  return SetPage(pages_[static_cast<size_t>(index)]);
}

// The first match in file order wins: with game_type values 4, 7, 7 the number 7 selects index 1.
// Without a match the page on show stays as it is.
bool CTutorialDialog::ShowTutorialRecord(int number) {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].game_type == number) return SelectPage(static_cast<int>(i));
  return false;
}

bool CTutorialDialog::ShowTutorialByName(const std::string& name) {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].inventory_obj == name) return SelectPage(static_cast<int>(i));
  return false;
}

// Fills the controls and leaves selected_ alone, so a direct call changes picture and texts while
// the animation stays that of the page chosen last through SelectPage.
bool CTutorialDialog::SetPage(const TTutorial& page) {
  if (page.backSprite)
    if (CBaseGui* back = FindChild("MainBackGround")) {
      back->SetSprite(page.backSprite);
      back->currentFrame = 0;  // the picture's one frame is shown
    }
  if (auto* caption = dynamic_cast<CText*>(FindChild("text_caption"))) caption->SetTextString(Wide(page.text_caption));
  if (auto* text = dynamic_cast<CText*>(FindChild("text_desc"))) text->SetTextString(Wide(page.text_description));
  return true;
}

void CTutorialDialog::Update(float dt) {
  CXDialog::Update(dt);
  if (selected_ >= 0 && selected_ < static_cast<int>(pages_.size()))
    gAnimationManager.Update(pages_[static_cast<size_t>(selected_)].animInstance, dt);
}

void CTutorialDialog::Render() {
  CXDialog::Render();
  if (selected_ < 0 || selected_ >= static_cast<int>(pages_.size())) return;
  const int id = pages_[static_cast<size_t>(selected_)].animInstance;
  if (id == -1) return;
  // The animation grows and shrinks with the dialog's appear and close zoom.
  const float zoom = GetEffectScale();
  // Moves the origin by half of the size the zoom takes away, which keeps the picture centred: at
  // zoom 0.5 and width 800 it shifts right by 200.
  const float px = x + (1.0f - zoom) * 0.5f * static_cast<float>(size.width);
  const float py = y + (1.0f - zoom) * 0.5f * static_cast<float>(size.height);
  const int fade = static_cast<int>(GetEffectAlpha());
  gAnimationManager.Render(id, px, py, 0.0f, &zoom, &fade);
}

void RegisterTutorialDialogClass() {
  RegisterGuiClass(CTutorialDialog::kClassName, &MakeGuiControl<CTutorialDialog>);
}
