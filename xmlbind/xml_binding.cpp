// The non-template pieces of the XML binding: tag comparison, leaf text,
// the nesting guard and the unread-element report.
#include "xmlbind/xml_binding.h"

#include <algorithm>

namespace {

thread_local int gNesting = 0;
thread_local XmlUnreadElementReport* gReport = nullptr;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool XmlTagEquals(const char* name, const char* tag) {
  if (!name || !tag) return false;
  for (; *name && *tag; ++name, ++tag)
    if (LowerAscii(*name) != LowerAscii(*tag)) return false;
  return *name == *tag;
}

const char* XmlLeafText(const TiXmlElement& element) {
  const TiXmlNode* first = element.FirstChild();
  const TiXmlText* text = first ? first->ToText() : nullptr;
  return text ? text->Value() : "";
}

bool XmlTextNeedsCData(const std::string& text) {
  if (text.empty() || text.find("]]>") != std::string::npos) return false;
  // The reader's blanks; of them only the space is written as itself, the
  // others as character references.
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  if (std::all_of(text.begin(), text.end(), blank)) return true;
  return text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string::npos;
}

XmlNestingGuard::XmlNestingGuard() : tooDeep_(++gNesting > kMaxXmlNesting) {}
XmlNestingGuard::~XmlNestingGuard() { --gNesting; }

XmlUnreadElementReport::XmlUnreadElementReport() : previous_(gReport) { gReport = this; }
XmlUnreadElementReport::~XmlUnreadElementReport() { gReport = previous_; }

std::string XmlUnreadElementReport::Describe() const {
  if (!first_) return std::string();
  return "\"" + std::string(first_->Value()) + "\" (line " + std::to_string(first_->Row()) + ")";
}

void NoteUnreadXmlElement(const TiXmlElement& element) {
  if (gReport && !gReport->first_) gReport->first_ = &element;
}

std::string XmlUnreadElementReport::DescribeMissing() const {
  if (!missingIn_) return std::string();
  return "\"" + std::string(missingTag_ ? missingTag_ : "") + "\" in \"" + missingIn_->Value() + "\" (line " +
         std::to_string(missingIn_->Row()) + ")";
}

void NoteMissingXmlMember(const TiXmlElement& record, const char* tag) {
  if (gReport && !gReport->missingIn_) {
    gReport->missingIn_ = &record;
    gReport->missingTag_ = tag;
  }
}
