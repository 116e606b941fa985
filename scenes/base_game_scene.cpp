// The initializer scenes and the mini-games mode.
#include "scenes/base_game_scene.h"

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "scenes/escape_key.h"
#include "scenes/scene_manager.h"
#include "schema/scene_document.h"
#include "services/event_dispatcher.h"
#include "services/plugins.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"

namespace {

// Runs two kinds of scene: initializer scenes, which only add a default background to the base
// load, and the mini-games mode, which ties the controls of one GUI page to a session object. The
// mode's Load goes from the base resources through page, background and world scene to the event
// subscriptions, and starts the session last. Each frame Update advances the session unless a
// modal dialog is open, and RenderMiddleLayer draws background, draw list, session and a dim that
// follows the session's state. Release first drops the event subscriptions; the session object
// itself lives as long as the scene.
constexpr int kPressedState = 2;
constexpr const char* kPauseMenu = "menu_dialog";

}  // namespace

bool CBaseInitializatorScene::Load(const char* path) {
  if (!CBaseScene::Load(path)) return false;
  SetDefaultBackground();
  return true;
}

void CBaseInitializatorScene::SetDefaultBackground() {
  // Null before a successful Load and again after Release; the background is then left as it was.
  if (!resources_) return;
  gScreenBackground.SetBackSprite(resources_->GetSprite(kBackSprite));
  const TextureHandle texture = resources_->GetTexture(kBackTexture);
  gScreenBackground.SetTexture(&texture);
}

CBaseGameScene::CBaseGameScene() : session_(MakeMiniGamesSession()) {}

CBaseGameScene::~CBaseGameScene() = default;

bool CBaseGameScene::Load(const char* path) {
  if (!CBaseScene::Load(path)) return false;
  // The busy cursor of the original platform does not exist here; loading
  // the world scene is short.
  int w = 0, h = 0;
  GetGameScreenSize(&w, &h);
  GetScreenTransform().Init(w, h);
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(kPage);
  gScreenBackground.SetBackSprite(resources_->GetSprite(CBaseInitializatorScene::kBackSprite));
  const TextureHandle texture = resources_->GetTexture(CBaseInitializatorScene::kBackTexture);
  gScreenBackground.SetTexture(&texture);
  // The session gets a plain pointer; the scene stays the owner of the manager.
  session_->SetResourceManager(resources_.get());
  LoadHOSceneFile(kWorldScene, nullptr, nullptr);

  // The cast matters only for SetState: a "ButtonPause" of another class skips this block but
  // still gets its click subscription below.
  if (auto* pause = dynamic_cast<CButton*>(gui.FindControl(kPage, "ButtonPause"))) {
    pause->SetEnabled(false);
    pause->SetState(kPressedState);
  }
  // The composite list and the lists it links to take clicks.
  if (CBaseGui* lists = gui.FindControl(kPage, "list_comp")) lists->SetInteractiveChain(true);
  if (CBaseGui* menu = gui.FindControl(kPage, "ButtonMenu")) {
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, menu, this, &CBaseGameScene::OnMenu, true);
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_MOUSE_OVER, menu, this, &CBaseGameScene::OnMenuHover,
                               true);
  }
  if (CBaseGui* pause = gui.FindControl(kPage, "ButtonPause"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, pause, this, &CBaseGameScene::OnPause, true);
  // This button sits inside the pause menu, so it is looked up as the menu's child. It shares
  // OnMenu with the page's own menu button, so both leave the mode in the same way.
  if (CBaseGui* menu = gui.FindControl(kPage, kPauseMenu); menu && menu->FindChild("button_menu"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, menu->FindChild("button_menu"), this,
                               &CBaseGameScene::OnMenu, true);
  if (CBaseGui* settings = gui.FindControl(kPage, "ButtonSettings"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, settings, this, &CBaseGameScene::OnSettings,
                               true);
  session_->RegisterButtons();
  session_->Start();
  // The dim sprite comes from the global resources, not the scene's own. It may be null, and
  // RenderMiddleLayer then draws no dim.
  dim_ = gResources ? gResources->GetSprite(kDimSprite) : nullptr;
  gCursorSet.Select(CCursorSet::kDefaultCursor);
  return true;
}

void CBaseGameScene::OnMenu(void* /*source*/, void* /*owner*/) {
  GetSceneManager().ChangeScene(SCENE_MAIN_MENU, false);
  GetSoundManager().PlaySound("menu_btn_press", false);
}

void CBaseGameScene::OnMenuHover(void* /*source*/, void* /*owner*/) {
  GetSoundManager().PlaySound("menu_btn_rollover", false);
}

// The owner is the "this" that Load gave to Subscribe. It travels as a void pointer, so it has to
// be subscribed as exactly a CBaseGameScene for this cast to be valid.
void CBaseGameScene::OnPause(void* /*source*/, void* owner) {
  static_cast<CBaseGameScene*>(owner)->ShowPauseMenu();
}

bool CBaseGameScene::ShowPauseMenu() { return ShowOnTop(kPage, kPauseMenu, true); }

void CBaseGameScene::OnSettings(void* /*source*/, void* /*owner*/) {
  if (auto* dialog = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(kPage, "setting_dialog")))
    dialog->Show();
}

void CBaseGameScene::Update(float dt) {
  // One open modal dialog is enough to stop the session, and the pause menu relies on that.
  // Drawing goes on, so the room stays visible behind the dialog.
  if (ModalDialogList.empty()) {
    if (CBaseGui* edit = GetGuiManager().FindControl(kPage, "edit_mode"); edit && gVfsModule)
      edit->SetVisible(!gVfsModule->IsPackMode());
    session_->Update(dt);
  }
}

void CBaseGameScene::RenderMiddleLayer() {
  // Read once, so the draw list and the dim's target follow the same answer within a frame.
  const bool dimmed = session_->IsDimmed();
  // The room's background that the session sets at each level start (the
  // scene's default without one), under the room.
  gScreenBackground.Render();
  if (!dimmed) gSceneDrawList.RenderIfEnabled();
  session_->Render();
  const float target = dimmed ? dimTarget_ : 0.0f;
  // The alpha moves towards its target instead of jumping: at 500 a second the way from 0 to 76.8
  // takes about 0.15 seconds, and as long back. It runs before the null check, so it advances even
  // without a sprite.
  ApproachScalarDt(&dimAlpha_, &target, kDimSpeed);
  if (!dim_) return;
  const uint32 rgb = dim_->quad.v[0].col & 0x00FFFFFFu;
  const uint32 saved = dim_->quad.v[0].col;
  // The alpha goes into the top byte and the sprite keeps its own colour below it. At full dim
  // 76.8 is cut to 76, or 0x4C, so a colour of 0x402010 is drawn as 0x4C402010.
  dim_->SetColor(static_cast<uint32>(static_cast<int>(dimAlpha_)) << 24 | rgb);
  dim_->scaleX = dim_->scaleY = 1.0f;
  dim_->Render(0, 0);
  // The sprite belongs to the global resources, so its colour is put back for others that draw it.
  dim_->SetColor(saved);
}

void CBaseGameScene::Release() {
  // Goes first, because the subscriptions refer to this scene and to controls of the page that the
  // base Release gives up.
  gEventDispatcher.RemoveOwner(this);
  CBaseScene::Release();
  session_->Release();
  session_->ResetSelection();
  dim_ = nullptr;
}
