// The non-template pieces of the XML binding: tag comparison, leaf text,
// the nesting guard and the unread-element report.
#include "xmlbind/xml_binding.h"

#include <algorithm>
#include <string>

#include "xmlbind/text_convert.h"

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

// The text children that follow each other from the first child on: one
// for plain text, several for a text written in more than one CDATA section.
const char* XmlLeafText(const TiXmlElement& element) {
  const TiXmlNode* first = element.FirstChild();
  const TiXmlText* text = first ? first->ToText() : nullptr;
  if (!text) return "";
  const TiXmlNode* next = text->NextSibling();
  if (!next || !next->ToText()) return text->Value();
  thread_local std::string joined;
  joined = text->Value();
  for (; next && next->ToText(); next = next->NextSibling()) joined += next->Value();
  return joined.c_str();
}

namespace {

bool NeedsCData(const std::string& text) {
  if (text.empty()) return false;
  // The reader's blanks; of them only the space is written as itself, the
  // others as character references.
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  if (std::all_of(text.begin(), text.end(), blank)) return true;
  return text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string::npos;
}

}  // namespace

void WriteXmlLeafText(TiXmlElement& element, const std::string& value) {
  const char* plain = ValueToText<std::string>(value);  // up to a zero byte, as read
  const std::string text(plain);
  if (!NeedsCData(text)) {
    element.LinkEndChild(new TiXmlText(text.c_str()));
    return;
  }
  // "]]>" is cut after its "]]": the next section starts with ">".
  size_t from = 0;
  while (true) {
    const size_t end = text.find("]]>", from);
    const size_t cut = end == std::string::npos ? text.size() : end + 2;
    auto* section = new TiXmlText(text.substr(from, cut - from).c_str());
    section->SetCDATA(true);
    element.LinkEndChild(section);
    if (end == std::string::npos) return;
    from = cut;
  }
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
