// The notepad's three files: the input split at its zero bytes into the
// pages file, the dossier file and the object file (served under their own
// names, with "r.res" and a picture for every other name). The rest of the
// input after the third zero byte is the profile's found-objects text.
// Turning, the views and a reveal must stay inside what was read, and the
// found text written back has one character per object.
#include <string>
#include <vector>

#include "dialogs/notepad_dialog.h"
#include "tests/fuzz/fuzz_profile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::vector<std::string> Split(const std::string& input, size_t parts) {
  std::vector<std::string> out;
  size_t at = 0;
  while (out.size() + 1 < parts) {
    const size_t zero = input.find('\0', at);
    if (zero == std::string::npos) break;
    out.push_back(input.substr(at, zero - at));
    at = zero + 1;
  }
  out.push_back(at <= input.size() ? input.substr(at) : std::string());
  while (out.size() < parts) out.emplace_back();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ServeBlankPictureAndScript();
  const std::vector<std::string> parts = Split(fuzz::Bytes(data, size), 4);
  fuzz::Serve(CGlobalHelpDialog::kPagesFiles[0], parts[0]);
  fuzz::Serve(CGlobalHelpDialog::kDossierFile, parts[1]);
  fuzz::Serve(CGlobalHelpDialog::kObjectFile, parts[2]);
  CProfile* profile = fuzz::Profile();
  if (!profile) return 0;
  profile->progress.lastDialogName = parts[3].substr(0, 64);
  profile->progress.notepadPages[0] = {0, 1, -1, 2};

  CGlobalHelpDialog notepad;
  notepad.Init();
  notepad.Show();
  for (int view = 0; view < 3; ++view) {
    notepad.SetView(view);
    for (bool forward : {true, false, true}) notepad.Turn(forward);
    notepad.GetShownPicture();
  }
  fuzz::Require(notepad.GetObjectPage() >= 0, "the object page stays inside");
  fuzz::Require(notepad.GetDossierPage() >= 0, "the dossier page stays inside");
  size_t objects = 0;
  std::string firstName;
  for (const auto& page : notepad.GetObjectPages()) {
    objects += page.size();
    if (firstName.empty() && !page.empty()) firstName = page.front().name;
  }
  notepad.RevealObject(firstName);
  if (!firstName.empty())
    fuzz::Require(profile->progress.lastDialogName.size() == objects, "one found mark per object");
  notepad.RequestClose();
  notepad.Update(0.05f);
  notepad.Release();
  return 0;
}
