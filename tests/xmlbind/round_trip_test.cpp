// Every bound record type, filled with non-zero values, written and read
// back, compares equal. Add each new record type to RecordTypes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "schema/common_records.h"
#include "schema/conversation_records.h"
#include "schema/game_params.h"
#include "schema/global_map_records.h"
#include "schema/global_object_records.h"
#include "schema/hint_records.h"
#include "schema/image_record.h"
#include "schema/location_records.h"
#include "schema/minigame_desc.h"
#include "schema/minigame_states.h"
#include "schema/pair_records.h"
#include "schema/play_desc.h"
#include "schema/media_records.h"
#include "schema/object_records.h"
#include "schema/scene_records.h"
#include "schema/sound_desc.h"
#include "tests/support/xml_test_util.h"
#include "xmlbind/xml_document.h"

namespace {

using RecordTypes = ::testing::Types<
    engVector,
    engRect,
    TRECT,
    ColorKey,
    TDefSettings,
    TEdgeFieldMask,
    TThunderStormAuthorize,
    TGameParams,
    THOObject,
    TWorldField,
    THOScene,
    TSoundDesc,
    THintDesc,
    TStepHint,
    TBlockHint,
    THintBehavior,
    TTutorial,
    TTutorialDesc,
    TDialogHintObjDesc,
    TDialogHintObj,
    TImage,
    TGlobalObject,
    TGlobalObjectStr,
    TSpriteStates,
    TMiniGameField,
    TPuzzleDesc,
    TMemoryDesc,
    TSpecialCounter,
    TCellCounterGui,
    TBonusDesc,
    TSpecialObjectUp,
    TBonusesSpecArray,
    TWordsDesc,
    TClassicPuzzleDesc,
    TReadWordsDesc,
    TLettersDesc,
    TPaletteElementXML,
    TPaletteDesc,
    TCirclesDesc,
    TBlockFindOpen,
    TPairStr,
    TPairStrExVec,
    TSerializeIntArray,
    TSerializeEngVectorArray,
    TSerializeFloatArray,
    TSerializePaletteFlower,
    TSVecStringSerialize,
    TMiniGameFieldSerialize,
    TIndiciesWords,
    TMiniGameWordsSerialize,
    TMemoryCellSave,
    TIntAndEngVector,
    TSpriteFlower,
    TMatch3Serialize,
    TLightManagerData,
    TLightManagerDesc,
    TLightDesc,
    TMovieDesc,
    TMovieDescStr,
    TAffineBehavior,
    TLayerMovie,
    TVarnekMovie,
    TParticleConst,
    TMagicParticleDescStruct,
    TSceneMagicParticles,
    TObjectParticles,
    TWorldAnimBind,
    TSceneAnimations,
    TSoundArray,
    TDeclaration,
    TDeclarations,
    TWindStruct,
    CPopupDialog,
    TActivateObj,
    TStateHidingObjDesc,
    THidingObjectDesc,
    TSpriteStates,
    TConversation,
    TPersDialog,
    TPersDialogs,
    THistoryCommics,
    TLabDesc,
    TLaboratoryDesc,
    TTransitionGlobalMap,
    TStateGlobalSub,
    TGlobalMapSub,
    TGlobalMapDesc,
    TGlobalRoomDesc,
    TElementGlobalMap,
    TGlobalMapAdvanced,
    TLevelSprite,
    TMapLevelSprites,
    TPromt,
    TSubGameBlock,
    TSubGameDesc,
    TInventoryFinish,
    TGame,
    TSubLocation,
    TPlayerBlockDesc,
    TLocation>;

// The fixture holds no state; it only carries the type. Both tests below run once for each entry
// in RecordTypes, so an entry needs an XML binding, a sample fill, default construction and
// operator==.
template <class T>
class RecordRoundTrip : public ::testing::Test {};
TYPED_TEST_SUITE(RecordRoundTrip, RecordTypes);

TYPED_TEST(RecordRoundTrip, FilledWrittenAndReadBackCompareEqual) {
  TypeParam filled{};
  FillXmlSample(&filled, 1u, 0);
  // Without this check a fill that did nothing would compare defaults with defaults and pass. The
  // non-zero values matter too: an optional member at zero is not written, and if it comes last it
  // reads back as its constructor default instead.
  ASSERT_FALSE(filled == TypeParam{}) << "the sample fill changed nothing";

  // The record goes through real document text and the parser, so number formatting and escaping
  // are tested along with the binding.
  const std::string text = WriteXmlDocumentText("Record", filled);
  TiXmlDocument doc;
  std::string error;
  ASSERT_TRUE(ParseXmlText(&doc, text, &error)) << error;
  // Reading does not clear its target, so it must start fresh for a lost member to show as a
  // difference.
  TypeParam back{};
  // The read is not handed this object, so it has to exist before the read begins. An empty
  // description is expected because every written element should find its member.
  XmlUnreadElementReport report;
  ASSERT_TRUE(ReadXmlRecord(XmlDocumentRoot(doc, "Record"), &back)) << text;
  EXPECT_EQ(report.Describe(), "");
  EXPECT_TRUE(back == filled) << text;
}

TYPED_TEST(RecordRoundTrip, TagsAreUniqueWithinTheRecord) {
  std::set<std::string> tags;
  // Elements are offered to members in one pass and tags match without regard to case. With two
  // equal tags, an element written for the second member would be taken by the first whenever the
  // first was left out.
  for (const auto& holder : GetXmlBinding<TypeParam>().Members()) {
    std::string tag = holder->GetTagWord(0);
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The second insert of an equal tag reports false, so "Name" and "name" count as duplicates.
    // The loop carries on and names each one.
    EXPECT_TRUE(tags.insert(tag).second) << "duplicate tag " << tag;
  }
}

}  // namespace
