/*
 * Runs three picture-book dialogs that read their pages as sprites and paint them together with
 * the controls of the dialog base. The help and the strategy guide load an XML list in Init and
 * own the resource manager behind their sprites; the comic is handed its pages by a caller before
 * Show. Button clicks arrive through the event dispatcher at static handlers, which cast the owner
 * back and call the page-turning or closing methods. Update advances the fades, timers and zoom,
 * and Render reads the state they leave. The black blender is updated beside the dialog and drawn
 * last, over everything else.
 */
#include "dialogs/book_dialogs.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>

#include "dialogs/dialogs_shell.h"
#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/gui_manager.h"
#include "play/hint_behavior.h"
#include "schema/xml_loading.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"

namespace {

// A null parent, a missing child and an element without text all give an empty string, so callers
// can pass a lookup straight in without testing it.
std::string ChildText(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
  const char* text = child ? child->GetText() : nullptr;
  return text ? text : "";
}

// A decimal number, 0 when absent or unreadable.
float ChildNumber(const TiXmlElement* parent, const char* name) {
  // Reading stops at the first character that does not fit a number, so "12px" gives 12 and "abc"
  // gives 0.
  const std::string text = ChildText(parent, name);
  return text.empty() ? 0.0f : std::strtof(text.c_str(), nullptr);
}

void Log(const char* what, const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s: %s", what, line.c_str());
}

// Visibility and enabling change together, so a hidden button does not stay enabled. A null button
// is skipped, which lets a layout leave one out.
void SwitchButton(CBaseGui* button, bool on) {
  if (!button) return;
  button->SetVisible(on);
  button->SetEnabled(on);
}

// The child drawn at the dialog's position plus its own.
void DrawChildAt(CBaseGui* child, float x, float y) {
  if (!child) return;
  // Child coordinates are relative to the dialog, so they are shifted for one draw and then put
  // back. Without the restore the child would move by the dialog's offset on each frame.
  const float cx = child->x, cy = child->y;
  child->SetPosition(cx + x, cy + y);
  child->Render();
  child->SetPosition(cx, cy);
}

bool LeftButtonWentDown() {
  ENG* eng = GetEngine();
  return eng && eng->Input_KeyDown(ENGK_LEFT_MOUSE_BUTTON);
}

// The child is the event source and the owner comes back as the handler's second argument. A
// missing child gets no subscription.
void Subscribe(CBaseGui* child, void* owner, void (*handler)(void*, void*)) {
  if (child) gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, child, owner, handler, true);
}

}  // namespace

// ---- CHelpDialog ----

CHelpDialog::CHelpDialog() { SetRenderOrder(kRenderOrder); }

bool CHelpDialog::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  LoadFile(kFile);
  Subscribe(FindChild("button_next"), this, &OnNext);
  Subscribe(FindChild("button_prev"), this, &OnPrev);
  // The source is the CBlackBlender base, whose address can differ from that of the whole dialog
  // under multiple inheritance. The owner stays the dialog pointer, because OnBlack casts it from
  // void* straight to CHelpDialog.
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_FADE_BLACK, static_cast<CBlackBlender*>(this), this, &OnBlack,
                             false);
  return true;
}

bool CHelpDialog::LoadFile(const std::string& file) {
  // Emptied before the checks, so a failed load leaves no pages rather than those of the previous
  // file.
  pages_.clear();
  if (file.empty()) return false;
  TiXmlDocument doc;
  const TiXmlElement* root = LoadVfsXmlDocumentRoot(&doc, file.c_str(), "pages");
  if (!root) return false;
  const std::string script = ChildText(root, "resources");
  if (script.empty()) {
    Log("Help", file + ": no \"resources\"");
    return false;
  }
  // Created when there is none yet and kept until Release, so loading again reuses the manager and
  // the sprites already taken from it.
  if (!resources_) resources_ = std::make_unique<CEngResourceManager>(script.c_str());
  autoTime_ = ChildNumber(root, "time_update");
  countdown_ = autoTime_;
  const TiXmlElement* alpha = root->FirstChildElement("alpha");
  // The presence of text switches the cross-fade on, not its value: "0" counts as on too, while an
  // empty or missing element leaves it off.
  crossFade_ = alpha && alpha->GetText() && *alpha->GetText();
  const float speed = ChildNumber(root, "coef_alpha");
  // A missing, zero or negative speed falls back to the default; with zero a started fade would
  // not end and Turn would stay locked.
  fadeSpeed_ = speed > 0.0f ? speed : kDefaultFadeSpeed;
  // Pictures that are not found are logged and left out, so page numbers count the sprites found,
  // not the elements in the file.
  for (const TiXmlElement* page = root->FirstChildElement("page"); page; page = page->NextSiblingElement("page")) {
    const std::string name = ChildText(page, "name");
    if (CEngSprite* sprite = name.empty() ? nullptr : resources_->GetSprite(name.c_str()))
      pages_.push_back(sprite);
    else
      Log("Help", file + ": page picture \"" + name + "\" not found");
  }
  return true;
}

// Starts again at the first page with a full countdown, so the time left from an earlier showing
// does not shorten it. The buttons are set after page_, on which they depend.
int CHelpDialog::Show() {
  CXDialog::Show();
  countdown_ = autoTime_;
  page_ = 0;
  ShowPage();
  UpdateButtons();
  for (const char* name : {"BgBackGround", "MainBackGround"})
    if (CBaseGui* child = FindChild(name)) {
      child->SetAlpha(0);
      child->StartFade(true, false);
    }
  return 0;
}

// The result passed in is ignored; the base is told 1 whatever the caller gives.
void CHelpDialog::Close(int) { CXDialog::Close(1); }

// Puts the current page's sprite into the main control. This is done even when the control is then
// hidden, because Render fetches the sprite back from it. With no pages the control keeps what it
// had.
void CHelpDialog::ShowPage() {
  CBaseGui* main = FindChild("MainBackGround");
  if (!main || page_ < 0 || page_ >= static_cast<int>(pages_.size())) return;
  CEngSprite* sprite = pages_[page_];
  main->SetSprite(sprite);
  main->SetTextureRect(sprite->texX, sprite->texY, sprite->width, sprite->height);
  // With automatic turning the dialog draws the page itself.
  main->SetVisible(autoTime_ == 0.0f);
}

void CHelpDialog::UpdateButtons() {
  // Kept signed on purpose: with no pages count - 1 is -1 and "next" goes off, where an unsigned
  // size would wrap round and switch it on.
  const int count = static_cast<int>(pages_.size());
  SwitchButton(FindChild("button_next"), page_ < count - 1);
  SwitchButton(FindChild("button_prev"), page_ != 0 && count > 0);
}

void CHelpDialog::Turn(bool forward) {
  // fadeValue_ doubles as a lock: until Update has brought it back to 0 further turns are dropped,
  // also when no cross-fade is drawn.
  if (fadeValue_ > 0.0f || pages_.empty()) return;
  fadeValue_ = 255.0f;
  // Taken before page_ changes, since Render lays this old picture over the new one while the fade
  // runs.
  previous_ = page_ >= 0 && page_ < static_cast<int>(pages_.size()) ? pages_[page_] : nullptr;
  const int count = static_cast<int>(pages_.size());
  if (forward) {
    if (page_ < count - 1)
      ++page_;
    else if (autoTime_ != 0.0f)
      fadeValue_ = 0.0f;  // automatic turning stops at the last page
  } else if (page_ > 0) {
    --page_;
  }
  ShowPage();
  UpdateButtons();
}

void CHelpDialog::Update(float dt) {
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
  if (fadeValue_ > 0.0f) {
    ApproachScalar(&fadeValue_, 0.0f, fadeSpeed_);
    // The old picture is let go once the fade is over, which also ends its drawing in Render.
    if (fadeValue_ <= 0.0f) previous_ = nullptr;
  }
  // The countdown goes on during a fade, but the turn waits until the fade is over. A turn by
  // button does not restart it. With autoTime_ at 0 it runs below zero without effect.
  countdown_ -= dt;
  if (countdown_ < 0.0f && autoTime_ != 0.0f && fadeValue_ == 0.0f) {
    // Refilled before the turn, so on the last page, where Turn stops, the next attempt comes
    // after a full interval and not on the next frame.
    countdown_ = autoTime_;
    Turn(true);
  }
}

void CHelpDialog::Render() {
  DrawChildAt(FindChild("BgBackGround"), x, y);
  // The base draws the children; the page is drawn here, over them.
  CBaseGui* main = FindChild("MainBackGround");
  // The control is hidden just for the base's pass, so the page is not drawn there as well, and
  // then gets back the visibility ShowPage chose.
  const bool mainVisible = main && main->IsVisible();
  if (main) main->SetVisible(false);
  CXDialog::Render();
  if (main) main->SetVisible(mainVisible);
  if (main) {
    if (CEngSprite* sprite = main->GetCurrentSprite()) {
      const int own = main->GetAlpha();
      // The two alphas add up to 255: with fadeValue_ at 100 the new page has 155 and the old one
      // 100. Without cross-fade the control's own alpha is used, which lets the fade begun in Show
      // reach the page.
      const int alpha = crossFade_ ? 255 - static_cast<int>(fadeValue_) : own;
      // Alpha goes into the top byte and the rest is white, which leaves the sprite's own colours
      // unchanged.
      const uint32_t colour = (static_cast<uint32_t>(alpha & 0xFF) << 24) | 0xFFFFFFu;
      RenderSprite(sprite, x + main->x, y + main->y, 0.0f, 1.0f, 0.0f, &colour);
      if (crossFade_ && previous_) {
        const uint32_t over = (static_cast<uint32_t>(static_cast<int>(fadeValue_) & 0xFF) << 24) | 0xFFFFFFu;
        RenderSprite(previous_, x + main->x, y + main->y, 0.0f, 1.0f, 0.0f, &over);
      }
    }
  }
  CBlackBlender::Render();
}

void CHelpDialog::Release() {
  CXDialog::Release();
  // The raw sprite pointers came from resources_, so they are dropped before the manager itself is
  // destroyed.
  pages_.clear();
  previous_ = nullptr;
  resources_.reset();
}

void CHelpDialog::OnNext(void*, void* owner) { static_cast<CHelpDialog*>(owner)->Turn(true); }
void CHelpDialog::OnPrev(void*, void* owner) { static_cast<CHelpDialog*>(owner)->Turn(false); }
void CHelpDialog::OnBlack(void*, void* owner) { static_cast<CHelpDialog*>(owner)->Close(1); }

// ---- CStrategyGuide ----

CStrategyGuide::CStrategyGuide() { SetRenderOrder(kRenderOrder); }

// The buttons are looked up once and kept for UpdateButtons, which comes last because it needs
// both them and the picture count from LoadFile.
bool CStrategyGuide::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  LoadFile(kFile);
  next_ = FindChild("button_next");
  prev_ = FindChild("button_prev");
  Subscribe(next_, this, &OnNext);
  Subscribe(prev_, this, &OnPrev);
  Subscribe(FindChild("button_close"), this, &OnClose);
  if (CBaseGui* notepad = FindChild("button_notepad")) {
    Subscribe(notepad, this, &OnNotepad);
    hasNotepadButton_ = true;
  }
  if (CBaseGui* back = FindChild("BgBackGround")) {
    // Relative to the dialog; ZoomStep adds the dialog's position. A back at (100, 50) with a 600
    // by 400 sprite gives (400, 250), and without a sprite its corner is used.
    zoomCentre_ = engVector(back->x, back->y);
    if (CEngSprite* sprite = back->GetCurrentSprite())
      zoomCentre_ = engVector(back->x + sprite->width / 2.0f, back->y + sprite->height / 2.0f);
  }
  UpdateButtons();
  return true;
}

bool CStrategyGuide::LoadFile(const std::string& file) {
  pictures_.clear();
  if (file.empty()) return false;
  TiXmlDocument doc;
  const TiXmlElement* root = LoadVfsXmlDocumentRoot(&doc, file.c_str(), "pictures");
  if (!root) return false;
  const std::string script = ChildText(root, "resources");
  if (script.empty()) {
    Log("Strategy guide", file + ": no \"resources\"");
    return false;
  }
  if (!resources_) resources_ = std::make_unique<CEngResourceManager>(script.c_str());
  leftPos_ = engVector(ChildNumber(root, "left_x"), ChildNumber(root, "left_y"));
  // The file has to spell these elements "rigth_x" and "rigth_y"; under another spelling the
  // position reads as 0.
  rightPos_ = engVector(ChildNumber(root, "rigth_x"), ChildNumber(root, "rigth_y"));
  captionDistance_ = ChildNumber(root, "dist_text");
  // Moves the sprite's hot spot to its middle. Pictures are therefore placed by their centre and
  // grow evenly around it when zoomed, and HitPicture counts on the same origin.
  auto centred = [this](const std::string& name) -> CEngSprite* {
    CEngSprite* sprite = name.empty() ? nullptr : resources_->GetSprite(name.c_str());
    if (sprite) {
      sprite->hotX = sprite->width / 2.0f;
      sprite->hotY = sprite->height / 2.0f;
    }
    return sprite;
  };
  for (const TiXmlElement* item = root->FirstChildElement("picture"); item;
       item = item->NextSiblingElement("picture")) {
    // An entry with just one of the two elements is kept, and a sprite that is not found stays
    // null, so code using the list has to test both pointers.
    if (!item->FirstChildElement("name") && !item->FirstChildElement("text")) continue;
    TGuidePicture picture;
    picture.picture = centred(ChildText(item, "name"));
    picture.caption = centred(ChildText(item, "text"));
    pictures_.push_back(picture);
  }
  return true;
}

int CStrategyGuide::Show() {
  CXDialog::Show();
  if (CBaseGui* back = FindChild("BgBackGround")) {
    back->SetAlpha(0);
    back->StartFade(true, false);
  }
  if (hasNotepadButton_) SwitchButton(FindChild("button_notepad"), notepadButtonOn_);
  return 0;
}

void CStrategyGuide::UpdateButtons() {
  const int count = static_cast<int>(pictures_.size());
  // The spread moves by one picture, not two. With three pictures left_ can reach 2, where the
  // last one stands alone on the left and "next" is off.
  SwitchButton(next_, left_ < count - 1);
  SwitchButton(prev_, left_ != 0 && count > 0);
}

void CStrategyGuide::Turn(bool forward) {
  // No turning during a zoom, because zoomedIndex_ and home_ belong to the spread that was
  // clicked.
  if (zoomActive_ || pictures_.empty()) return;
  const int count = static_cast<int>(pictures_.size());
  const int next = left_ + (forward ? 1 : -1);
  if (next >= 0 && next < count) left_ = next;
  UpdateButtons();
}

// With a zoom running this merely turns it round and leaves a note; ZoomStep calls Close when the
// picture is back at normal size.
void CStrategyGuide::RequestClose() {
  if (!zoomActive_) {
    Close(1);
    return;
  }
  zoomState_ = kShrinking;
  closeAfterZoom_ = true;
}

void CStrategyGuide::Close(int) {
  CXDialog::Close(1);
  TutorialEvents.notebookClosed = true;
  notepadButtonOn_ = false;
  // Scales outlive the dialog's closing, so they are put back to 1 for the next showing.
  for (TGuidePicture& picture : pictures_) picture.scale = 1.0f;
}

// The picture positions in the file are offsets from the back plate. Without a plate they count
// from the dialog's corner.
engVector CStrategyGuide::BackPosition() {
  CBaseGui* back = FindChild("BgBackGround");
  return back ? engVector(x + back->x, y + back->y) : engVector(x, y);
}

bool CStrategyGuide::HitPicture(int index, const engVector& point, const engVector& at) {
  if (index < 0 || index >= static_cast<int>(pictures_.size()) || !pictures_[index].picture) return false;
  CEngSprite* sprite = pictures_[index].picture;
  // Turns a screen point into the sprite's own pixels. With the picture at (300, 200), its hot
  // spot at (100, 50) and a click at (310, 190), the result is (110, 40).
  const engVector local(point.x - at.x + sprite->hotX, point.y - at.y + sprite->hotY);
  return SpritePixelHit(sprite, &local, 1.0f, 0.0f, false);
}

// Tests the left picture and then the right, so the left one wins where they overlap. A hit fixes
// the picture's index and its resting place, and ZoomStep does the rest.
void CStrategyGuide::ClickAt(const engVector& point) {
  if (zoomActive_) return;
  const engVector back = BackPosition();
  for (int side = 0; side < 2; ++side) {
    const int index = left_ + side;
    const engVector at = side == 0 ? back + leftPos_ : back + rightPos_;
    if (!HitPicture(index, point, at)) continue;
    zoomActive_ = true;
    zoomedIndex_ = index;
    pictures_[index].zoomed = true;
    zoomState_ = kGrowing;
    // home_ keeps the place to return to, while current_ moves with the zoom and is where Render
    // draws.
    home_ = current_ = at;
    return;
  }
}

// Moves one zoom through growing, zoomed and shrinking. From scale 1 to 2 at 4 per second takes a
// quarter of a second, and the way back as long.
void CStrategyGuide::ZoomStep(float dt) {
  if (!zoomActive_ || zoomedIndex_ < 0 || zoomedIndex_ >= static_cast<int>(pictures_.size())) return;
  TGuidePicture& picture = pictures_[zoomedIndex_];
  const engVector centre = zoomCentre_ + engVector(x, y);
  auto moveTowards = [&](const engVector& target) {
    const engVector d = target - current_;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // The last 10 points are jumped, which also keeps a distance of 0 out of the division below.
    if (distance <= 10.0f) {
      current_ = target;
      return;
    }
    // Capped at the distance left, so a long frame cannot overshoot: 0.1 s allows 70 points, but
    // with 40 to go the step is 40.
    const float step = std::fmin(kMoveSpeed * dt, distance);
    current_ = current_ + engVector(d.x / distance * step, d.y / distance * step);
  };
  if (zoomState_ == kGrowing) {
    if (picture.scale < 2.0f) {
      picture.scale = std::fmin(2.0f, picture.scale + kZoomRate * dt);
      moveTowards(centre);
    }
    if (picture.scale >= 2.0f) zoomState_ = kZoomed;
  } else if (zoomState_ == kZoomed) {
    // The click is tested against the scaled rectangle around the centre, not against pixels. A
    // picture 300 wide at scale 2 accepts clicks up to 300 points to either side.
    if (LeftButtonWentDown() && picture.picture) {
      float mx = 0.0f, my = 0.0f;
      GetGameMousePos(&mx, &my);
      const float hw = picture.picture->width * picture.scale / 2.0f;
      const float hh = picture.picture->height * picture.scale / 2.0f;
      if (std::fabs(mx - centre.x) <= hw && std::fabs(my - centre.y) <= hh) zoomState_ = kShrinking;
    }
  } else if (zoomState_ == kShrinking) {
    if (picture.scale > 1.0f) {
      picture.scale = std::fmax(1.0f, picture.scale - kZoomRate * dt);
      moveTowards(home_);
    }
    // Ends the zoom: clearing zoomed lets Render draw the picture in its place again, and index -1
    // stops the enlarged drawing.
    if (picture.scale <= 1.0f) {
      picture.scale = 1.0f;
      zoomActive_ = false;
      picture.zoomed = false;
      zoomedIndex_ = -1;
      if (closeAfterZoom_) {
        closeAfterZoom_ = false;
        Close(1);
      }
    }
  }
}

void CStrategyGuide::Update(float dt) {
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
  ZoomStep(dt);
  if (hasNotepadButton_) SwitchButton(FindChild("button_notepad"), notepadButtonOn_);
  // While a zoom runs, ZoomStep reads the clicks instead, so a press on the enlarged picture
  // cannot open the one beneath it.
  if (!zoomActive_ && IsVisible() && IsEnabled() && LeftButtonWentDown()) {
    float mx = 0.0f, my = 0.0f;
    GetGameMousePos(&mx, &my);
    ClickAt(engVector(mx, my));
  }
}

void CStrategyGuide::Render() {
  DrawChildAt(FindChild("BgBackGround"), x, y);
  // The base draws the children (the plate among them); the pictures go over.
  CXDialog::Render();
  const engVector back = BackPosition();
  for (int side = 0; side < 2; ++side) {
    const int index = left_ + side;
    if (index < 0 || index >= static_cast<int>(pictures_.size())) continue;
    const TGuidePicture& picture = pictures_[index];
    const engVector at = side == 0 ? back + leftPos_ : back + rightPos_;
    if (picture.caption) RenderSprite(picture.caption, at.x, at.y + captionDistance_);
    // The zoomed picture is left out here and drawn after the loop, so it covers its neighbour and
    // both captions. Its own caption stays in place.
    if (!picture.zoomed && picture.picture) RenderSprite(picture.picture, at.x, at.y, 0.0f, picture.scale);
  }
  if (zoomedIndex_ >= 0 && zoomedIndex_ < static_cast<int>(pictures_.size()))
    if (CEngSprite* sprite = pictures_[zoomedIndex_].picture)
      RenderSprite(sprite, current_.x, current_.y, 0.0f, pictures_[zoomedIndex_].scale);
  CBlackBlender::Render();
}

void CStrategyGuide::Release() {
  CXDialog::Release();
  pictures_.clear();
  resources_.reset();
}

void CStrategyGuide::OnNext(void*, void* owner) { static_cast<CStrategyGuide*>(owner)->Turn(true); }
void CStrategyGuide::OnPrev(void*, void* owner) { static_cast<CStrategyGuide*>(owner)->Turn(false); }
void CStrategyGuide::OnClose(void*, void* owner) { static_cast<CStrategyGuide*>(owner)->RequestClose(); }
void CStrategyGuide::OnNotepad(void*, void* owner) { static_cast<CStrategyGuide*>(owner)->Close(1); }

// ---- CComicsDialog ----

bool CComicsDialog::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_FADE_BLACK, static_cast<CBlackBlender*>(this), this, &OnBlack,
                             false);
  // Kept because Update also asks for it: with this button present, pages do not turn by time.
  ok_ = FindChild("button_ok");
  Subscribe(ok_, this, &OnOk);
  return true;
}

// The old pages go even when the call then returns early. Call it before Show, since Close and the
// page timer do nothing while the state is kIdle.
void CComicsDialog::SetPages(const std::vector<std::string>& names, CEngResourceManager* resources) {
  pages_.clear();
  if (!resources || names.empty()) return;
  AppendPages(names, resources);
  page_ = 0;
  state_ = kShowing;
}

void CComicsDialog::AddPages(const std::vector<std::string>& names, CEngResourceManager* resources) {
  if (pages_.empty()) {
    SetPages(names, resources);
    return;
  }
  if (resources) AppendPages(names, resources);
}

void CComicsDialog::AppendPages(const std::vector<std::string>& names, CEngResourceManager* resources) {
  for (const std::string& name : names)
    if (CEngSprite* sprite = name.empty() ? nullptr : resources->GetSprite(name.c_str())) pages_.push_back(sprite);
}

int CComicsDialog::Show() {
  CXDialog::Show();
  timer_ = 0.0f;
  ShowButtonCaption();
  DialogsShell().SetSceneFade(false);
  CBlackBlender::Start(true, false, false, nullptr);
  return 0;
}

// Black ends the comic just when the state is already kIdle; black reached while pages are showing
// is ignored. The base's Close is named outright because this class's own returns at once in
// kIdle.
void CComicsDialog::OnBlack(void*, void* owner) {
  auto* self = static_cast<CComicsDialog*>(owner);
  if (self->state_ != kIdle) return;
  self->CXDialog::Close(1);
  DialogsShell().SetSceneFade(true);
}

// Does not close the dialog yet: it starts the blend, and OnBlack finishes the job. A second call
// finds kIdle and does not restart the blend.
void CComicsDialog::Close(int) {
  if (state_ == kIdle) return;
  CBlackBlender::Start(false, false, false, nullptr);
  state_ = kIdle;
}

// With three pages the calls go 0, 1, 2 and then kEnding. page_ stays on the last page, so that
// picture remains visible under the closing blend.
void CComicsDialog::TurnPage() {
  timer_ = 0.0f;
  if (page_ + 1 < static_cast<int>(pages_.size()))
    ++page_;
  else
    state_ = kEnding;
  ShowButtonCaption();
}

void CComicsDialog::ShowButtonCaption() {
  // Also true with no pages, so the caption is then "label_close".
  const bool last = page_ + 1 >= static_cast<int>(pages_.size());
  if (CBaseGui* next = FindChild("label_next")) next->SetVisible(!last);
  if (CBaseGui* close = FindChild("label_close")) close->SetVisible(last);
}

void CComicsDialog::Update(float dt) {
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);
  if (state_ == kShowing) {
    timer_ += dt;
    if (timer_ >= kPageTime && !ok_) TurnPage();
  } else if (state_ == kEnding) {
    // The same two steps as in Close, taken on the first update after the last page was turned.
    CBlackBlender::Start(false, false, false, nullptr);
    state_ = kIdle;
  }
}

void CComicsDialog::Render() {
  // Painted before the base so that the button and its captions lie over the full-screen page.
  if (page_ >= 0 && page_ < static_cast<int>(pages_.size())) RenderSprite(pages_[page_], 0.0f, 0.0f);
  CXDialog::Render();
  CBlackBlender::Render();
}

void CComicsDialog::OnOk(void*, void* owner) { static_cast<CComicsDialog*>(owner)->TurnPage(); }
