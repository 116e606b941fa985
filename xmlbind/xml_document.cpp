// Parsing and printing whole documents.
#include "xmlbind/xml_document.h"

#include <cstring>

namespace {

// Skips to just after the terminator, or to the end of the text.
size_t SkipPast(const char* text, size_t length, size_t at, const char* terminator) {
  const size_t n = std::strlen(terminator);
  for (; at + n <= length; ++at)
    if (std::memcmp(text + at, terminator, n) == 0) return at + n;
  return length;
}

bool StartsWith(const char* text, size_t length, size_t at, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return at + n <= length && std::memcmp(text + at, prefix, n) == 0;
}

}  // namespace

bool XmlNestingWithin(const char* text, size_t length, int maxDepth) {
  int depth = 0;
  size_t i = 0;
  while (i < length) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    if (StartsWith(text, length, i, "<!--")) {
      i = SkipPast(text, length, i + 4, "-->");
    } else if (StartsWith(text, length, i, "<![CDATA[")) {
      i = SkipPast(text, length, i + 9, "]]>");
    } else if (StartsWith(text, length, i, "<?") || StartsWith(text, length, i, "<!")) {
      i = SkipPast(text, length, i + 2, ">");
    } else if (StartsWith(text, length, i, "</")) {
      if (depth > 0) --depth;
      i = SkipPast(text, length, i + 2, ">");
    } else {
      // A start tag: find its end outside quoted attribute values (a quote
      // opens a value only right after "=").
      char quote = 0;
      char lastMark = 0;
      size_t j = i + 1;
      for (; j < length; ++j) {
        const char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if ((c == '"' || c == '\'') && lastMark == '=') {
          quote = c;
        } else if (c == '>') {
          break;
        }
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') lastMark = c;
      }
      const bool selfClosing = j < length && text[j - 1] == '/';
      if (!selfClosing && ++depth > maxDepth) return false;
      i = j + 1;
    }
  }
  return true;
}

bool ParseXmlText(TiXmlDocument* doc, const std::string& text, std::string* error) {
  if (text.size() > kMaxXmlDocumentBytes) {
    *error = "document too large (" + std::to_string(text.size()) + " bytes)";
    return false;
  }
  if (!XmlNestingWithin(text.data(), text.size(), kMaxXmlNesting)) {
    *error = "elements nested deeper than " + std::to_string(kMaxXmlNesting) + " levels";
    return false;
  }
  doc->Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
  if (doc->Error()) {
    *error = std::string(doc->ErrorDesc() ? doc->ErrorDesc() : "parse error") + " at line " +
             std::to_string(doc->ErrorRow());
    return false;
  }
  return true;
}

const TiXmlElement* XmlDocumentRoot(const TiXmlDocument& doc, const char* rootName) {
  const TiXmlElement* root = doc.FirstChildElement();
  if (!root || !rootName || std::strcmp(root->Value(), rootName) != 0) return nullptr;
  return root;
}

std::string PrintXmlDocument(const TiXmlDocument& doc) {
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  doc.Accept(&printer);
  return printer.Str();
}
