// The classic jigsaw: cutting, scattering, dragging, turning and locking the
// pieces, the guide layers and the saved placements.
#include "minigames/classic_puzzle.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "profiles/profile.h"
#include "schema/minigame_states.h"
#include "schema/pair_records.h"
#include "schema/progress_records.h"
#include "schema/xml_loading.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/score_counter.h"
#include "xmlbind/xml_document.h"

namespace {

constexpr int kPlayPage = 2;

// Null when there is no GUI manager or no such control on the play page, so callers test the
// result.
CBaseGui* PlayControl(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

void Log(const std::string& line) {
  // The line goes in as an argument, not as the format, so a percent sign in a file name is
  // printed as it is.
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// A file read whole through the engine's resources; freed by the owner.
struct TFileData {
  // An empty name or a missing engine leaves data null, which BuildPuzzle and MakePicture test.
  // The engine pointer is kept so that the destructor frees through the one that loaded.
  explicit TFileData(const std::string& name) {
    eng = GetEngine();
    if (eng && !name.empty()) data = eng->Resource_Load(name.c_str(), &size);
  }
  ~TFileData() {
    if (eng && data) eng->Resource_Free(data);
  }
  // A copy would free the same block twice.
  TFileData(const TFileData&) = delete;
  TFileData& operator=(const TFileData&) = delete;

  ENG* eng = nullptr;
  void* data = nullptr;
  uint32 size = 0;
};

// A sprite over the whole of a texture made from the image in memory.
void MakePicture(const TFileData& file, TOwnedPicture* out, bool keyOutWhite) {
  // Releasing first means that a failed load leaves an empty picture, not the previous one.
  out->Release();
  if (!file.data || !file.eng) return;
  TEngImageInfo info;
  TextureHandle texture = GetEngTextureFromMemory(file.data, file.size, &info, nullptr);
  if (!texture) return;
  if (keyOutWhite) TextureColorKey(&texture, 1.0f, 1.0f, 1.0f);
  const float w = static_cast<float>(file.eng->Texture_GetWidth(texture, true));
  const float h = static_cast<float>(file.eng->Texture_GetHeight(texture, true));
  out->texture = texture;
  out->sprite = std::make_unique<CEngSprite>(texture, 0.0f, 0.0f, w, h);
}

// Maps difficulty 0 to 3 to masks 1 to 4. Another value gives null, which BuildPuzzle turns into
// an empty file name and so a puzzle without pieces.
const std::string* MaskName(const TClassicPuzzleDesc& d, int mode, bool blur) {
  switch (mode) {
    case 0: return blur ? &d.mask_blur1 : &d.mask_alghorithm1;
    case 1: return blur ? &d.mask_blur2 : &d.mask_alghorithm2;
    case 2: return blur ? &d.mask_blur3 : &d.mask_alghorithm3;
    case 3: return blur ? &d.mask_blur4 : &d.mask_alghorithm4;
    default: return nullptr;
  }
}

void DrawCentred(CEngSprite* sprite, float x, float y, float rotation, const uint32_t* colour) {
  sprite->hotX = sprite->width / 2.0f;
  sprite->hotY = sprite->height / 2.0f;
  RenderSprite(sprite, x, y, rotation, 1.0f, 1.0f, colour);
  // The hot spot is only borrowed. Once locked, the same sprite is drawn by its top left corner,
  // so it must go back to zero.
  sprite->hotX = 0.0f;
  sprite->hotY = 0.0f;
}

}  // namespace

void TOwnedPicture::Release() {
  // The sprite refers to the texture, so it goes first. Zeroing the handle makes a second call
  // harmless.
  sprite.reset();
  if (texture) {
    if (ENG* eng = GetEngine()) eng->Texture_Free(texture);
    texture = 0;
  }
}

// Ties each control name to its display flag and its profile option, so Init and SetLayer share
// one table and a new layer needs just one more row and a larger array size.
const CClassicPuzzle::TLayerButton CClassicPuzzle::kLayerButtons[3] = {
    {"Image", &CClassicPuzzle::show_image, &TProfileOptions::classicPuzzleShowImage},
    {"Picture", &CClassicPuzzle::show_picture, &TProfileOptions::classicPuzzleShowPicture},
    {"Cells", &CClassicPuzzle::show_cells, &TProfileOptions::classicPuzzleShowCells},
};

CClassicPuzzle::~CClassicPuzzle() {
  // The subscriptions carry this object as owner, so they are removed before it goes; otherwise a
  // later event would call into a dead puzzle.
  gEventDispatcher.RemoveOwner(this);
  ClearPuzzle();
}

CProfile* CClassicPuzzle::Profile() { return GetProfileManager().GetCurrentProfile(); }

// ---- Life cycle ----

bool CClassicPuzzle::Init() {
  CBaseGame::Init();
  bonus = std::atoi(GetParam("bonus_scores_true").c_str());
  if (CBaseGui* settings = PlayControl("setting_dialog"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, settings, this, &OnSettingsClosedEvent,
                               false);
  // The settings subscription is already made at this point; without a profile just the layer
  // controls stay unconnected.
  if (!Profile()) return false;
  for (const TLayerButton& layer : kLayerButtons) {
    CBaseGui* control = PlayControl(layer.name);
    if (!control) continue;
    control->SetVisible(true);
    control->SetEnabled(true);
    if (auto* box = dynamic_cast<CCheckBox*>(control)) box->SetChecked(true);
    if (auto* button = dynamic_cast<CButton*>(control)) button->SetState(2);
    this->*layer.flag = true;
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, control, this, &OnLayerOn, false);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_NEVER_RAISED, control, this, &OnLayerOff, false);
  }
  return true;
}

void CClassicPuzzle::OnLayerOn(void* source, void* owner) {
  // A check box raises the same code when it is cleared: its own state says
  // which way it went.
  auto* box = dynamic_cast<CCheckBox*>(static_cast<CBaseGui*>(source));
  static_cast<CClassicPuzzle*>(owner)->SetLayer(source, box ? box->IsChecked() : true);
}

void CClassicPuzzle::OnLayerOff(void* source, void* owner) { static_cast<CClassicPuzzle*>(owner)->SetLayer(source, false); }

// Finds the layer by comparing control pointers, then saves the choice to the profile file at
// once.
void CClassicPuzzle::SetLayer(void* source, bool on) {
  for (const TLayerButton& layer : kLayerButtons) {
    if (PlayControl(layer.name) != source) continue;
    this->*layer.flag = on;
    if (CProfile* profile = Profile()) {
      profile->options.*layer.byte = on ? 1 : 0;
      profile->WriteProfileFile();
    }
  }
}

void CClassicPuzzle::OnSettingsClosedEvent(void* /*source*/, void* owner) {
  static_cast<CClassicPuzzle*>(owner)->OnSettingsClosed();
}

void CClassicPuzzle::OnSettingsClosed() {
  CProfile* profile = Profile();
  // Closing the dialog rebuilds the puzzle only if the difficulty changed, because a rebuild
  // scatters the pieces again and drops those already placed.
  if (!profile || static_cast<int>(profile->options.difficulty) == built_mode) return;
  ClearPuzzle();
  BuildPuzzle();
}

// ---- Description and cutting ----

bool CClassicPuzzle::LoadScene(const TGame* description) {
  return description && LoadPuzzleDescription(description->path.c_str());
}

// Accepts either the XML text itself or a path: what does not parse as XML is loaded as a file.
// LoadScene passes a path, LoadFromRecord the description kept in the save.
bool CClassicPuzzle::LoadPuzzleDescription(const char* text) {
  if (!text || !*text) return false;
  TClassicPuzzleDesc read;
  TiXmlDocument doc;
  std::string error;
  XmlDocumentRead result;
  if (ParseXmlText(&doc, text, &error)) {
    const TiXmlElement* root = XmlDocumentRoot(doc, kPuzzleRoot);
    if (!root) Log("Jigsaw: the description text is not a \"Puzzle\" document");
    result = ReadRootRecord("(jigsaw description)", kPuzzleRoot, root, &read);
  } else {
    result = LoadXmlRecordDocument(text, kPuzzleRoot, &read);
  }
  if (!result.loaded) return false;
  // Reading into a local record first keeps the current description whole when loading fails.
  desc = std::move(read);
  return BuildPuzzle();
}

bool CClassicPuzzle::BuildPuzzle() {
  ClearPuzzle();
  ENG* eng = GetEngine();
  if (!eng) return false;
  // The loaded files live until this method returns, because the same bytes serve first for the
  // pictures and later for the cutting.
  TFileData picture(desc.Name_Puzzle);
  const std::string* maskName = nullptr;
  const std::string* blurName = nullptr;
  if (CProfile* profile = Profile()) {
    // The mode is recorded before anything can fail, so OnSettingsClosed will not retry the same
    // difficulty.
    built_mode = static_cast<int>(profile->options.difficulty);
    maskName = MaskName(desc, built_mode, false);
    blurName = MaskName(desc, built_mode, true);
  }
  TFileData mask(maskName ? *maskName : std::string());
  TFileData blur(blurName ? *blurName : std::string());
  if (!mask.data) {
    Log("Jigsaw: no readable mask \"" + (maskName ? *maskName : std::string()) + "\"; the puzzle has no pieces");
    return false;
  }
  // Without an area the pieces would have nowhere to lie.
  if (desc.rects.empty()) {
    Log("Jigsaw: the description of \"" + desc.Name_Puzzle + "\" has no \"rects\"; the puzzle has no pieces");
    return false;
  }
  TFileData back(desc.back);
  MakePicture(picture, &picture_sprite, false);
  MakePicture(back, &back_sprite, false);
  MakePicture(mask, &mask_sprite, true);
  if (!LoadRegionMaps(mask.data, mask.size, picture.data, picture.size, blur.data, blur.size, &pieces)) {
    Log("Jigsaw: \"" + desc.Name_Puzzle + "\" could not be cut; the puzzle has no pieces");
    return false;
  }
  loose.clear();
  const int areas = static_cast<int>(desc.rects.size());
  for (const auto& [corner, sprite] : pieces) {
    TLoosePiece piece;
    // Quarter turns run from 1 to 4, where 4 is upright and the only value DropPiece locks.
    piece.quarter_turns = eng->Random_Int(1, 4);
    // Random_Int includes both ends, hence areas - 1; the empty list was refused above.
    const TRECT& area = desc.rects[static_cast<size_t>(eng->Random_Int(0, areas - 1))];
    piece.x = static_cast<float>(eng->Random_Int(area.left, area.right));
    piece.y = static_cast<float>(eng->Random_Int(area.top, area.bottom));
    // The key is a plain pointer; pieces keeps ownership, so loose and placed must never outlive
    // it.
    loose[sprite.get()] = piece;
  }
  return true;
}

void CClassicPuzzle::ClearPuzzle() {
  // The plain pointers in current_piece, loose and placed are dropped before pieces destroys the
  // sprites they point to.
  current_piece = nullptr;
  drag_phase = 0;
  loose.clear();
  placed.clear();
  pieces.clear();
  picture_sprite.Release();
  mask_sprite.Release();
  back_sprite.Release();
}

// ---- Play ----

CEngSprite* CClassicPuzzle::PieceAt(const engVector& point) {
  for (const auto& [sprite, piece] : loose) {
    // The pointer offset is turned by the opposite angle to undo the piece's rotation. For a 60 by
    // 60 piece turned once by 90 degrees, a point 10 below the centre becomes 10 to the right of
    // it, (40, 30) in the unturned piece, before the texture offset is added.
    const float a = -static_cast<float>(piece.quarter_turns) * kQuarterTurn;
    const float dx = point.x - piece.x, dy = point.y - piece.y;
    // Back into the unturned piece, whose centre is half its size in.
    engVector local(dx * std::cos(a) - dy * std::sin(a) + sprite->width / 2.0f + sprite->texX,
                    dx * std::sin(a) + dy * std::cos(a) + sprite->height / 2.0f + sprite->texY);
    if (local.x < 0.0f || local.y < 0.0f) continue;
    if (SpritePixelHit(sprite, &local, 1.0f, 0.0f, false)) return sprite;
  }
  return nullptr;
}

// Gives the centre of the piece's home cell, since loose pieces are placed by their centre. With
// the field at (20, 10), corner (100, 50) and a 60 by 40 piece, the target is (150, 80).
bool CClassicPuzzle::TargetOf(CEngSprite* piece, engVector* target) const {
  for (const auto& [corner, sprite] : pieces) {
    if (sprite.get() != piece) continue;
    *target = desc.position + engVector(static_cast<float>(corner.x), static_cast<float>(corner.y)) +
              engVector(piece->width / 2.0f, piece->height / 2.0f);
    return true;
  }
  return false;
}

void CClassicPuzzle::DropPiece(CEngSprite* piece) {
  auto it = loose.find(piece);
  // A piece that is not loose, or not upright, stays as it is; a null piece ends here too, because
  // it is not in the map.
  if (it == loose.end() || it->second.quarter_turns != 4) return;
  engVector target;
  if (!TargetOf(piece, &target)) return;
  if ((engVector(it->second.x, it->second.y) - target).Length() >= kLockDistance) return;
  // The piece leaves loose as it enters placed, so it is drawn once and can no longer be picked
  // up.
  loose.erase(it);
  for (const auto& [corner, sprite] : pieces)
    if (sprite.get() == piece) placed[corner] = piece;
  // Points come only from locking by hand; LoadState fills placed directly and awards none.
  gScoreCounter.AddPoints(bonus, false);
}

// Runs the drag as phases: 0 follows the piece under the pointer, 1 waits for the button to be
// held one more update, 2 moves the piece, 3 drops it. Turning is handled after the switch, so it
// works both on a hovered piece and during a drag.
void CClassicPuzzle::Update(float dt) {
  if (!ModalDialogList.empty()) return;
  CBaseGame::Update(dt);
  ENG* eng = GetEngine();
  if (!eng) return;
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  const bool left = eng->Input_GetKeyState(ENG_MOUSE_LEFT);
  const bool right = eng->Input_GetKeyState(ENG_MOUSE_RIGHT);
  const int wheel = eng->Input_GetMouseWheel();
  // The wheel takes precedence; the right button counts only on the update it goes down, so
  // holding it gives one turn.
  const int turn = (wheel == 0 && right && !last_right) ? -1 : wheel;
  switch (drag_phase) {
    case 0:
      current_piece = PieceAt(mouse);
      if (left && current_piece) drag_phase = 1;
      break;
    case 1:
      if (left) {
        drag_phase = 2;
      } else {
        current_piece = nullptr;
        drag_phase = 0;
      }
      break;
    case 2:
      if (auto it = loose.find(current_piece); it != loose.end()) {
        // Moving by the pointer's change, not to its position, keeps the piece held at the point
        // where it was grabbed.
        it->second.x += mouse.x - last_mouse.x;
        it->second.y += mouse.y - last_mouse.y;
      }
      if (!left) drag_phase = 3;
      break;
    default:
      // The drop comes one update after the release, when the last movement has already been
      // applied.
      DropPiece(current_piece);
      current_piece = nullptr;
      drag_phase = 0;
      break;
  }
  last_mouse = mouse;
  last_left = left;
  last_right = right;
  if (auto it = loose.find(current_piece); it != loose.end() && turn != 0) {
    // The result is wrapped into 1 to 4: a right click on 4 gives 5 and then 1, a wheel step of 1
    // on piece state 1 gives 0 and then 4.
    int q = it->second.quarter_turns - turn;
    while (q > 4) q -= 4;
    while (q <= 0) q += 4;
    it->second.quarter_turns = q;
  }
}

void CClassicPuzzle::Render() {
  CFieldMiniGame::Render();
  const uint32_t colour = FadeColour();
  const uint32_t white = 0xFFFFFFFFu;
  if (CEngSprite* back = back_sprite.get())
    RenderSprite(back, desc.position.x + desc.back_delta.x, desc.position.y + desc.back_delta.y, 0.0f, 1.0f, 1.0f,
                 &colour);
  if (show_image && picture_sprite.get()) {
    const uint32_t fade = colour >> 24;
    // The guide picture is never more opaque than the fade: alpha_back 80 with fade 40 gives 40. A
    // negative setting is raised to 0 before the unsigned conversion, which would make it huge.
    const uint32_t alpha = std::min<uint32_t>(static_cast<uint32_t>(std::max(desc.alpha_back, 0)), fade);
    const uint32_t faint = alpha << 24 | 0x00FFFFFFu;
    RenderSprite(picture_sprite.get(), desc.position.x - 1.0f, desc.position.y - 1.0f, 0.0f, 1.0f, 1.0f, &faint);
  }
  if (show_cells && mask_sprite.get())
    RenderSprite(mask_sprite.get(), desc.position.x - 1.0f, desc.position.y - 1.0f, 0.0f, 1.0f, 1.0f, &white);
  for (const auto& [corner, sprite] : placed)
    RenderSprite(sprite, desc.position.x + static_cast<float>(corner.x), desc.position.y + static_cast<float>(corner.y),
                 0.0f, 1.0f, 1.0f, &white);
  CProfile* profile = Profile();
  const bool turning = !profile || profile->options.classicPuzzleFlag4 != 0;
  for (auto& [sprite, piece] : loose) {
    // With turning switched off the pieces are set upright in the data, not just in the drawing,
    // so DropPiece can lock them.
    if (!turning) piece.quarter_turns = 4;
    DrawCentred(sprite, piece.x, piece.y, static_cast<float>(piece.quarter_turns) * kQuarterTurn, &white);
  }
  if (show_picture && picture_sprite.get())
    RenderSprite(picture_sprite.get(), desc.position_mini.x, desc.position_mini.y, 0.0f, desc.scale_mini,
                 desc.scale_mini, &white);
}

// ---- Saved state ----

std::string CClassicPuzzle::SaveState() {
  // Saves the mode and the corners of the locked pieces. Positions of loose pieces are not kept,
  // so they lie scattered anew after loading.
  TPairStrExVec record;
  record.mode = built_mode;
  for (const auto& [corner, sprite] : placed) record.vector.push_back({corner.x, corner.y});
  return WriteMiniGameState(record);
}

bool CClassicPuzzle::LoadState(const char* text) {
  TPairStrExVec record;
  CProfile* profile = Profile();
  if (!profile || !ReadMiniGameState(text, &record)) return false;
  const int mode = static_cast<int>(profile->options.difficulty);
  // Corners belong to one cut of the picture, so a save made at another difficulty is ignored and
  // the puzzle starts with no piece placed.
  if (record.mode != mode) {
    built_mode = mode;
    return false;
  }
  built_mode = record.mode;
  for (const TPairStr& cell : record.vector) {
    auto it = pieces.find(TRegionPoint{cell.first, cell.second});
    // A corner that matches no piece of the current cut is skipped, and the rest still load.
    if (it == pieces.end()) continue;
    loose.erase(it->second.get());
    placed[it->first] = it->second.get();
  }
  return true;
}

bool CClassicPuzzle::SaveToRecord(TLocationProgress* record) {
  const std::string text = SaveState();
  // An empty text does not overwrite the state already in the record.
  if (record && !text.empty()) record->sceneState = text;
  return false;
}

bool CClassicPuzzle::LoadFromRecord(TLocationProgress* record, bool /*inside*/) {
  if (!record) return false;
  const bool loaded = LoadPuzzleDescription(record->gameDescription.c_str());
  // The puzzle is built first, because LoadState looks up its corners in pieces. Its failure does
  // not fail the load; the puzzle then simply starts scattered.
  if (loaded) LoadState(record->sceneState.c_str());
  return loaded;
}
