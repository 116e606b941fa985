// Loading documents from the disk or the virtual file system, and saving
// them.
#include "schema/xml_loading.h"

#include <cstdio>

#include "engine/resources/data_files.h"
#include "engine/core/eng.h"
#include "engine/core/safe_file.h"
#include "engine/resources/vfs_files.h"

namespace {

// The live engine's program folder. Documents are never the reason to make an
// engine: without one, names are taken relative to the working folder.
std::string ProgramFolder() {
  ENG* eng = GetEngine();
  return eng ? std::string(eng->Resource_MakePath(nullptr)) : std::string("./");
}

// Line ends as the parser's own file loading leaves them: "\r\n" and "\r"
// become "\n".
void NormalizeLineEnds(std::string* text) {
  std::string& s = *text;
  size_t out = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      s[out++] = '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      s[out++] = s[i];
    }
  }
  s.resize(out);
}

// A problem with a document: logged, or handed to the caller who logs its
// own one line.
void ReportXmlProblem(const std::string& line, std::string* problem) {
  if (problem)
    *problem = line;
  else
    LogXmlProblem(line);
}

bool ParseLogged(TiXmlDocument* doc, const std::string& text, const char* name,
                 std::string* problem = nullptr) {
  std::string error;
  if (ParseXmlText(doc, text, &error)) return true;
  ReportXmlProblem(std::string("XML document ") + name + ": " + error, problem);
  return false;
}

// The whole file through the virtual file system, parsed into doc.
bool LoadVfsDocument(TiXmlDocument* doc, const char* name, bool logMissing, std::string* problem = nullptr) {
  uint32 size = 0;
  void* buffer = VfsReadFile(name, &size);
  if (!buffer) {
    if (logMissing) ReportXmlProblem(std::string("XML document not found: ") + name, problem);
    return false;
  }
  // The module's size bounds the text; the terminating zero is not trusted.
  std::string text(static_cast<const char*>(buffer), size);
  VfsFreeBuffer(buffer);
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return ParseLogged(doc, text, name, problem);
}

}  // namespace

void LogXmlProblem(const std::string& line) {
  // Without a live engine there is no log to write to.
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

bool ReadDocumentFile(const char* name, std::string* text) {
  if (!name || !*name) return false;
  plat::ResolvedPath found;
  uint64_t size = 0;
  if (!FindDataPath(ProgramFolder(), name, &found) ||
      plat::GetPathKind(found.path, &size) != plat::PathKind::kFile)
    return false;
  if (size > kMaxXmlDocumentBytes) {
    LogXmlProblem(std::string("XML document ") + name + ": too large (" + std::to_string(size) +
                  " bytes)");
    return false;
  }
  std::FILE* f = std::fopen(found.path.c_str(), "rb");
  if (!f) return false;
  text->resize(static_cast<size_t>(size));
  const size_t got = size ? std::fread(text->data(), 1, text->size(), f) : 0;
  std::fclose(f);
  text->resize(got);
  NormalizeLineEnds(text);
  return true;
}

bool LoadXmlDocument(TiXmlDocument* doc, const char* name) {
  if (!name || !*name) {
    LogXmlProblem("XML document: no name given");
    return false;
  }
  std::string text;
  const bool onDisk = ReadDocumentFile(name, &text);
  if (onDisk) {
    if (ParseLogged(doc, text, name)) return true;
    doc->Clear();
    doc->ClearError();
  }
  // A broken file on the disk has been logged already.
  return LoadVfsDocument(doc, name, !onDisk);
}

bool LoadVfsXmlDocument(TiXmlDocument* doc, const char* name) {
  if (!name || !*name) {
    LogXmlProblem("XML document: no name given");
    return false;
  }
  return LoadVfsDocument(doc, name, true);
}

namespace {

const TiXmlElement* CheckedRoot(const TiXmlDocument& doc, const char* name, const char* rootName,
                                std::string* problem = nullptr) {
  const TiXmlElement* root = XmlDocumentRoot(doc, rootName);
  if (!root) {
    const TiXmlElement* first = doc.FirstChildElement();
    ReportXmlProblem(std::string("XML document ") + name + ": root element \"" + (rootName ? rootName : "") +
                         "\" expected, found " +
                         (first ? "\"" + std::string(first->Value()) + "\"" : std::string("none")),
                     problem);
  }
  return root;
}

}  // namespace

const TiXmlElement* LoadXmlDocumentRoot(TiXmlDocument* doc, const char* name,
                                        const char* rootName) {
  if (!LoadXmlDocument(doc, name)) return nullptr;
  return CheckedRoot(*doc, name, rootName);
}

const TiXmlElement* LoadVfsXmlDocumentRoot(TiXmlDocument* doc, const char* name, const char* rootName) {
  if (!LoadVfsXmlDocument(doc, name)) return nullptr;
  return CheckedRoot(*doc, name, rootName);
}

const TiXmlElement* LoadVfsXmlDocumentRoot(TiXmlDocument* doc, const char* name, const char* rootName,
                                           std::string* problem) {
  if (!name || !*name) {
    ReportXmlProblem("XML document: no name given", problem);
    return nullptr;
  }
  if (!LoadVfsDocument(doc, name, true, problem)) return nullptr;
  return CheckedRoot(*doc, name, rootName, problem);
}

const TiXmlElement* LoadXmlDocumentFirstElement(TiXmlDocument* doc, const char* name, bool vfsOnly) {
  if (!(vfsOnly ? LoadVfsXmlDocument(doc, name) : LoadXmlDocument(doc, name))) return nullptr;
  const TiXmlElement* root = doc->FirstChildElement();
  if (!root) LogXmlProblem(std::string("XML document ") + name + ": no element");
  return root;
}

const TiXmlElement* ParseXmlTextRoot(TiXmlDocument* doc, const char* text,
                                     const char* description, const char* rootName) {
  if (!text) return nullptr;
  if (!ParseLogged(doc, text, description)) return nullptr;
  return CheckedRoot(*doc, description, rootName);
}

void LogXmlRecordRead(const char* name, const char* rootName, const XmlDocumentRead& read) {
  // A record inside an optional member or a list can lack a required member
  // while the document's own record still reads: say which, either way.
  if (!read.recordRead)
    LogXmlProblem(std::string("XML document ") + name + ": the \"" + rootName + "\" record is incomplete" +
                  (read.firstMissing.empty() ? std::string() : ": no required " + read.firstMissing));
  else if (!read.firstMissing.empty())
    LogXmlProblem(std::string("XML document ") + name + ": no required " + read.firstMissing);
  if (!read.firstUnread.empty())
    LogXmlProblem(std::string("XML document ") + name + ": element " + read.firstUnread +
                  " was not read");
}

bool SaveXmlDocument(const TiXmlDocument& doc, const char* name) {
  if (!name || !*name) return false;
  const std::string path = DataPathForWriting(ProgramFolder(), name);
  if (!path.empty() && WriteFileWhole(path, PrintXmlDocument(doc))) return true;
  LogXmlProblem(std::string("XML document ") + name + ": can't be written");
  return false;
}
