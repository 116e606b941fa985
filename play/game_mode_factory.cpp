/*
 * Turns a numeric game type into a new game object, by way of a table of class names and a
 * registry of creators. Registration checks the caller's class name against the table before it
 * stores a creator, and creation looks that creator up and runs it. The factory function and the
 * world registration share one process-wide registry, so RegisterWorldGameModes has to run before
 * the types it covers can be made. A type may have a name in the table and still have no creator;
 * asking for one gives a log entry and a null pointer.
 */
#include "play/game_mode_factory.h"

#include <array>

#include "schema/xml_loading.h"
#include "world/base_game.h"
#include "world/find_distinction.h"
#include "world/find_lantern.h"
#include "world/find_object.h"
#include "world/find_pair_game.h"
#include "world/find_variants.h"
#include "world/object_action_game.h"

namespace {

// Types 0 to 79 by index; 641 is the second type of 64's class.
constexpr std::array<const char*, 80> kClassNames = {
    "CFindObject",         nullptr,                   "CFindSilhouette",      "CCoincidenceObjects",
    "CFindDistinction",    "CPuzzleGame",             "CFindObjectLantern",   "CFindPairObject",
    "CLupaFinding",        "CGlassFinding",           "CTag",                 "CFindWords",
    "CReadWords",          "CClassicPuzzle",          "CMatch3",              "CFindPairMiniGame",
    "CMemoryGame",         "COpenSafeGame",           "CObjectActionGame",    "CStrangePuzzleGame",
    "CCollectRightGame",   "CPressButtonsGame",       "CAddsCorrect",         "CMagicCircles",
    "CSwapCounters",       "CAllToInventoryGame",     "COpenDoorGame",        "COpenLockGame",
    "CHeightControlGame",  "CNotePadGame",            "CSuperMagicCircles",   "CEnergyChain",
    "CStoneLines",         "CLocker",                 "CMaze",                "CDoorGarden",
    "CClock",              "CTable",                  "CBasRelief",           "CLockGate",
    "CBarnGate",           "CGears",                  "CDoorAdel",            "CRevertXO",
    "CPaletteFlower",      "CKeys",                   "CFlower",              "CSphere",
    "CLift",               "CShield",                 "CDoorPolice",          "CMatch3Mini",
    "CGameBoxRotate",      "CMotionElement",          "CGameCard",            "CGamePuzzle",
    "CLinkPointGame",      "CGameNewTag",             "CGameEyes",            "CGameSwapObject",
    "CGameRotateDisc",     "CGameGatherColumn",       "CGameLevers",          "CGameRotationAround",
    "CHelperPuzzle",       "CGameMatch3FromHidden",   "CCollectorPuzzle",     "CGamePaint",
    "CGameInsertShapeInPoint", "CDoll",               "CGameCombinationLock", "CGamePutInPlace",
    "CGameConnectRope",    "CLinkPointFigureGame",    "CColorWeb",            "CGameMirror",
    "CHexagonPuzzle",      "CGameSprings",            "CFreePlayGame",        "CGameCombinationLock_2",
};

// Lies far outside the 80-entry table, so it needs its own branch wherever a type is turned into a
// name or a key.
constexpr GameModeType kSecondHelperPuzzleType = 641;
constexpr GameModeType kHelperPuzzleType = 64;

// 641 is kept under 64: one creator for both.
GameModeType CreatorKey(GameModeType type) { return type == kSecondHelperPuzzleType ? kHelperPuzzleType : type; }

}  // namespace

// Returns null for a type without a class: a negative number, 80 and above (except 641), or the
// empty slot 1. Callers must test for null before using the name as text.
const char* CGameModeRegistry::ClassNameOf(GameModeType type) {
  // Must come before the range check, which would reject 641.
  if (type == kSecondHelperPuzzleType) return kClassNames[kHelperPuzzleType];
  if (type < 0 || type >= static_cast<GameModeType>(kClassNames.size())) return nullptr;
  return kClassNames[static_cast<size_t>(type)];
}

// Returns true only if the creator was stored; each refusal is logged and leaves the map as it
// was. Registering a type again replaces its earlier creator.
bool CGameModeRegistry::Register(GameModeType type, const std::string& className, GameModeCreator creator) {
  const char* own = ClassNameOf(type);
  // Has to precede the name comparison, since comparing a std::string with a null pointer is
  // undefined.
  if (!own) {
    LogXmlProblem("Game modes: type " + std::to_string(type) + " has no class; \"" + className + "\" is not registered");
    return false;
  }
  // Compares the text, not the pointers. It catches a number paired with the wrong class: type 4
  // with "CFindObject" is refused because slot 4 holds "CFindDistinction".
  if (className != own) {
    LogXmlProblem("Game modes: type " + std::to_string(type) + " is " + own + ", not \"" + className +
                  "\"; the creator is refused");
    return false;
  }
  if (!creator) {
    LogXmlProblem("Game modes: no creator given for " + className);
    return false;
  }
  // Types 64 and 641 share one slot, so registering either one serves both, and the later call
  // wins.
  creators_[CreatorKey(type)] = creator;
  return true;
}

// Lets a caller test a type without the log entry that Create writes when the creator is absent.
bool CGameModeRegistry::HasCreator(GameModeType type) const {
  return ClassNameOf(type) && creators_.count(CreatorKey(type)) != 0;
}

// The caller owns the result and must handle null. A type with no class, such as 1, gives null
// silently; a named type with no creator gives null and a log entry.
std::unique_ptr<CBaseGame> CGameModeRegistry::Create(GameModeType type) const {
  const char* own = ClassNameOf(type);
  if (!own) return nullptr;
  const auto creator = creators_.find(CreatorKey(type));
  if (creator == creators_.end()) {
    LogXmlProblem("Game modes: " + std::string(own) + " (type " + std::to_string(type) +
                  ") is not available in this build; no game is made");
    return nullptr;
  }
  return creator->second();
}

CGameModeRegistry& GameModeRegistry() {
  // Built on the first call, so code that registers during static initialization still finds a
  // constructed registry.
  static CGameModeRegistry registry;
  return registry;
}

std::unique_ptr<CBaseGame> GameModeFactory(GameModeType type) { return GameModeRegistry().Create(type); }

// The results of Register are ignored, so a wrong number or name here shows up only in the log,
// and that type stays without a creator. Calling this again just replaces the creators with
// equivalent ones.
void RegisterWorldGameModes() {
  // Each number must match its slot in kClassNames. The lambdas capture nothing and build a new
  // object per call, so games made from the same type are separate objects.
  GameModeRegistry().Register(0, "CFindObject", [] { return std::unique_ptr<CBaseGame>(new CFindObject()); });
  GameModeRegistry().Register(2, "CFindSilhouette", [] { return std::unique_ptr<CBaseGame>(new CFindSilhouette()); });
  GameModeRegistry().Register(3, "CCoincidenceObjects",
                              [] { return std::unique_ptr<CBaseGame>(new CCoincidenceObjects()); });
  GameModeRegistry().Register(4, "CFindDistinction", [] { return std::unique_ptr<CBaseGame>(new CFindDistinction()); });
  GameModeRegistry().Register(6, "CFindObjectLantern",
                              [] { return std::unique_ptr<CBaseGame>(new CFindObjectLantern()); });
  GameModeRegistry().Register(7, "CFindPairObject", [] { return std::unique_ptr<CBaseGame>(new CFindPairObject()); });
  GameModeRegistry().Register(8, "CLupaFinding", [] { return std::unique_ptr<CBaseGame>(new CLupaFinding()); });
  GameModeRegistry().Register(9, "CGlassFinding", [] { return std::unique_ptr<CBaseGame>(new CGlassFinding()); });
  GameModeRegistry().Register(25, "CAllToInventoryGame",
                              [] { return std::unique_ptr<CBaseGame>(new CAllToInventoryGame()); });
  GameModeRegistry().Register(43, "CRevertXO", [] { return std::unique_ptr<CBaseGame>(new CRevertXO()); });
  GameModeRegistry().Register(78, "CFreePlayGame", [] { return std::unique_ptr<CBaseGame>(new CFreePlayGame()); });
  GameModeRegistry().Register(15, "CFindPairMiniGame",
                              [] { return std::unique_ptr<CBaseGame>(new CFindPairMiniGame()); });
  GameModeRegistry().Register(18, "CObjectActionGame",
                              [] { return std::unique_ptr<CBaseGame>(new CObjectActionGame()); });
}
