// CXDialog: the base of every dialog, a control whose children are its
// contents. The dialog protocol every derived dialog relies on: Show opens the
// dialog through the modal-dialog list (unless it is modeless), plays the
// appear effect (a zoom about the centre or the mouse, or a fade) and sound
// and raises event 6; Close stores the result, optionally zooms out, leaves
// the list and raises 7 (non-zero result) or 8 (zero), then 9. The OK and
// cancel children and the Enter key close it; its particle emitters start
// when the appear zoom ends, follow the dialog and die out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "gui/base_gui.h"

class CInterface;
class CXDialog;

// The dialog states.
enum XDialogState : int {
  XDIALOG_OPEN_AT_START = 0,  // visible and enabled when Init ran
  XDIALOG_IDLE = 1,           // closed, or open with no effect running
  XDIALOG_ZOOM_IN = 2,
  XDIALOG_SETTLE = 3,  // settling back to full size, or fading in
  XDIALOG_ZOOM_OUT = 4,
};

// The appear effects ("effect_active").
enum XDialogEffect : int {
  XDIALOG_EFFECT_NONE = 0,
  XDIALOG_EFFECT_ZOOM_CENTRE = 1,
  XDIALOG_EFFECT_ZOOM_MOUSE = 2,  // zooms out to the mouse point again on Close
};

// Set by every Close of a visible or enabled dialog; the play controller
// reads and clears it.
extern bool& DialogJustClosed;

// The one open modal dialog when exactly one is open and it is named
// "subsublocation_dlg"; null otherwise. Show does nothing while it answers a
// dialog.
CXDialog* GetOpenSubSubLocationDialog();

// The dialog of that name among the page's own controls, or null.
CXDialog* FindDialog(int page, const char* name);

class CXDialog : public CBaseGui {
 public:
  // The most emitters "density_particle" may ask for.
  static constexpr int kMaxParticleDensity = 64;

  CXDialog() = default;
  // Destroys the emitters; the base removes the dispatcher registrations.
  ~CXDialog() override;

  // Removes the dialog's own dispatcher registrations and destroys its
  // emitters, then the base release.
  void Release() override;
  // Scale and alpha from the effect, drawn moved for the zoom; then the
  // emitters at the background.
  void Render() override;
  // Focus on a click inside, the base update, the emitters and the effect.
  void Update(float dt) override;
  // Keys "ok_id", "cancel_id", "effect_active", "effect_active_only_alpha",
  // "particle", "density_particle", "particle_delta_x", "particle_delta_y";
  // a dialog visible and enabled in its page file opens at once.
  bool Init() override;
  // The children first; then Enter closes a focused dialog through its OK
  // child, else its cancel child (each only when enabled and visible).
  void OnChar(int chr) override;
  std::unique_ptr<CBaseGui> Clone() override;

  // Closes the dialog with the result; nothing while it is neither visible
  // nor enabled. With the mouse zoom it zooms out first.
  virtual void Close(int result);
  // Opens the dialog, starts its appear effect and raises event 6. Returns 0.
  virtual int Show();
  // Modeless dialogs (tool tips, popups) never enter the modal-dialog list.
  virtual bool IsModeless() { return false; }
  // Whether the point lies on the background child's rectangle, placed at
  // the dialog's position plus its children's; false without children or a
  // background child.
  virtual bool ContainsPoint(float px, float py);
  virtual bool PlaysAppearSound() { return true; }
  // Fills *out, when it holds null, with a copy of this dialog named `name`
  // whose children are copies too.
  virtual void CloneDialog(const std::string& name, std::unique_ptr<CXDialog>* out);
  // The size rectangle of the first background child (type 0); false when
  // there is none.
  virtual bool GetBackgroundRect(TGuiRect* out);

  // The closing steps without effect: hidden, disabled, off the list, state
  // 1, events 7 or 8, the tutorial told, the closing sound, event 9.
  void FinishClose();
  // Hides and shows again every visible control of the interface and of its
  // controls' children, so that classes that act on being shown run again.
  static void RefreshChildVisibility(CInterface* iface);

  // Copies every field; the copy plays emitters of its own of the same
  // effect.
  void CopyFrom(const CXDialog& other);

  bool GetResult() const { return dialog_.result; }
  int GetDialogState() const { return dialog_.dialogState; }
  int GetReturnState() const { return dialog_.returnState; }
  int GetOkId() const { return dialog_.okId; }
  int GetCancelId() const { return dialog_.cancelId; }
  int GetEffect() const { return dialog_.effect; }
  void SetEffect(int effect) { dialog_.effect = effect; }
  bool IsAlphaOnly() const { return dialog_.alphaOnly; }
  void SetAlphaOnly(bool on) { dialog_.alphaOnly = on; }
  float GetEffectScale() const { return dialog_.effectScale; }
  float GetEffectAlpha() const { return dialog_.effectAlpha; }
  engVector GetZoomOrigin() const { return dialog_.zoomOrigin; }
  const std::vector<int>& GetParticles() const { return particles_; }
  float GetParticleAlpha() const { return dialog_.particleAlpha; }
  float GetParticleTimer() const { return dialog_.particleTimer; }

 protected:
  // What a copy carries, in one piece, so that none of it can be left out.
  struct Fields {
    bool result = false;
    int dialogState = XDIALOG_IDLE;
    int returnState = XDIALOG_IDLE;
    int okId = -1;
    int cancelId = -1;
    int effect = XDIALOG_EFFECT_NONE;
    bool alphaOnly = false;
    float effectScale = 100.0f;  // percent
    float effectAlpha = 255.0f;
    engVector zoomOrigin;
    engVector home;
    float particleAlpha = 0.0f;
    float particleTimer = 0.0f;
    float particleTime = 0.0f;
    engVector particleOffset;
  };
  Fields dialog_;

 private:
  static void OnOkClicked(void* source, void* owner);
  static void OnCancelClicked(void* source, void* owner);
  // Every emitter destroyed and the list emptied.
  void DestroyParticles();
  // count emitters of the effect appended (none for an empty name).
  void CreateParticles(const std::string& name, int count);
  // Whether the child of that id exists, is enabled and is visible.
  bool ChildUsable(int id);
  // The effect alpha that follows the zoom scale.
  void AlphaFromScale();

  std::vector<int> particles_;
  std::string particleName_;  // the effect of the emitters, for copies
};
