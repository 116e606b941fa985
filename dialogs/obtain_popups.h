// The two small modeless popups that tell the player what a scene object has
// just granted: a pet ("PetObtainDialog") or any other resource
// ("ResourceObtainDialog"), each on the play page. Each shows a localized
// text and an icon chosen by the granted name from tables of the game
// parameters, and closes after "achiev_dlg_life_time" seconds or at a click
// on it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/xdialog.h"

struct TObtainPopupEntry {
  std::string textKey;
  std::string icon;
};
using TObtainPopupTable = std::map<std::string, TObtainPopupEntry>;

// The tables of the popups, read from the game parameters by the first popup
// whose Init finds them empty; they stay for the run.
struct TObtainPopupTables {
  TObtainPopupTable pets;
  TObtainPopupTable resources;
  std::map<std::string, int> counts;
};
TObtainPopupTables& ObtainPopupTables();

// Entries "name|text key|icon", white space removed first, empty pieces
// dropped, missing pieces empty; a later entry of a name replaces the
// earlier. An entry of a name alone has nothing to show and is skipped.
void ReadObtainPopupTable(const std::vector<std::string>& entries, TObtainPopupTable* table);
// Entries "name:count"; one with fewer than two pieces is skipped.
void ReadResourceCountTable(const std::vector<std::string>& entries, std::map<std::string, int>* table);
// Each occurrence of `from` replaced, left to right; the replacement is not
// scanned again.
std::wstring ReplaceAllW(const std::wstring& text, const std::wstring& from, const std::wstring& to);

class CObtainPopup : public CXDialog {
 public:
  CObtainPopup();

  bool IsModeless() override { return true; }
  // Clears the granted name: a further Show shows nothing until the next.
  void Close(int result) override;
  // Closes at a click on it and once its life time has passed.
  void Animate(float dt) override;
  virtual bool IsPetPopup() { return false; }

  const std::string& GetGrantedName() const { return granted_; }
  float GetElapsed() const { return elapsed_; }

 protected:
  // Elapsed time 0, "text_desc" given the text (unless empty), "icon" the
  // sprite of that name from the dialog's resources, then shown.
  void Present(const std::wstring& text, bool hasText, const std::string& icon);

  float elapsed_ = 0.0f;
  float lifeTime_ = 0.0f;
  std::string granted_;
};

class CPetObtainDialog : public CObtainPopup {
 public:
  bool Init() override;
  int Show() override;
  void SetPet(const std::string& name) { granted_ = name; }
  bool IsPetPopup() override { return true; }
};

class CResourceObtainDialog : public CObtainPopup {
 public:
  bool Init() override;
  int Show() override;
  void SetResource(const std::string& name, int count) {
    granted_ = name;
    count_ = count;
  }
  int GetCount() const { return count_; }

  // The text of the popup for the grant: the key's text for one, the key
  // with "_multi" otherwise, with %NUM%, %TOTAL% and %LEFT% filled.
  static std::wstring MakeText(const std::string& textKey, const std::string& name, int count);

 private:
  int count_ = 0;
};
