// Helpers of the binding tests: elements parsed from short texts, and an
// engine whose log the test reads.
#pragma once

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "engine/core/eng.h"
#include "tests/support/test_paths.h"
#include "xmlbind/xml_binding.h"

namespace xmltest {

// A parsed document that owns the element a test reads.
struct ParsedElement {
  TiXmlDocument doc;
  const TiXmlElement* element = nullptr;
};

inline std::unique_ptr<ParsedElement> Parse(const std::string& xml) {
  auto parsed = std::make_unique<ParsedElement>();
  parsed->doc.Parse(xml.c_str());
  EXPECT_FALSE(parsed->doc.Error()) << xml << ": " << parsed->doc.ErrorDesc();
  parsed->element = parsed->doc.FirstChildElement();
  return parsed;
}

// Reads a record from "<r>" + children + "</r>".
template <class T>
bool ReadChildren(const std::string& children, T* record) {
  auto parsed = Parse("<r>" + children + "</r>");
  return ReadXmlRecord(parsed->element, record);
}

// The record written into an element "r", printed without indentation.
template <class T>
std::string WriteToText(const T& record) {
  TiXmlElement root("r");
  WriteXmlRecord(&root, record);
  TiXmlPrinter printer;
  printer.SetStreamPrinting();
  root.Accept(&printer);
  return printer.Str();
}

// Holds the engine for the test with its log going to a fresh file.
class EngineLog {
 public:
  explicit EngineLog(const std::string& name)
      : path_(test::MakeTempFolder(name) + "engine.log"), eng_(CreateEngine(ENG_VERSION)) {
    eng_->System_SetStateString(STRING_LOG_FILE, path_.c_str());
  }
  ~EngineLog() {
    eng_->System_SetStateString(STRING_LOG_FILE, nullptr);
    eng_->System_Release();
  }
  std::string Text() const { return test::ReadWholeFile(path_); }

 private:
  std::string path_;
  ENG* eng_;
};

}  // namespace xmltest
