// Fakes of the engine's upward hooks: a current profile with its cursor
// options, GUI controls with a button state and edit-field texts, a play
// controller that records location loads and answers the scroll question,
// an animation manager that counts its draws, and a shell with string
// arguments and a game-space size. Each installs itself while it lives. They
// stand in at the engine's floor only; above it, the fakes of the services'
// interfaces, which extend these, answer the engine as well.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/helpers/upper_hooks.h"

namespace test {

class FakeEngineProfile : public IEngineProfileHooks {
 public:
  FakeEngineProfile() { SetEngineProfileHooks(this); }
  ~FakeEngineProfile() override { SetEngineProfileHooks(nullptr); }
  bool GetCurrentProfileCursorOptions(bool* custom, bool* tutorial) override {
    if (!hasProfile) return false;
    *custom = customCursor;
    *tutorial = tutorialRunning;
    return true;
  }

  bool hasProfile = true;
  bool customCursor = true;
  bool tutorialRunning = false;
};

class FakeEngineGui : public IEngineGuiHooks {
 public:
  FakeEngineGui() { SetEngineGuiHooks(this); }
  ~FakeEngineGui() override { SetEngineGuiHooks(nullptr); }
  bool GetChildButtonState(int page, const char* control, const char* child, int* state) override {
    auto it = buttonStates.find(Key(page, control, child));
    if (it == buttonStates.end()) return false;
    *state = it->second;
    return true;
  }
  bool GetChildText(void* control, const char* child, std::string* text) override {
    auto it = texts.find({control, child});
    if (it == texts.end()) return false;
    *text = it->second;
    return true;
  }

  static std::string Key(int page, const std::string& control, const std::string& child) {
    return std::to_string(page) + "/" + control + "/" + child;
  }
  std::map<std::string, int> buttonStates;                     // by Key(page, control, child)
  std::map<std::pair<void*, std::string>, std::string> texts;  // by (control, child)
};

class FakeEnginePlay : public IEnginePlayHooks {
 public:
  struct Load {
    int mode;
    std::string location, second;
    int number;
  };
  FakeEnginePlay() { SetEnginePlayHooks(this); }
  ~FakeEnginePlay() override { SetEnginePlayHooks(nullptr); }
  bool UsesSceneScroll() override { return usesSceneScroll; }
  bool LoadLocation(int mode, const std::string& location, const std::string& second, int number) override {
    loads.push_back({mode, location, second, number});
    return true;
  }

  bool usesSceneScroll = true;
  std::vector<Load> loads;
};

class FakeEngineMedia : public IEngineMediaHooks {
 public:
  FakeEngineMedia() { SetEngineMediaHooks(this); }
  ~FakeEngineMedia() override { SetEngineMediaHooks(nullptr); }
  void RenderAutoStates() override { ++autoRenders; }

  int autoRenders = 0;
};

class FakeEngineShell : public IEngineShellHooks {
 public:
  FakeEngineShell() { SetEngineShellHooks(this); }
  ~FakeEngineShell() override { SetEngineShellHooks(nullptr); }
  const std::vector<std::string>& GetStringArguments() override { return arguments; }
  void GetGameSpaceSize(int* w, int* h) override {
    *w = width;
    *h = height;
  }

  std::vector<std::string> arguments;
  int width = 1024;
  int height = 768;
};

}  // namespace test
