// The records of conversations (a script of dialogs, each a sequence of lines
// with their media), of the main menu's history comics and of the
// laboratory's offer, with the loaders of their documents.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/image_record.h"
#include "schema/media_objects.h"
#include "schema/media_records.h"
#include "schema/xml_loading.h"
#include "xmlbind/xml_binding.h"

class CEngSprite;

// One line of a dialog: the speaker's picture, further media, the speech and
// how long it stays. "time" starts at 2 seconds.
struct TConversation {
  TImage image;
  std::vector<TImage> Images;
  std::vector<TImage> Particles;
  std::vector<TImage> Animations;
  std::vector<TImage> Movies;
  std::string speech;  // a localization key
  int align = 0;
  int type = 0;
  engVector talk_pos;
  int time = 2;
  std::string sound;

  bool operator==(const TConversation&) const = default;
};

// One dialog of a script: its lines and how it fades.
struct TPersDialog {
  bool no_black_start = false;
  std::vector<TConversation> Conversations;
  bool no_black_blender = false;
  std::string sound;

  bool operator==(const TPersDialog&) const = default;
};

// A whole conversation script: the media that stay for the whole
// conversation and its dialogs in order.
struct TPersDialogs {
  std::string Resources;
  bool Click_to_continue = false;
  int Show_button_dialog = 0;
  std::vector<TPersDialog> Dialogs;
  std::vector<TImage> Static_Images;
  std::vector<TImage> Static_Particles;
  std::vector<TImage> Static_Animations;
  std::vector<TImage> Static_Movies;
  std::vector<std::string> Static_Sound;  // played once when the script starts

  bool operator==(const TPersDialogs&) const = default;
};

// The history comics of the main menu (root "History").
struct THistoryCommics {
  std::vector<std::string> vector;

  bool operator==(const THistoryCommics&) const = default;
};

// One object on offer in the laboratory.
struct TLabDesc {
  std::string name;
  std::string icon_spt;
  CEngSprite* iconSprite = nullptr;  // run-time
  std::string element_spt;
  CEngSprite* elementSprite = nullptr;  // run-time
  engVector position;
  std::string particle;
  engVector particle_delta;
  THeldSpriteEffect effect;  // run-time: the scale-and-fade effect, empty until made
  int money = 0;             // the price; -1 from a "money" that is no whole count
  bool runtimeFlags[2] = {false, false};  // run-time: kept by the laboratory
  std::vector<std::string> dependes_objects;
  bool artefact = false;
  std::vector<TParticleConst> const_particles;

  bool operator==(const TLabDesc&) const = default;
};

// The laboratory's offer.
struct TLaboratoryDesc {
  std::string Resources;
  std::vector<TLabDesc> Objects_Descs;

  bool operator==(const TLaboratoryDesc&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TConversation>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TPersDialog>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TPersDialogs>& b);
void DeclareXmlMembers(MemberTiXmlBinding<THistoryCommics>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TLabDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TLaboratoryDesc>& b);

template <>
inline constexpr const char* kXmlListItemTag<TConversation> = "Conversation";
template <>
inline constexpr const char* kXmlListItemTag<TPersDialog> = "Dialog";
template <>
inline constexpr const char* kXmlListItemTag<TLabDesc> = "object";

inline constexpr const char* kHistoryCommicsRoot = "History";
inline constexpr const char* kHistoryCommicsPath = "Data/Scripts/Game/History.xml";
inline constexpr const char* kLaboratoryDescPath = "Data/Scripts/Game/Laboratory/Laboratory.xml";

// The loaders: the document from the disk or the virtual file system, the
// record read into *out (which keeps its values where the document says
// nothing). A conversation script and the laboratory are read from their
// first element whatever its name; the history only from a root named
// exactly "History". Problems go to the engine log. A laboratory object's
// "money" that is no whole count (WholeCountFromText) is read as -1.
XmlDocumentRead LoadPersDialogs(const char* path, TPersDialogs* out);
XmlDocumentRead LoadHistoryCommics(const char* path, THistoryCommics* out);
XmlDocumentRead LoadLaboratoryDesc(const char* path, TLaboratoryDesc* out);
