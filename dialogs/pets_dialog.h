// The pets ("PetsDialog" on the play page): every pet of the game as a small
// animated scene. A pet's state is the amount of the profile resource named
// like it: 1 for sale (a click offers it in "BuyPetsDialog"), 2 waking after
// the purchase, 3 resting, 4 a reaction to a click that falls back to 3.
// States of the type "INVENTORY" stand in a scrolling strip instead of a
// free place. The file is "Data/Gui/Dialogs/PetsDialog/Pets.xml".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/xdialog.h"
#include "media/black_blender.h"

class CEngResourceManager;
class CEngSprite;
class CMovieInstance;
class TiXmlElement;

enum PetStateType : int { PET_STATE_FREE = 0, PET_STATE_INVENTORY = 1 };

struct TPetState {
  float x = 0.0f, y = 0.0f;
  std::string sprite, sprite_intersect, animation, movie, mask, background_dialog;
  int type = PET_STATE_FREE;

  // Resolved while the dialog is shown.
  CEngSprite* spriteRes = nullptr;
  CEngSprite* intersectRes = nullptr;
  CEngSprite* maskRes = nullptr;
  CEngSprite* backgroundRes = nullptr;
  int animationId = -1;
  CMovieInstance* movieRes = nullptr;
  bool hover = false;

  void ResolveResources(CEngResourceManager* resources);
  // Plays the animation from its start and starts the movie.
  void Start();
  // The animation has stopped and the movie, when there is one, has ended.
  bool IsFinished();
  // Whether the point hits an opaque pixel of the mask (else the sprite)
  // placed at origin + position; stored as the hover flag.
  bool HitTest(float px, float py, float ox, float oy);
  // The middle of the top edge of the picture that HitTest reads, placed at
  // origin + position; the position itself without a picture.
  engVector TopCentre(float ox, float oy) const;
  void Render(float ox, float oy, uint32_t colour);
  void Release();
};

struct TPetDesc {
  unsigned current = 0;
  std::vector<TPetState> states;
  std::string name;
  std::string buyResource;
  int buyCount = 0;
  // False when the file's price is below 0 or beyond an int's range: the
  // pet is then never offered.
  bool forSale = true;
  std::string popupDialog;
  // The popup text's localization key, and its text: taken when the file is
  // read and again at every showing, since the pets are read with the play
  // page, before a location has loaded its texts.
  std::string popupKey;
  std::wstring popupText;

  TPetState* Current() { return current < states.size() ? &states[current] : nullptr; }
  bool IsInStrip() {
    TPetState* state = Current();
    return state && state->type == PET_STATE_INVENTORY;
  }
  // Goes to the next (previous) state when there is one, and starts it.
  void NextState();
  void PreviousState();
  // Advances the current state; 2 moves on to 3 and 4 back to 3 once played.
  void UpdateState(float dt);
  void ReleaseStates();
};

// What the pets file holds.
struct TPetsFile {
  std::string resources;
  float rectX = 0.0f, rectY = 0.0f, rectW = 0.0f, rectH = 0.0f;
  float step = 0.0f;
  std::vector<TPetDesc> pets;
};

// Reads the root "Objects" of the file at path into *file (pets appended);
// missing elements keep the defaults. A pet whose "buy_resource" has no
// whole count (WholeCountFromText) is not for sale, with a log line. The
// popup texts are localized here.
void ReadPetsFile(const TiXmlElement* root, TPetsFile* file, const std::string& path);

class CPetsDialog : public CXDialog, public CBlackBlender {
 public:
  static constexpr const char* kFile = "Data/Gui/Dialogs/PetsDialog/Pets.xml";
  static constexpr float kScrollSpeed = 500.0f;

  CPetsDialog();
  ~CPetsDialog() override;

  bool Init() override;
  // Appends the file's pets; false for an empty name, a missing file or root.
  bool LoadPets(const std::string& path);
  bool HasPet(const std::string& name) const;
  int Show() override;
  // Always closes with 1; writes each pet's state back to its resource.
  void Close(int result) override;
  void Update(float dt) override;
  void Render() override;
  void Release() override;

  void ScrollLeft();
  void ScrollRight();
  // A click on a pet: offers one for sale, wakes a resting one.
  void OnPetClicked(TPetDesc* pet);
  // The purchase of the clicked pet.
  void Buy();

  std::vector<TPetDesc>& Pets() { return pets_; }
  TPetDesc* GetClickedPet() const { return clicked_; }
  void SetClickedPet(TPetDesc* pet) { clicked_ = pet; }
  float GetOffset() const { return offset_; }
  float GetTargetOffset() const { return target_; }
  float GetStep() const { return file_.step; }
  // The strip's rectangle on screen.
  float RectLeft() const { return x + originX_; }
  float RectTop() const { return y + originY_; }
  // The topmost pet under the point, or null.
  TPetDesc* FindPetUnderMouse(float px, float py);

 private:
  static void OnCloseClick(void* source, void* owner);
  static void OnLeftClick(void* source, void* owner);
  static void OnRightClick(void* source, void* owner);
  static void OnBuyClick(void* source, void* owner);
  void ReleasePets();

  TPetsFile file_;
  std::vector<TPetDesc>& pets_ = file_.pets;
  std::unique_ptr<CEngResourceManager> resources_;
  TPetDesc* clicked_ = nullptr;
  float offset_ = 0.0f, target_ = 0.0f;
  float originX_ = 0.0f, originY_ = 0.0f;
};
