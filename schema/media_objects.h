// Run-time objects of the media layer that data records hold by value: particle
// emitter handles, video objects and sprite effects. Records are plain values
// that are copied freely (lists grow, descriptions are copied into objects),
// so each holder keeps one owner for what must be freed once: copies of an
// emitter handle share it and the first release frees it for all of them; a
// copied video object or sprite effect is a copy made by the object itself
// (a video object copies as an unopened one), never a second owner.
#pragma once

#include <memory>
#include <utility>

#include "engine/helpers/call_site.h"

// What emitter handles need of the particle system. The media layer installs it
// at start-up; until then no emitter exists, and freeing one does nothing.
class IRecordParticles {
 public:
  virtual ~IRecordParticles() = default;
  virtual void FreeEmitter(int handle) = 0;
};

// Installs the particle system (null removes it; a second, different one is
// refused); the caller keeps ownership. The getter answers null while none
// is installed.
void SetRecordParticles(IRecordParticles* particles);
IRecordParticles* GetRecordParticles(TCallSite where = TCallSite::Here());

// A particle emitter handle held by a record; -1 is none. A copy of the record
// shows the same emitter, so copies share the handle; the first Free through
// any of them frees the emitter, and afterwards every copy holds none.
// Destroying a holder frees nothing: emitters are freed by their owner's
// release step.
class TEmitterHandle {
 public:
  static constexpr int kNone = -1;

  TEmitterHandle() = default;
  explicit TEmitterHandle(int handle) { Set(handle); }

  int Get() const { return cell_ ? *cell_ : kNone; }
  bool IsSet() const { return Get() != kNone; }
  // Holds a new handle; copies made before keep the one they share.
  void Set(int handle);
  // Frees the emitter through the particle system, once for all copies.
  void Free();
  // Forgets the handle for all copies without freeing it (the particle system
  // has freed the emitter itself).
  void Forget();

  bool operator==(const TEmitterHandle& other) const { return Get() == other.Get(); }

 private:
  std::shared_ptr<int> cell_;  // shared by copies; null holds none
};

// A media object held by a record and owned by it, null until the media layer
// makes one (it then counts as the object in its empty state). A copy of the
// record holds the object's own copy (Clone); moves hand the object over.
template <class I>
class THeld {
 public:
  THeld() = default;
  explicit THeld(std::unique_ptr<I> object) : object_(std::move(object)) {}
  THeld(const THeld& other) : object_(other.object_ ? other.object_->Clone() : nullptr) {}
  THeld& operator=(const THeld& other) {
    if (this != &other) object_ = other.object_ ? other.object_->Clone() : nullptr;
    return *this;
  }
  THeld(THeld&&) noexcept = default;
  THeld& operator=(THeld&&) noexcept = default;

  I* Get() const { return object_.get(); }
  I* operator->() const { return object_.get(); }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset(std::unique_ptr<I> object = nullptr) { object_ = std::move(object); }

  // Two holders are equal when both are empty or both hold the same object.
  bool operator==(const THeld& other) const { return object_ == other.object_; }

 private:
  std::unique_ptr<I> object_;
};

// A video object as a record holds it. Only the media layer opens one.
class IHeldVideo {
 public:
  virtual ~IHeldVideo() = default;
  // An unopened video object with this one's settings: no reader, no texture,
  // not among the live video objects. Readers always stay with one object.
  virtual std::unique_ptr<IHeldVideo> Clone() const = 0;
};

// A sprite effect as a record holds it.
class IHeldSpriteEffect {
 public:
  virtual ~IHeldSpriteEffect() = default;
  // A copy with the effect's settings and state; an emitter it holds is shared
  // through TEmitterHandle and freed by whichever copy is released first.
  virtual std::unique_ptr<IHeldSpriteEffect> Clone() const = 0;
};

using THeldVideo = THeld<IHeldVideo>;
using THeldSpriteEffect = THeld<IHeldSpriteEffect>;
