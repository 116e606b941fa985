// Creating, freeing and re-creating the named render targets.
#include "services/render_targets.h"

#include <tinyxml.h>

#include "engine/core/eng.h"
#include "schema/xml_loading.h"
#include "services/detail/vfs_text.h"

CRenderTargetList gRenderTargetList;

namespace {

constexpr const char* kRenderTargetFile = "Data/Scripts/System/RenderTargets/RTList.xml";
// Sizes come from data: a side above this is refused before the device is
// asked for the memory.
constexpr int kMaxTargetSide = 8192;

bool SizeAccepted(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxTargetSide && height <= kMaxTargetSide;
}

void FreeEntry(ENG* eng, TRenderTargetEntry* entry) {
  entry->sprite.reset();
  if (entry->target && eng) eng->Target_Free(entry->target);
  entry->target = nullptr;
}

// Makes the entry's target and sprite from its size and flag. When the
// engine cannot make the target, the entry keeps a null target; the sprite
// is made all the same only when `spriteAnyway` is set.
bool MakeTarget(ENG* eng, TRenderTargetEntry* entry, bool depth, bool spriteAnyway) {
  entry->target =
      eng ? eng->Target_Create(entry->width, entry->height, depth, entry->displayFormat) : nullptr;
  if (!entry->target && !spriteAnyway) return false;
  const TextureHandle texture = eng ? eng->Target_GetTexture(entry->target) : nullptr;
  entry->sprite = std::make_unique<CEngSprite>(texture, 0.0f, 0.0f, static_cast<float>(entry->width),
                                               static_cast<float>(entry->height));
  return entry->target != nullptr;
}

}  // namespace

bool CRenderTargetList::Load() { return LoadFile(kRenderTargetFile); }

bool CRenderTargetList::LoadFile(const char* path) {
  if (!path) return false;
  std::string text;
  if (!ReadVfsText(path, &text)) return false;
  TiXmlDocument doc;
  const TiXmlElement* root = ParseXmlTextRoot(&doc, text.c_str(), path, "Targets");
  if (!root) return false;
  ENG* eng = GetEngine();
  for (const TiXmlElement* item = root->FirstChildElement("Item"); item;
       item = item->NextSiblingElement("Item")) {
    const char* name = item->Attribute("name");
    int width = 0, height = 0, original = 0;
    item->QueryIntAttribute("Width", &width);
    item->QueryIntAttribute("Height", &height);
    item->QueryIntAttribute("Original", &original);
    if (!name) {
      LogServiceLine(std::string(path) + ": an Item without a name is skipped");
      continue;
    }
    if (!SizeAccepted(width, height)) {
      LogServiceLine(std::string(path) + ": render target \"" + name + "\" skipped, size " +
                     std::to_string(width) + " x " + std::to_string(height));
      continue;
    }
    TRenderTargetEntry made;
    made.width = width;
    made.height = height;
    made.displayFormat = original != 0;
    if (!MakeTarget(eng, &made, true, false)) continue;  // the engine has logged why
    // A later item of the same name replaces the earlier one.
    TRenderTargetEntry& entry = entries_[name];
    FreeEntry(eng, &entry);
    entry = std::move(made);
  }
  return true;
}

TRenderTargetEntry* CRenderTargetList::GetTarget(const char* name) {
  if (!name) return nullptr;
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

TRenderTargetEntry* CRenderTargetList::GetOrCreateTarget(const char* name, int width, int height,
                                                         bool displayFormat) {
  if (!name) return nullptr;
  if (TRenderTargetEntry* existing = GetTarget(name)) return existing;
  if (!SizeAccepted(width, height)) {
    LogServiceLine(std::string("Render target \"") + name + "\" not made, size " + std::to_string(width) +
                   " x " + std::to_string(height));
    return nullptr;
  }
  TRenderTargetEntry made;
  made.width = width;
  made.height = height;
  made.displayFormat = displayFormat;
  if (!MakeTarget(GetEngine(), &made, false, false)) return nullptr;
  TRenderTargetEntry& entry = entries_[name];
  entry = std::move(made);
  return &entry;
}

void CRenderTargetList::ReleaseAll() {
  ENG* eng = GetEngine();
  for (auto& [name, entry] : entries_) FreeEntry(eng, &entry);
}

void CRenderTargetList::RecreateAll() {
  ReleaseAll();
  ENG* eng = GetEngine();
  for (auto& [name, entry] : entries_) MakeTarget(eng, &entry, true, true);
}
