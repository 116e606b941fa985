/*
 * Fills and runs three text dialogs. Texts arrive as UTF-8 and are widened on their way into the
 * label controls; a missing label is skipped. The title card finds its labels in Init, which must
 * run before SetTitle and SetText have an effect. The final card counts its own time in Update and
 * closes through Close, which readies it for another Show.
 */
#include "dialogs/title_dialogs.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/text_convert.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "schema/location_records.h"
#include "services/event_dispatcher.h"

namespace {

void SetUtf8(CBaseGui* control, const std::string& text) {
  // The cast gives null for a null control too, so callers can pass a FindChild result unchecked.
  auto* label = dynamic_cast<CText*>(control);
  if (!label) return;
  std::wstring wide;
  Utf8ToWide(text, wide);
  label->SetTextString(wide);
}

bool KeyWentDown(int key) {
  ENG* eng = GetEngine();
  return eng && eng->Input_KeyDown(key);
}

}  // namespace

// ---- CTitleGame ----

CTitleGame::CTitleGame() { SetRenderOrder(kRenderOrder); }

bool CTitleGame::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  if (CBaseGui* close = FindChild("button_close"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, close, this, &OnCloseClicked, true);
  title_ = dynamic_cast<CText*>(FindChild("title"));
  text_ = dynamic_cast<CText*>(FindChild("text"));
  if (title_) title_->SetTextString(L"");
  if (text_) text_->SetTextString(L"");
  return true;
}

void CTitleGame::OnCloseClicked(void*, void* owner) { static_cast<CTitleGame*>(owner)->Close(1); }

int CTitleGame::Show() {
  CXDialog::Show();
  if (CBaseGui* back = FindChild("BgBackGround")) back->SetAlpha(0);
  return 0;
}

void CTitleGame::Close(int) { CXDialog::Close(1); }

void CTitleGame::Update(float dt) {
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
}

void CTitleGame::Render() {
  if (ModalDialogList.size() > 1 || !title_ || !text_) return;
  if (CBaseGui* back = FindChild("BgBackGround")) {
    const float bx = back->x, by = back->y;
    // The background is drawn on its own before the rest, shifted by the dialog's position, then
    // restored so that the shift does not add up.
    back->SetPosition(bx + x, by + y);
    back->Render();
    back->SetPosition(bx, by);
  }
  CXDialog::Render();
  CBlackBlender::Render();
}

void CTitleGame::SetTitle(const std::string& title) {
  if (title_) SetUtf8(title_, title);
}

void CTitleGame::SetText(const std::string& text) {
  if (text_) SetUtf8(text_, text);
}

// ---- CPromtDialog ----

void CPromtDialog::SetPromt(const TPromt& promt) {
  SetUtf8(FindChild("desc_text"), promt.text);
  SetUtf8(FindChild("caption_text"), promt.caption);
  MoveTo(promt.position.x, promt.position.y);
}

// ---- CFinalDialog ----

int CFinalDialog::Show() {
  // Without this return a repeated Show would set the time back to 0 and keep the card up longer.
  if (shown_) return 0;
  CXDialog::Show();
  elapsed_ = 0.0f;
  shown_ = true;
  return 0;
}

void CFinalDialog::Update(float dt) {
  CXDialog::Update(dt);
  elapsed_ += dt;
  if (!shown_) return;
  // elapsed_ runs on while the card is down, hence the shown_ test before this. With updates of
  // 0.5 seconds the card closes at the sixth.
  if (elapsed_ >= lifeTime_ || KeyWentDown(ENGK_LEFT_MOUSE_BUTTON) || KeyWentDown(ENGK_ENTER)) Close(1);
}

void CFinalDialog::Close(int result) {
  CXDialog::Close(result);
  shown_ = false;
}
