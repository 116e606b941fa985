// The global screen transform.
#include "engine/helpers/screen_transform.h"

CScreenTransform& GetScreenTransform() {
  static CScreenTransform transform;
  return transform;
}
