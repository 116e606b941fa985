// Zip writing over minizip. Encrypted entries are compressed and encrypted
// here and handed to minizip raw: its own encryption makes wrong keys on
// 64-bit systems (see engine/zip_crypt.h).
#include "tools/make_pack/pack_writer.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <random>

#include "engine/resources/zip_crypt.h"

namespace tools {
namespace {

// Builds a zip file entry by entry through minizip. WritePack creates the file, passes the entries
// in order to WriteEntry and closes it, stopping at the first failure, which Fail turns into the
// optional error text. For a plain entry minizip compresses and checksums the data itself; for one
// with a password, RawDeflate and Encrypt prepare the bytes, and the size and CRC are supplied
// when the entry is closed.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// minizip takes the length as a 32-bit unsigned, hence the 1 MiB pieces: 2.5 MiB goes out as two
// full chunks and a half one. Empty data writes nothing and succeeds.
bool WriteAll(zipFile zip, const std::string& data) {
  constexpr size_t kChunk = 1u << 20;
  for (size_t at = 0; at < data.size(); at += kChunk) {
    const size_t n = std::min(kChunk, data.size() - at);
    if (zipWriteInFileInZip(zip, data.data() + at, static_cast<unsigned>(n)) != ZIP_OK)
      return false;
  }
  return true;
}

bool RawDeflate(const std::string& in, std::string* out) {
  z_stream z{};
  // Negative window bits give a bare deflate stream without zlib's header and trailer, the form
  // zip entries hold.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  // Room for the worst case, so a single deflate call with Z_FINISH can complete; the string is
  // trimmed to the real size afterwards.
  out->resize(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out->data());
  z.avail_out = static_cast<uInt>(out->size());
  const int rc = deflate(&z, Z_FINISH);
  out->resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END;
}

// The encryption header (random bytes, then the high word of the CRC) and
// the compressed data, encrypted.
std::string Encrypt(const std::string& password, uLong crc, const std::string& compressed) {
  static std::mt19937 random{std::random_device{}()};
  // The key state moves on with each byte encoded, so header and data must pass through this one
  // object in exactly the order they are stored.
  ZipCryptKeys keys(password);
  std::string out;
  out.reserve(kZipCryptHeaderSize + compressed.size());
  for (unsigned i = 0; i < kZipCryptHeaderSize - 2; ++i)
    out.push_back(static_cast<char>(keys.Encode(static_cast<unsigned char>(random() & 0xFF))));
  // For a CRC of 0x12345678 the header ends in 0x34, then 0x12; a reader compares these to detect
  // a wrong password.
  out.push_back(static_cast<char>(keys.Encode(static_cast<unsigned char>((crc >> 16) & 0xFF))));
  out.push_back(static_cast<char>(keys.Encode(static_cast<unsigned char>((crc >> 24) & 0xFF))));
  for (char c : compressed) out.push_back(static_cast<char>(keys.Encode(static_cast<unsigned char>(c))));
  return out;
}

bool WriteEntry(zipFile zip, const PackEntry& e) {
  const auto* bytes = reinterpret_cast<const Bytef*>(e.data.data());
  // Taken over the original bytes, before compression and encryption, as zip requires.
  const uLong crc = crc32(0L, bytes, static_cast<uInt>(e.data.size()));
  const int method = e.deflate ? Z_DEFLATED : 0;
  // A fixed, valid date: the same tree always gives the same pack.
  zip_fileinfo info{};
  info.tmz_date.tm_mday = 1;
  info.tmz_date.tm_year = 1980;
  if (e.password.empty()) {
    return zipOpenNewFileInZip3_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   method, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8,
                                   Z_DEFAULT_STRATEGY, nullptr, 0, 0) == ZIP_OK &&
           WriteAll(zip, e.data) && zipCloseFileInZip(zip) == ZIP_OK;
  }
  // A stored entry skips RawDeflate and is encrypted as it is.
  std::string compressed = e.data;
  if (e.deflate && !RawDeflate(e.data, &compressed)) return false;
  // Flag bit 0: encrypted.
  return zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 method, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8,
                                 Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1, 0) == ZIP_OK &&
         WriteAll(zip, Encrypt(e.password, crc, compressed)) &&
         zipCloseFileInZipRaw64(zip, e.data.size(), crc) == ZIP_OK;
}

}  // namespace

bool WritePack(const std::string& path, const std::vector<PackEntry>& entries,
               std::string* error) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return Fail(error, "cannot create " + path);
  for (const PackEntry& e : entries) {
    if (!WriteEntry(zip, e)) {
      // Frees the handle; the incomplete file stays at path for the caller to remove.
      zipClose(zip, nullptr);
      return Fail(error, "cannot write the entry " + e.name);
    }
  }
  // Closing writes the central directory, without which the file is no usable zip, so its result
  // counts too.
  if (zipClose(zip, nullptr) != ZIP_OK) return Fail(error, "cannot finish " + path);
  return true;
}

}  // namespace tools
