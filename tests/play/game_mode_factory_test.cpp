// The game-mode factory over the whole type range with stub creators: which
// types make an object, which are refused, the shared creator of 64 and 641,
// registrations under a wrong class name, and a description without a type.
#include "play/game_mode_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "schema/location_records.h"
#include "tests/support/xml_test_util.h"
#include "world/base_game.h"
#include "world/find_distinction.h"
#include "world/find_lantern.h"
#include "world/find_object.h"
#include "world/find_variants.h"

namespace {

// Exercises the registry that turns a game type into a new CBaseGame, first with stub creators and
// then with the real start-up registration. A creator goes in with a type and a class name, which
// has to agree with the table behind ClassNameOf; Create then returns what the creator made, or
// null. The stub carries the type its creator was instantiated for, so a test can tell which
// creator ran. Most tests use the fixture's own registry_, while the last two work on the shared
// one behind GameModeRegistry() and clear it before and after.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// Each stub remembers the type it was made for.
struct StubGame : CBaseGame {
  explicit StubGame(int t) : type(t) {}
  int type;
};

// A creator takes no argument, so the type has to be baked in as a template argument; &MakeStub<5>
// and &MakeStub<64> are different functions.
template <int Type>
std::unique_ptr<CBaseGame> MakeStub() {
  return std::make_unique<StubGame>(Type);
}

// A creator per type 0-79 (one function per type through the template).
template <int... Types>
void RegisterAll(CGameModeRegistry& registry, std::integer_sequence<int, Types...>) {
  (registry.Register(Types, CGameModeRegistry::ClassNameOf(Types) ? CGameModeRegistry::ClassNameOf(Types) : "",
                     &MakeStub<Types>),
   ...);
}

class GameModeFactoryTest : public ::testing::Test {
 protected:
  // Named after the running test, so its lines can be told from another test's. It stands before
  // registry_ and is therefore built first and destroyed last.
  xmltest::EngineLog log_{"factory_" + TestName()};
  CGameModeRegistry registry_;
};

TEST_F(GameModeFactoryTest, EveryTypeOfTheTableMakesAFreshObjectAndNoOtherTypeDoes) {
  // The sequence runs over 0-79 and so includes type 1, which has no class name: RegisterAll
  // passes an empty name for it, and the loop below expects no object. 641 is not registered here
  // at all.
  RegisterAll(registry_, std::make_integer_sequence<int, 80>{});
  for (int type = -3; type <= 700; ++type) {
    // The gaps matter as much as the hits: 1, 80 and 640 are outside the table, 641 is inside it.
    const bool inTable = type == 0 || (type >= 2 && type <= 79) || type == 641;
    EXPECT_EQ(CGameModeRegistry::ClassNameOf(type) != nullptr, inTable) << type;
    std::unique_ptr<CBaseGame> first = registry_.Create(type);
    if (!inTable) {
      EXPECT_EQ(first, nullptr) << type;
      continue;
    }
    ASSERT_NE(first, nullptr) << type;
    // The first object is still alive here, so a different address proves that a second one was
    // made.
    std::unique_ptr<CBaseGame> second = registry_.Create(type);
    EXPECT_NE(first.get(), second.get()) << "type " << type << " is never shared";
    // The cast holds because registry_ has been given nothing but MakeStub creators. For 641 the
    // stub says 64, since it was made by the creator registered for 64.
    EXPECT_EQ(static_cast<StubGame*>(first.get())->type, type == 641 ? 64 : type);
  }
  // The ends of the int range must give null like any other type outside the table.
  EXPECT_EQ(registry_.Create(INT32_MIN), nullptr);
  EXPECT_EQ(registry_.Create(INT32_MAX), nullptr);
  // The names of a few rows, 64 and 641 alike.
  EXPECT_STREQ(CGameModeRegistry::ClassNameOf(0), "CFindObject");
  EXPECT_STREQ(CGameModeRegistry::ClassNameOf(14), "CMatch3");
  EXPECT_STREQ(CGameModeRegistry::ClassNameOf(64), "CHelperPuzzle");
  EXPECT_STREQ(CGameModeRegistry::ClassNameOf(641), "CHelperPuzzle");
  EXPECT_STREQ(CGameModeRegistry::ClassNameOf(79), "CGameCombinationLock_2");
}

TEST_F(GameModeFactoryTest, RegistrationsThatDoNotFitTheTableAreRefusedWithALogLine) {
  const struct {
    int type;
    const char* className;
    GameModeCreator creator;
    const char* logged;
  } refused[] = {
      {5, "CFindObject", &MakeStub<5>, "type 5 is CPuzzleGame, not \"CFindObject\""},
      {1, "CFindObject", &MakeStub<1>, "type 1 has no class"},
      {640, "CHelperPuzzle", &MakeStub<640>, "type 640 has no class"},
      {14, "CMatch3", nullptr, "no creator given for CMatch3"},
  };
  // The log keeps growing through the rows, but each expected text names its own type or class, so
  // an earlier row cannot satisfy a later one.
  for (const auto& c : refused) {
    EXPECT_FALSE(registry_.Register(c.type, c.className, c.creator)) << c.logged;
    // Null after the refusal shows that the rejected creator was not stored anyway.
    EXPECT_EQ(registry_.Create(c.type), nullptr) << c.logged;
    EXPECT_NE(log_.Text().find(c.logged), std::string::npos) << log_.Text();
  }
  // A table type without a creator: null and a line naming the class.
  EXPECT_EQ(registry_.Create(0), nullptr);
  EXPECT_NE(log_.Text().find("CFindObject (type 0) is not available"), std::string::npos) << log_.Text();
}

TEST_F(GameModeFactoryTest, SixtyFourAndSixFortyOneShareOneCreatorWhicheverRegisters) {
  for (int registered : {641, 64}) {
    // Without this, the creator left by the 641 round would make the 64 round pass by itself.
    registry_.Clear();
    ASSERT_TRUE(registry_.Register(registered, "CHelperPuzzle", &MakeStub<64>));
    EXPECT_TRUE(registry_.HasCreator(64) && registry_.HasCreator(641)) << registered;
    EXPECT_NE(registry_.Create(64), nullptr);
    EXPECT_NE(registry_.Create(641), nullptr);
    // The neighbour stays empty: sharing joins 64 with 641 and does not spill over to 65.
    EXPECT_FALSE(registry_.HasCreator(65));
  }
}

TEST_F(GameModeFactoryTest, ADescriptionWithoutGameTypeMakesTheSearchOfTypeZero) {
  auto parsed = xmltest::Parse(
      "<Game><n>1</n><starting_default_game_n>-1</starting_default_game_n><return_to_game_n>-1</return_to_game_n>"
      "<path>g.xml</path><back_width>1024</back_width><back_height>768</back_height></Game>");
  TGame game;  // a fresh record, as the location's reading makes
  ASSERT_TRUE(ReadXmlRecord(parsed->element, &game));
  // The XML above carries no game type, so the value is the one a fresh TGame starts with; reading
  // leaves an absent field alone.
  EXPECT_EQ(game.game_type, 0);
  ASSERT_TRUE(registry_.Register(0, "CFindObject", &MakeStub<0>));
  std::unique_ptr<CBaseGame> made = registry_.Create(game.game_type);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<StubGame*>(made.get())->type, 0);
}

TEST_F(GameModeFactoryTest, TheGameFactoryAsksTheOneRegistry) {
  // This registry outlives the test, so creators left by other tests have to go before null can be
  // expected.
  GameModeRegistry().Clear();
  EXPECT_EQ(GameModeFactory(3), nullptr);
  ASSERT_TRUE(GameModeRegistry().Register(3, "CCoincidenceObjects", &MakeStub<3>));
  EXPECT_NE(GameModeFactory(3), nullptr);
  GameModeRegistry().Clear();
}

TEST_F(GameModeFactoryTest, StartUpRegistersTheHiddenObjectSearch) {
  GameModeRegistry().Clear();
  RegisterWorldGameModes();
  std::unique_ptr<CBaseGame> made = GameModeFactory(0);
  // A dynamic_cast of null is null, so this fails both when nothing was made and when the object
  // has another class.
  EXPECT_NE(dynamic_cast<CFindObject*>(made.get()), nullptr);
  // The search variants come with it.
  const struct {
    GameModeType type;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    bool (*isClass)(CBaseGame*);
  } variants[] = {
      {2, [](CBaseGame* g) { return dynamic_cast<CFindSilhouette*>(g) != nullptr; }},
      {3, [](CBaseGame* g) { return dynamic_cast<CCoincidenceObjects*>(g) != nullptr; }},
      {4, [](CBaseGame* g) { return dynamic_cast<CFindDistinction*>(g) != nullptr; }},
      {6, [](CBaseGame* g) { return dynamic_cast<CFindObjectLantern*>(g) != nullptr; }},
      {7, [](CBaseGame* g) { return dynamic_cast<CFindPairObject*>(g) != nullptr; }},
      {8, [](CBaseGame* g) { return dynamic_cast<CLupaFinding*>(g) != nullptr; }},
      {9, [](CBaseGame* g) { return dynamic_cast<CGlassFinding*>(g) != nullptr; }},
      {25, [](CBaseGame* g) { return dynamic_cast<CAllToInventoryGame*>(g) != nullptr; }},
      {43, [](CBaseGame* g) { return dynamic_cast<CRevertXO*>(g) != nullptr; }},
      {78, [](CBaseGame* g) { return dynamic_cast<CFreePlayGame*>(g) != nullptr; }},
  };
  for (const auto& v : variants) {
    std::unique_ptr<CBaseGame> variant = GameModeFactory(v.type);
    EXPECT_TRUE(v.isClass(variant.get())) << v.type;
  }
  // Type 5 is in the table as CPuzzleGame, yet RegisterWorldGameModes gives it no creator, so the
  // factory returns null.
  EXPECT_EQ(GameModeFactory(5), nullptr) << "the puzzle is not the world's";
  GameModeRegistry().Clear();
}

}  // namespace
