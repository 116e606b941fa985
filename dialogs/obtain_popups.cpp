/*
 * Shows a popup for a pet or resource just obtained and closes it again after a set time or when
 * it is pressed. Init turns the game parameter lists into shared lookup tables, Show finds the row
 * for granted_, and Present fills in the text and icon and restarts the clock that Animate runs.
 * An unknown or empty name shows nothing. The tables are emptied on a game context reset, so Init
 * has to run again before Show can find a row.
 */
#include "dialogs/obtain_popups.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "engine/helpers/localization.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_interface.h"
#include "gui/text.h"
#include "gui/gui_manager.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "services/screen_layout.h"
#include "engine/core/eng.h"

namespace {

TObtainPopupTables gTables;

// Init fills a table only while it is empty, so without this reset the rows of one context would
// stay in the next. The flag exists only to run the registration during static initialization.
[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] { gTables = TObtainPopupTables{}; });
  return true;
}();

std::string WithoutWhiteSpace(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// Empty pieces are dropped and the rest move up: "a||b" gives a and b, so a row cannot leave a
// middle field blank.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Optional sign, then digits up to the first other character; 0 when no
// digit leads. Kept within the 32-bit range.
int DecimalValue(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

TObtainPopupTables& ObtainPopupTables() { return gTables; }

void ReadObtainPopupTable(const std::vector<std::string>& entries, TObtainPopupTable* table) {
  for (const std::string& entry : entries) {
    const std::vector<std::string> pieces = SplitNonEmpty(WithoutWhiteSpace(entry), '|');
    // A name alone has nothing to show.
    if (pieces.size() < 2) continue;
    // A repeated name overwrites the earlier row, including its icon when the later entry has
    // none. "cat | pet_cat" stores the key pet_cat and no icon under cat.
    TObtainPopupEntry& row = (*table)[pieces[0]];
    row.textKey = pieces.size() > 1 ? pieces[1] : std::string();
    row.icon = pieces.size() > 2 ? pieces[2] : std::string();
  }
}

void ReadResourceCountTable(const std::vector<std::string>& entries, std::map<std::string, int>* table) {
  for (const std::string& entry : entries) {
    const std::vector<std::string> pieces = SplitNonEmpty(WithoutWhiteSpace(entry), ':');
    if (pieces.size() < 2) continue;
    (*table)[pieces[0]] = DecimalValue(pieces[1]);
  }
}

// The search continues in the source text after each match, so an inserted value is not searched
// again. An empty from would match without advancing and never end.
std::wstring ReplaceAllW(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
  if (from.empty()) return text;
  std::wstring out;
  size_t start = 0;
  for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out += to;
    start = at + from.size();
  }
  out.append(text, start, std::wstring::npos);
  return out;
}

// ---- CObtainPopup ----

CObtainPopup::CObtainPopup() : lifeTime_(GetGameParams().achiev_dlg_life_time) {}

void CObtainPopup::Close(int result) {
  CXDialog::Close(result);
  // With the name gone, Show returns at once until a new one is granted.
  granted_.clear();
}

void CObtainPopup::Present(const std::wstring& text, bool hasText, const std::string& icon) {
  elapsed_ = 0.0f;
  if (hasText)
    if (auto* label = dynamic_cast<CText*>(FindChild("text_desc"))) {
      // A text wider than its place is broken into lines that fit.
      std::wstring lines;
      for (const std::wstring& line : BreakToWidth(text, label->GetFont(), static_cast<float>(label->size.width)))
        lines += (lines.empty() ? L"" : L"\n") + line;
      label->SetTextString(lines);
    }
  if (!icon.empty()) {
    CInterface* children = GetChildInterface();
    CEngResourceManager* resources = children ? children->GetResourceManager() : nullptr;
    if (resources)
      if (CBaseGui* iconControl = FindChild("icon")) iconControl->SetSprite(resources->GetSprite(icon.c_str()));
  }
  // The base Show is named outright: the virtual one would lead back through the derived Show into
  // Present without end.
  CXDialog::Show();
}

void CObtainPopup::Animate(float dt) {
  Update(dt);
  // Time counts only while the popup is visible and enabled; Update above runs either way.
  const bool open = IsVisible() && IsEnabled();
  if (!open) return;
  ENG* eng = GetEngine();
  if (eng && eng->Input_KeyDown(1)) {
    float mx = 0.0f, my = 0.0f;
    GetGameMousePos(&mx, &my);
    if (HitTest(mx, my)) {
      Close(1);
      return;
    }
  }
  elapsed_ += dt;
  if (elapsed_ >= lifeTime_) Close(1);
}

// ---- CPetObtainDialog ----

bool CPetObtainDialog::Init() {
  CXDialog::Init();
  if (gTables.pets.empty()) ReadObtainPopupTable(GetGameParams().pet_obtain_dialog, &gTables.pets);
  return true;
}

int CPetObtainDialog::Show() {
  if (granted_.empty()) return 0;
  const auto it = gTables.pets.find(granted_);
  if (it == gTables.pets.end()) return 0;
  const TObtainPopupEntry& entry = it->second;
  std::wstring text;
  if (!entry.textKey.empty()) text = gLocalization.GetText(entry.textKey.c_str());
  Present(text, !entry.textKey.empty(), entry.icon);
  return 0;
}

// ---- CResourceObtainDialog ----

bool CResourceObtainDialog::Init() {
  CXDialog::Init();
  if (gTables.resources.empty()) ReadObtainPopupTable(GetGameParams().resource_obtain_dialog, &gTables.resources);
  if (gTables.counts.empty()) ReadResourceCountTable(GetGameParams().resource_count, &gTables.counts);
  return true;
}

// A count of 1 uses the plain key, another count the _multi one. With 12 listed and a profile
// total of 5, %TOTAL% becomes 12 and %LEFT% becomes 7. Without a listed count %TOTAL% is blank,
// without a profile %LEFT% is.
std::wstring CResourceObtainDialog::MakeText(const std::string& textKey, const std::string& name, int count) {
  const std::string key = count == 1 ? textKey : textKey + "_multi";
  std::wstring text = gLocalization.GetText(key.c_str());
  if (text.empty()) return text;
  const auto found = gTables.counts.find(name);
  const int listed = found == gTables.counts.end() ? 0 : found->second;
  std::wstring total, left;
  if (found != gTables.counts.end()) total = std::to_wstring(listed);
  if (CProfile* profile = GetProfileManager().GetCurrentProfile())
    left = std::to_wstring(static_cast<long long>(listed) - profile->progress.GetResourceTotal(name));
  text = ReplaceAllW(text, L"%NUM%", std::to_wstring(count));
  text = ReplaceAllW(text, L"%TOTAL%", total);
  return ReplaceAllW(text, L"%LEFT%", left);
}

int CResourceObtainDialog::Show() {
  if (granted_.empty()) return 0;
  const auto it = gTables.resources.find(granted_);
  if (it == gTables.resources.end()) return 0;
  const TObtainPopupEntry& entry = it->second;
  std::wstring text;
  if (!entry.textKey.empty()) text = MakeText(entry.textKey, granted_, count_);
  // An empty finished text leaves the label as it was; the popup still appears.
  Present(text, !text.empty(), entry.icon);
  return 0;
}
