#include "dialogs/level_end_dialog.h"

#include <algorithm>

#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/text_convert.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/text.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "schema/game_params.h"

namespace {

void SetWide(CBaseGui* control, const std::wstring& text) {
  if (auto* label = dynamic_cast<CText*>(control)) label->SetTextString(text);
}

// The story room being played: the level of the current location, else (in
// the mini-games mode) the one the player's progress is in.
const TLevelEntry* CurrentRoom() {
  std::string name = CurrentLocation.TechName;
  if (name.empty())
    if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
      name = profile->progress.currentLocationName;
  return name.empty() ? nullptr : gLevelList.FindLevel(name);
}

// The share (0 to 1) of the current location's games, those played on their
// own, that were played to their end.
float PlayedShare() {
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  if (!profile) return 0.0f;
  int games = 0, done = 0;
  for (const TSubLocation& sub : CurrentLocation.Location) {
    const TLocationProgress* entry = profile->progress.FindLocationProgress(sub.n);
    for (const TGame& game : sub.Games) {
      if (game.sub_game) continue;
      ++games;
      if (entry && (entry->subFlagA || entry->openedGames.count(game.n))) ++done;
    }
  }
  return games > 0 ? static_cast<float>(done) / static_cast<float>(games) : 0.0f;
}

}  // namespace

bool CLevelEndDialog::Init() {
  CXDialog::Init();
  circle_ = gResources ? gResources->GetSprite("spt_circle") : nullptr;
  return true;
}

void CLevelEndDialog::SetValues(int scores, int bonus, float time) {
  scores_ = scores;
  bonus_ = bonus;
  time_ = time;
}

int CLevelEndDialog::Show() {
  CXDialog::Show();
  if (CProfile* profile = GetProfileManager().GetCurrentProfile()) {
    SetWide(FindChild("game_score"), FormatThousands(scores_ + bonus_));
    SetWide(FindChild("bonus"), FormatThousands(bonus_));
    SetWide(FindChild("scores"), FormatThousands(scores_));
    // A text draws its wide text only: the title goes in both forms.
    if (auto* rank = dynamic_cast<CText*>(FindChild("rank"))) {
      rank->SetTextA(profile->rankTitle.c_str());
      std::wstring title;
      Utf8ToWide(profile->rankTitle, title);
      rank->SetTextString(title);
    }
    // Hours too, as every other clock of the game: the card stands over
    // the room's clock, and a level played past an hour keeps its hours.
    SetWide(FindChild("time_btn_int"), FormatClock(static_cast<int>(time_)));
  }
  ComputeRankCircles();
  // The circles' caption stands only beside circles drawn.
  if (CBaseGui* caption = FindChild(kCirclesCaption)) caption->SetVisible(circle_ && circles_ > 0);
  return 0;
}

void CLevelEndDialog::Update(float dt) {
  CXDialog::Update(dt);
  CBaseGui* ok = FindChild("button_ok");
  if (!ok) return;
  CBaseGui* bonus = FindChild("button_bonus");
  const TGameParams& params = GetGameParams();
  const engVector& at = bonus && bonus->IsVisible() ? params.default_continue_pos : params.bonus_continue_pos;
  ok->SetPosition(at.x, at.y);
}

void CLevelEndDialog::Render() {
  CXDialog::Render();
  if (!circle_) return;
  for (int i = 0; i < circles_; ++i)
    RenderSprite(circle_, x + 148.0f + 30.0f * static_cast<float>(i), y + 125.0f);
}

void CLevelEndDialog::ComputeRankCircles() {
  const TLevelEntry* room = CurrentRoom();
  if (!room) return;
  const int index = MiniGameLevelList.IndexOf(room, true);
  if (index < 0) return;
  int levels = 0;
  for (const TLevelEntry& level : gLevelList.Records()) levels += level.grouped ? 0 : 1;
  circles_ = RankCircles(index, levels, PlayedShare());
}

int CLevelEndDialog::RankCircles(int index, int levels, float played) {
  if (levels > 0 && levels < kRanks) {
    const float share = (static_cast<float>(index) + std::clamp(played, 0.0f, 1.0f)) / static_cast<float>(levels);
    return std::clamp(static_cast<int>(share * kCirclesPerRank), 0, kCirclesPerRank);
  }
  const int span = std::max(1, levels / kRanks);
  int rank = 0;
  while (rank < kRanks - 1 && (rank + 1) * span <= index) ++rank;
  const float part = static_cast<float>(index - span * rank + 1) / static_cast<float>(span) * 100.0f;
  const int count = static_cast<int>(part * 0.14f);
  return std::clamp(count, 0, kCirclesPerRank);
}
