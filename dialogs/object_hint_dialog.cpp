// The object hint panel: reading its description, choosing a text, the
// slide in, the shown time and the slide out.
#include "dialogs/object_hint_dialog.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/motion.h"
#include "engine/resources/data_name.h"
#include "engine/resources/resource_manager.h"
#include "gui/rich_text.h"
#include "gui/text.h"
#include "schema/game_params.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"

namespace {

void ObjectHintLog(const char* format, const std::string& path) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, path.c_str());
}

// A quick click within one frame counts as held for that frame.
bool ObjectHintButtonHeld() { return IsGameMouseButtonHeld(); }

}  // namespace

// Both are defined here because the header only forward-declares CEngResourceManager, and the
// unique_ptr member needs the full type to destroy it.
CHintObjectDialog::CHintObjectDialog() = default;
CHintObjectDialog::~CHintObjectDialog() = default;

bool CHintObjectDialog::Init() {
  CXDialog::Init();
  saved_ = engVector(x, y);
  return true;
}

// The result is in the units of dt: 40 characters at the fallback 0.1 give 4.0. A zero coefficient
// is replaced because the panel would otherwise leave as soon as it arrived. An empty text keeps
// the time already in desc_.
void CHintObjectDialog::SetViewTimeByText(const std::wstring& text) {
  if (text.empty()) return;
  float coeff = GetGameParams().dialog_timeByText_coeff;
  if (coeff == 0.0f) coeff = 0.1f;
  desc_.Dialog.time_view = static_cast<float>(text.size()) * coeff;
}

bool CHintObjectDialog::LoadDesc(const std::string& path) {
  // Both lists are emptied before the checks, so after a failed load no old text or sprite name is
  // left, while positions, times and resources_ stay as they were.
  desc_.Dialog.list_text.clear();
  spriteNames_.clear();
  if (!StaysInDataRoot(path)) {
    ObjectHintLog("Object hint: \"%s\" leaves the data folder; not read", path);
    return false;
  }
  TDialogHintObj read;
  const XmlDocumentRead result = LoadDialogHintObj(path.c_str(), &read);
  if (!result.loaded) {
    ObjectHintLog("Object hint: \"%s\" was not read", path);
    return false;
  }
  desc_ = std::move(read);
  for (std::string& entry : desc_.Dialog.list_text) {
    const THintTextEntry split = SplitHintTextEntry(entry);
    entry = split.text;
    // One name is pushed per text, empty or not, so a single index picks from both lists.
    spriteNames_.push_back(split.sprite);
  }

  resources_ = std::make_unique<CEngResourceManager>(desc_.Resources.c_str());
  background_ = resources_->GetSprite(desc_.Dialog.Sprite_Back.c_str());
  if (CBaseGui* back = FindChild("MainBackGround")) {
    back->SetSprite(background_);
    back->SetAnimation(0);
  }

  if (auto* text = dynamic_cast<CRichText*>(FindChild("text_desc"))) {
    const TDialogHintObjDesc& d = desc_.Dialog;
    text->MoveTo(d.text_position.x, d.text_position.y);
    text->size.width = text->pageSize.width = static_cast<int>(d.width_text);
    text->size.height = text->pageSize.height = static_cast<int>(d.height_text);
    text->SetSpriteByName("");
    if (d.list_text.empty()) {
      text->SetTextString(L"");
    } else {
      // Random_Int is given the last index, not the count: three texts ask for 0 to 2. With no
      // engine, or a number out of range, the first text is taken.
      const int last = static_cast<int>(d.list_text.size()) - 1;
      ENG* eng = GetEngine();
      int pick = eng ? eng->Random_Int(0, last) : 0;
      if (pick < 0 || pick > last) pick = 0;
      const std::wstring wide = gLocalization.GetText(d.list_text[pick].c_str());
      SetViewTimeByText(wide);
      CEngSprite* picture =
          spriteNames_[pick].empty() ? nullptr : resources_->GetSprite(spriteNames_[pick].c_str());
      if (picture) {
        text->SetTextString(L"");
        text->SetSprite(picture);
      } else {
        text->SetTextString(wide);
      }
    }
  }
  StartSlideIn();
  return true;
}

void CHintObjectDialog::SetText(const std::wstring& text) {
  if (auto* box = dynamic_cast<CText*>(FindChild("text_desc"))) {
    if (auto* rich = dynamic_cast<CRichText*>(box)) rich->SetSpriteByName("");
    box->SetTextString(text);
  }
  SetViewTimeByText(text);
  StartSlideIn();
}

void CHintObjectDialog::StartSlideIn() {
  // Only an idle panel is put at a starting point. In another phase it keeps its place, so a hint
  // arriving during the slide out turns the panel round without a jump.
  if (phase_ == HINT_OBJECT_IDLE) {
    const engVector& to = IsEnabled() ? desc_.Dialog.view_position : desc_.Dialog.first_position;
    MoveTo(to.x, to.y);
  }
  phase_ = HINT_OBJECT_SLIDING_IN;
}

int CHintObjectDialog::Show() {
  const int shown = CXDialog::Show();
  // A button held since before the panel came up is no new press.
  heldBefore_ = true;
  GetSoundManager().PlaySound("hint_object_dialog", false);
  return shown;
}

void CHintObjectDialog::Close(int result) {
  CXDialog::Close(result);
  phase_ = HINT_OBJECT_IDLE;
}

void CHintObjectDialog::Update(float dt) {
  // Read once and stored at the end, so a press counts in the first frame it is seen and holding
  // the button does not count again.
  const bool held = ObjectHintButtonHeld();
  CXDialog::Update(dt);
  const bool newPress = held && !heldBefore_ && GetGameParams().allow_hide_object_dialog_by_lbm;
  const TDialogHintObjDesc& d = desc_.Dialog;
  engVector at(x, y);
  switch (phase_) {
    case HINT_OBJECT_SLIDING_IN:
      // A false result ends the slide. The shown time starts only now, so a long slide takes
      // nothing from it, and the countdown begins with the next update.
      if (!MoveTowards(&at, &d.view_position, d.interpolate_coeff)) {
        phase_ = HINT_OBJECT_SHOWN;
        remaining_ = d.time_view;
      }
      MoveTo(at.x, at.y);
      // Tested after the arrival, so a press in that same frame still sends the panel out.
      if (newPress) phase_ = HINT_OBJECT_SLIDING_OUT;
      break;
    case HINT_OBJECT_SHOWN:
      remaining_ -= dt;
      if (remaining_ <= 0.0f || newPress) phase_ = HINT_OBJECT_SLIDING_OUT;
      break;
    case HINT_OBJECT_SLIDING_OUT:
      if (!MoveTowards(&at, &d.first_position, d.interpolate_coeff)) {
        MoveTo(at.x, at.y);
        Close(1);
        break;
      }
      MoveTo(at.x, at.y);
      break;
    default:
      break;
  }
  heldBefore_ = held;
}
