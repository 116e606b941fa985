// The GUI tests' files, from memory or else from the demo folder.
#include "tests/gui/page_files.h"

#include <cstring>
#include <map>

#include "engine/resources/vfs_files.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace guitest {

using test::FileServer;

void PageFiles::Put(const std::string& name, const std::string& bytes) { FileServer::Get().Put(name, bytes); }
// Drops the held files only; the hooks stay in, and names go on to the demo folder.
void PageFiles::Clear() { FileServer::Get().files.clear(); }

void PageFiles::Install(ENG* eng) {
  FileServer::Get().ServeDemoFolder(true);
  FileServer::Install(eng);
  FileServer::InstallVfs();
}

// Takes the hooks out in the reverse order of Install, and only then resets the server behind
// them.
void PageFiles::Uninstall(ENG* eng) {
  FileServer::UninstallVfs();
  FileServer::Uninstall(eng);
  FileServer::Get().Reset();
}

std::string CornerlessPng(int w, int h, int corner, uint32_t argb) {
  test::Pixels px(static_cast<size_t>(w) * h, argb);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // For 64 x 32 with corner 4, left is x 0 to 3, right 60 to 63, top y 0 to 3, bottom 28 to
      // 31: (0, 0) is clear, (0, 10) opaque.
      const bool left = x < corner, right = x >= w - corner, top = y < corner, bottom = y >= h - corner;
      if ((left || right) && (top || bottom)) px[static_cast<size_t>(y) * w + x] = 0;
    }
  return test::EncodePng(px, w, h);
}

}  // namespace guitest
