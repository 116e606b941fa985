// Printing documents, loading them through the virtual file system, and the
// nesting check run before any parse.
#include "engine/helpers/xml_files.h"

#include <cstring>

#include "engine/core/eng.h"
#include "engine/helpers/detail/xml_parse.h"
#include "engine/resources/vfs_files.h"
#include "platform/os/xml_text.h"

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

std::string VfsBufferText(const void* buffer, uint32 size) {
  const char* text = static_cast<const char*>(buffer);
  // Within the size the module gave, up to the first zero; without a size, up
  // to the zero byte the module ends every buffer with.
  return size > 0 ? std::string(text, strnlen(text, size)) : std::string(text);
}

bool ParseXmlBuffer(TiXmlDocument* document, const char* text, size_t length, bool* tooDeep,
                    std::string* encodingError) {
  document->Clear();
  document->ClearError();
  const bool deep = !XmlNestingWithin(text, length, kMaxXmlFileNesting);
  if (tooDeep) *tooDeep = deep;
  std::string parserText;
  if (deep || !plat::XmlTextForParser(text, length, &parserText, encodingError)) {
    document->Parse("");  // leaves the document empty and in error
    return false;
  }
  document->Parse(parserText.c_str(), nullptr, TIXML_ENCODING_UTF8);
  return !document->Error();
}

bool XmlDocumentToBuffer(const TiXmlDocument& document, std::string* out) {
  if (!out) return false;
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  document.Accept(&printer);
  *out = printer.Str();
  return true;
}

bool LoadFileInto(const char* name, TiXmlDocument* document) {
  if (!name || !document) return false;
  uint32 size = 0;
  void* buffer = VfsReadFile(name, &size);
  if (!buffer) return false;
  const std::string text = VfsBufferText(buffer, size);
  VfsFreeBuffer(buffer);
  bool tooDeep = false;
  std::string encodingError;
  ParseXmlBuffer(document, text.c_str(), text.size(), &tooDeep, &encodingError);
  if (ENG* eng = GetEngine()) {
    if (tooDeep)
      eng->System_Log("LoadFileInto: %s: elements nested deeper than %d levels", name, kMaxXmlFileNesting);
    else if (!encodingError.empty())
      eng->System_Log("LoadFileInto: %s: %s", name, encodingError.c_str());
  }
  return true;
}
