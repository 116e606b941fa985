// Reading a large scene document through the XML binding, beside TinyXML's
// own parse of the same text: the ratio of the two is the binding's cost.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

#include "schema/scene_records.h"
#include "xmlbind/xml_document.h"

namespace {

// Ten fields of 500 objects make a document of 5000 object records.
constexpr int kFields = 10;
constexpr int kObjectsPerField = 500;

const std::string& SceneText() {
  // The text is built at the first call and kept. The benchmarks call this before their timed
  // loops, so building it is not measured.
  static const std::string text = [] {
    THOScene scene;
    for (int f = 0; f < kFields; ++f) {
      TWorldField field;
      field.index = f + 1;
      // Fields stand side by side: f = 2 gets index 3 and spans x from 2048 to 3072.
      field.rect = {f * 1024, 0, f * 1024 + 1024, 768};
      for (int i = 0; i < kObjectsPerField; ++i) {
        THOObject o;
        o.name = "obj_" + std::to_string(i);
        o.type = i % 4;
        o.layer = 1 + i % 3;
        // For i = 499 this gives 499.5 and 623.75, so the reader has to parse real fractions.
        o.position = {static_cast<float>(i % 1024) + 0.5f, static_cast<float>(i % 768) * 1.25f};
        o.rotation = (i % 3) * 0.75f;
        o.hide = i % 5 == 0;
        o.anim_idle = (i % 11) * 0.1f;
        o.current_state = i % 7;
        // Odd objects carry an item name and even ones an empty string, so both cases occur
        // equally often.
        o.inventory_obj = i % 2 ? "item_" + std::to_string(i) : "";
        o.bonus_score = i % 9 == 0 ? 50 : 0;
        field.objects.push_back(o);
      }
      scene.fields.push_back(field);
    }
    // The root name here must be the one the readers pass to XmlDocumentRoot.
    return WriteXmlDocumentText("Scene", scene);
  }();
  return text;
}

void BM_TinyXmlParse(benchmark::State& state) {
  const std::string& text = SceneText();
  for (auto _ : state) {
    // A new document in each pass puts building and freeing the tree into the time, here and in
    // BM_ParseAndBind alike, so their difference is left to the binding.
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    benchmark::DoNotOptimize(doc.FirstChildElement());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);

// What a scene loader does: parse, then read the record.
void BM_ParseAndBind(benchmark::State& state) {
  const std::string& text = SceneText();
  for (auto _ : state) {
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    THOScene scene;
    ReadXmlRecord(XmlDocumentRoot(doc, "Scene"), &scene);
    benchmark::DoNotOptimize(scene.fields.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseAndBind)->Unit(benchmark::kMillisecond);

// The binding alone, on an already parsed document.
void BM_BindOnly(benchmark::State& state) {
  TiXmlDocument doc;
  // Parsed once before the loop, so the time holds just the reading of the tree into a new scene.
  doc.Parse(SceneText().c_str());
  for (auto _ : state) {
    THOScene scene;
    ReadXmlRecord(XmlDocumentRoot(doc, "Scene"), &scene);
    benchmark::DoNotOptimize(scene.fields.data());
  }
}
BENCHMARK(BM_BindOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
