// The global objects' dialogs: the congratulation popup of an award, with a
// particle effect over it for two seconds, and the collection screen, which
// draws the parts of the amulet-like objects the player has collected.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "gui/xdialog.h"
#include "schema/global_object_records.h"

class CGlobalObjectFindDialog : public CXDialog {
 public:
  static constexpr float kEffectTime = 2.0f;

  ~CGlobalObjectFindDialog() override;
  // Starts the effect at the dialog's place plus the offset; the caller
  // calls it right after Show.
  void Start(const std::string& effect, const engVector& offset);
  int Show() override;
  void Update(float dt) override;
  void Render() override;

  int Emitter() const { return emitter_; }
  float EffectTimer() const { return timer_; }

 private:
  int emitter_ = -1;
  float timer_ = 0.0f;
};

class CGlobalObjectDialog : public CXDialog {
 public:
  bool Init() override;
  // Reads the pictures' file (disk first, then the file system module);
  // paths leaving the data folder are refused.
  void LoadDesc(const char* path);
  int Show() override;
  void Render() override;

  const TGlobalObjectStr& Desc() const { return desc_; }
  // The pictures drawn, in file order.
  const std::vector<TImage*>& Shown() const { return shown_; }
  // Where a picture is drawn: its place scaled with the dialog about its
  // centre.
  engVector PlaceOf(const TImage& image) const;

 private:
  static void OnMenu(void* source, void* owner);
  TGlobalObjectStr desc_;
  std::vector<TImage*> shown_;
};
