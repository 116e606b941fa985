// The records of the media documents: lights, layered movies, placed particle
// effects, animation bindings, background sounds, wind and popup texts, the
// declared sets of lights, movies and winds, and the loaders of these
// documents. The media and GUI services play what they describe.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"
#include "engine/helpers/rect.h"
#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "schema/media_objects.h"
#include "schema/scene_records.h"
#include "schema/sound_desc.h"
#include "xmlbind/xml_binding.h"

class CEngFont;
class CMovieInstance;

// Where the game finds the media documents.
inline constexpr const char* kLightsDeclarationPath = "data/Scripts/Lighting/Descritpion.xml";
inline constexpr const char* kMoviesDeclarationPath = "Data/Scripts/Objects/Varnek_Movie/Declared.xml";
inline constexpr const char* kWindDeclarationPath = "Data/Scripts/Wind/Declaration.xml";
inline constexpr const char* kPopupDialogsPath = "Data/Gui/Dialogs/Popup_Dialog/PopupDialogs.xml";
inline constexpr const char* kAuthorizeParticlesPath = "Data/Scripts/Scenes/AuthorizeParticles.xml";
inline constexpr const char* kAuthorizeMoviesPath = "Data/Scripts/Scenes/AuthorizeMovies.xml";
inline constexpr const char* kAuthorizeAnimationsPath = "Data/Scripts/Scenes/AuthorizeAnim.xml";
inline constexpr const char* kHidingAnimationsPath = "Data/Scripts/Scenes/HidingAnim.xml";

// ---- Lights ----

// One declared light: the name it is filed under and its document.
struct TLightManagerData {
  std::string name;
  std::string path;

  bool operator==(const TLightManagerData&) const = default;
};

// The declared lights ("LightsManager") and the resource script of their
// sprites.
struct TLightManagerDesc {
  std::string Resources;
  std::vector<TLightManagerData> Lights;

  bool operator==(const TLightManagerDesc&) const = default;
};

// One light ("Light"). "Emission" comes before "Param1" in the document.
struct TLightDesc {
  std::string Sprite;
  int Ability = -1;  // flickers only while 0
  int Receiver = 0;
  int MaxLightDensity = 1;
  float TimeFrequency = 1.0f;
  bool runtimeFlag = false;  // run-time
  std::string Param1;        // shortest wait before a burst, decimal text
  std::string Param2;        // longest wait before a burst, decimal text
  int Emission = 1;

  bool operator==(const TLightDesc&) const = default;
};

// ---- Layered movies ----

struct TMovieDesc {
  std::string Name;
  std::string Dir;  // the movie's document

  bool operator==(const TMovieDesc&) const = default;
};

// The declared movies ("Movies").
struct TMovieDescStr {
  std::vector<TMovieDesc> Movies_array;

  bool operator==(const TMovieDescStr&) const = default;
};

// One key frame of a layer: "move", "rotate" or "scale" (compared exactly).
struct TAffineBehavior {
  float on_time = 0.0f;
  std::string type;
  float coeff = 0.0f;
  engVector move_position;
  float rotation = 0.0f;
  float scale = 0.0f;
  bool on_end_last_action = false;

  bool operator==(const TAffineBehavior&) const = default;
};

struct TLayerMovie {
  std::string resource;  // texture file of the layer's sprite
  int parent = 0;
  int child = 0;
  int child_second = 0;
  engVector create_position;
  float enable_time = 0.0f;
  float life_time = 0.0f;
  float alpha_enable_coeff = 100.0f;
  float alpha_disable_coeff = 100.0f;
  float max_alpha = 255.0f;
  std::vector<TAffineBehavior> affine_behavior;
  bool hot_spot = false;
  bool hot_spot_full = false;
  std::string particle;
  engVector create_fx_position;
  std::string animation;
  engVector create_anim_position;
  std::string movie_avi;
  std::string movie_sprite_mask;
  uint32_t runtimeWord = 0;  // run-time
  bool loop = false;
  bool anim_loop = false;
  TSoundDesc sound;
  ColorKey color_key;

  bool operator==(const TLayerMovie&) const = default;
};

// One movie ("Scene").
struct TVarnekMovie {
  bool top_video = false;
  float life_time = 0.0f;
  bool fast_stop = false;
  bool hide_button_close = false;
  bool hide_gui_element = false;
  unsigned volume_back_music_reduce = 0;
  bool Click_to_continue = false;
  std::vector<TLayerMovie> Layers;

  bool operator==(const TVarnekMovie&) const = default;
};

// ---- Particle placements ----

// An effect that runs all the time at a place (laboratory records).
struct TParticleConst {
  std::string particle_constantly;
  uint32_t runtimeWord = 0;  // run-time
  engVector particle_constantly_pos;

  bool operator==(const TParticleConst&) const = default;
};

// One effect or movie placed in a scene layer. "loop" starts true.
struct TMagicParticleDescStruct {
  std::string name;
  TEmitterHandle emitter;                   // run-time
  CMovieInstance* movieInstance = nullptr;  // run-time, the movie manager's
  engVector position;
  bool loop = true;
  float period_time_min_limit = 0.0f;
  float period_time_max_limit = 0.0f;
  bool runtimeFlag = false;   // run-time
  float runtimeValue = 0.0f;  // run-time
  TSoundDesc sound;

  bool operator==(const TMagicParticleDescStruct&) const = default;
};

// The effects ("ParticlesScene") or movies ("MoviesScene") of a scene.
struct TSceneMagicParticles {
  std::vector<TMagicParticleDescStruct> lower_layer;
  std::vector<TMagicParticleDescStruct> middle_layer;
  std::vector<TMagicParticleDescStruct> upper_layer;

  bool operator==(const TSceneMagicParticles&) const = default;
};

// An effect attached to a state of an object.
struct TObjectParticles {
  std::string particle;
  engVector particle_pos;
  float particle_wait_min_limit = 0.0f;
  float particle_wait_max_limit = 0.0f;
  float particle_fire_min_limit = 0.0f;
  float particle_fire_max_limit = 0.0f;
  uint32_t runtimeWords[2] = {0, 0};  // run-time
  TEmitterHandle emitter;             // run-time

  bool operator==(const TObjectParticles&) const = default;
};

// ---- Animations ----

// A named animation bound to states of an object.
struct TWorldAnimBind {
  std::string name;
  std::vector<std::string> states;
  std::vector<std::string> states_second;

  bool operator==(const TWorldAnimBind&) const = default;
};

// The objects of a scene that are animations or movies ("Animations").
struct TSceneAnimations {
  std::vector<THOObject> Objects;

  bool operator==(const TSceneAnimations&) const = default;
};

// ---- Sounds ----

// The background sounds of a game.
struct TSoundArray {
  float min_limit_time = 0.0f;
  float max_limit_time = 0.0f;
  uint32_t runtimeWord = 0;  // run-time
  std::vector<TSoundDesc> sounds;
  bool play_all = false;

  bool operator==(const TSoundArray&) const = default;
};

// ---- Wind ----

struct TDeclaration {
  std::string Name;
  std::string Dir;  // the wind's document

  bool operator==(const TDeclaration&) const = default;
};

// The declared winds ("Declarations").
struct TDeclarations {
  std::vector<TDeclaration> declaration_array;

  bool operator==(const TDeclarations&) const = default;
};

// One wind ("Wind"): drifting copies of its sprites.
struct TWindStruct {
  std::vector<std::string> Sprites;
  int density = 1;
  float coeff_speed = 10.0f;
  engVector gravity;
  TRECT rect;
  bool nostandart = false;  // start inside "rect" rather than the screen
  float max_alpha = 255.0f;

  bool operator==(const TWindStruct&) const = default;
};

// ---- Popup texts ----

// One popup ("PopupDialog" of "PopupDialogs"). The run-time fields after the
// members are the GUI's: the frame cut into nine quads from the sprite's
// texture, and what is shown.
struct CPopupDialog {
  static constexpr int kFrameQuads = 9;

  std::string name;
  std::string sprite;
  std::string font;
  engRect rect_top_left;
  engRect rect_bottom_right;
  engVector delta_text;
  std::vector<TEngQuad> quads = ZeroedQuads();
  TextureHandle texture = nullptr;
  float shownX = 0.0f;
  float shownY = 0.0f;
  std::wstring shownText;
  CEngFont* fontObject = nullptr;
  float scale = 1.0f;
  float textX = 0.0f;
  float textY = 0.0f;

  static std::vector<TEngQuad> ZeroedQuads();
  bool operator==(const CPopupDialog& other) const;
};

void DeclareXmlMembers(MemberTiXmlBinding<TLightManagerData>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TLightManagerDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TLightDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TMovieDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TMovieDescStr>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TAffineBehavior>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TLayerMovie>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TVarnekMovie>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TParticleConst>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TMagicParticleDescStruct>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSceneMagicParticles>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TObjectParticles>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TWorldAnimBind>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSceneAnimations>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSoundArray>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TDeclaration>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TDeclarations>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TWindStruct>& b);
void DeclareXmlMembers(MemberTiXmlBinding<CPopupDialog>& b);

template <>
inline constexpr const char* kXmlListItemTag<TLightManagerData> = "Light";
template <>
inline constexpr const char* kXmlListItemTag<TMovieDesc> = "Movie";
template <>
inline constexpr const char* kXmlListItemTag<TAffineBehavior> = "action";
template <>
inline constexpr const char* kXmlListItemTag<TLayerMovie> = "Layer";
template <>
inline constexpr const char* kXmlListItemTag<TParticleConst> = "particle";
template <>
inline constexpr const char* kXmlListItemTag<TMagicParticleDescStruct> = "instance";
template <>
inline constexpr const char* kXmlListItemTag<TObjectParticles> = "particle";
template <>
inline constexpr const char* kXmlListItemTag<TWorldAnimBind> = "animation";
template <>
inline constexpr const char* kXmlListItemTag<TDeclaration> = "declaration";
template <>
inline constexpr const char* kXmlListItemTag<CPopupDialog> = "PopupDialog";

// ---- Loaders ----

// The declared sets. Each reads its declaration document (false when it is
// missing or has another root), then every declared description in order into a
// fresh record, filed under the entry's name (a later entry of a name replaces
// an earlier one). An entry whose document is missing or has another root is
// left out; a light is kept whatever its read gave, a movie or a wind only
// when it read whole. The caller makes the lights' resource manager from the
// declaration's "Resources".
bool LoadLightSet(const char* path, TLightManagerDesc* declaration,
                  std::map<std::string, TLightDesc>* lights);
bool LoadMovieSet(const char* path, TMovieDescStr* declaration, std::map<std::string, TVarnekMovie>* movies);
bool LoadWindSet(const char* path, TDeclarations* declaration, std::map<std::string, TWindStruct>* winds);

// The media documents of a scene: false for a null path, a missing document
// or another root; otherwise true, whatever the read of the record gave.
bool LoadSceneParticles(const char* path, TSceneMagicParticles* particles);  // "ParticlesScene"
bool LoadSceneMovies(const char* path, TSceneMagicParticles* movies);        // "MoviesScene"
bool LoadSceneAnimations(const char* path, TSceneAnimations* animations);    // "Animations"

// The popups ("PopupDialogs", itself the list): false when the document is
// missing or has another root, true once the root matched.
bool LoadPopupDialogs(const char* path, std::vector<CPopupDialog>* popups);
