// XML documents through each record loader of the schema. The first byte
// picks the loader, the rest is the document, served under every name through
// the virtual file system. Each loader reads it as the game would; then the
// record goes through the writer and back until it is stable: whatever a
// document held, what the game writes parses and loads back the same. What
// lies in memory beyond the text's end changes nothing of how it parses.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "schema/conversation_records.h"
#include "schema/game_params.h"
#include "schema/global_map_records.h"
#include "schema/global_object_records.h"
#include "schema/hint_records.h"
#include "schema/location_records.h"
#include "schema/media_records.h"
#include "schema/minigame_desc.h"
#include "schema/object_records.h"
#include "schema/play_desc.h"
#include "schema/scene_document.h"
#include "schema/xml_loading.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr const char* kName = "fuzz/document.xml";

// The record read from the text's first element is written under that
// element's name and read back, twice. A written optional member that holds
// zero is left out and so may come back as its non-zero default when nothing
// follows it (the binding's rule): the first trip may change such members,
// after it the record must stay as it is.
template <class T>
void RoundTrip(const std::string& text) {
  TiXmlDocument doc;
  std::string error;
  if (!ParseXmlText(&doc, text, &error) || !doc.FirstChildElement()) return;
  const std::string root = doc.FirstChildElement()->Value();
  T first{};
  ReadXmlRecord(doc.FirstChildElement(), &first);
  auto readBack = [](const TiXmlElement* element) {
    T record{};
    ReadXmlRecord(element, &record);
    return record;
  };
  auto trip = [&](const std::string& written) {
    TiXmlDocument again;
    fuzz::Require(ParseXmlText(&again, written, &error), "a written document parses");
    const TiXmlElement* element = XmlDocumentRoot(again, root.c_str());
    fuzz::Require(element != nullptr, "a written document keeps its root");
    return WriteXmlDocumentText(root.c_str(), readBack(element));
  };
  const std::string once = trip(WriteXmlDocumentText(root.c_str(), first));
  const std::string twice = trip(once);
  if (twice != once)
    std::fprintf(stderr, "written:\n%s\nread back and written again:\n%s\n", once.c_str(), twice.c_str());
  fuzz::Require(twice == once, "a written record loads back equal");
}

template <class T, class Load>
void LoadAndRoundTrip(const std::string& text, Load load) {
  T record{};
  load(&record);
  RoundTrip<T>(text);
}

// The text parsed alone and with bytes beyond its end (in the same block,
// after its terminating zero) that would close many a cut document: a parser
// reading past the end would give another answer. The XML library is not
// built with the sanitizers, so this is how such a read shows.
void SameWhateverFollows(const std::string& text) {
  std::string block = text + '\0' + "XX\"'></a></Scene>--></Scene>";
  block.resize(text.size());
  TiXmlDocument alone, followed;
  std::string aloneError, followedError;
  const bool parsed = ParseXmlText(&alone, text, &aloneError);
  fuzz::Require(ParseXmlText(&followed, block, &followedError) == parsed && followedError == aloneError,
                "a text parses the same whatever follows its end");
  if (!parsed) return;
  TiXmlPrinter aloneText, followedText;
  alone.Accept(&aloneText);
  followed.Accept(&followedText);
  fuzz::Require(std::string(aloneText.CStr()) == followedText.CStr(),
                "a text parses the same whatever follows its end");
}

using Runner = void (*)(const std::string& text);

// The loaders by the first byte; the seed writer (fuzz_seeds.cpp) writes its
// documents in the same order.
// clang-format off
const Runner kLoaders[] = {
    [](const std::string& t) {
      gGameParams = TGameParams{};
      LoadGameParams(kName);
      RoundTrip<TGameParams>(t);
    },
    [](const std::string& t) {
      TDrawingParams params;
      LoadDrawingParams(fuzz::WriteScratchFile("drawing_params.xml", t).c_str(), params);
    },
    [](const std::string& t) { LoadAndRoundTrip<TPersDialogs>(t, [](auto* r) { LoadPersDialogs(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<THistoryCommics>(t, [](auto* r) { LoadHistoryCommics(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TLaboratoryDesc>(t, [](auto* r) { LoadLaboratoryDesc(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TGlobalMapDesc>(t, [](auto* r) { LoadGlobalMapRoom(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TGlobalRoomDesc>(t, [](auto* r) { LoadGlobalRoomDesc(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TGlobalMapAdvanced>(t, [](auto* r) { LoadGlobalMapAdvanced(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TMapLevelSprites>(t, [](auto* r) { LoadMapLevelSprites(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TGlobalObject>(t, [](auto* r) { LoadGlobalObject(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TGlobalObjectStr>(t, [](auto* r) { LoadGlobalObjectStr(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<THintBehavior>(t, [](auto* r) { LoadHintBehavior(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TTutorialDesc>(t, [](auto* r) { LoadTutorialDesc(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TDialogHintObj>(t, [](auto* r) { LoadDialogHintObj(kName, r); }); },
    [](const std::string& t) {
      LoadAndRoundTrip<std::vector<TPromt>>(t, [](auto* r) { LoadPromtsDocument(kName, r); });
    },
    [](const std::string& t) {
      LoadAndRoundTrip<TLocation>(t, [](auto* r) { LoadLocationDocument("Fuzz", 0, r); });
    },
    [](const std::string& t) {
      TLightManagerDesc declaration;
      std::map<std::string, TLightDesc> lights;
      LoadLightSet(kName, &declaration, &lights);
      RoundTrip<TLightManagerDesc>(t);
      RoundTrip<TLightDesc>(t);
    },
    [](const std::string& t) {
      TMovieDescStr declaration;
      std::map<std::string, TVarnekMovie> movies;
      LoadMovieSet(kName, &declaration, &movies);
      RoundTrip<TVarnekMovie>(t);
    },
    [](const std::string& t) {
      TDeclarations declaration;
      std::map<std::string, TWindStruct> winds;
      LoadWindSet(kName, &declaration, &winds);
      RoundTrip<TWindStruct>(t);
    },
    [](const std::string& t) {
      LoadAndRoundTrip<TSceneMagicParticles>(t, [](auto* r) { LoadSceneParticles(kName, r); });
      TSceneMagicParticles movies;
      LoadSceneMovies(kName, &movies);
    },
    [](const std::string& t) {
      LoadAndRoundTrip<TSceneAnimations>(t, [](auto* r) { LoadSceneAnimations(kName, r); });
    },
    [](const std::string& t) {
      LoadAndRoundTrip<std::vector<CPopupDialog>>(t, [](auto* r) { LoadPopupDialogs(kName, r); });
    },
    [](const std::string& t) {
      LoadAndRoundTrip<TWordsDesc>(t, [](auto* r) {
        if (LoadWordsDesc(kName, r)) CheckBoardMatrices(*r, kName);
      });
    },
    [](const std::string& t) {
      LoadAndRoundTrip<THidingObjectDesc>(t, [](auto* r) { LoadObjectDescription(kName, r); });
    },
    [](const std::string& t) { LoadAndRoundTrip<TPuzzleDesc>(t, [](auto* r) { LoadPuzzleDesc(kName, r); }); },
    [](const std::string& t) {
      LoadAndRoundTrip<TClassicPuzzleDesc>(t, [](auto* r) { LoadClassicPuzzleDesc(kName, r); });
    },
    [](const std::string& t) { LoadAndRoundTrip<TReadWordsDesc>(t, [](auto* r) { LoadReadWordsDesc(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TLettersDesc>(t, [](auto* r) { LoadLettersDesc(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TPaletteDesc>(t, [](auto* r) { LoadPaletteDesc(kName, r); }); },
    [](const std::string& t) { LoadAndRoundTrip<TCirclesDesc>(t, [](auto* r) { LoadCirclesDesc(kName, r); }); },
    [](const std::string& t) {
      std::vector<TWorldField> fields;
      LoadHOSceneFile(kName, &fields, nullptr);
      RoundTrip<THOScene>(t);
    },
};
// clang-format on

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::Engine();
  const std::string text = fuzz::Bytes(data + 1, size - 1);
  SameWhateverFollows(text);
  fuzz::ServeDefault(text);
  kLoaders[data[0] % std::size(kLoaders)](text);
  fuzz::ClearServed();
  return 0;
}
