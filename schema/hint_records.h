// The records of the hint and tutorial documents: the hint behaviour (blocks
// of tutorial steps, each with the look of its hint window), the tutorial
// pages, and the object-hint dialog's description; their roots and loaders.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "schema/xml_loading.h"
#include "xmlbind/xml_binding.h"

class CEngSprite;

// The window of one hint step. The three sprites are run-time fields that
// the tutorial runner resolves from the names when it loads its script.
struct THintDesc {
  std::string back_spt;
  CEngSprite* backSprite = nullptr;  // run-time
  engVector back_positions;
  engVector check_positions;
  std::string image_spt;
  CEngSprite* imageSprite = nullptr;  // run-time
  engVector image_local_pos;
  std::string text;
  engVector text_local_pos;
  float text_width = 0.0f;
  float text_height = 0.0f;
  std::string font;
  bool ok_button = false;
  engVector ok_button_pos;
  bool yes_button = false;
  engVector yes_button_pos;
  bool no_button = false;
  engVector no_button_pos;
  bool skip_button = false;
  engVector skip_button_pos;
  std::string array_spt;
  CEngSprite* arraySprite = nullptr;  // run-time
  engVector array_pos;
  float array_rotate = 0.0f;
  float range_arrow_modulations = 10.0f;
  float coeff_speed_arrow_modulations = 0.1f;
  bool upper_gui = false;
  bool global = false;
  float time_close = 0.0f;
  float closeTimer = 0.0f;  // run-time: seconds the hint has shown
  int hiding_policy = 0;
  std::vector<std::string> allow_disabled;
  bool new_camera_pos = false;
  engVector set_camera_pos;

  bool operator==(const THintDesc&) const = default;
};

// One tutorial step. The event kinds are indices into the tutorial runner's
// table of step events, set when the script is loaded (-1: not in it); the
// runner keeps whether the step's hint shows and the time its conditions
// have waited.
struct TStepHint {
  std::string type_action;
  std::string close_type;
  int actionKind = -1;  // run-time
  int closeKind = -1;   // run-time
  bool special_offline = false;
  std::string param1;
  std::string param2;
  std::string param3;
  std::string param4;
  std::string param5;
  std::string param6;
  std::string param7;
  std::string param13;
  bool open_toolbar = false;
  float radius = 0.0f;
  engVector radius_in_pos;
  bool hintShown = false;  // run-time
  float sleep_step = 0.0f;
  THintDesc hint_desc;
  float timer = 0.0f;  // run-time

  bool operator==(const TStepHint&) const = default;
};

struct TBlockHint {
  std::vector<TStepHint> steps;

  bool operator==(const TBlockHint&) const = default;
};

// A whole hint behaviour script (root "hint_behavior").
struct THintBehavior {
  std::vector<TBlockHint> Blocks;

  bool operator==(const THintBehavior&) const = default;
};

// One tutorial page, found by its inventory object.
struct TTutorial {
  int game_type = -1;
  std::string inventory_obj;
  std::string text_caption;
  std::string text_description;
  std::string sprite_back;
  CEngSprite* backSprite = nullptr;  // run-time: resolved from sprite_back
  std::string anim_name;
  int animInstance = -1;  // run-time

  bool operator==(const TTutorial&) const = default;
};

// The tutorial pages (root "Tutorial_Desc").
struct TTutorialDesc {
  std::vector<TTutorial> Array;

  bool operator==(const TTutorialDesc&) const = default;
};

// One entry of an object hint's texts: "text|sprite" split in two. An entry
// without "|" is all text and names no sprite.
struct THintTextEntry {
  std::string text;
  std::string sprite;

  bool operator==(const THintTextEntry&) const = default;
};

// The hint-object window.
struct TDialogHintObjDesc {
  std::string Sprite_Back;
  engVector first_position;
  engVector view_position;
  float interpolate_coeff = 0.0f;
  float time_view = 0.0f;
  engVector text_position;
  float width_text = 0.0f;
  float height_text = 0.0f;
  std::vector<std::string> list_text;
  std::vector<THintTextEntry> textEntries;  // run-time: list_text split

  // Fills textEntries from list_text, one entry each, in order.
  void SplitListText();
  // One of textEntries drawn at random; null when there is none.
  const THintTextEntry* ChooseTextEntry() const;

  bool operator==(const TDialogHintObjDesc&) const = default;
};

// An object-hint description (root "Desc").
struct TDialogHintObj {
  std::string Resources;
  TDialogHintObjDesc Dialog;

  bool operator==(const TDialogHintObj&) const = default;
};

// Splits one "text|sprite" entry at its first "|".
THintTextEntry SplitHintTextEntry(const std::string& entry);

void DeclareXmlMembers(MemberTiXmlBinding<THintDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TStepHint>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TBlockHint>& b);
void DeclareXmlMembers(MemberTiXmlBinding<THintBehavior>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TTutorial>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TTutorialDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TDialogHintObjDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TDialogHintObj>& b);

template <>
inline constexpr const char* kXmlListItemTag<TBlockHint> = "Block";
template <>
inline constexpr const char* kXmlListItemTag<TStepHint> = "step";
template <>
inline constexpr const char* kXmlListItemTag<TTutorial> = "tutorial";

inline constexpr const char* kHintBehaviorRoot = "hint_behavior";
inline constexpr const char* kTutorialDescRoot = "Tutorial_Desc";
inline constexpr const char* kTutorialDescPath = "data/scripts/Game/tutorial.xml";
inline constexpr const char* kDialogHintObjRoot = "Desc";

// The loaders: the document from the disk or the virtual file system, its
// root compared exactly, the record read into *out (which keeps its values
// where the document says nothing). Problems go to the engine log.
XmlDocumentRead LoadHintBehavior(const char* path, THintBehavior* out);
XmlDocumentRead LoadTutorialDesc(const char* path, TTutorialDesc* out);
XmlDocumentRead LoadDialogHintObj(const char* path, TDialogHintObj* out);
