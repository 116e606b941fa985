// Parsing a resource script: includes, resource statements with their
// optional base, and the recovery after an error.
#include <string>

#include "engine/resources/data_name.h"
#include "engine/resources/res_desc.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/script_parser.h"

namespace {

using BlockParser = void (*)(CEngResourceManager*, CEngScriptParser*, const char*, const char*);

// By type number; type 0 (the script) has no block.
constexpr BlockParser kBlockParsers[kResTypeCount] = {
    nullptr,           &RResource::Parse, &RTexture::Parse,     &REffect::Parse,    &RMusic::Parse,
    &RStream::Parse,   &RTarget::Parse,   &RSprite::Parse,      &RAnimation::Parse, &RFont::Parse,
    &RParticle::Parse, &RDistort::Parse,  &RStringTable::Parse,
};

// Skips to the next statement: the next "Include" or resource keyword, or
// the end of the text.
void Recover(CEngScriptParser* p) {
  // At least one token is always consumed, so the one that caused the error cannot stop the skip
  // by itself.
  int kind;
  do {
    kind = p->ScanToken();
  } while (!IsResourceKeyword(kind) && kind != TT_END);
  // Handing the keyword back lets the loop in RScript::Parse read it as the start of a statement.
  p->PutBack();
}

// Entered with the type keyword just read; expects a name, optionally a colon and a base, then
// '{'. The type must not be 0, whose table entry is null.
void ParseResourceStatement(CEngResourceManager* mgr, CEngScriptParser* p, int type) {
  p->ScanToken();
  // Copied because the next ScanToken replaces tokenText.
  const std::string name = p->tokenText;
  if (mgr->FindResource(type, name.c_str())) {
    p->Error("Resource ", " of the same type already has been defined.");
    Recover(p);
    return;
  }
  // Stays empty without a base and also with an unknown one, so a bad base is reported but the
  // block is still parsed. A base must be of the same type and declared earlier.
  std::string baseName;
  if (p->ScanToken() == TT_COLON) {
    p->ScanToken();
    if (mgr->FindResource(type, p->tokenText.c_str()))
      baseName = p->tokenText;
    else
      p->Error("Base resource ", " is not defined.");
    // Moves past the base name, so both paths reach the '{' test with the token to be tested.
    p->ScanToken();
  }
  if (p->tokenKind != TT_OPEN) {
    p->Error("Illegal resource syntax, ", " found; '{' expected.");
    Recover(p);
    return;
  }
  kBlockParsers[type](mgr, p, name.c_str(), baseName.c_str());
}

}  // namespace

void RScript::Parse(CEngResourceManager* mgr, CEngScriptParser* parent, const char* name) {
  if (!mgr) return;
  CEngRef eng;
  const std::string scriptName = name ? name : "";
  // Stops include loops: if A includes B and B includes A, the second A is found here and skipped.
  if (mgr->FindResource(RES_SCRIPT, scriptName.c_str())) {
    if (parent) parent->Error("Script ", " already has been parsed.");
    return;
  }
  if (!StaysInDataRoot(scriptName)) {
    if (parent)
      parent->Error("Script ", " leaves the data folder; not loaded.");
    else if (eng)
      eng->System_Log("Script '%s' leaves the data folder; not loaded.", scriptName.c_str());
    return;
  }
  uint32 size = 0;
  // An empty name is never passed to the loader and ends up as "not found".
  void* data = eng && !scriptName.empty() ? eng->Resource_Load(scriptName.c_str(), &size) : nullptr;
  if (!data) {
    if (parent)
      parent->Error("Script ", " not found.");
    else if (eng)
      eng->System_Log("Script '%s' not found.", scriptName.c_str());
    return;
  }
  CEngScriptParser p(scriptName.c_str(), static_cast<const char*>(data), size);
  // The block is released before any scanning, so this relies on the parser holding its own copy
  // of the text.
  eng->Resource_Free(data);
  auto desc = std::make_unique<RScript>();
  desc->name = scriptName;
  // Marked before its statements are read, so that a script including itself is caught; a script
  // that failed to load is not marked.
  mgr->AddResource(RES_SCRIPT, std::move(desc));

  for (;;) {
    const int kind = p.ScanToken();
    if (kind == TT_END) break;
    if (kind == TT_INCLUDE) {
      p.ScanToken();
      const std::string included = p.tokenText;
      // The included script is parsed to its end first, so its resources can serve as bases
      // further down. If it fails, this script carries on.
      Parse(mgr, &p, included.c_str());
      continue;
    }
    if (IsResourceKeyword(kind)) {
      // A keyword of kind kResTypeTokenOffset + 7 gives type 7, a sprite.
      ParseResourceStatement(mgr, &p, kind - kResTypeTokenOffset);
      continue;
    }
    p.Error("Unrecognized resource specificator ", ".");
    Recover(&p);
  }
}
