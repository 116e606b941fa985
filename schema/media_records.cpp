// Member tables of the media records and the loaders of their documents.
#include "schema/media_records.h"

#include "schema/xml_loading.h"

// Ties the XML names of the media records to their fields and loads the documents built from them.
// Each DeclareXmlMembers overload is the table of one record type and marks its names as required
// or optional. Loading goes through two templates: one reads a declaration and then the document
// behind each of its entries into a map keyed by entry name, the other reads a single document
// into one object. The public loaders at the end only pick root names, member pointers and the
// policy for failed reads. Popup comparison is written by hand here too.
void DeclareXmlMembers(MemberTiXmlBinding<TLightManagerData>& b) {
  b.Required("name", &TLightManagerData::name);
  b.Required("path", &TLightManagerData::path);
}

// Lights is a list of TLightManagerData; LoadLightSet follows the path of each entry to a separate
// TLightDesc document.
void DeclareXmlMembers(MemberTiXmlBinding<TLightManagerDesc>& b) {
  b.Required("Resources", &TLightManagerDesc::Resources);
  b.Required("Lights", &TLightManagerDesc::Lights);
}

void DeclareXmlMembers(MemberTiXmlBinding<TLightDesc>& b) {
  b.Required("Sprite", &TLightDesc::Sprite);
  b.Required("Ability", &TLightDesc::Ability);
  b.Required("Receiver", &TLightDesc::Receiver);
  b.Required("MaxLightDensity", &TLightDesc::MaxLightDensity);
  b.Optional("TimeFrequency", &TLightDesc::TimeFrequency);
  b.Required("Emission", &TLightDesc::Emission);
  b.Required("Param1", &TLightDesc::Param1);
  b.Required("Param2", &TLightDesc::Param2);
}

void DeclareXmlMembers(MemberTiXmlBinding<TMovieDesc>& b) {
  b.Required("Name", &TMovieDesc::Name);
  b.Required("Dir", &TMovieDesc::Dir);
}

void DeclareXmlMembers(MemberTiXmlBinding<TMovieDescStr>& b) {
  b.Required("Movies_array", &TMovieDescStr::Movies_array);
}

// Only type and coeff are required, so an entry can give just the position, rotation or scale that
// it uses.
void DeclareXmlMembers(MemberTiXmlBinding<TAffineBehavior>& b) {
  b.Optional("on_time", &TAffineBehavior::on_time);
  b.Optional("on_end_last_action", &TAffineBehavior::on_end_last_action);
  b.Required("type", &TAffineBehavior::type);
  b.Required("coeff", &TAffineBehavior::coeff);
  b.Optional("move_position", &TAffineBehavior::move_position);
  b.Optional("rotation", &TAffineBehavior::rotation);
  b.Optional("scale", &TAffineBehavior::scale);
}

// The picture, particle, animation and video names are all optional, so a layer can carry any mix
// of them. The hot spot, the times and the alpha values are required whatever the layer shows.
void DeclareXmlMembers(MemberTiXmlBinding<TLayerMovie>& b) {
  b.Optional("resource", &TLayerMovie::resource);
  b.Optional("parent", &TLayerMovie::parent);
  b.Optional("child", &TLayerMovie::child);
  b.Optional("child_second", &TLayerMovie::child_second);
  b.Optional("create_position", &TLayerMovie::create_position);
  b.Optional("particle", &TLayerMovie::particle);
  b.Optional("create_fx_position", &TLayerMovie::create_fx_position);
  b.Optional("animation", &TLayerMovie::animation);
  b.Optional("anim_loop", &TLayerMovie::anim_loop);
  b.Optional("movie_avi", &TLayerMovie::movie_avi);
  b.Optional("movie_sprite_mask", &TLayerMovie::movie_sprite_mask);
  b.Optional("create_anim_position", &TLayerMovie::create_anim_position);
  b.Required("hot_spot", &TLayerMovie::hot_spot);
  b.Optional("hot_spot_full", &TLayerMovie::hot_spot_full);
  b.Required("enable_time", &TLayerMovie::enable_time);
  b.Required("life_time", &TLayerMovie::life_time);
  b.Required("alpha_enable_coeff", &TLayerMovie::alpha_enable_coeff);
  b.Required("alpha_disable_coeff", &TLayerMovie::alpha_disable_coeff);
  b.Required("max_alpha", &TLayerMovie::max_alpha);
  b.Optional("loop", &TLayerMovie::loop);
  b.Optional("affine_behavior", &TLayerMovie::affine_behavior);
  b.Optional("sound", &TLayerMovie::sound);
  b.Optional("color_key", &TLayerMovie::color_key);
}

void DeclareXmlMembers(MemberTiXmlBinding<TVarnekMovie>& b) {
  b.Optional("top_video", &TVarnekMovie::top_video);
  b.Required("life_time", &TVarnekMovie::life_time);
  b.Optional("fast_stop", &TVarnekMovie::fast_stop);
  b.Optional("hide_button_close", &TVarnekMovie::hide_button_close);
  b.Optional("hide_gui_element", &TVarnekMovie::hide_gui_element);
  b.Optional("volume_back_music_reduce", &TVarnekMovie::volume_back_music_reduce);
  b.Optional("Click_to_continue", &TVarnekMovie::Click_to_continue);
  b.Required("Layers", &TVarnekMovie::Layers);
}

void DeclareXmlMembers(MemberTiXmlBinding<TParticleConst>& b) {
  b.Required("particle_constantly", &TParticleConst::particle_constantly);
  b.Required("particle_constantly_pos", &TParticleConst::particle_constantly_pos);
}

void DeclareXmlMembers(MemberTiXmlBinding<TMagicParticleDescStruct>& b) {
  b.Optional("name", &TMagicParticleDescStruct::name);
  b.Optional("position", &TMagicParticleDescStruct::position);
  b.Optional("loop", &TMagicParticleDescStruct::loop);
  b.Optional("period_time_min_limit", &TMagicParticleDescStruct::period_time_min_limit);
  b.Optional("period_time_max_limit", &TMagicParticleDescStruct::period_time_max_limit);
  b.Optional("sound", &TMagicParticleDescStruct::sound);
}

// Two kinds of document share this table, since LoadSceneParticles and LoadSceneMovies both fill a
// TSceneMagicParticles. A name changed here changes for both.
void DeclareXmlMembers(MemberTiXmlBinding<TSceneMagicParticles>& b) {
  b.Optional("lower_layer", &TSceneMagicParticles::lower_layer);
  b.Optional("middle_layer", &TSceneMagicParticles::middle_layer);
  b.Optional("upper_layer", &TSceneMagicParticles::upper_layer);
}

void DeclareXmlMembers(MemberTiXmlBinding<TObjectParticles>& b) {
  b.Optional("particle", &TObjectParticles::particle);
  b.Optional("particle_pos", &TObjectParticles::particle_pos);
  b.Optional("particle_wait_min_limit", &TObjectParticles::particle_wait_min_limit);
  b.Optional("particle_wait_max_limit", &TObjectParticles::particle_wait_max_limit);
  b.Optional("particle_fire_min_limit", &TObjectParticles::particle_fire_min_limit);
  b.Optional("particle_fire_max_limit", &TObjectParticles::particle_fire_max_limit);
}

void DeclareXmlMembers(MemberTiXmlBinding<TWorldAnimBind>& b) {
  b.Optional("name", &TWorldAnimBind::name);
  b.Optional("states", &TWorldAnimBind::states);
  b.Optional("states_second", &TWorldAnimBind::states_second);
}

void DeclareXmlMembers(MemberTiXmlBinding<TSceneAnimations>& b) {
  b.Required("Objects", &TSceneAnimations::Objects);
}

void DeclareXmlMembers(MemberTiXmlBinding<TSoundArray>& b) {
  b.Optional("sounds", &TSoundArray::sounds);
  b.Optional("min_limit_time", &TSoundArray::min_limit_time);
  b.Optional("max_limit_time", &TSoundArray::max_limit_time);
  b.Optional("play_all", &TSoundArray::play_all);
}

void DeclareXmlMembers(MemberTiXmlBinding<TDeclaration>& b) {
  b.Required("Name", &TDeclaration::Name);
  b.Required("Dir", &TDeclaration::Dir);
}

void DeclareXmlMembers(MemberTiXmlBinding<TDeclarations>& b) {
  b.Required("declaration_array", &TDeclarations::declaration_array);
}

void DeclareXmlMembers(MemberTiXmlBinding<TWindStruct>& b) {
  b.Required("Sprites", &TWindStruct::Sprites);
  b.Required("density", &TWindStruct::density);
  b.Optional("coeff_speed", &TWindStruct::coeff_speed);
  b.Required("gravity", &TWindStruct::gravity);
  // The quoted text is the name used in the document, so this spelling has to stay even if the
  // field is renamed.
  b.Optional("nostandart", &TWindStruct::nostandart);
  b.Optional("rect", &TWindStruct::rect);
  b.Optional("max_alpha", &TWindStruct::max_alpha);
}

// Only these six members come from the document. The quads, texture, shown position and text, font
// object, scale and text position are left out of the table, though operator== compares them.
void DeclareXmlMembers(MemberTiXmlBinding<CPopupDialog>& b) {
  b.Optional("name", &CPopupDialog::name);
  b.Optional("sprite", &CPopupDialog::sprite);
  b.Optional("font", &CPopupDialog::font);
  b.Optional("rect_top_left", &CPopupDialog::rect_top_left);
  b.Optional("rect_bottom_right", &CPopupDialog::rect_bottom_right);
  b.Optional("delta_text", &CPopupDialog::delta_text);
}

// ---- Popups ----

std::vector<TEngQuad> CPopupDialog::ZeroedQuads() {
  TEngQuad zero;
  // Blend is set explicitly; the other fields keep what TEngQuad's own initialization gives them.
  // The vector below is then filled with kFrameQuads copies of this quad.
  zero.blend = 0;
  return std::vector<TEngQuad>(kFrameQuads, zero);
}

namespace {

// Compares texture, blend and then the position, colour and texture coordinates of the four
// corners. The match is exact, without tolerance, so the smallest shift of a corner makes two
// quads differ. A field added to the vertex must be added here as well, or its changes go
// unnoticed.
bool SameQuad(const TEngQuad& a, const TEngQuad& b) {
  if (a.tex != b.tex || a.blend != b.blend) return false;
  for (int i = 0; i < 4; ++i) {
    const TEngVertex& u = a.v[i];
    const TEngVertex& w = b.v[i];
    if (u.x != w.x || u.y != w.y || u.z != w.z || u.col != w.col || u.tx != w.tx || u.ty != w.ty)
      return false;
  }
  return true;
}

}  // namespace

bool CPopupDialog::operator==(const CPopupDialog& o) const {
  // Has to come before the loop, which indexes o.quads by the size of this object's list.
  if (quads.size() != o.quads.size()) return false;
  for (size_t i = 0; i < quads.size(); ++i)
    if (!SameQuad(quads[i], o.quads[i])) return false;
  // Run-time state counts as well as the document's values, so two popups read from the same
  // element stop being equal once their shown position or text differs.
  return name == o.name && sprite == o.sprite && font == o.font && rect_top_left == o.rect_top_left &&
         rect_bottom_right == o.rect_bottom_right && delta_text == o.delta_text && texture == o.texture &&
         shownX == o.shownX && shownY == o.shownY && shownText == o.shownText && fontObject == o.fontObject &&
         scale == o.scale && textX == o.textX && textY == o.textY;
}

// ---- Loaders ----

namespace {

// Reads the declaration, then each declared description into a fresh record.
template <class Declaration, class Entry, class Desc>
bool LoadDeclaredSet(const char* path, const char* rootName, Declaration* declaration,
                     std::vector<Entry> Declaration::*entries, std::string Entry::*entryName,
                     std::string Entry::*entryPath, const char* descRootName, bool keepFailedReads,
                     std::map<std::string, Desc>* out) {
  // The member pointers say where a declaration keeps its list and where an entry keeps its name
  // and path, so one body serves lights, movies and winds although their field names differ.
  if (!declaration || !out) return false;
  // On this failure the map has not been touched yet.
  if (!LoadXmlRecordDocument(path, rootName, declaration).loaded) return false;
  // The map is not emptied first: names already in it stay unless an entry here replaces them. If
  // two entries share a name, the later one that is accepted wins; if the later one is skipped,
  // the earlier one stays.
  for (const Entry& entry : declaration->*entries) {
    // Made anew on each pass, so values of one description cannot carry over into the next.
    Desc desc;
    const std::string& descPath = entry.*entryPath;
    const XmlDocumentRead read = LoadXmlRecordDocument(descPath.c_str(), descRootName, &desc);
    // A document that did not load is skipped in every case. One that loaded but whose record was
    // not read is stored only with keepFailedReads: with loaded true and recordRead false, a light
    // enters the map and a movie or wind does not.
    if (!read.loaded || (!read.recordRead && !keepFailedReads)) continue;
    (*out)[entry.*entryName] = std::move(desc);
  }
  // Speaks for the declaration alone. With three entries of which the second has no loadable
  // document, the map gains the other two and the result is still true.
  return true;
}

// Returns only the loaded flag and drops recordRead, so true does not tell the caller that the
// record itself was read.
template <class T>
bool LoadRootedDocument(const char* path, const char* rootName, T* record) {
  if (!path || !record) return false;
  return LoadXmlRecordDocument(path, rootName, record).loaded;
}

}  // namespace

// Passes true for keepFailedReads, unlike the movie and wind sets, so a light whose document loads
// is in the map even when its record was not read.
bool LoadLightSet(const char* path, TLightManagerDesc* declaration,
                  std::map<std::string, TLightDesc>* lights) {
  return LoadDeclaredSet(path, "LightsManager", declaration, &TLightManagerDesc::Lights,
                         &TLightManagerData::name, &TLightManagerData::path, "Light", true, lights);
}

bool LoadMovieSet(const char* path, TMovieDescStr* declaration, std::map<std::string, TVarnekMovie>* movies) {
  return LoadDeclaredSet(path, "Movies", declaration, &TMovieDescStr::Movies_array, &TMovieDesc::Name,
                         &TMovieDesc::Dir, "Scene", false, movies);
}

// Uses the general Name and Dir declaration, where lights and movies have declaration types of
// their own.
bool LoadWindSet(const char* path, TDeclarations* declaration, std::map<std::string, TWindStruct>* winds) {
  return LoadDeclaredSet(path, "Declarations", declaration, &TDeclarations::declaration_array,
                         &TDeclaration::Name, &TDeclaration::Dir, "Wind", false, winds);
}

bool LoadSceneParticles(const char* path, TSceneMagicParticles* particles) {
  return LoadRootedDocument(path, "ParticlesScene", particles);
}

bool LoadSceneMovies(const char* path, TSceneMagicParticles* movies) {
  return LoadRootedDocument(path, "MoviesScene", movies);
}

bool LoadSceneAnimations(const char* path, TSceneAnimations* animations) {
  return LoadRootedDocument(path, "Animations", animations);
}

// The target is a whole list instead of a single record; the template passes it on to the XML
// reader unchanged.
bool LoadPopupDialogs(const char* path, std::vector<CPopupDialog>* popups) {
  return LoadRootedDocument(path, "PopupDialogs", popups);
}
