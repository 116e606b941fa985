// The event-argument accessor and the scene editor's save-dialog handlers.
#include "engine/helpers/event_accessors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/helpers/upper_hooks.h"

namespace {

// A whole decimal integer (blanks around it allowed) that fits an int.
bool ParseDecimal(const std::string& text, int* value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

const std::vector<std::string>& GetEventStringArguments() { return EngineShellHooks().GetStringArguments(); }

void CSceneEditor::OnSaveSceneDialogConfirmed(void* source, void* owner) {
  auto* editor = static_cast<CSceneEditor*>(owner);
  if (!editor) return;
  const int mode = editor->pendingLoadMode;
  editor->pendingLoadMode = kNoPendingLoad;
  // Nothing is pending, or there is no dialog to read.
  if (mode == kNoPendingLoad || !source) return;
  std::string texts[3];
  for (int i = 0; i < 3; ++i)
    if (!EngineGuiHooks().GetChildText(source, kEditFields[i], &texts[i]) || texts[i].empty()) return;
  int number = 0;
  if (!ParseDecimal(texts[2], &number)) {
    if (ENG* eng = GetEngine())
      eng->System_Log("Scene editor: %s of %s is not a number (%s); no location is loaded", kEditFields[2],
                      kSaveSceneDialog, texts[2].c_str());
    return;
  }
  EnginePlayHooks().LoadLocation(mode, texts[0], texts[1], number);
}

void CSceneEditor::OnSaveSceneDialogCancelled(void*, void* owner) {
  if (auto* editor = static_cast<CSceneEditor*>(owner)) editor->pendingLoadMode = kNoPendingLoad;
}
