// The descriptions that some mini-games and play features read besides the
// template description: the classic puzzle ("Puzzle"), the letter game
// ("TReadWordsDesc" naming a "Letters_Desc"), the colour palette
// ("palette_desc"), the play scene's circles ("Circles_desc"), and the
// find-and-open pairs a hidden-object game lists. The picture puzzles read a
// plain puzzle record from a "Puzzle" document as well.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "schema/minigame_desc.h"
#include "xmlbind/xml_binding.h"

class CEngSprite;

// The picture of the classic puzzle, cut into pieces.
struct TClassicPuzzleDesc {
  std::string back;
  engVector back_delta;
  std::string Name_Puzzle;
  std::string mask_alghorithm1;
  std::string mask_blur1;
  std::string mask_alghorithm2;
  std::string mask_blur2;
  std::string mask_alghorithm3;
  std::string mask_blur3;
  std::string mask_alghorithm4;
  std::string mask_blur4;
  engVector position;
  float width = 0.0f;
  float height = 0.0f;
  engVector position_mini;
  float scale_mini = 1.0f;
  int alpha_back = 10;
  std::string particle;
  float particle_time = 0.0f;
  std::vector<TRECT> rects;

  bool operator==(const TClassicPuzzleDesc&) const = default;
};

// The letter game.
struct TReadWordsDesc {
  std::string Letters;  // the file of its "Letters_Desc" document
  std::string cursor;
  engVector position;
  float width = 0.0f;
  float height = 0.0f;
  std::vector<std::string> words;
  std::string user_sound1;
  std::string user_sound2;

  bool operator==(const TReadWordsDesc&) const = default;
};

struct TLettersDesc {
  std::string Resources;  // a resource script
  std::vector<std::string> Letters;

  bool operator==(const TLettersDesc&) const = default;
};

// One brush or paint of the palette; a brush holds its own paints.
struct TPaletteElementXML {
  int type = 0;
  std::string mini_sprite;
  std::string big_sprite;
  std::string big_sprite_mask;
  std::string big_sprite_paint_mask;
  std::string cursor;
  // Run-time, filled by the palette control (sprites owned by resources): a
  // brush gets all four, a paint only the big sprite.
  CEngSprite* mini_sprite_spt = nullptr;
  CEngSprite* big_sprite_spt = nullptr;
  CEngSprite* big_sprite_mask_spt = nullptr;
  CEngSprite* big_sprite_paint_mask_spt = nullptr;
  engVector position_mini;
  engVector position_big;
  std::vector<TPaletteElementXML> paints;

  bool operator==(const TPaletteElementXML&) const = default;
};

struct TPaletteDesc {
  bool default_active = false;
  std::string back_mini;
  std::string back_mini_maska;
  std::string back_big;
  std::string back_big_maska;
  engVector position_mini;
  engVector position_big;
  std::vector<TPaletteElementXML> Brushes;
  std::vector<TPaletteElementXML> Paints;
  // Run-time, filled by the palette control (sprites owned by resources).
  CEngSprite* back_mini_spt = nullptr;
  CEngSprite* back_big_maska_spt = nullptr;
  CEngSprite* back_mini_maska_spt = nullptr;
  CEngSprite* back_big_spt = nullptr;

  bool operator==(const TPaletteDesc&) const = default;
};

// The circles of the play scene; one puzzle also saves its state in it.
struct TCirclesDesc {
  std::string Circle_Light1;
  std::string Circle_Light2;
  std::string Circle_Open;
  float min_random_limit_wait = 0.0f;
  float max_random_limit_wait = 0.0f;
  float min_random_limit_play = 0.0f;
  float max_random_limit_play = 0.0f;
  engVector counters_delta;
  std::vector<engVector> Circles1_pos;
  std::vector<engVector> Circles2_pos;
  std::vector<engVector> Open_Pos;

  bool operator==(const TCirclesDesc&) const = default;
};

// One find-and-open pair of a hidden-object game.
struct TBlockFindOpen {
  std::string find;
  std::string open;
  std::string empty_click_text;
  std::string find_click_text;
  std::string open_click_text;
  std::string particle;
  engVector dlg_pos;

  bool operator==(const TBlockFindOpen&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TClassicPuzzleDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TReadWordsDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TLettersDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TPaletteElementXML>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TPaletteDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TCirclesDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TBlockFindOpen>& b);

// clang-format off
template <> inline constexpr const char* kXmlListItemTag<TPaletteElementXML> = "element";
template <> inline constexpr const char* kXmlListItemTag<TBlockFindOpen> = "block";
// clang-format on

inline constexpr const char kPuzzleRoot[] = "Puzzle";
inline constexpr const char kReadWordsDescRoot[] = "TReadWordsDesc";
inline constexpr const char kLettersDescRoot[] = "Letters_Desc";
inline constexpr const char kPaletteDescRoot[] = "palette_desc";
inline constexpr const char kCirclesDescRoot[] = "Circles_desc";
inline constexpr const char kCirclesDescPath[] = "data/Scripts/Game/Circles.xml";

// Each loader reads the document at path into the record. False when the
// document is missing, does not parse or its root is not exactly the one
// named; otherwise true whatever the record's read gave, the record keeping
// what was read (problems are logged under the path).
bool LoadPuzzleDesc(const char* path, TPuzzleDesc* desc);
bool LoadClassicPuzzleDesc(const char* path, TClassicPuzzleDesc* desc);
bool LoadReadWordsDesc(const char* path, TReadWordsDesc* desc);
bool LoadLettersDesc(const char* path, TLettersDesc* desc);
bool LoadPaletteDesc(const char* path, TPaletteDesc* desc);
bool LoadCirclesDesc(const char* path, TCirclesDesc* desc);
