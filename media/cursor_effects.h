// CCursorEffects: a particle effect at the mouse each time the player clicks
// where nothing takes the click. The effect is the game parameter
// "void_click_fx" (empty: none). Each click starts a new copy at the click
// point; the copies of earlier clicks fade out and go once faded or finished.
#pragma once

#include <memory>
#include <vector>

class CCursorEffects {
 public:
  // How fast the copies of earlier clicks fade, in alpha per second.
  static constexpr float kFadeSpeed = 200.0f;

  struct Copy {
    float x = 0, y = 0;  // the click point in game space
    float alpha = 255;   // the cap the copy is drawn with
    int handle = -1;
    bool fading = false;
  };

  // The owner ends the copies with Clear, while the particle system lives.
  CCursorEffects() = default;
  ~CCursorEffects() = default;
  CCursorEffects(const CCursorEffects&) = delete;
  CCursorEffects& operator=(const CCursorEffects&) = delete;

  // The template from "void_click_fx", when it names an effect.
  void SetTemplate();
  // A new copy at the mouse; the older ones start fading.
  void SpawnAtCursor();
  void Update(float seconds);
  void Render();
  // Deletes every copy and the template.
  void Clear();

  int GetTemplate() const { return template_; }
  const std::vector<std::unique_ptr<Copy>>& GetCopies() const { return copies_; }

 private:
  int template_ = -1;
  float spawnX_ = 0, spawnY_ = 0;
  std::vector<std::unique_ptr<Copy>> copies_;  // oldest first
};
