// The counters of the objects collected across the location: the script of
// the kinds counted, the counts kept in the profile, and their drawing.
#include <cstdlib>
#include <memory>

#include "engine/core/eng.h"
#include "engine/gfx/font.h"
#include "engine/helpers/text_convert.h"
#include "engine/helpers/text_format.h"
#include "gui/base_gui.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "services/play_hooks.h"
#include "schema/xml_loading.h"

namespace {

const char* ChildText(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent->FirstChildElement(name);
  const char* text = child ? child->GetText() : nullptr;
  return text ? text : "";
}

void Log(const char* format, const char* text) {
  if (ENG* eng = GetEngine()) eng->System_Log(format, text);
}

}  // namespace

bool CGameController::LoadGlobalObjectFind(const char* file) {
  if (!file || !*file) return false;
  // The fonts of the entries dropped here stay with whoever else holds them.
  globalObjects_.clear();
  TiXmlDocument doc;
  if (!LoadVfsXmlDocument(&doc, file)) {
    Log("Play: the objects to count (\"%s\") could not be read; no counters", file);
    return false;
  }
  const TiXmlElement* root = doc.FirstChildElement("Global_Objects");
  if (!root) {
    Log("Play: \"%s\" has no \"Global_Objects\"; no counters", file);
    return false;
  }
  bool whole = true;
  for (const TiXmlElement* object = root->FirstChildElement("Object"); object;
       object = object->NextSiblingElement("Object")) {
    TGlobalObjectFindEntry entry;
    entry.name = ChildText(object, "name");
    Utf8ToWide(ChildText(object, "name_render"), entry.name_render);
    const std::string fontName = ChildText(object, "font");
    if (!fontName.empty()) {
      auto font = std::make_shared<CEngFont>(fontName.c_str());
      if (font->GlyphCount() > 0) entry.font = std::move(font);
    }
    entry.pos_x = static_cast<float>(std::atof(ChildText(object, "pos_x")));
    entry.pos_y = static_cast<float>(std::atof(ChildText(object, "pos_y")));
    if (entry.name.empty() || entry.name_render.empty() || !entry.font) {
      Log("Play: an object to count in \"%s\" lacks a name, a label or a font that loads; skipped", file);
      whole = false;
      continue;
    }
    globalObjects_.push_back(std::move(entry));
  }
  if (CProfile* profile = GetProfileManager().GetCurrentProfile())
    ReadGlobalObjectCounts(profile->progress.lastObjectName, &globalObjects_);
  return whole;
}

void CGameController::CountNamedObject(const std::string& name) {
  bool counted = false;
  for (TGlobalObjectFindEntry& entry : globalObjects_)
    if (entry.name == name) {
      ++entry.count;
      counted = true;
    }
  // The profile holds a count from its find on: whichever save comes next
  // keeps it (the story's end saves without advancing a level).
  if (counted) SaveObjectCounters();
}

bool CGameController::SaveObjectCounters() {
  // With no list (the script missing or damaged) the stored counts were not
  // read, so they are kept rather than emptied. Free play keeps nothing: its
  // finds leave the story's counts as they were.
  if (globalObjects_.empty() || NoSaveFlag) return true;
  if (CProfile* profile = GetProfileManager().GetCurrentProfile())
    profile->progress.lastObjectName = WriteGlobalObjectCounts(globalObjects_);
  return true;
}

void CGameController::RenderObjectCounters() {
  // They belong to the head-up display: hidden with it (a replayed puzzle).
  if (hudPanel_ && !hudPanel_->IsVisible()) return;
  for (TGlobalObjectFindEntry& entry : globalObjects_) {
    if (!entry.font) continue;
    const wchar_t* text = FormatTextW(L"%ls %d", entry.name_render.c_str(), entry.count);
    entry.font->Render(entry.pos_x, entry.pos_y, ENG_ALIGN_LEFT, text);
  }
}
