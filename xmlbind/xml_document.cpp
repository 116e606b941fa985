// Parsing and printing whole documents.
#include "xmlbind/xml_document.h"

#include <cstring>

#include "platform/os/xml_text.h"

// Runs the text through size, nesting and encoding steps before TinyXML builds the tree, stopping
// at the first failure; root lookup and printing then only read a finished document.
bool ParseXmlText(TiXmlDocument* doc, const std::string& text, std::string* error) {
  if (text.size() > kMaxXmlDocumentBytes) {
    *error = "document too large (" + std::to_string(text.size()) + " bytes)";
    return false;
  }
  // TinyXML parses nested elements recursively, so depth has to be bounded before Parse or it
  // could exhaust the stack.
  if (!XmlNestingWithin(text.data(), text.size(), kMaxXmlNesting)) {
    *error = "elements nested deeper than " + std::to_string(kMaxXmlNesting) + " levels";
    return false;
  }
  std::string parserText;
  if (!plat::XmlTextForParser(text.data(), text.size(), &parserText, error)) return false;
  // Naming the encoding keeps TinyXML from choosing one from the declaration.
  doc->Parse(parserText.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc->Error()) {
    *error = std::string(doc->ErrorDesc() ? doc->ErrorDesc() : "parse error") + " at line " +
             std::to_string(doc->ErrorRow());
    return false;
  }
  return true;
}

const TiXmlElement* XmlDocumentRoot(const TiXmlDocument& doc, const char* rootName) {
  const TiXmlElement* root = doc.FirstChildElement();
  // An empty document has no root, and strcmp must not receive a null name.
  if (!root || !rootName || std::strcmp(root->Value(), rootName) != 0) return nullptr;
  return root;
}

std::string PrintXmlDocument(const TiXmlDocument& doc) {
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  // The visitor applies the indent as it walks, so it is set beforehand.
  doc.Accept(&printer);
  return printer.Str();
}
