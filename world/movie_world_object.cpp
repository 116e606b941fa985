// Movie objects: one reference to a shared movie instance, advanced and drawn
// at the object's position and given back when the object goes.
#include "world/movie_world_object.h"

#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "world/world_registry.h"

// The base destructor reaches only the base release.
CMovieWorldObject::~CMovieWorldObject() { ReleaseResources(); }

bool CMovieWorldObject::InitFromName(const char* name) {
  if (!name) return false;
  movieName = name;
  movie = gMovieManager.GetInstance(movieName);
  if (!movie) {
    LogWorldProblem("World object: unknown movie \"" + movieName + "\"");
    return false;
  }
  if (loopMovie) movie->AddFlags(CMovieInstance::kFlagRestart);
  return true;
}

void CMovieWorldObject::GetMovieName(std::string* out) const {
  if (out) *out = movieName;
}

void CMovieWorldObject::ReleaseResources() {
  if (!movie) return;
  gMovieManager.Release(movie);
  movie = nullptr;
}

void CMovieWorldObject::Update(float dt) {
  if (movie) movie->Update(dt);
}

void CMovieWorldObject::Render() {
  if (movie) movie->Render(&position, nullptr);
}
