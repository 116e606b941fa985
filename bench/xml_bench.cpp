// Reading a large document through the XML binding, beside TinyXML's own
// parse of the same text: the ratio of the two is the binding's cost.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "schema/common_records.h"
#include "xmlbind/xml_document.h"

namespace {

// A scene object as scene documents hold them: names, a position, states
// and flags.
struct BenchObject {
  std::string name;
  int kind = 0;
  engVector position;
  float rotation = 0;
  bool hidden = false;
  int current_state = 0;
  int layer = 0;
  std::string inventory_name;
  float start_delay = 0;
  bool disable = false;
  bool operator==(const BenchObject&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<BenchObject>& b) {
  b.Required("name", &BenchObject::name);
  b.Optional("kind", &BenchObject::kind);
  b.Optional("position", &BenchObject::position);
  b.Optional("rotation", &BenchObject::rotation);
  b.Optional("hidden", &BenchObject::hidden);
  b.Optional("current_state", &BenchObject::current_state);
  b.Optional("layer", &BenchObject::layer);
  b.Optional("inventory_name", &BenchObject::inventory_name);
  b.Optional("start_delay", &BenchObject::start_delay);
  b.Optional("disable", &BenchObject::disable);
}

}  // namespace

template <>
inline constexpr const char* kXmlListItemTag<BenchObject> = "object";

namespace {

constexpr int kObjects = 5000;

const std::string& DocumentText() {
  static const std::string text = [] {
    std::vector<BenchObject> objects(kObjects);
    for (int i = 0; i < kObjects; ++i) {
      BenchObject& o = objects[i];
      o.name = "obj_" + std::to_string(i);
      o.kind = i % 4;
      o.position = {static_cast<float>(i % 1024) + 0.5f, static_cast<float>(i % 768) * 1.25f};
      o.rotation = (i % 3) * 0.75f;
      o.hidden = i % 5 == 0;
      o.current_state = i % 7;
      o.layer = 1 + i % 3;
      o.inventory_name = i % 2 ? "item_" + std::to_string(i) : "";
      o.start_delay = (i % 11) * 0.1f;
    }
    return WriteXmlDocumentText("Scene", objects);
  }();
  return text;
}

void BM_TinyXmlParse(benchmark::State& state) {
  const std::string& text = DocumentText();
  for (auto _ : state) {
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    benchmark::DoNotOptimize(doc.FirstChildElement());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);

void BM_ParseAndBind(benchmark::State& state) {
  const std::string& text = DocumentText();
  for (auto _ : state) {
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    std::vector<BenchObject> objects;
    ReadXmlRecord(doc.FirstChildElement(), &objects);
    benchmark::DoNotOptimize(objects.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseAndBind)->Unit(benchmark::kMillisecond);

// The binding alone, on an already parsed document.
void BM_BindOnly(benchmark::State& state) {
  TiXmlDocument doc;
  doc.Parse(DocumentText().c_str());
  for (auto _ : state) {
    std::vector<BenchObject> objects;
    ReadXmlRecord(doc.FirstChildElement(), &objects);
    benchmark::DoNotOptimize(objects.data());
  }
}
BENCHMARK(BM_BindOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
