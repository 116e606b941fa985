// Member table of TImage.
#include "schema/image_record.h"

// Binds the members of TImage that a document can set; the sprite pointer, instance numbers,
// movie, elapsed time and alpha are run-time state and stay unbound.
void DeclareXmlMembers(MemberTiXmlBinding<TImage>& b) {
  b.Optional("part_name", &TImage::part_name);
  b.Optional("sprite", &TImage::sprite);
  b.Optional("draw_layer", &TImage::draw_layer);
  b.Optional("pos", &TImage::pos);
  b.Optional("start_time", &TImage::start_time);
  b.Optional("life_time", &TImage::life_time);
  b.Optional("coeff_int", &TImage::coeff_int);
  b.Optional("sound", &TImage::sound);
  b.Optional("off_button_skip", &TImage::off_button_skip);
}
