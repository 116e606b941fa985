// Member tables and document loaders of the puzzle, letter-game, palette and
// circle descriptions and of the find-and-open pairs.
#include "schema/play_desc.h"

#include "schema/xml_loading.h"

// Ties XML tag names to the members of the mini-game records and reads whole documents into them.
// Each DeclareXmlMembers overload is the member table of one record, and the public loaders differ
// only in the root name and record type they hand to LoadDescDocument, which leaves the parsing to
// LoadXmlRecordDocument. A tag string is part of the document format, so odd spellings such as
// mask_alghorithm1 must stay or existing documents stop matching.
void DeclareXmlMembers(MemberTiXmlBinding<TClassicPuzzleDesc>& b) {
  using C = TClassicPuzzleDesc;
  b.Required("back", &C::back);
  b.Required("back_delta", &C::back_delta);
  b.Required("Name_Puzzle", &C::Name_Puzzle);
  b.Required("mask_alghorithm1", &C::mask_alghorithm1);
  b.Required("mask_blur1", &C::mask_blur1);
  b.Optional("mask_alghorithm2", &C::mask_alghorithm2);
  b.Optional("mask_blur2", &C::mask_blur2);
  b.Optional("mask_alghorithm3", &C::mask_alghorithm3);
  b.Optional("mask_blur3", &C::mask_blur3);
  b.Optional("mask_alghorithm4", &C::mask_alghorithm4);
  b.Optional("mask_blur4", &C::mask_blur4);
  b.Required("position", &C::position);
  b.Required("width", &C::width);
  b.Required("height", &C::height);
  b.Required("position_mini", &C::position_mini);
  b.Required("scale_mini", &C::scale_mini);
  b.Required("alpha_back", &C::alpha_back);
  b.Required("particle", &C::particle);
  b.Required("particle_time", &C::particle_time);
  b.Required("rects", &C::rects);
}

// Letters holds only a file name. The letters themselves are in a second document, the kind
// LoadLettersDesc reads; LoadReadWordsDesc does not follow the name.
void DeclareXmlMembers(MemberTiXmlBinding<TReadWordsDesc>& b) {
  b.Required("Letters", &TReadWordsDesc::Letters);
  b.Optional("cursor", &TReadWordsDesc::cursor);
  b.Required("position", &TReadWordsDesc::position);
  b.Required("width", &TReadWordsDesc::width);
  b.Required("height", &TReadWordsDesc::height);
  b.Required("words", &TReadWordsDesc::words);
  b.Required("user_sound1", &TReadWordsDesc::user_sound1);
  b.Required("user_sound2", &TReadWordsDesc::user_sound2);
}

// Here Letters is a list of strings, unlike the single file name under the same tag in
// TReadWordsDesc.
void DeclareXmlMembers(MemberTiXmlBinding<TLettersDesc>& b) {
  b.Required("Resources", &TLettersDesc::Resources);
  b.Required("Letters", &TLettersDesc::Letters);
}

// One table serves brushes and paints alike, since paints is a list of this same record. The _spt
// pointers are left out because they are filled at run time and have no form in the document.
void DeclareXmlMembers(MemberTiXmlBinding<TPaletteElementXML>& b) {
  using E = TPaletteElementXML;
  b.Optional("type", &E::type);
  b.Optional("mini_sprite", &E::mini_sprite);
  b.Optional("big_sprite", &E::big_sprite);
  b.Optional("big_sprite_mask", &E::big_sprite_mask);
  b.Optional("big_sprite_paint_mask", &E::big_sprite_paint_mask);
  b.Optional("cursor", &E::cursor);
  b.Optional("position_mini", &E::position_mini);
  b.Optional("position_big", &E::position_big);
  b.Optional("paints", &E::paints);
}

void DeclareXmlMembers(MemberTiXmlBinding<TPaletteDesc>& b) {
  using P = TPaletteDesc;
  b.Optional("default_active", &P::default_active);
  b.Optional("back_mini", &P::back_mini);
  b.Optional("back_mini_maska", &P::back_mini_maska);
  b.Optional("back_big", &P::back_big);
  b.Optional("back_big_maska", &P::back_big_maska);
  b.Optional("position_mini", &P::position_mini);
  b.Optional("position_big", &P::position_big);
  b.Optional("Brushes", &P::Brushes);
  b.Optional("Paints", &P::Paints);
}

void DeclareXmlMembers(MemberTiXmlBinding<TCirclesDesc>& b) {
  using C = TCirclesDesc;
  b.Required("Circle_Light1", &C::Circle_Light1);
  b.Required("Circle_Light2", &C::Circle_Light2);
  b.Required("Circle_Open", &C::Circle_Open);
  b.Required("min_random_limit_wait", &C::min_random_limit_wait);
  b.Required("max_random_limit_wait", &C::max_random_limit_wait);
  b.Required("min_random_limit_play", &C::min_random_limit_play);
  b.Required("max_random_limit_play", &C::max_random_limit_play);
  b.Optional("counters_delta", &C::counters_delta);
  b.Optional("Circles1_pos", &C::Circles1_pos);
  b.Optional("Circles2_pos", &C::Circles2_pos);
  b.Optional("Open_Pos", &C::Open_Pos);
}

// These pairs have no root name or loader here; their list item tag is "block", for use inside
// another record.
void DeclareXmlMembers(MemberTiXmlBinding<TBlockFindOpen>& b) {
  b.Required("find", &TBlockFindOpen::find);
  b.Required("open", &TBlockFindOpen::open);
  b.Optional("empty_click_text", &TBlockFindOpen::empty_click_text);
  b.Optional("find_click_text", &TBlockFindOpen::find_click_text);
  b.Optional("open_click_text", &TBlockFindOpen::open_click_text);
  b.Optional("particle", &TBlockFindOpen::particle);
  b.Optional("dlg_pos", &TBlockFindOpen::dlg_pos);
}

namespace {

template <class T>
bool LoadDescDocument(const char* path, const char* rootName, T* desc) {
  // The null test comes first, so without a record nothing is read and the result is false. Only
  // the loaded flag is passed on: a document that opened with the right root counts as success
  // even if some members had problems.
  return desc && LoadXmlRecordDocument(path, rootName, desc).loaded;
}

}  // namespace

bool LoadPuzzleDesc(const char* path, TPuzzleDesc* desc) { return LoadDescDocument(path, kPuzzleRoot, desc); }

// Shares the root "Puzzle" with LoadPuzzleDesc, so the root check cannot tell the two kinds apart;
// the caller must choose the loader that fits the document.
bool LoadClassicPuzzleDesc(const char* path, TClassicPuzzleDesc* desc) {
  return LoadDescDocument(path, kPuzzleRoot, desc);
}

bool LoadReadWordsDesc(const char* path, TReadWordsDesc* desc) {
  return LoadDescDocument(path, kReadWordsDescRoot, desc);
}

bool LoadLettersDesc(const char* path, TLettersDesc* desc) {
  return LoadDescDocument(path, kLettersDescRoot, desc);
}

bool LoadPaletteDesc(const char* path, TPaletteDesc* desc) {
  return LoadDescDocument(path, kPaletteDescRoot, desc);
}

bool LoadCirclesDesc(const char* path, TCirclesDesc* desc) {
  return LoadDescDocument(path, kCirclesDescRoot, desc);
}
