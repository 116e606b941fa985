// The tool tip: its children, its texts and the layout of its three
// background pieces.
#include "gui/tool_tip.h"

#include <algorithm>

#include "engine/gfx/font.h"
#include "gui/gui_manager.h"
#include "gui/rich_text.h"
#include "gui/text.h"

namespace {

// The height of a text's lines: a rich text's wrapped lines, else the laid
// out lines of a plain text.
float TextHeight(CText* text) {
  if (auto* rich = dynamic_cast<CRichText*>(text)) return rich->GetTextHeight();
  CEngFont* font = text->GetFont();
  if (!font) return 0.0f;
  return static_cast<float>(text->Lines().size()) * font->GetHeight() * font->scale;
}

}  // namespace

bool CToolTip::HitTest(float /*px*/, float /*py*/) const { return false; }

void CToolTip::SetPosition(float nx, float ny) {
  CXDialog::SetPosition(std::max(0.0f, nx), std::max(0.0f, ny));
}

bool CToolTip::Init() {
  CXDialog::Init();
  FindChildren();
  return true;
}

void CToolTip::FindChildren() {
  up_ = FindChild("up");
  middle_ = FindChild("middle");
  down_ = FindChild("down");
  descSprite_ = FindChild("spt_desc");
  title_ = dynamic_cast<CText*>(FindChild("title_text"));
  description_ = dynamic_cast<CText*>(FindChild("desc_text"));
  extra_ = dynamic_cast<CText*>(FindChild("extra_text"));
}

std::unique_ptr<CBaseGui> CToolTip::Clone() {
  auto copy = std::make_unique<CToolTip>();
  copy->CopyFrom(*this);
  return copy;
}

void CToolTip::CopyFrom(const CToolTip& other) {
  if (&other == this) return;
  CXDialog::CopyFrom(other);
  middleHeight_ = other.middleHeight_;
  descriptionBottom_ = other.descriptionBottom_;
  // The copy's children are its own (cloned after this copy); until then it
  // names none, so nothing of the original is laid out through it.
  up_ = middle_ = down_ = descSprite_ = nullptr;
  title_ = description_ = extra_ = nullptr;
}

int CToolTip::Show() {
  SetVisible(true);
  OpenDialog(this);
  return 0;
}

void CToolTip::Close(int /*result*/) {
  SetVisible(false);
  CloseDialog(this);
}

void CToolTip::SetTitle(const std::wstring& text) {
  if (title_) title_->SetText(text.c_str());
}

void CToolTip::SetDescription(const std::wstring& text) {
  if (!description_ || !up_ || !middle_ || !down_) return;
  description_->SetText(text.c_str());
  float height = 0.0f;
  if (auto* rich = dynamic_cast<CRichText*>(description_)) {
    rich->MeasureText(nullptr, &height);
  } else {
    height = TextHeight(description_);
  }
  middleHeight_ = description_->y + height;
  descriptionBottom_ = middleHeight_;
}

void CToolTip::SetExtraText(const std::wstring& text) {
  if (!extra_) return;
  extra_->SetText(text.c_str());
  // The tip fits its texts: an extra line stands right under the
  // description, however many lines that took, and no extra line takes no
  // room (at its page place it would leave a blank band, or cover a long
  // description).
  if (text.empty()) return;
  if (descriptionBottom_ > 0.0f) extra_->y = descriptionBottom_;
  middleHeight_ = extra_->y + TextHeight(extra_);
}

void CToolTip::SetTextLineSpacing(int pixels) {
  if (description_) description_->SetLineSpacing(pixels);
}

void CToolTip::Render() {
  CXDialog::Render();
  if (!up_ || !middle_ || !down_) return;
  // For the next frame: relative to the tool tip, each piece one pixel over
  // the one above it.
  const int middleHeight = static_cast<int>(middleHeight_);
  up_->MoveTo(0.0f, 0.0f);
  middle_->size.height = middleHeight;
  middle_->SetTextureRect(static_cast<float>(middle_->size.left), static_cast<float>(middle_->size.top),
                          static_cast<float>(middle_->size.width), static_cast<float>(middleHeight));
  middle_->MoveTo(0.0f, static_cast<float>(up_->size.height - 1));
  down_->MoveTo(0.0f, static_cast<float>(up_->size.height + middle_->size.height - 2));
}
