// The GUI tests' set-up: an engine on the fake platform with a device that
// records its draws, the GUI manager emptied before and after each test, a
// media layer that records what controls ask of it, and helpers that build
// controls in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/base_gui.h"
#include "gui/gui_hooks.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/gui_types.h"
#include "gui/media_hooks.h"
#include "gui/xdialog.h"
#include "schema/media_records.h"
#include "schema/sound_desc.h"
#include "services/event_dispatcher.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_paths.h"

namespace guitest {

// Records every call controls make of the media layer. Animations and movies
// exist for the names in `known`; movie references are counted by name.
class FakeMedia : public IGuiMediaHooks {
 public:
  int CreateInstance(const std::string& name) override {
    calls.push_back("create " + name);
    return known.count(name) ? nextId++ : -1;
  }
  bool Play(int id, bool play, bool restart, bool delayed) override {
    calls.push_back("play " + std::to_string(id) + (play ? " 1" : " 0") + (restart ? "1" : "0") +
                    (delayed ? "1" : "0"));
    return id != -1;
  }
  void UpdateAnimation(int id, float) override { calls.push_back("update anim " + std::to_string(id)); }
  void RenderAnimation(int id, float x, float y, float, const float*, const int* alpha) override {
    calls.push_back("render anim " + std::to_string(id) + " at " + std::to_string(static_cast<int>(x)) + "," +
                    std::to_string(static_cast<int>(y)) + " alpha " + std::to_string(alpha ? *alpha : -1));
  }
  bool ReleaseInstance(int* id, bool unload) override {
    if (id) calls.push_back("release anim " + std::to_string(*id));
    return IGuiMediaHooks::ReleaseInstance(id, unload);
  }
  CMovieInstance* GetInstance(const std::string& name) override {
    if (!known.count(name)) return nullptr;
    ++movieRefs[name];
    return reinterpret_cast<CMovieInstance*>(&movieCells[name]);
  }
  void ReleaseByName(const std::string& name) override {
    calls.push_back("release movie " + name);
    --movieRefs[name];
  }
  void UpdateMovie(CMovieInstance*, float) override { calls.push_back("update movie"); }
  void RenderMovie(CMovieInstance*, const engVector*, const float*) override {
    calls.push_back("render movie");
  }
  void StartParticleLayer(std::vector<TMagicParticleDescStruct>&) override {
    calls.push_back("start particles");
  }
  void UpdateParticleLayer(std::vector<TMagicParticleDescStruct>&, float) override {
    calls.push_back("update particles");
  }
  void RenderParticleLayer(std::vector<TMagicParticleDescStruct>&) override {
    calls.push_back("render particles");
  }
  void ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer) override {
    calls.push_back("release particles");
    IGuiMediaHooks::ReleaseParticleLayer(layer);
  }

  int CreateEmitter(const std::string& name) override {
    calls.push_back("emitter create " + name);
    return known.count(name) ? nextEmitter++ : -1;
  }
  void StartEmitter(int handle) override { calls.push_back("emitter start " + std::to_string(handle)); }
  void StopEmitter(int handle, bool atOnce) override {
    calls.push_back("emitter stop " + std::to_string(handle) + (atOnce ? " at once" : ""));
  }
  void UpdateEmitter(int handle, float) override {
    calls.push_back("emitter update " + std::to_string(handle));
  }
  void MoveEmitter(int handle, const engVector& p, bool withoutTail) override {
    calls.push_back("emitter move " + std::to_string(handle) + " to " +
                    std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) +
                    (withoutTail ? " jump" : ""));
  }
  void RenderEmitter(int handle, int cap) override {
    calls.push_back("emitter render " + std::to_string(handle) + " cap " + std::to_string(cap));
  }
  void DestroyEmitter(int* handle) override {
    if (handle) calls.push_back("emitter destroy " + std::to_string(*handle));
    IGuiMediaHooks::DestroyEmitter(handle);
  }

  // The calls that begin with the prefix, in order.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  size_t Count(const std::string& call) const {
    size_t n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }

  std::map<std::string, bool> known;
  std::map<std::string, int> movieRefs;
  std::map<std::string, char> movieCells;  // addresses that stand for movie instances
  std::vector<std::string> calls;
  int nextId = 100;
  int nextEmitter = 500;
};

// Plays sounds by name into a list while it lives.
class SoundRecorder : public ISceneSoundPlayer {
 public:
  SoundRecorder() { SetSceneSoundPlayer(this); }
  ~SoundRecorder() override { SetSceneSoundPlayer(nullptr); }
  int PlaySound(const std::string& name, bool) override {
    played.push_back(name);
    return static_cast<int>(played.size());
  }
  void FadeOutChannel(int) override {}
  void StopChannel(int) override {}
  bool IsChannelPlaying(int) override { return false; }
  std::vector<std::string> played;
};

// Records the codes of the control events of one kind from any source.
class EventRecorder {
 public:
  struct Raised {
    int code;
    void* source;
    bool operator==(const Raised&) const = default;
  };
  // Listens to each code from any control.
  explicit EventRecorder(std::initializer_list<int> codes) {
    for (int code : codes) gEventDispatcher.SubscribeAny(EVENT_KIND_CONTROL, code, this, Table(code), false);
  }
  ~EventRecorder() { gEventDispatcher.RemoveOwner(this); }
  // The codes raised by the source, in order.
  std::vector<int> CodesOf(const void* source) const {
    std::vector<int> out;
    for (const Raised& r : raised)
      if (r.source == source) out.push_back(r.code);
    return out;
  }
  std::vector<Raised> raised;

 private:
  template <int Code>
  static void Record(void* source, void* owner) {
    static_cast<EventRecorder*>(owner)->raised.push_back({Code, source});
  }
  static TEventCallback Table(int code) {
    static const TEventCallback table[] = {
        &Record<0>,  &Record<1>,  &Record<2>,  &Record<3>,  &Record<4>,  &Record<5>,  &Record<6>,
        &Record<7>,  &Record<8>,  &Record<9>,  &Record<10>, &Record<11>, &Record<12>, &Record<13>,
        &Record<14>, &Record<15>, &Record<16>, &Record<17>, &Record<18>, &Record<19>, &Record<20>,
    };
    return code >= 0 && code <= 20 ? table[code] : nullptr;
  }
};

// A control that writes what the manager asks of it into a shared trace.
template <class Base>
class Traced : public Base {
 public:
  void Update(float dt) override {
    if (trace) trace->push_back("update " + this->GetName());
    if (onUpdate) onUpdate(this);
    Base::Update(dt);
  }
  void Animate(float dt) override {
    if (trace) trace->push_back("animate " + this->GetName());
    Base::Animate(dt);
  }
  void Render() override {
    if (trace) trace->push_back("render " + this->GetName());
    Base::Render();
  }
  void OnChar(int chr) override {
    if (trace) trace->push_back("char " + this->GetName());
    Base::OnChar(chr);
  }
  bool Init() override {
    if (trace) trace->push_back("init " + this->GetName());
    return Base::Init();
  }
  void Release() override {
    if (trace) trace->push_back("release " + this->GetName());
    Base::Release();
  }

  std::vector<std::string>* trace = nullptr;
  void (*onUpdate)(CBaseGui* self) = nullptr;
};
using TracedControl = Traced<CBaseGui>;
using TracedDialog = Traced<CXDialog>;

class GuiTest : public helperstest::EngineFixture {
 protected:
  // The game context starts fresh before the test's own members are made:
  // fakes that install themselves when constructed stay installed.
  GuiTest() { GameContext().Reset(); }
  void SetUp() override {
    helperstest::EngineFixture::SetUp();
    ResetGui();
    SetGuiMediaHooks(&media);
  }
  // The game context goes back to its start (flags, providers, the current
  // game, the open dialogs, the pressed buttons, the folders' own parts)
  // after each test, while the fixture's own fakes may still live: first, so
  // that releasing the pages reaches nothing the test left behind (a game of
  // the test's body, a queued popup, a provider of the test), and again after
  // the release, which may set flags of its own.
  void TearDown() override {
    GameContext().Reset();
    ResetGui();
    GameContext().Reset();
    helperstest::EngineFixture::TearDown();
  }

  // Fresh empty pages, no page current, no dialog open (the open ones go
  // with their pages), and no registration left in the dispatcher.
  static void ResetGui() {
    CGuiManager& gui = GetGuiManager();
    gui.SwitchPage(-1);
    for (int page = 0; page < CGuiManager::kPageCount; ++page)
      gui.InstallPage(page, std::make_unique<CInterface>());
    gui.SetFocusedControl(nullptr);
    gEventDispatcher.Sweep();
  }

  // One frame of the main loop lasting ms milliseconds, with body inside it
  // (engine timer 0 then gives ms / 1000); any number of them per test.
  void Frame(unsigned ms, const std::function<void()>& body) {
    fake.os.polls = 0;
    // The controls read the frame's input as the GUI manager took it.
    RunFrame(ms, [&body] {
      GetGuiManager().CaptureInput();
      body();
    });
  }

  // Sends the engine log to a file of the test's own; Log() reads it back.
  void StartLog() {
    logPath_ = test::MakeTempFolder("gui_log") + "engine.log";
    eng->System_SetStateString(STRING_LOG_FILE, logPath_.c_str());
  }
  std::string Log() const {
    std::string text;
    if (FILE* f = std::fopen(logPath_.c_str(), "rb")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    }
    return text;
  }
  // How many lines of the log hold the part.
  size_t LogLines(const std::string& part) const {
    const std::string text = Log();
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  static CInterface* Page(int index) { return GetGuiManager().GetPage(index); }

  // A registered control of type T in the interface.
  template <class T = CBaseGui>
  static T* Add(CInterface* iface, const std::string& name, float x = 0, float y = 0, int w = 0, int h = 0,
                int type = GUI_TYPE_NONE) {
    auto control = std::make_unique<T>();
    control->SetName(name);
    control->x = x;
    control->y = y;
    control->size.width = w;
    control->size.height = h;
    control->SetControlType(type);
    GetGuiManager().RegisterNewControl(control.get());
    return static_cast<T*>(iface->AddControl(std::move(control)));
  }

  // A child interface for the control, held by the page under a new state id.
  static CInterface* Children(CBaseGui* control, CInterface* page, float x = 0, float y = 0) {
    auto iface = std::make_unique<CInterface>();
    iface->id = 7;
    iface->x = x;
    iface->y = y;
    iface->owner = control;
    const int stateId = GetGuiManager().TakeStateId();
    CInterface* placed = page->AddNested(stateId, std::move(iface));
    control->SetChildStateId(stateId);
    return placed;
  }

  FakeMedia media;

 private:
  std::string logPath_;
};

}  // namespace guitest
