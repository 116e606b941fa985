// CDialogsDialog: the scripted conversation played over the scene before and
// after a level or when a character is clicked: the speakers' pictures, the
// speech lines in two text boxes, particle effects, named animations, layered
// movies and sounds, with black fades between the shots and the lines. The
// dialog owns its script record, its media lists and the conversation's
// resource manager; emitters, animation instances and movie references belong
// to the media managers and are given back by ReleaseMedia. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/xdialog.h"
#include "media/black_blender.h"
#include "schema/conversation_records.h"

class CButton;
class CEngResourceManager;
class CMovieInstance;
class CText;

// One picture or effect shown by the conversation: the script's entry with
// its run-time fields, and the movie reference it holds (movies only).
struct TConversationMedia {
  TImage image;
  CMovieInstance* movie = nullptr;
};

class CDialogsDialog : public CXDialog, public CBlackBlender {
 public:
  // The play states.
  enum PlayState : int {
    kIdle = 0,
    kSpeaking = 1,
    kAdvance = 3,
    kCloseRequested = 4,
    kClosing = 5,
    kFadingBetweenLines = 6,
  };
  // The media lists, in the order their entries join the drawing order.
  enum MediaKind : int {
    kStaticPictures = 0,
    kStaticParticles,
    kStaticAnimations,
    kShotPictures,
    kShotParticles,
    kShotAnimations,
    kShotMovies,
    kStaticMovies,
    kMediaKindCount,
  };
  static constexpr float kFadeSpeed = 300.0f;
  // A calm reading pace: a second to find the line, then twelve characters
  // a second. A line stays at least this long, whatever its script says.
  static constexpr float kFirstLookSeconds = 1.0f;
  static constexpr float kReadCharsPerSecond = 12.0f;
  // How long a text takes to read at that pace; 0 for a text with nothing
  // to read.
  static float ReadingSeconds(const std::wstring& text);

  CDialogsDialog();
  ~CDialogsDialog() override;

  bool Init() override;
  void SetDialogFile(const std::string& path) { path_ = path; }
  const std::string& GetDialogFile() const { return path_; }
  // Shows the dialog and loads the script; with `immediate` (or a first shot
  // without the black start) the conversation begins at once, otherwise
  // after a black fade.
  void Start(bool immediate);
  // Whether the script has shots and its last one closes without a fade.
  // The answer of the last script read stays after the conversation closed
  // (the close empties the script), until the next Start.
  bool LastDialogNoBlackBlender() const;
  // Forgets the mark that the current shot closes without a fade, for a
  // conversation started later on (the script sets it again).
  void ClearLastShotWithoutFade() { lastShotNoFade_ = false; }
  // Ends the conversation: without a fade at once, else after its own fade
  // to black. The result is not used.
  void Close(int result) override;
  void Update(float dt) override;
  void Render() override;
  bool PlaysAppearSound() override { return false; }

  // Draws every media entry by its layer, in insertion order within one.
  virtual void RenderLayers();
  // Gives the shot's media back to their managers; with `all` the static
  // media and the script's lists too.
  virtual void ReleaseMedia(bool all);

  int GetPlayState() const { return playState_; }
  bool IsStartPending() const { return startPending_; }
  int GetShotIndex() const { return shot_; }
  int GetSpeechIndex() const { return speech_; }
  // The time the line has left to be read; it runs only while no black of
  // the dialog's own lies over the line.
  float GetRemainingTime() const { return remaining_; }
  float GetOverlayAlpha() const { return overlayAlpha_; }
  bool IsLastShotWithoutFade() const { return lastShotNoFade_; }
  bool IsSkipActive() const { return skipActive_; }
  const TPersDialogs& Script() const { return script_; }
  const std::vector<TConversationMedia>& Media(MediaKind kind) const { return media_[kind]; }
  CEngResourceManager* Resources() const { return resources_.get(); }
  int GetStaticSoundChannel() const { return staticChannel_; }
  int GetShotSoundChannel() const { return shotChannel_; }
  int GetSpeechSoundChannel() const { return speechChannel_; }

 private:
  static void OnBlackReached(void* source, void* owner);
  static void OnSkipClicked(void* source, void* owner);

  void Begin();
  void EnterDialog();
  void ShowSpeech();
  void Advance();
  void SetButtonMode(int mode);
  void Finish();
  int ShotCount() const { return static_cast<int>(script_.Dialogs.size()); }
  // Whether the script could be read and has a first line to say.
  bool LoadScript();
  void StopChannels();
  void HideButtons();
  void UpdateMedia(float dt);
  // Whether the dialog's own black (its fade, or the black between two
  // lines) still lies over the line.
  bool LineCovered() const;
  void DrawEntry(MediaKind kind, TConversationMedia& entry);

  int playState_ = kIdle;
  bool startPending_ = false;
  TPersDialogs script_;
  std::string path_;
  CText* allText_ = nullptr;
  CText* persText_ = nullptr;
  CBaseGui* okButton_ = nullptr;
  CBaseGui* skipButton_ = nullptr;
  int shot_ = -1;
  int speech_ = 0;
  std::vector<TConversationMedia> media_[kMediaKindCount];
  int staticChannel_ = -1;
  int shotChannel_ = -1;
  int speechChannel_ = -1;
  std::unique_ptr<CEngResourceManager> resources_;
  float remaining_ = 0.0f;
  bool heldBefore_ = false;
  bool skipActive_ = false;
  bool lastShotNoFade_ = false;
  bool scriptEndsWithoutFade_ = false;
  float overlayAlpha_ = 0.0f;
  float sinceBegin_ = 0.0f;
  std::multimap<int, std::pair<MediaKind, TConversationMedia*>> drawOrder_;
};
