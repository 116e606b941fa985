// The conversation dialog: loading the script, the shots and their lines,
// the media of each line, the fades, the buttons and the drawing by layer.
#include "dialogs/conversation_dialog.h"

#include <algorithm>
#include <cwctype>

#include "dialogs/achievement_popups.h"
#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/data_name.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_manager.h"
#include "gui/media_hooks.h"
#include "gui/text.h"
#include "media/movie_instance.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/dev_flags.h"
#include "services/event_dispatcher.h"
#include "services/frame_flags.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"

namespace {

bool ConversationHasProfile() { return GetProfileManager().GetCurrentProfile() != nullptr; }

// The text is passed to each format, so a format needs exactly one %s; a message without a path
// passes an empty string.
void ConversationLog(const char* format, const std::string& text) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, text.c_str());
}

// Without an engine the step is 0, so the clocks that add it stand still.
float ConversationFrameDelta() {
  ENG* eng = GetEngine();
  return eng ? eng->Timer_GetDelta(0) : 0.0f;
}

// Sets visibility and input together; a control that the layout lacks is skipped, so callers need
// no test of their own.
void ShowConversationControl(CBaseGui* control, bool on) {
  if (!control) return;
  control->SetVisible(on);
  control->SetEnabled(on);
}

// A button and its caption, a text control "label_<button>" beside it.
void ShowConversationButton(CXDialog* dialog, CBaseGui* button, bool on) {
  if (!button) return;
  ShowConversationControl(button, on);
  if (CBaseGui* label = dialog->FindChild("label_" + button->GetName())) label->SetVisible(on);
}

// The dialog's own black between two lines, over the whole game space.
void RenderConversationOverlay(int alpha) {
  // The highest alpha is recorded even when the sprite is missing or has no size and nothing gets
  // drawn.
  CEngSprite* black = gResources ? gResources->GetSprite("spt_black") : nullptr;
  if (alpha > MaxOverlayAlpha) MaxOverlayAlpha = alpha;
  if (!black || black->width <= 0 || black->height <= 0) return;
  const CScreenTransform& screen = GetScreenTransform();
  const float w = screen.width > 0 ? static_cast<float>(screen.width) : 1024.0f;
  const float h = screen.height > 0 ? static_cast<float>(screen.height) : 768.0f;
  // The alpha goes into the top byte and the white below it leaves the sprite's own colour alone:
  // alpha 128 gives 0x80FFFFFF. The hot spot is scaled like the picture, so an 8 wide sprite with
  // hot spot 4 on a 1024 wide screen is scaled 128 times and placed at x 512.
  const uint32_t colour = static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu;
  RenderSprite(black, black->hotX * w / black->width, black->hotY * h / black->height, 0.0f, w / black->width,
               h / black->height, &colour);
}

}  // namespace

CDialogsDialog::CDialogsDialog() = default;

// ReleaseMedia is virtual, but a call from the destructor runs this class's own version, even if a
// subclass overrides it.
CDialogsDialog::~CDialogsDialog() {
  // At exit the managers may be gone already; their media go with them.
  if (LiveGuiManager()) ReleaseMedia(true);
}

// The controls are looked up by name and may be absent; the code that uses these pointers tests
// them for null.
bool CDialogsDialog::Init() {
  CXDialog::Init();
  CBlackBlender::Cancel();
  allText_ = dynamic_cast<CText*>(FindChild("all_text"));
  persText_ = dynamic_cast<CText*>(FindChild("pers_text"));
  okButton_ = FindChild("button_ok");
  skipButton_ = FindChild("button_skip_to_next");
  // With two base classes the CBlackBlender part has its own address inside the object. The cast
  // makes that address the event source; a plain this would name the CXDialog part instead.
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_FADE_BLACK, static_cast<CBlackBlender*>(this), this,
                             &OnBlackReached, true);
  if (skipButton_)
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, skipButton_, this, &OnSkipClicked, true);
  return true;
}

// One event serves both fades to black. After the fade of Start, startPending_ is set and Finish
// turns into Begin; after the fade of Close, the state is kClosing and Finish ends the
// conversation. In other states black means nothing here.
void CDialogsDialog::OnBlackReached(void*, void* owner) {
  auto* self = static_cast<CDialogsDialog*>(owner);
  if (self->playState_ == kClosing || self->startPending_) self->Finish();
}

// The button moves on directly, without the black between two lines that a line running out of
// time may get.
void CDialogsDialog::OnSkipClicked(void*, void* owner) { static_cast<CDialogsDialog*>(owner)->Advance(); }

// A text of 24 characters takes 1 + 24 / 12 = 3 seconds. One made of spaces alone has no letters
// and gives 0, so it does not hold up the conversation.
float CDialogsDialog::ReadingSeconds(const std::wstring& text) {
  size_t letters = 0;
  for (wchar_t c : text)
    if (!std::iswspace(static_cast<wint_t>(c))) ++letters;
  if (letters == 0) return 0.0f;
  // Spaces count as read too: the pace is of the whole line.
  return kFirstLookSeconds + static_cast<float>(text.size()) / kReadCharsPerSecond;
}

bool CDialogsDialog::LineCovered() const { return overlayAlpha_ > 0.0f || CBlackBlender::GetAlpha() > 0.0f; }

bool CDialogsDialog::LastDialogNoBlackBlender() const {
  return scriptEndsWithoutFade_;
}

// ---- Starting ----

bool CDialogsDialog::LoadScript() {
  if (path_.empty()) {
    ConversationLog("Conversation: no script set%s", "");
    return false;
  }
  // The path is tested before anything is opened, so a script outside the data folder is refused
  // without a read.
  if (!StaysInDataRoot(path_)) {
    ConversationLog("Conversation: \"%s\" leaves the data folder; not read", path_);
    return false;
  }
  // Reading goes into a local record, and script_ is replaced only once the load has succeeded.
  TPersDialogs read;
  const XmlDocumentRead result = LoadPersDialogs(path_.c_str(), &read);
  if (!result.loaded) {
    ConversationLog("Conversation: \"%s\" could not be read", path_);
    return false;
  }
  script_ = std::move(read);
  if (script_.Dialogs.empty() || script_.Dialogs.front().Conversations.empty()) {
    // Nothing to say: closed like an unreadable script, the scene from black.
    ConversationLog("Conversation: \"%s\" has nothing to say", path_);
    // With the shots cleared ShotCount is 0, which the other methods take as the end of the
    // conversation.
    script_.Dialogs.clear();
    return false;
  }
  // Kept apart from the script because ReleaseMedia(true) empties script_.Dialogs, while Finish
  // and outside callers still ask for the answer after that.
  scriptEndsWithoutFade_ = script_.Dialogs.back().no_black_blender;
  return true;
}

// The order matters: ReleaseMedia(true) also empties the script's lists, so it has to come before
// LoadScript. The conversation then begins here, or later through OnBlackReached once the screen
// is black.
void CDialogsDialog::Start(bool immediate) {
  CXDialog::Show();
  ReleaseMedia(true);
  AchievementPopups().Clear();
  ShowConversationControl(allText_, false);
  ShowConversationControl(persText_, false);
  HideButtons();
  // Hiding the boxes also disabled them. ShowSpeech changes only their visibility, so they are
  // enabled again here.
  if (allText_) allText_->SetEnabled(true);
  if (persText_) persText_->SetEnabled(true);
  // Reset before loading, so that a script that fails to load does not inherit the answer of the
  // one before it.
  scriptEndsWithoutFade_ = false;

  if (!LoadScript()) {
    // With no start pending, Finish closes the dialog at once and leaves the scene's blackout at
    // 255.
    Finish();
    return;
  }
  if (ConversationHasProfile())
    for (const std::string& sound : script_.Static_Sound) staticChannel_ = GetSoundManager().PlaySound(sound, false);

  if (immediate || script_.Dialogs.front().no_black_start) {
    Begin();
    return;
  }
  CBlackBlender::Start(false, false, false, nullptr);
  // This flag makes the coming black start the conversation; without it OnBlackReached would do
  // nothing in the idle state.
  startPending_ = true;
  GetSoundManager().PlaySound("pers_dialog_active", false);
}

void CDialogsDialog::Begin() {
  // Must exist before EnterDialog, which asks it for the sprites of the first shot.
  resources_ = std::make_unique<CEngResourceManager>(script_.Resources.c_str());
  sinceBegin_ = 0.0f;
  playState_ = kSpeaking;
  shot_ = 0;
  speech_ = 0;
  // The static lists are filled after the first shot is entered. That works because EnterDialog
  // releases only the shot's media.
  EnterDialog();
  ShowSpeech();

  IGuiMediaHooks& media = GuiMediaHooks();
  for (const TImage& image : script_.Static_Images) {
    TConversationMedia entry{image};
    entry.image.spriteRef = resources_->GetSprite(image.sprite.c_str());
    // A picture whose sprite is not found is left out here, so drawing static pictures needs no
    // null test.
    if (entry.image.spriteRef) media_[kStaticPictures].push_back(std::move(entry));
  }
  for (const TImage& image : script_.Static_Particles) {
    TConversationMedia entry{image};
    entry.image.particleInstance = media.CreateEmitter(image.sprite);
    if (entry.image.particleInstance != -1) media_[kStaticParticles].push_back(std::move(entry));
  }
  for (const TImage& image : script_.Static_Animations) {
    TConversationMedia entry{image};
    entry.image.animationInstance = media.CreateInstance(image.sprite);
    if (entry.image.animationInstance == -1) continue;
    media.Play(entry.image.animationInstance, true, true, false);
    media_[kStaticAnimations].push_back(std::move(entry));
  }
  // Each movie entry holds a reference taken by name, which has to be given back before the list
  // forgets it.
  for (TConversationMedia& entry : media_[kStaticMovies])
    if (entry.movie) media.ReleaseByName(entry.image.sprite);
  media_[kStaticMovies].clear();
  for (const TImage& image : script_.Static_Movies) {
    TConversationMedia entry{image};
    entry.movie = media.GetInstance(image.sprite);
    media_[kStaticMovies].push_back(std::move(entry));
  }

  if (script_.Dialogs.front().no_black_start) {
    const float fast = 10000.0f;
    CBlackBlender::Start(true, true, true, &fast);
  } else {
    // A first argument of true leads back out of black, while Start and Close pass false to go
    // into it.
    CBlackBlender::Start(true, false, false, nullptr);
  }
  // Forgets an earlier press, so the first frame cannot take its release for a click to continue.
  heldBefore_ = false;
}

// ---- Shots and lines ----

void CDialogsDialog::EnterDialog() {
  // Advance comes here for a new line of the same shot as well as for a new shot. The shot's lists
  // are therefore emptied before they are filled; otherwise each line would add the same entries
  // again.
  lastShotNoFade_ = false;
  ReleaseMedia(false);
  if (shot_ >= ShotCount()) {
    playState_ = kCloseRequested;
    return;
  }
  if (shot_ < 0) return;
  const TPersDialog& dialog = script_.Dialogs[shot_];
  // Also set on the last shot, whatever its script says: its lines follow each other without the
  // overlay, and the end is left to the fade that Close chooses.
  lastShotNoFade_ = dialog.no_black_blender || shot_ == ShotCount() - 1;

  IGuiMediaHooks& media = GuiMediaHooks();
  CEngResourceManager* resources = resources_.get();
  auto spriteOf = [resources](const TImage& image) {
    return resources ? resources->GetSprite(image.sprite.c_str()) : nullptr;
  };
  for (const TConversation& line : dialog.Conversations) {
    if (CEngSprite* sprite = spriteOf(line.image)) {
      // The entry copies the script's image, so its clock, alpha and handles start from the
      // script's values each time the shot is entered.
      TConversationMedia entry{line.image};
      entry.image.spriteRef = sprite;
      media_[kShotPictures].push_back(std::move(entry));
    }
    for (const TImage& image : line.Images) {
      CEngSprite* sprite = spriteOf(image);
      if (!sprite) continue;
      TConversationMedia entry{image};
      entry.image.spriteRef = sprite;
      entry.image.sound.Start();
      media_[kShotPictures].push_back(std::move(entry));
    }
    // No emitter is made yet; DrawEntry creates it at the first drawing.
    for (const TImage& image : line.Particles) media_[kShotParticles].push_back(TConversationMedia{image});
    for (const TImage& image : line.Animations) {
      TConversationMedia entry{image};
      entry.image.animationInstance = media.CreateInstance(image.sprite);
      media.Play(entry.image.animationInstance, true, true, false);
      media_[kShotAnimations].push_back(std::move(entry));
    }
    for (const TImage& image : line.Movies) {
      TConversationMedia entry{image};
      entry.movie = media.GetInstance(image.sprite);
      media_[kShotMovies].push_back(std::move(entry));
    }
    if (ConversationHasProfile() && !line.sound.empty()) speechChannel_ = GetSoundManager().PlaySound(line.sound, false);
  }
  ShowSpeech();
}

void CDialogsDialog::ShowSpeech() {
  if (shot_ >= ShotCount() || shot_ < 0) {
    // Only a request: the next Update sees the state and calls Close.
    playState_ = kCloseRequested;
    if (allText_ && persText_) {
      allText_->SetTextString(L"");
      persText_->SetTextString(L"");
      allText_->SetVisible(false);
      persText_->SetVisible(false);
    }
    return;
  }
  const TPersDialog& dialog = script_.Dialogs[shot_];
  GetSoundManager().StopChannel(shotChannel_);
  shotChannel_ = GetSoundManager().PlaySound(dialog.sound, false);
  // A shot without lines ends here at once, since 0 >= 0, and the next Update moves past it.
  if (speech_ >= static_cast<int>(dialog.Conversations.size())) {
    playState_ = kAdvance;
    return;
  }
  const TConversation& line = dialog.Conversations[speech_];
  if (!allText_ || !persText_) return;
  // Type 1 speaks in all_text and type 0 in pers_text. Another type shows neither box and lasts
  // just the script's time.
  allText_->SetVisible(line.type == 1);
  persText_->SetVisible(line.type == 0);
  allText_->SetTextString(L"");
  persText_->SetTextString(L"");
  allText_->SetAlign(line.align);
  persText_->SetAlign(line.align);
  // The script's time is a lower limit. For a line of 24 characters with time 2, the reading time
  // of 3 seconds wins; with time 5 the script's 5 stay.
  remaining_ = static_cast<float>(line.time);
  CText* box = line.type == 1 ? allText_ : (line.type == 0 ? persText_ : nullptr);
  if (!box) return;
  const std::wstring said = gLocalization.GetText(line.speech.c_str());
  box->SetTextString(said);
  box->MoveTo(line.talk_pos.x, line.talk_pos.y);
  // A script's time too short for its words is stretched to be read.
  remaining_ = std::max(remaining_, ReadingSeconds(said));
}

// Steps through lines, then shots. With two shots of two and one lines, the pairs of shot_ and
// speech_ are 0,0 then 0,1 then 1,0; the next step makes shot_ 2, equal to ShotCount, and
// ShowSpeech asks for the close.
void CDialogsDialog::Advance() {
  if (shot_ >= ShotCount()) {
    playState_ = kCloseRequested;
    return;
  }
  playState_ = kSpeaking;
  // While the line still has time, moving on first plays the next group of the first static movie
  // and keeps the line. A line whose time has run out, or a finished movie, goes on to the next
  // line.
  if (script_.Click_to_continue && !media_[kStaticMovies].empty() && remaining_ > 0.0f) {
    CMovieInstance* movie = media_[kStaticMovies].front().movie;
    if (movie && !movie->finished) {
      movie->StartNextGroup();
      // The line lasts while the rest of the movie plays.
      remaining_ = std::max(0.0f, movie->GetLifeTime() - movie->GetClock());
      return;
    }
  }
  ++speech_;
  if (shot_ >= 0 && speech_ < static_cast<int>(script_.Dialogs[shot_].Conversations.size())) {
    EnterDialog();
  } else {
    ++shot_;
    speech_ = 0;
    if (shot_ < ShotCount()) {
      EnterDialog();
      return;
    }
  }
  ShowSpeech();
}

// Mode 1 shows the ok button, 2 the skip button, 3 both, and other values neither. skipActive_
// follows the skip button because Update reads the mouse only while it is set.
void CDialogsDialog::SetButtonMode(int mode) {
  const bool ok = mode == 1 || mode == 3;
  const bool skip = mode == 2 || mode == 3;
  ShowConversationButton(this, okButton_, ok);
  ShowConversationButton(this, skipButton_, skip);
  skipActive_ = skip;
}

void CDialogsDialog::HideButtons() {
  ShowConversationButton(this, okButton_, false);
  ShowConversationButton(this, skipButton_, false);
  skipActive_ = false;
}

// ---- Ending ----

void CDialogsDialog::StopChannels() {
  // A channel is set to -1 once stopped, so a later call does not stop a number that may since
  // belong to another sound.
  for (int* channel : {&staticChannel_, &shotChannel_, &speechChannel_}) {
    if (*channel != -1) GetSoundManager().StopChannel(*channel);
    *channel = -1;
  }
}

// A repeated call while closing returns at once, so the fade is not started again. On the fading
// path the base dialog stays open until the black is reached and OnBlackReached calls Finish,
// which does the real close.
void CDialogsDialog::Close(int) {
  if (playState_ == kClosing) return;
  if (LastDialogNoBlackBlender())
    Finish();
  else
    CBlackBlender::Start(false, false, false, nullptr);
  // The media go before the resource manager, because picture entries hold raw sprite pointers
  // obtained from it.
  ReleaseMedia(true);
  resources_.reset();
  playState_ = kClosing;
  StopChannels();
  HideButtons();
}

void CDialogsDialog::Finish() {
  // The flag is cleared before Begin, so that the next black is not taken for another start.
  if (startPending_) {
    startPending_ = false;
    Begin();
    return;
  }
  const bool noFade = LastDialogNoBlackBlender();
  CXDialog::Close(1);
  shot_ = -1;
  playState_ = kIdle;
  // After a fade the scene takes over at full black, 255; a conversation ending without one hands
  // it over clear, at 0.
  SceneBlackoutAlpha = noFade ? 0.0f : 255.0f;
  ReleaseMedia(true);
  resources_.reset();
  SceneBlackoutFlag = true;
}

// ---- Frames ----

void CDialogsDialog::Update(float dt) {
  CXDialog::Update(dt);
  CBlackBlender::Update(dt);

  if (playState_ == kSpeaking) {
    // The buttons stay hidden until delay_skip has passed since Begin. From then on the mode is
    // applied again in each speaking frame, so the buttons keep to the script's setting.
    if (GetGameParams().delay_skip > sinceBegin_) {
      sinceBegin_ += dt;
    } else {
      SetButtonMode(script_.Show_button_dialog);
      sinceBegin_ = 10000.0f;
    }
  }

  bool held = false;
  if (skipActive_) {
    // A quick click within one frame counts as held for that frame.
    held = IsGameMouseButtonHeld();
    if (held && skipButton_) {
      float mx = 0.0f, my = 0.0f;
      GetGameMousePos(&mx, &my);
      if (mx >= skipButton_->x && mx <= skipButton_->x + static_cast<float>(skipButton_->size.width) &&
          my >= skipButton_->y && my <= skipButton_->y + static_cast<float>(skipButton_->size.height))
        held = false;
    }
  }
  if (DevKeyF5) playState_ = kCloseRequested;

  // One step is taken per frame: a state set in this switch is acted on by the next Update.
  switch (playState_) {
    case kSpeaking: {
      // A click counts at the release: held in the last frame and not in this one.
      const bool clicked = heldBefore_ && !held;
      // The line's time is reading time: none passes while black hides it.
      if (!LineCovered()) remaining_ -= dt;
      const bool continueClick =
          clicked && script_.Click_to_continue && skipButton_ && skipButton_->IsVisible();
      // The test is below zero, so an empty line with time 0 still gets one uncovered frame. Time
      // running out and a click take the same way: straight on where lastShotNoFade_ is set,
      // otherwise through black first.
      if (remaining_ < 0.0f || continueClick) playState_ = lastShotNoFade_ ? kAdvance : kFadingBetweenLines;
      break;
    }
    case kAdvance:
      Advance();
      break;
    case kCloseRequested:
      Close(0);
      break;
    case kFadingBetweenLines: {
      const float black = 255.0f;
      // At 300 a second the black needs 255 / 300 = 0.85 seconds to close; the line is changed
      // only after that, out of sight.
      if (!ApproachScalarDt(&overlayAlpha_, &black, kFadeSpeed, &dt)) playState_ = kAdvance;
      break;
    }
    default:
      break;
  }
  // In the other states the black clears at the same speed. The new line's reading time waits for
  // that too, as LineCovered holds while some overlay is left.
  if (playState_ != kFadingBetweenLines) {
    const float clear = 0.0f;
    ApproachScalarDt(&overlayAlpha_, &clear, kFadeSpeed, &dt);
  }
  heldBefore_ = held;
  UpdateMedia(dt);
}

void CDialogsDialog::UpdateMedia(float dt) {
  IGuiMediaHooks& media = GuiMediaHooks();
  // The images' own clocks add the engine's frame time, while sounds, emitters, animations and
  // movies are moved by dt.
  const float frame = ConversationFrameDelta();
  for (TConversationMedia& entry : media_[kShotPictures]) entry.image.sound.Update(dt);
  for (TConversationMedia& entry : media_[kShotParticles]) {
    TImage& image = entry.image;
    image.elapsed += frame;
    if (image.elapsed > image.start_time) media.StartEmitter(image.particleInstance);
    media.UpdateEmitter(image.particleInstance, dt);
  }
  for (MediaKind kind : {kStaticAnimations, kShotAnimations})
    for (TConversationMedia& entry : media_[kind]) media.UpdateAnimation(entry.image.animationInstance, dt);
  for (MediaKind kind : {kShotMovies, kStaticMovies})
    for (TConversationMedia& entry : media_[kind])
      if (entry.movie) media.UpdateMovie(entry.movie, dt);
  for (TConversationMedia& entry : media_[kStaticParticles])
    if (entry.image.start_time < entry.image.elapsed) media.UpdateEmitter(entry.image.particleInstance, dt);
  for (TConversationMedia& entry : media_[kShotPictures]) {
    TImage& image = entry.image;
    image.elapsed += frame;
    if (image.elapsed <= image.start_time) continue;
    // With start_time 2 and life_time 3 a picture fades in once its clock passes 2 and fades out
    // once it passes 5. Its looping sound is stopped when the alpha has reached 0. A life_time of
    // 0 means it stays.
    if (image.life_time > 0.0f && image.life_time < image.elapsed - image.start_time) {
      if (!ApproachScalar(&image.alpha, 0.0f, image.coeff_int)) image.sound.StopLoop(false);
    } else {
      ApproachScalar(&image.alpha, 255.0f, image.coeff_int);
    }
  }
}

void CDialogsDialog::Render() {
  // The order builds the picture from back to front: media, the dialog's controls, the black
  // between lines, the buttons again so that this black does not hide them, and the blender's fade
  // over everything.
  RenderLayers();
  CXDialog::Render();
  const int overlay = static_cast<int>(overlayAlpha_);
  if (overlay > 0) {
    RenderConversationOverlay(overlay);
    for (CBaseGui* button : {okButton_, skipButton_}) {
      if (!button || !button->IsVisible()) continue;
      // Children are placed inside the dialog; a button's caption comes
      // over it with it.
      for (CBaseGui* part : {button, FindChild("label_" + button->GetName())}) {
        if (!part || !part->IsVisible()) continue;
        // A child's position is relative to the dialog, so a button at 20 in a dialog at 100 is
        // drawn at 120. The old position is put back at once, or the button would wander with each
        // frame.
        const float bx = part->x, by = part->y;
        part->MoveTo(bx + x, by + y);
        part->Render();
        part->MoveTo(bx, by);
      }
    }
  }
  CBlackBlender::Render();
}

void CDialogsDialog::RenderLayers() {
  // Entries are sorted by draw_layer. Within one layer the order of MediaKind decides, then the
  // order in the list, so a static picture lies under a static movie of the same layer.
  for (int kind = 0; kind < kMediaKindCount; ++kind)
    for (TConversationMedia& entry : media_[kind])
      drawOrder_.emplace(entry.image.draw_layer, std::make_pair(static_cast<MediaKind>(kind), &entry));
  // Entries of one layer keep their insertion order (multimap).
  for (auto& [layer, item] : drawOrder_) DrawEntry(item.first, *item.second);
  // The map holds pointers into the media lists, which may be emptied or grow before the next
  // frame, so none are kept.
  drawOrder_.clear();
}

void CDialogsDialog::DrawEntry(MediaKind kind, TConversationMedia& entry) {
  IGuiMediaHooks& media = GuiMediaHooks();
  TImage& image = entry.image;
  switch (kind) {
    case kStaticPictures:
      // On the screen, as the text boxes are.
      RenderSprite(image.spriteRef, image.pos.x, image.pos.y);
      break;
    case kShotParticles:
      // A failed creation leaves -1, and it is tried again at the next drawing; the test below
      // skips the entry until then.
      if (image.particleInstance == -1) image.particleInstance = media.CreateEmitter(image.sprite);
      [[fallthrough]];
    case kStaticParticles:
      if (image.particleInstance == -1) break;
      media.MoveEmitter(image.particleInstance, image.pos, true);
      media.RenderEmitter(image.particleInstance, 255);
      break;
    case kStaticAnimations:
    case kShotAnimations:
      if (image.animationInstance != -1)
        media.RenderAnimation(image.animationInstance, image.pos.x, image.pos.y, 0.0f, nullptr, nullptr);
      break;
    case kShotPictures: {
      if (image.start_time > image.elapsed) break;
      float alpha = persText_ ? static_cast<float>(persText_->GetAlpha()) : 255.0f;
      // A picture shown from the start takes the alpha of pers_text. One with a delay, or one past
      // its life_time, uses its own alpha, which UpdateMedia moves.
      const bool ownAlpha = image.start_time > 0.0f ||
                            (image.life_time > 0.0f && image.life_time < image.elapsed - image.start_time);
      if (ownAlpha) alpha = image.alpha;
      const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f));
      const uint32_t colour = a << 24 | 0xFFFFFFu;
      RenderSprite(image.spriteRef, image.pos.x, image.pos.y, 0.0f, 1.0f, 0.0f, &colour);
      break;
    }
    case kShotMovies:
    case kStaticMovies:
      if (entry.movie) media.RenderMovie(entry.movie, &image.pos, nullptr);
      break;
    default:
      break;
  }
}

// Handles go back to their managers before each list is cleared, since the entries are what holds
// them. With all set, the script's shots are dropped too, so a new conversation needs LoadScript
// again.
void CDialogsDialog::ReleaseMedia(bool all) {
  IGuiMediaHooks& media = GuiMediaHooks();
  auto release = [&media](std::vector<TConversationMedia>* pictures, std::vector<TConversationMedia>* particles,
                          std::vector<TConversationMedia>* animations, std::vector<TConversationMedia>* movies) {
    for (TConversationMedia& entry : *pictures) entry.image.sound.StopLoop(false);
    pictures->clear();
    for (TConversationMedia& entry : *particles)
      if (entry.image.particleInstance != -1) media.DestroyEmitter(&entry.image.particleInstance);
    particles->clear();
    for (TConversationMedia& entry : *animations)
      if (entry.image.animationInstance != -1) media.ReleaseInstance(&entry.image.animationInstance, true);
    animations->clear();
    for (TConversationMedia& entry : *movies)
      if (entry.movie) media.ReleaseByName(entry.image.sprite);
    movies->clear();
  };
  release(&media_[kShotPictures], &media_[kShotParticles], &media_[kShotAnimations], &media_[kShotMovies]);
  if (!all) return;
  release(&media_[kStaticPictures], &media_[kStaticParticles], &media_[kStaticAnimations], &media_[kStaticMovies]);
  script_.Static_Images.clear();
  script_.Static_Particles.clear();
  script_.Static_Animations.clear();
  script_.Static_Movies.clear();
  script_.Dialogs.clear();
  script_.Static_Sound.clear();
}
