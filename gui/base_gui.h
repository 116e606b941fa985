// CBaseGui: the base of every control and dialog. It adds to CAnimObject the
// control's identity (name, unique name, id, serial number, type), the
// property map that the page loader fills with the keys it does not handle
// itself, the enabled and visible flags and the dialog-pass flags, an
// optional child interface (the control's children), periodic sounds,
// particles, movie instances, one named animation drawn over the control, a
// slide between two positions and a fade in or out.
//
// Lifetime: a control is owned by the interface that lists it. Everything
// else refers to it without owning it (the GUI manager's registry and focus,
// the modal-dialog list, a child interface's owner); the control clears those
// references when it is released or destroyed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "gui/anim_object.h"
#include "schema/media_records.h"
#include "schema/sound_desc.h"

class CInterface;
class CMovieInstance;

// A movie instance the control holds one reference of, with the name it was
// taken under (the reference is given back by that name).
struct TGuiMovie {
  std::string name;
  CMovieInstance* instance = nullptr;
};

// Fade and slide states; each runs from its start operation to arrival,
// then returns to none.
enum GuiFadeState : int { GUI_FADE_NONE = 0, GUI_FADE_IN = 1, GUI_FADE_OUT = 2 };
enum GuiSlideState : int { GUI_SLIDE_NONE = 0, GUI_SLIDE_OUT = 1, GUI_SLIDE_BACK = 2 };

class CBaseGui : public CAnimObject {
 public:
  CBaseGui() = default;
  ~CBaseGui() override;

  // ---- Slots shared with CAnimObject ----
  // Gives the movie references back, stops the looping sounds, releases the
  // children and the particles, leaves the GUI manager's registry and clears
  // the animations.
  void Release() override;
  // Nothing while the draw flag is clear; else the frame, the movies, the
  // children and the named animation.
  void Render() override;
  // Store the value and pass it on to the children.
  void SetAlpha(int value) override;
  void SetScale(float value) override;
  // Exchanges the control's fields with another control's (a state switch).
  bool Swap(CAnimObject& other) override;
  // Movies, periodic sounds, children, the named animation and its alpha,
  // then the frame.
  void Update(float dt) override;

  // ---- Slots of the control base ----
  // Initialises the children, fixes the base position and reads "gui_anim",
  // "anim_delta_x", "anim_delta_y" and "coeff_visible_speed". True.
  virtual bool Init();
  // A copy of the control; the base answers null.
  virtual std::unique_ptr<CBaseGui> Clone();
  // Fills *out with a copy named `name` whose children are copies too. A class
  // with its own copy creates it (when *out is null) and then runs
  // CloneChildrenInto on it.
  virtual void CloneInto(const std::string& name, std::unique_ptr<CBaseGui>* out);
  virtual int GetRadioGroup() { return 0; }
  virtual int GetRenderOrder() { return renderOrder_; }
  virtual bool IsRenderedEarly() { return renderedEarly_; }
  virtual bool IsTopmost() { return topmost_; }
  // Run around each child drawn by the child interface.
  virtual void OnBeforeRenderChild(CBaseGui* /*child*/) {}
  virtual void OnAfterRenderChild(CBaseGui* /*child*/) {}
  virtual void Clear() {}
  // Stops the sounds, deletes every child (after its own DestroyChildren)
  // and the child interface, and clears the animations.
  virtual void DestroyChildren();
  // Forwarded to the enabled children.
  virtual void OnChar(int chr);
  virtual void OnKey(int key);
  virtual void SetRenderOrder(int order) { renderOrder_ = order; }
  virtual void SetRenderedEarly(bool early) { renderedEarly_ = early; }
  virtual void SetTopmost(bool topmost) { topmost_ = topmost; }
  virtual void SetVisible(bool visible) { common_.visible = visible; }
  virtual void SetEnabled(bool enabled) { common_.enabled = enabled; }
  // Particles, children, slide, fade and game-type gating: runs every frame
  // for every control, whatever its flags.
  virtual void Animate(float dt);
  virtual bool IsLightVisible() { return true; }

  // ---- Children ----
  // The interface that holds the children: null without a child state id or
  // when no page holds an interface under it.
  CInterface* GetChildInterface();
  CBaseGui* FindChild(const std::string& name);
  int GetChildId(const std::string& name);
  CBaseGui* GetChildById(int id);
  // The position of the named child among the children (-1 when absent),
  // and the child at a position (null for -1 or out of range).
  int IndexOfChild(const std::string& name);
  CBaseGui* GetChildAt(int index);
  // Makes this list box selectable or not, then the sub-list its
  // "listbox_id" names among its children, and so on down the links.
  void SetInteractiveChain(bool on);
  void SetChildState(int state);
  int GetChildStateId() const { return common_.childStateId; }
  // The loader and the clones attach a child interface by its state id.
  void SetChildStateId(int id);

  // ---- Properties ----
  // The stored value; empty for an empty or absent key.
  std::string GetProperty(const std::string& key) const;
  void SetProperty(const std::string& key, const std::string& value);
  const std::map<std::string, std::string>& Properties() const { return common_.properties; }

  // ---- Events and focus ----
  // Fires the control event {0, code, this}.
  void RaiseEvent(int code);
  void SetFocus();
  void ClearFocus();
  bool HasFocus() const;

  // ---- Motion ----
  // Fade in (shown, from alpha 0 unless keepAlpha) or fade out (hidden at the end).
  void StartFade(bool fadeIn, bool keepAlpha);
  // Slide to base position + offset (out) or back; atOnce takes one big step.
  void StartSlide(bool out, bool atOnce);
  // Ends a running fade where it is (the alpha stays).
  void StopFade() { fadeState_ = GUI_FADE_NONE; }
  bool IsSlidOut() const;
  int GetFadeState() const { return fadeState_; }
  int GetSlideState() const { return slideState_; }

  // The position; with parents, plus the screen position of the control whose
  // children list this one and the position of that control's child interface.
  engVector GetScreenPosition(bool withParents);

  // ---- Media ----
  // Both are called for every control on every frame; most have neither.
  void RenderMovies() {
    if (!movies_.empty()) RenderMovieList();
  }
  void RenderParticles() {
    if (!common_.particles.empty()) RenderParticleLayer();
  }
  // Takes a reference of the named movie; false when there is no such movie.
  bool AddMovie(const std::string& name);
  // Gives every movie reference back and empties the list.
  void ClearMovies();
  const std::vector<TGuiMovie>& Movies() const { return movies_; }
  std::vector<TSoundDesc>& Sounds() { return common_.sounds; }
  std::vector<TMagicParticleDescStruct>& Particles() { return common_.particles; }
  int GetNamedAnimation() const { return namedAnimation_; }
  float GetNamedAnimationAlpha() const { return namedAnimAlpha_; }

  // Copies every field of the other control (movies take their own reference;
  // a named animation is shared, not owned, by the copy).
  void CopyFrom(const CBaseGui& other);

  // ---- Fields ----
  const std::string& GetName() const { return common_.name; }
  void SetName(const std::string& name) { common_.name = name; }
  const std::string& GetUniqueName() const { return common_.uniqueName; }
  void SetUniqueName(const std::string& name) { common_.uniqueName = name; }
  int GetId() const { return common_.id; }
  void SetId(int id) { common_.id = id; }
  int GetControlType() const { return common_.controlType; }
  void SetControlType(int type) { common_.controlType = type; }
  int GetSerialNumber() const { return common_.serialNumber; }
  void SetSerialNumber(int serial) { common_.serialNumber = serial; }
  int GetGameType() const { return common_.gameType; }
  void SetGameType(int type) { common_.gameType = type; }
  bool IsEnabled() const { return common_.enabled; }
  bool IsVisible() const { return common_.visible; }
  bool IsManualRender() const { return common_.manualRender; }
  void SetManualRender(bool on) { common_.manualRender = on; }
  bool IsManualUpdate() const { return common_.manualUpdate; }
  void SetManualUpdate(bool on) { common_.manualUpdate = on; }
  bool IsTutorialIgnore() const { return tutorialIgnore_; }
  void SetTutorialIgnore(bool on) { tutorialIgnore_ = on; }
  int GetTimerUpdateId() const { return timerUpdateId_; }
  void SetTimerUpdateId(int timer) { timerUpdateId_ = timer; }
  bool GetDrawFlag() const { return common_.drawFlag; }
  void SetDrawFlag(bool draw) { common_.drawFlag = draw; }
  int GetAlpha() const { return alpha; }
  float GetFadeAlpha() const { return common_.fadeAlpha; }
  float GetFadeSpeed() const { return fadeSpeed_; }
  void SetFadeSpeed(float speed) { fadeSpeed_ = speed; }
  engVector GetBasePosition() const { return common_.base; }
  void SetBasePosition(engVector base) { common_.base = base; }
  engVector GetSlideOffset() const { return common_.slideOffset; }
  void SetSlideOffset(engVector offset) { common_.slideOffset = offset; }
  float GetSlideSpeed() const { return common_.slideSpeed; }
  void SetSlideSpeed(float speed) { common_.slideSpeed = speed; }
  engVector GetLockOffset() const { return lockOffset_; }
  void SetLockOffset(engVector offset) { lockOffset_ = offset; }
  engVector GetNamedAnimationOffset() const { return namedAnimOffset_; }
  const std::string& GetCursorName() const { return common_.cursorName; }
  void SetCursorName(const std::string& name) { common_.cursorName = name; }
  std::vector<std::string>& SpriteNames() { return spriteNames_; }
  const std::string& GetMaskSpriteName() const { return maskSpriteName_; }
  void SetMaskSpriteName(const std::string& name) { maskSpriteName_ = name; }

 protected:
  // The base part of CloneInto: the children of this control, copied one by
  // one, in a new interface that the current page holds under a new state id
  // and that becomes the clone's child interface.
  void CloneChildrenInto(CBaseGui* clone);
  // Every sound's looping channel fades out and its name is cleared.
  void StopSounds();
  // Draws one not yet started sound of this cycle and starts it, once no
  // sound waits; then advances every sound.
  void UpdateSounds(float dt) {
    if (!common_.sounds.empty()) UpdateSoundList(dt);
  }

 private:
  void RenderMovieList();
  void RenderParticleLayer();
  void UpdateSoundList(float dt);
  friend class CGuiManager;
  // Gives back what the control holds of the media managers.
  void ReleaseMedia();

  // What a copy (and a swap) carries, in one piece, so that none of it
  // can be left out.
  struct Fields {
    CInterface* childInterface = nullptr;   // cache of the lookup by child state id
    unsigned childInterfaceGeneration = 0;  // the lookup's generation (0: none yet)
    engVector base;
    std::vector<TSoundDesc> sounds;
    std::string name;
    std::string uniqueName;
    int gameType = 0;
    int controlType = -1;
    int id = -1;
    bool enabled = true;
    bool visible = true;
    bool manualRender = false;
    int childStateId = -1;
    int serialNumber = -1;
    bool manualUpdate = false;
    float fadeAlpha = 255.0f;
    std::string cursorName;
    engVector slideOffset;
    float slideSpeed = 10000.0f;
    std::vector<TMagicParticleDescStruct> particles;
    bool drawFlag = true;
    std::map<std::string, std::string> properties;
  };
  Fields common_;
  // A copy takes the fields below one by one and Swap leaves them in place.
  bool renderedEarly_ = false;
  bool topmost_ = false;
  std::vector<std::string> spriteNames_;
  std::string maskSpriteName_;
  bool tutorialIgnore_ = false;
  int timerUpdateId_ = 0;
  std::vector<TGuiMovie> movies_;
  int fadeState_ = GUI_FADE_NONE;
  int slideState_ = GUI_SLIDE_NONE;
  int namedAnimation_ = -1;
  bool ownsNamedAnimation_ = false;  // a copy shares its original's instance
  engVector namedAnimOffset_;
  float namedAnimAlpha_ = 0.0f;
  int renderOrder_ = -1;
  float fadeSpeed_ = 10000.0f;
  engVector lockOffset_;
};
