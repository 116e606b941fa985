// The template mini-game: the base of the description-driven puzzles whose
// pieces are the objects ("Sprite") of their "TWordsDesc" description. It
// resolves each object's state pictures, runs a per-object state machine
// (idle, pointer over, pressed, finished) with cross-fades between the state
// pictures, hit-tests objects against their pictures' pixels, draws them in
// two passes (objects out of place on top) and runs the optional check
// button "template_btn". Derived games supply their rules through the hooks,
// above all CheckSolved. Also the one-line bodies those games share.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "minigames/find_words.h"

class CBaseGui;
class CEngSprite;
struct TSpriteStates;
struct TLocationProgress;

// What a template object keeps beside its description record.
struct TTemplateObjectExtra {
  CEngSprite* mask = nullptr;  // registry's, as are the others
  CEngSprite* mask2 = nullptr;
  CEngSprite* icon = nullptr;
  CEngSprite* drop = nullptr;
  engVector referencePosition;    // "position" as loaded
  engVector restoredPosition;     // overwritten by restoring games
  engVector destinationPosition;  // where a game moves the object to
  float pressTimer = 0.0f;
  float particleTime = 0.0f;
  float exchangeAngle = 0.0f;
  float targetAngle = 0.0f;  // where a game turns the object to
  bool highlight = false;
  // Kept by the games that switch objects off; the template's drawing and
  // hit tests do not read it.
  bool active = true;
};

// Exchanges the whole records of two objects (nothing for one object).
void SwapVectors(TSpriteStates& first, TSpriteStates& second);

// The leading decimal number of a text (blanks and a sign may come first),
// held within an int; 0 when no digit leads.
int DecimalValue(const std::string& text);
// A point of "random_objects": the parts between "|", blanks removed, that
// begin "id=", "x=" or "y=" set the value after them (DecimalValue); a value
// no part gives keeps what it held.
void ReadIdPoint(const std::string& text, int* id, float* x, float* y);

// A particle effect started for an object and the seconds it has left.
struct TRunningEffect {
  int emitter = -1;
  float secondsLeft = 0.0f;
};

class CTemplateMiniGame : public CFindWords {
 public:
  CTemplateMiniGame() = default;
  ~CTemplateMiniGame() override;

  // ---- The slots it replaces ----
  void Update(float dt) override;
  void Render() override;
  CEngSprite* GetHelperSprite(int a, int b) override;
  engVector GetHelperPoint() override;
  void UpdateSolvedFromCheck() override;
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;
  bool UsesSolveCheck() override { return desc.CheckButtonNeed; }
  bool LoadDescription(const char* path) override;
  bool IsSolved() override { return solved; }

  // ---- Its own slots ----
  virtual bool CheckSolved() = 0;
  // With an object: that object when its hit picture holds the point, else
  // null. Without: the topmost object under the point, objects out of place
  // first.
  virtual TSpriteStates* HitTestObject(const engVector& point, TSpriteStates* object);
  virtual void UpdateObjects(float dt);
  virtual void OnObjectPressed(int /*index*/) {}
  virtual bool CanPickObject(TSpriteStates* /*object*/) { return true; }
  virtual bool IsInputEnabled() { return true; }
  virtual bool IsHoverEnabled(TSpriteStates* /*object*/) { return true; }
  virtual bool CanPressObject(TSpriteStates* /*object*/) { return true; }
  virtual bool DrawsAtReferencePosition() { return false; }
  virtual bool IsObjectInPlace(int /*index*/) { return false; }
  virtual bool IsSingleActiveObject() { return false; }
  virtual bool IsReferenceDrawAllowed(TSpriteStates* /*object*/) { return true; }
  virtual bool IsObjectDrawn(int /*index*/) { return true; }

  // ---- Helpers ----
  // Copies picture `index` into the object's display slot (entry 0 of its
  // state pictures) and records it as the shown state; the number of state
  // pictures. An index past them changes nothing; a null object gives 0.
  int SetObjectState(TSpriteStates* object, int index);
  // The same, and a negative index changes nothing and gives 0.
  int SetObjectStateChecked(TSpriteStates* object, int index);
  void SetObjectCursor(TSpriteStates* object);
  void ShowObjectHint(TSpriteStates* object);
  bool StartObjectParticles(const engVector& point, TSpriteStates* object);
  bool StartObjectHighlight(const engVector& point, TSpriteStates* object);
  int FindObjectIndexAt();
  using CFindWords::FindObjectAt;  // the scene search, beside the object one
  // The topmost object with a non-zero "mutex" that HitTestObject takes.
  TSpriteStates* FindObjectAt(const engVector& point);

  // ---- Shared bodies of the derived games ----
  // Their Init: the word-search initialisation, true whatever it gave.
  bool InitPuzzle();
  bool ForwardLoadFromRecord(TLocationProgress* record, bool inside) {
    return CTemplateMiniGame::LoadFromRecord(record, inside);
  }
  bool GetSolvedFlag() const { return solved; }
  // The template render and nothing else.
  void RenderTemplateOnly() { CTemplateMiniGame::Render(); }
  // Each object's shown picture at the origin plus its position, turned by
  // its angle and scaled by its scale, and nothing else.
  void RenderShownSprites() { RenderShownSprites(false, nullptr); }
  // The same for the visible objects alone when asked, and the hook after
  // each object's turn, drawn or not.
  void RenderShownSprites(bool visibleOnly, const std::function<void(size_t index)>& afterEach);
  // The same for one object.
  void RenderShownSprite(const TSpriteStates& object);
  // The template's description load, then the clock as the start of the
  // input wait.
  bool LoadDescriptionTimed(const char* path);
  // One object as the template render draws it in the pass given.
  void RenderObject(TSpriteStates& object, size_t index, bool firstPass);
  // Into [0, 2pi), cut to hundredths before a negative angle is lifted.
  static float NormalizeAngle(float angle);
  // Moves *value by step toward target; false once there (or when the step
  // would reach it, leaving the value), true while still on the way.
  static bool StepToward(float* value, float target, float step, float* signedStep);
  // How far the pointer turned about the centre from `before` to `now`,
  // radians; across the 0/2pi direction the short way round counts.
  static float PointerTurn(const engVector& now, const engVector& before, const engVector& centre);

  std::vector<TSpriteStates>& Objects() { return desc.Sprites_Desc_States; }
  // The last object of the description with that "mutex", or null.
  TSpriteStates* LastWithMutex(int mutex);
  // The extras of object i (made as needed).
  TTemplateObjectExtra& Extra(size_t i);
  // The picture the hit tests use: the mask, else the state picture at the
  // current index; null for none.
  CEngSprite* HitSprite(TSpriteStates* object);
  // Whether the pixel test of the sprite, placed for the object, takes the
  // point.
  bool PixelHit(CEngSprite* sprite, const TSpriteStates& object, const engVector& point) const;
  // The same for the sprite turned with the object about its position: the
  // point is turned back by the object's angle first.
  bool PixelHitTurned(CEngSprite* sprite, const TSpriteStates& object, const engVector& point) const;
  static bool IsInPlaceByDistance(const TSpriteStates& object);

  // ---- Members ----
  CBaseGui* check_button = nullptr;
  float mask_alpha = 0.0f;
  bool object_press_before = false;
  engVector last_hit_point;
  std::vector<TRunningEffect> running_effects;
  std::vector<TTemplateObjectExtra> extras;
  int user_emitter1 = -1;
  int user_emitter2 = -1;
  int effect_emitter = -1;  // the description's "particle_effect", made by the games
  uint32_t loaded_at = 0;   // the clock at LoadDescriptionTimed, ms
  // The registry's sprite of "mask_boiler" (the target of the right
  // ingredient), or null.
  CEngSprite* boiler_sprite = nullptr;

 private:
  void PrepareObjects();
};

// The base of most derived puzzles: the word-search initialisation as their
// Init and the solved flag as it stands as their judgement (the template's
// own record load stays theirs). A puzzle with another start or judgement
// overrides it.
class CTemplatePuzzle : public CTemplateMiniGame {
 public:
  bool Init() override { return InitPuzzle(); }
  bool CheckSolved() override { return GetSolvedFlag(); }
};
