// The saved game ("<name>.save"): a profile's whole game progress, written
// and read by one walk over the record so that both directions share a
// single layout. Little-endian values without tags: int32, byte, flag32 (a
// byte widened; reads back 0 or 1), real32 (cut toward zero to an int32),
// strings as an int32 length and the bytes, containers as an int32 count
// and their elements in ascending order. The header "9.3" is put in last, so
// a file that starts with it is complete. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CGameProgress;

// The largest ".save" read; a larger file is damaged.
inline constexpr size_t kSaveFileCap = size_t{64} << 20;

// Reads or writes each value on a byte buffer. Reading stops at the first
// value that is not whole, or at a length or count that cannot fit in the
// bytes left; every later call is then a no-op.
class CSaveArchive {
 public:
  explicit CSaveArchive(std::string* out) : out_(out) {}
  explicit CSaveArchive(std::string_view in) : in_(in), reading_(true) {}

  bool Reading() const { return reading_; }
  bool Ok() const { return why_.empty(); }
  const std::string& Why() const { return why_; }
  // Stops the read with the reason (the first one stays).
  void Fail(const std::string& why);
  size_t Left() const { return in_.size() - at_; }

  void Int32(int& v);
  void Byte(uint8_t& v);
  void Flag32(uint8_t& v);
  void Real32(float& v);
  void String(std::string& text);
  // Writes `size`; reads a count, 0 for a negative one, failing when that
  // many elements of at least `minBytes` each cannot fit in the rest.
  int Count(size_t size, size_t minBytes);

 private:
  bool Take(size_t n, const char** bytes);
  void PutU32(uint32_t v);

  std::string* out_ = nullptr;
  std::string_view in_;
  size_t at_ = 0;
  bool reading_ = false;
  std::string why_;
};

// A real32 slot's integer: cut toward zero, NaN 0, clamped to 32 bits.
int32_t Real32Slot(float value);

// The whole file for the record, header included. The record is not
// changed (an item is saved with its flying units counted as held).
std::string EncodeSavedGame(const CGameProgress& progress);
// Reads a file into *progress: its collections are merged or replaced as
// the layout says and its sub-location entries filed (uses CurrentPlayer's
// record value and the two location copy flags). On failure *progress is
// untouched and *why says what is wrong.
bool DecodeSavedGame(std::string_view bytes, CGameProgress* progress, std::string* why);
