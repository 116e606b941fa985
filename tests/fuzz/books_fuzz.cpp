// The paged help's file and the strategy guide's: the input split at its
// first zero byte into the two (served under their own names, with "r.res"
// and a picture for every other name). Turning, the timer, the zoom and
// closing must keep the pages and pictures inside what was read.
#include <string>

#include "dialogs/book_dialogs.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ServeBlankPictureAndScript();
  const std::string input = fuzz::Bytes(data, size);
  const size_t zero = input.find('\0');
  fuzz::Serve(CHelpDialog::kFile, input.substr(0, zero));
  fuzz::Serve(CStrategyGuide::kFile, zero == std::string::npos ? std::string() : input.substr(zero + 1));

  CHelpDialog help;
  help.Init();
  help.Show();
  for (int i = 0; i < 8; ++i) {
    help.Turn(i % 3 != 2);
    help.Update(0.5f);
  }
  fuzz::Require(help.GetPageCount() == 0 || (help.GetPage() >= 0 && help.GetPage() < help.GetPageCount()),
                "the help page stays inside");
  help.Release();

  CStrategyGuide guide;
  guide.Init();
  guide.Show();
  guide.ClickAt(guide.GetLeftPos());
  for (int i = 0; i < 6; ++i) {
    guide.Turn(i % 2 == 0);
    guide.Update(0.1f);
  }
  guide.RequestClose();
  for (int i = 0; i < 10; ++i) guide.Update(0.1f);
  const int count = static_cast<int>(guide.GetPictures().size());
  fuzz::Require(count == 0 || (guide.GetLeft() >= 0 && guide.GetLeft() < count), "the left picture stays inside");
  guide.Release();
  return 0;
}
