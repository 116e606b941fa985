// A virtual file system for the schema's tests: files given by the test by
// exact name, else the demo tree's files found the way the data names them
// (any letter case, "\\" or "/"). It records every name asked for, and every
// buffer handed out must come back.
#pragma once

#include "tests/support/fake_vfs.h"

namespace schematest {

class DemoVfs : public servicestest::FakeVfs {
 public:
  DemoVfs() { test::FileServer::Get().ServeDemoFolder(true); }
};

}  // namespace schematest
