// CEngRef: one counted reference on the engine object, taken when made and
// given back when destroyed. Helper objects (resource descriptors, particle
// systems, meshes, string tables, the GUI container) hold one each; a copy
// takes a reference of its own.
#pragma once

#include "engine/core/eng.h"

class CEngRef {
 public:
  CEngRef() : eng_(CreateEngine(ENG_VERSION)) {}
  CEngRef(const CEngRef&) : CEngRef() {}
  CEngRef& operator=(const CEngRef&) { return *this; }
  ~CEngRef() {
    if (eng_) eng_->System_Release();
  }

  ENG* get() const { return eng_; }
  ENG* operator->() const { return eng_; }
  explicit operator bool() const { return eng_ != nullptr; }

 private:
  ENG* eng_;
};
