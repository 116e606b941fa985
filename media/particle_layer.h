// Particle layers: lists of placed effects (TMagicParticleDescStruct), each
// a copy of a named effect of the particle-effect manager with its sound,
// that restarts after a random wait once it has died. Scenes keep three of
// them; controls keep one.
#pragma once

#include <vector>

struct TMagicParticleDescStruct;

// Creates every entry's effect by name, starts it with the entry's loop mode
// and starts its sound. An entry that already holds an effect gives it back
// first.
void StartParticleLayer(std::vector<TMagicParticleDescStruct>& layer);
// Advances every effect and sound. An effect found dead stops its sound's
// loop and waits a time drawn in [period_time_min_limit,
// period_time_max_limit]; then it starts again with its sound.
void UpdateParticleLayer(std::vector<TMagicParticleDescStruct>& layer, float dt);
// Moves every effect to its entry's position (without a tail) and draws it.
void RenderParticleLayer(std::vector<TMagicParticleDescStruct>& layer);
// Destroys every entry's effect and empties the layer.
void ReleaseParticleLayer(std::vector<TMagicParticleDescStruct>& layer);
