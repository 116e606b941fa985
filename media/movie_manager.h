// CMovieManager: the declared layered movies ("Declared.xml" and the movie
// files it names, root "Scene"), read once at start-up, and the live movie
// instances, one per movie name, shared by every owner that asks for the
// name and destroyed when the last owner releases it. The loading thread's
// movies may be asked for while the main thread plays others: the live list
// is locked.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "media/movie_instance.h"
#include "schema/media_records.h"

class CMovieManager {
 public:
  CMovieManager();
  ~CMovieManager();
  CMovieManager(const CMovieManager&) = delete;
  CMovieManager& operator=(const CMovieManager&) = delete;

  // LoadDescriptions of "Data/Scripts/Objects/Varnek_Movie/Declared.xml".
  bool Load();
  // Replaces the descriptions by the list's movies (live instances are
  // destroyed first); false when the list can't be read (there are then no
  // movies). A movie file that can't be read is left out (the log says why).
  bool LoadDescriptions(const char* path);
  // The live instance of the movie with one more reference, or a new one
  // (started, one reference); null for an empty or undeclared name.
  CMovieInstance* GetInstance(const std::string& name);
  CMovieInstance* FindInstance(const std::string& name);
  // One reference less; the last one destroys the instance. Null and
  // instances that are no longer live do nothing.
  void Release(CMovieInstance* instance);
  void ReleaseByName(const std::string& name);
  // Destroys every live instance, whatever its references.
  void ReleaseAll();

  const TVarnekMovie* FindDescription(const std::string& name) const;
  size_t GetDescriptionCount() const { return descriptions_.size(); }
  size_t GetInstanceCount() const;

 private:
  mutable std::recursive_mutex mutex_;
  TMovieDescStr declared_;
  std::map<std::string, TVarnekMovie> descriptions_;
  std::map<std::string, std::unique_ptr<CMovieInstance>> instances_;
};

extern CMovieManager gMovieManager;
