// Member tables and loaders of conversation scripts, the history comics and
// the laboratory.
#include "schema/conversation_records.h"

#include "xmlbind/text_convert.h"

// Ties the XML tags of conversation scripts, the history comics and the laboratory to record
// members, and loads the three kinds of document. The tables nest through their lists: a script
// holds dialogs, a dialog holds conversations, and a laboratory holds its objects. The first two
// loaders hand the whole work to the shared XML helpers. The laboratory loader keeps the parsed
// document open instead, because it goes over the prices a second time once the record is filled.
void DeclareXmlMembers(MemberTiXmlBinding<TConversation>& b) {
  b.Optional("image", &TConversation::image);
  b.Optional("Images", &TConversation::Images);
  b.Optional("Particles", &TConversation::Particles);
  b.Optional("Animations", &TConversation::Animations);
  b.Optional("Movies", &TConversation::Movies);
  b.Optional("speech", &TConversation::speech);
  b.Optional("align", &TConversation::align);
  b.Optional("type", &TConversation::type);
  b.Optional("talk_pos", &TConversation::talk_pos);
  b.Optional("time", &TConversation::time);
  b.Optional("sound", &TConversation::sound);
}

void DeclareXmlMembers(MemberTiXmlBinding<TPersDialog>& b) {
  b.Optional("no_black_start", &TPersDialog::no_black_start);
  b.Optional("Conversations", &TPersDialog::Conversations);
  b.Optional("no_black_blender", &TPersDialog::no_black_blender);
  b.Optional("sound", &TPersDialog::sound);
}

void DeclareXmlMembers(MemberTiXmlBinding<TPersDialogs>& b) {
  b.Optional("Resources", &TPersDialogs::Resources);
  b.Optional("Click_to_continue", &TPersDialogs::Click_to_continue);
  b.Optional("Show_button_dialog", &TPersDialogs::Show_button_dialog);
  b.Optional("Dialogs", &TPersDialogs::Dialogs);
  b.Optional("Static_Images", &TPersDialogs::Static_Images);
  b.Optional("Static_Particles", &TPersDialogs::Static_Particles);
  b.Optional("Static_Animations", &TPersDialogs::Static_Animations);
  b.Optional("Static_Movies", &TPersDialogs::Static_Movies);
  b.Optional("Static_Sound", &TPersDialogs::Static_Sound);
}

void DeclareXmlMembers(MemberTiXmlBinding<THistoryCommics>& b) {
  b.Required("vector", &THistoryCommics::vector);
}

// The sprite pointers, the effect and the run-time flags of TLabDesc have no entry here, so a
// document cannot set them. A new member that should come from the file needs its own line.
void DeclareXmlMembers(MemberTiXmlBinding<TLabDesc>& b) {
  b.Required("name", &TLabDesc::name);
  b.Required("icon_spt", &TLabDesc::icon_spt);
  b.Required("element_spt", &TLabDesc::element_spt);
  b.Required("position", &TLabDesc::position);
  b.Required("particle", &TLabDesc::particle);
  b.Optional("particle_delta", &TLabDesc::particle_delta);
  b.Required("money", &TLabDesc::money);
  b.Optional("dependes_objects", &TLabDesc::dependes_objects);
  b.Optional("artefact", &TLabDesc::artefact);
  b.Optional("const_particles", &TLabDesc::const_particles);
}

void DeclareXmlMembers(MemberTiXmlBinding<TLaboratoryDesc>& b) {
  b.Required("Resources", &TLaboratoryDesc::Resources);
  b.Required("Objects_Descs", &TLaboratoryDesc::Objects_Descs);
}

XmlDocumentRead LoadPersDialogs(const char* path, TPersDialogs* out) {
  return LoadXmlAnyRootDocument(path, out);
}

XmlDocumentRead LoadHistoryCommics(const char* path, THistoryCommics* out) {
  return LoadXmlRecordDocument(path, kHistoryCommicsRoot, out);
}

XmlDocumentRead LoadLaboratoryDesc(const char* path, TLaboratoryDesc* out) {
  TiXmlDocument doc;
  const TiXmlElement* root = LoadXmlDocumentFirstElement(&doc, path);
  const XmlDocumentRead read = ReadRootRecord(path, root ? root->Value() : "", root, out);
  // Leaving here when no record was read also keeps a null root from being used below.
  if (!read.recordRead) return read;
  // A price that is no whole number from 0 up would be read from its leading
  // part, or as 0, a free element: it reads as -1. Each child of the list is
  // one object, in order.
  const TiXmlElement* list = root->FirstChildElement();
  while (list && !XmlTagEquals(list->Value(), "Objects_Descs")) list = list->NextSiblingElement();
  const TiXmlElement* object = list ? list->FirstChildElement() : nullptr;
  // Records and XML children are walked side by side, the first with the first. Should the
  // children run out, the remaining records keep the price the table gave them.
  for (TLabDesc& element : out->Objects_Descs) {
    if (!object) break;
    for (const TiXmlElement* money = object->FirstChildElement(); money;
         money = money->NextSiblingElement()) {
      // On success WholeCountFromText stores the price itself: "50" stays 50, while "-5" and "50x"
      // give -1. The loop does not stop at the first "money", so with a repeated tag the last one
      // decides.
      if (XmlTagEquals(money->Value(), "money") && !WholeCountFromText(XmlLeafText(*money), &element.money))
        element.money = -1;
    }
    object = object->NextSiblingElement();
  }
  return read;
}
