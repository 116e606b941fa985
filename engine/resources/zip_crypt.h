// Traditional zip encryption of pack entries, with minizip's own key schedule
// (its crypt.h). Debian's minizip is built without decryption, and its
// schedule reads zlib's CRC table as if its entries were unsigned long: on
// 64-bit systems that gives wrong keys. The schedule is used here with a table
// of the width it expects, by the engine to read encrypted entries and by the
// pack writer to make them.
#pragma once

#include <zlib.h>

#include <array>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wregister"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <minizip/crypt.h>
#pragma GCC diagnostic pop

// Size of the encryption header in front of an entry's data.
constexpr unsigned kZipCryptHeaderSize = 12;

class ZipCryptKeys {
 public:
  explicit ZipCryptKeys(const std::string& password) {
    init_keys(password.c_str(), keys_, Table());
  }
  unsigned char Decode(unsigned char c) {
    int v = c;
    zdecode(keys_, Table(), v);
    return static_cast<unsigned char>(v);
  }
  unsigned char Encode(unsigned char c) {
    int t;
    return static_cast<unsigned char>(zencode(keys_, Table(), c, t));
  }

 private:
  static const unsigned long* Table() {
    static const std::array<unsigned long, 256> table = [] {
      std::array<unsigned long, 256> t{};
      const z_crc_t* crc = get_crc_table();
      for (size_t i = 0; i < t.size(); ++i) t[i] = crc[i];
      return t;
    }();
    return table.data();
  }

  unsigned long keys_[3];
};
