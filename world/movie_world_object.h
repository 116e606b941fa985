// Kind 3: one layered movie of the movie manager, made from the movie's name.
// Instances are shared by name: the object holds one reference and gives it
// back when it goes. Main thread only.
#pragma once

#include <string>

#include "schema/object_records.h"
#include "world/world_object.h"

class CMovieWorldObject : public CWorldObject {
 public:
  CMovieWorldObject() = default;
  ~CMovieWorldObject() override;

  bool InitFromName(const char* name) override;                   // 2
  bool InitFromDesc(THidingObjectDesc* /*description*/) override { return false; }  // 3
  THidingObjectDesc* GetDesc() const override { return const_cast<THidingObjectDesc*>(&ownDesc); }  // 7
  using CWorldObject::GetMovieName;
  void GetMovieName(std::string* out) const override;             // 11
  void ReleaseResources() override;                               // 14
  void Render() override;                                         // 15
  void Update(float dt) override;                                 // 16
  void SetDelayLeft(float /*delay*/) override {}                  // 20
  void SetStartDelay(float /*delay*/) override {}                 // 21
  void ScheduleEffect() override {}                               // 24

  // The movie starts over when it ends; set before InitFromName.
  void SetLoopMovie(bool on) { loopMovie = on ? 1 : 0; }

  CMovieInstance* movie = nullptr;
  THidingObjectDesc ownDesc;
  std::string movieName;
  uint8_t loopMovie = 0;
};
