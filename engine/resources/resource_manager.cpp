// CEngResourceManager: the thirteen maps, loading scripts, the getters with
// their on-demand loads, purging by group and deleting a sprite early.
#include "engine/resources/resource_manager.h"

#include "engine/gfx/sprite.h"
#include "engine/resources/data_name.h"
#include "engine/resources/string_table.h"

CEngResourceManager::CEngResourceManager(const char* scriptName) {
  if (scriptName) LoadScript(scriptName);
}

// Runs while eng_ and the maps are still members in good standing, so each descriptor's Free can
// work before they are destroyed.
CEngResourceManager::~CEngResourceManager() { RemoveAll(); }

void CEngResourceManager::LoadScript(const char* scriptName) {
  if (!scriptName) return;
  // The null parent marks this as the outermost script, so a failure to open it goes to the engine
  // log instead of an including script's parser.
  RScript::Parse(this, nullptr, scriptName);
  // The marks that stop include loops live for one load only.
  res_[RES_SCRIPT].clear();
}

// A null name leaves the manager empty, because LoadScript then returns at once. The name must not
// point into a string owned by this manager, since RemoveAll destroys those before it is read.
void CEngResourceManager::ChangeScript(const char* scriptName) {
  RemoveAll();
  LoadScript(scriptName);
}

// Maps are emptied in type order, so textures (2) are released before the sprites (7), which hold
// a texture reference of their own.
void CEngResourceManager::RemoveAll() {
  for (Map& map : res_) {
    for (auto& [name, desc] : map) desc->Free();
    map.clear();
  }
}

// The type is only range-checked, not compared with the descriptor's class. Callers must pass the
// matching number, because Find and the loops below cast on the strength of it.
void CEngResourceManager::AddResource(int type, std::unique_ptr<ResDesc> desc) {
  if (!desc || type < 0 || type >= kResTypeCount || desc->name.empty()) return;
  // emplace never replaces: if the name is taken, the earlier descriptor stays and the new one is
  // destroyed with whatever it holds.
  res_[type].emplace(desc->name, std::move(desc));
}

ResDesc* CEngResourceManager::FindResource(int type, const char* name) const {
  if (!name || type < 0 || type >= kResTypeCount) return nullptr;
  // The map's transparent comparator accepts a string_view, so a lookup builds no temporary
  // string.
  auto it = res_[type].find(std::string_view(name));
  return it == res_[type].end() ? nullptr : it->second.get();
}

size_t CEngResourceManager::Count(int type) const {
  return type >= 0 && type < kResTypeCount ? res_[type].size() : 0;
}

// A null sprite is normal here: Purge passes Handle(), which is null for a sprite not made yet.
void CEngResourceManager::ForgetSprite(const CEngSprite* sprite) {
  if (!sprite) return;
  for (auto& [name, desc] : res_[RES_PARTICLE]) static_cast<RParticle*>(desc.get())->ForgetSprite(sprite);
}

// Descriptors stay in their maps with their parameters, so a later getter can make the resource
// again.
void CEngResourceManager::Purge(int group) {
  for (int type = 0; type < kResTypeCount; ++type) {
    for (auto& [name, desc] : res_[type]) {
      // Purge(3) skips a descriptor whose group is 0 or 5; Purge(0) skips none.
      if (group != 0 && desc->resgroup != group) continue;
      // Must come before Free, which deletes the sprite; otherwise a particle system would be left
      // with a dangling pointer.
      if (type == RES_SPRITE) ForgetSprite(static_cast<RSprite*>(desc.get())->Handle());
      desc->Free();
    }
  }
}

// Null and empty names are refused silently; only a name that leaves the data folder is logged.
bool CEngResourceManager::MayLoadFile(const char* name) const {
  if (!name || !*name) return false;
  if (StaysInDataRoot(name)) return true;
  if (eng_) eng_->System_Log("Resource name %s leaves the data folder; not loaded.", name);
  return false;
}

// The type number and the template argument must agree, as Find casts without a check. The same
// holds for the getters below.
CEngSprite* CEngResourceManager::GetSprite(const char* name) {
  RSprite* d = Find<RSprite>(RES_SPRITE, name);
  return d ? d->Get(this) : nullptr;
}

CEngAnimation* CEngResourceManager::GetAnimation(const char* name) {
  RAnimation* d = Find<RAnimation>(RES_ANIMATION, name);
  return d ? d->Get(this) : nullptr;
}

CEngFont* CEngResourceManager::GetFont(const char* name) {
  RFont* d = Find<RFont>(RES_FONT, name);
  return d ? d->Get(this) : nullptr;
}

CEngParticleSystem* CEngResourceManager::GetParticleSystem(const char* name) {
  RParticle* d = Find<RParticle>(RES_PARTICLE, name);
  return d ? d->Get(this) : nullptr;
}

CEngDistortionMesh* CEngResourceManager::GetDistortionMesh(const char* name) {
  RDistort* d = Find<RDistort>(RES_DISTORT, name);
  return d ? d->Get(this) : nullptr;
}

TargetHandle CEngResourceManager::GetTarget(const char* name) {
  RTarget* d = Find<RTarget>(RES_TARGET, name);
  return d ? d->Get(this) : nullptr;
}

// A registered name wins and the group argument is then ignored: after GetTexture("a.png", 2), a
// call with group 5 leaves the texture in group 2.
TextureHandle CEngResourceManager::GetTexture(const char* name, int group) {
  if (RTexture* d = Find<RTexture>(RES_TEXTURE, name)) return d->GetTextureRef(this);
  if (!MayLoadFile(name) || !eng_) return nullptr;
  // Loading comes before registering, so a failed load leaves no descriptor behind and the next
  // call tries the file again.
  TextureHandle tex = eng_->Texture_Load(name, 0, false);
  if (!tex) return nullptr;
  auto d = std::make_unique<RTexture>();
  // The name doubles as the file name, which lets the descriptor reload the same file after a
  // purge.
  d->name = d->filename = name;
  d->resgroup = group;
  d->tex = tex;
  AddResource(RES_TEXTURE, std::move(d));
  return tex;
}

void* CEngResourceManager::GetResource(const char* name, int group, uint32* size) {
  if (RResource* d = Find<RResource>(RES_RESOURCE, name)) return d->Get(this, size);
  if (!MayLoadFile(name) || !eng_) return nullptr;
  // The length goes to a local first, so size may be null. When this path fails, the caller's size
  // is left untouched.
  uint32 length = 0;
  void* data = eng_->Resource_Load(name, &length);
  if (!data) return nullptr;
  auto d = std::make_unique<RResource>();
  d->name = d->filename = name;
  d->resgroup = group;
  // From here the descriptor owns the block; the caller gets a borrowed pointer that a purge of
  // its group invalidates.
  d->Adopt(data, length);
  AddResource(RES_RESOURCE, std::move(d));
  if (size) *size = length;
  return data;
}

EffectHandle CEngResourceManager::GetEffect(const char* name, int group) {
  if (REffect* d = Find<REffect>(RES_EFFECT, name)) return d->Get(this);
  if (!MayLoadFile(name) || !eng_) return 0;
  const EffectHandle h = eng_->Effect_Load(name);
  if (!h) return 0;
  auto d = std::make_unique<REffect>();
  d->name = d->filename = name;
  d->resgroup = group;
  d->handle = h;
  AddResource(RES_EFFECT, std::move(d));
  return h;
}

MusicHandle CEngResourceManager::GetMusic(const char* name, int group) {
  if (RMusic* d = Find<RMusic>(RES_MUSIC, name)) return d->Get(this);
  if (!MayLoadFile(name) || !eng_) return 0;
  const MusicHandle h = eng_->Music_Load(name);
  if (!h) return 0;
  // A file registered this way keeps the default amplify of 50, since no script sets it.
  auto d = std::make_unique<RMusic>();
  d->name = d->filename = name;
  d->resgroup = group;
  d->handle = h;
  AddResource(RES_MUSIC, std::move(d));
  return h;
}

StreamHandle CEngResourceManager::GetStream(const char* name, int group) {
  if (RStream* d = Find<RStream>(RES_STREAM, name)) return d->Get(this);
  if (!MayLoadFile(name) || !eng_) return 0;
  const StreamHandle h = eng_->Stream_Load(name);
  if (!h) return 0;
  auto d = std::make_unique<RStream>();
  d->name = d->filename = name;
  d->resgroup = group;
  d->handle = h;
  AddResource(RES_STREAM, std::move(d));
  return h;
}

CEngStringTable* CEngResourceManager::GetStringTable(const char* name, int group) {
  if (RStringTable* d = Find<RStringTable>(RES_STRTABLE, name)) return d->Get(this);
  // Only a null or empty name yields null here; a name that MayLoadFile refuses still gets a
  // table, made without a file.
  if (!name || !*name) return nullptr;
  // Made and registered even when its file cannot be read: it is then empty.
  auto table = std::make_unique<CEngStringTable>(MayLoadFile(name) ? name : nullptr);
  // Taken before the move into Adopt, after which the local pointer is null.
  CEngStringTable* result = table.get();
  auto d = std::make_unique<RStringTable>();
  d->name = d->filename = name;
  d->resgroup = group;
  d->Adopt(std::move(table));
  AddResource(RES_STRTABLE, std::move(d));
  return result;
}

// Loads nothing. A sprite with texture "ui", where Texture "ui" has the file "gfx/ui.png", gives
// "gfx/ui.png". A sprite naming an image file directly gives null unless a texture is registered
// under that name. The result points into the descriptor and lasts no longer than it does.
const char* CEngResourceManager::GetSpriteTextureFile(const char* spriteName) const {
  const RSprite* s = Find<RSprite>(RES_SPRITE, spriteName);
  if (!s) return nullptr;
  const RTexture* t = Find<RTexture>(RES_TEXTURE, s->texture.c_str());
  return t ? t->filename.c_str() : nullptr;
}

void CEngResourceManager::DeleteSprite(CEngSprite* sprite) {
  if (!sprite) return;
  for (auto& [name, desc] : res_[RES_SPRITE]) {
    auto* d = static_cast<RSprite*>(desc.get());
    // Only addresses are compared, so a pointer from elsewhere matches nothing.
    if (d->Handle() != sprite) continue;
    // Particle systems let go first, while the sprite still exists; the descriptor stays
    // registered.
    ForgetSprite(sprite);
    d->Free();
    return;
  }
}
