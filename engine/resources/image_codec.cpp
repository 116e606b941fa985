// PNG through libpng, JPEG through libjpeg; the headers of PNG and DDS files
// are read by hand.
#include "engine/resources/image_codec.h"

#include "engine/core/safe_file.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/detail/dds_image.h"

namespace {

// The length is tested first because png_sig_cmp reads all eight signature bytes; it returns 0 on
// a match, like memcmp.
bool IsPng(const unsigned char* p, size_t n) {
  return n >= 8 && png_sig_cmp(const_cast<png_bytep>(p), 0, 8) == 0;
}

// The first two bytes are the start-of-image marker; the third is the FF that opens whichever
// marker follows it.
bool IsJpeg(const unsigned char* p, size_t n) { return n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF; }

// Works in two steps: the begin call reads the header, so the size can be refused before the pixel
// vector exists, and the finish call converts the file's colour type and depth to the format set
// in between. The output is written last, so a failed call leaves it as it was.
bool DecodePng(const unsigned char* data, size_t size, DecodedImage* out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    if (error) *error = image.message;
    return false;
  }
  if (!ImageSizeAllowed(image.width, image.height, kMaxImageSide, error)) {
    // The begin call leaves reader state allocated that the finish call would release, so leaving
    // between the two must free it by hand.
    png_image_free(&image);
    return false;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  // The row stride is counted in components of one byte each: a picture 100 pixels wide has a
  // stride of 400. A positive stride stores the top row first.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(image.width * 4),
                             nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return false;
  }
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->argb = std::move(pixels);
  return true;
}

// mgr must stay the first member: libjpeg hands the hooks a pointer to it, and they cast that
// pointer back to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;  // the data ended before the picture did
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// cinfo is still intact; the jump lands in the setjmp of the function that owns the JpegError,
// which must still be running.
void OnJpegError(j_common_ptr cinfo) {
  JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Replaces the default hook, which prints to stderr.
void QuietJpegMessage(j_common_ptr) {}

// libjpeg fills a picture whose data ends early with grey and only warns;
// such a file counts as broken here.
void NoteJpegWarning(j_common_ptr cinfo, int level) {
  JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
  // Level -1 marks a warning, levels from 0 up are trace messages. Other warnings are ignored, so
  // a slightly damaged picture is still decoded.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

// Decodes row by row through a three-byte RGB buffer into 32-bit pixels. After setjmp a failing
// libjpeg call comes back through the jump branch, so each way out has to destroy cinfo and delete
// both vectors.
bool DecodeJpeg(const unsigned char* data, size_t size, DecodedImage* out, std::string* error) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = QuietJpegMessage;
  err.mgr.emit_message = NoteJpegWarning;
  err.message[0] = 0;
  err.truncated = false;
  // Everything the jump may skip over lives outside this frame's locals that
  // change after setjmp.
  std::vector<uint32_t>* pixels = new std::vector<uint32_t>();
  std::vector<unsigned char>* row = new std::vector<unsigned char>();
  // setjmp returns 0 when first called and nonzero when OnJpegError jumps back here.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    delete pixels;
    delete row;
    if (error) *error = err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // The source is read in place, not copied, so data must stay valid until cinfo is destroyed.
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!ImageSizeAllowed(cinfo.image_width, cinfo.image_height, kMaxImageSide, error)) {
    jpeg_destroy_decompress(&cinfo);
    delete pixels;
    delete row;
    return false;
  }
  // Greyscale and YCbCr files are converted to the three bytes a pixel that the row buffer is
  // sized for. A colour space the library can't turn into RGB, such as CMYK, raises an error and
  // takes the jump.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // The output size is known only once decompression has started.
  const int w = static_cast<int>(cinfo.output_width);
  const int h = static_cast<int>(cinfo.output_height);
  pixels->assign(static_cast<size_t>(w) * h, 0);
  row->assign(static_cast<size_t>(w) * 3, 0);
  // Data that ends early is broken: stop at once rather than decode the
  // grey the library would fill the rest with.
  while (cinfo.output_scanline < cinfo.output_height && !err.truncated) {
    // Taken before the read, which advances output_scanline. With w = 100, row 2 is written from
    // pixel 200 on.
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW rows[1] = {row->data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    uint32_t* dst = pixels->data() + static_cast<size_t>(y) * w;
    const unsigned char* src = row->data();
    for (int x = 0; x < w; ++x, src += 3)
      dst[x] = 0xFF000000u | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
  }
  // Finishing with rows still unread is an error in libjpeg, so it is skipped after an early stop.
  // Finishing can also run out of data itself while it looks for the end marker, which is why the
  // flag is tested again below.
  if (!err.truncated) jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (err.truncated) {
    delete pixels;
    delete row;
    if (error) *error = "JPEG data truncated";
    return false;
  }
  out->width = w;
  out->height = h;
  out->argb = std::move(*pixels);
  delete pixels;
  delete row;
  return true;
}

uint32_t ReadBigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Notes a header whose size is refused; always false.
bool RefusedSize(int64_t width, int64_t height, ImageHeader* out) {
  // A header can claim more than an int holds: 4294967295 is stored as 2147483647. The reason text
  // was already written by ImageSizeAllowed, and the type field is left alone.
  out->width = static_cast<int>(std::min<int64_t>(width, INT32_MAX));
  out->height = static_cast<int>(std::min<int64_t>(height, INT32_MAX));
  out->sizeRefused = true;
  return false;
}

// The IHDR chunk, then the chunks before the first IDAT for a transparent
// colour.
bool ReadPngHeader(const unsigned char* p, size_t size, ImageHeader* out, std::string* error) {
  // 33 bytes are the signature (8), the chunk length (4), its type (4), the 13 bytes of IHDR data
  // and the CRC (4). So the length stands at 8, the type at 12, the width at 16 and the height at
  // 20.
  if (size < 33 || ReadBigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) {
    if (error) *error = "PNG header truncated or corrupt";
    return false;
  }
  const uint32_t width = ReadBigEndian32(p + 16);
  const uint32_t height = ReadBigEndian32(p + 20);
  if (!ImageSizeAllowed(width, height, kMaxImageSide, error)) return RefusedSize(width, height, out);
  const unsigned colourType = p[25];
  // Colour types 4 and 6 are grey and RGB with an alpha channel; the others can only be
  // transparent through a tRNS chunk.
  bool alpha = colourType == 4 || colourType == 6;
  size_t pos = 33;  // after the IHDR chunk and its CRC
  // pos never passes size here, so the subtraction can't wrap. A chunk takes its data plus 12
  // bytes for length, type and CRC: one with 3 data bytes at 33 puts the next at 48.
  while (!alpha && size - pos >= 8) {
    const uint32_t length = ReadBigEndian32(p + pos);
    if (std::memcmp(p + pos + 4, "IDAT", 4) == 0) break;
    if (std::memcmp(p + pos + 4, "tRNS", 4) == 0) alpha = true;
    // The length comes from the file, so it is compared with what is left before it is added to
    // pos.
    if (length > size - pos - 8) break;
    pos += size_t(length) + 12;
    if (pos > size) break;
  }
  out->type = ImageFileType::kPng;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->mipLevels = 1;
  out->hasAlpha = alpha;
  return true;
}

bool ReadJpegHeader(const unsigned char* data, size_t size, ImageHeader* out, std::string* error) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = QuietJpegMessage;
  err.message[0] = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  // TRUE makes a file that holds tables but no picture an error.
  jpeg_read_header(&cinfo, TRUE);
  // Copied out because cinfo is destroyed before the size is checked.
  const uint32_t width = cinfo.image_width;
  const uint32_t height = cinfo.image_height;
  jpeg_destroy_decompress(&cinfo);
  if (!ImageSizeAllowed(width, height, kMaxImageSide, error)) return RefusedSize(width, height, out);
  out->type = ImageFileType::kJpeg;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->mipLevels = 1;
  out->hasAlpha = false;
  return true;
}

}  // namespace

bool ImageSizeAllowed(int64_t width, int64_t height, int maxSide, std::string* error) {
  const int64_t side = std::min(maxSide, kMaxImageSide);
  if (width < 1 || height < 1 || width > side || height > side) {
    if (error)
      *error = "image size " + std::to_string(width) + " x " + std::to_string(height) +
               " out of range (sides up to " + std::to_string(side) + ")";
    return false;
  }
  // Both sides are at most 16384 by now, so the product can't overflow. 16384 x 1024 is exactly
  // the limit and passes; 16384 x 1025 is refused.
  if (width * height > kMaxImagePixels) {
    if (error)
      *error = "image size " + std::to_string(width) + " x " + std::to_string(height) +
               " over the limit of " + std::to_string(kMaxImagePixels) + " pixels";
    return false;
  }
  return true;
}

bool ReadImageHeader(const void* data, size_t size, ImageHeader* out, std::string* error) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  if (!p || size == 0) {
    if (error) *error = "no data";
    return false;
  }
  if (IsPng(p, size)) return ReadPngHeader(p, size, out, error);
  if (IsJpeg(p, size)) return ReadJpegHeader(p, size, out, error);
  if (IsDds(p, size)) {
    // The size first, as for the other kinds.
    if (size >= 20) {
      // DDS stores the height before the width, both little-endian. The unsigned cast of the top
      // byte keeps the value positive: four FF bytes give 4294967295, not -1.
      const int64_t h = static_cast<int64_t>(p[12] | p[13] << 8 | p[14] << 16 | uint32_t(p[15]) << 24);
      const int64_t w = static_cast<int64_t>(p[16] | p[17] << 8 | p[18] << 16 | uint32_t(p[19]) << 24);
      if (!ImageSizeAllowed(w, h, kMaxImageSide, error)) return RefusedSize(w, h, out);
    }
    DdsHeader dds;
    if (!ReadDdsHeader(p, size, &dds, error)) return false;
    out->type = ImageFileType::kDds;
    out->width = dds.width;
    out->height = dds.height;
    out->mipLevels = dds.mipLevels;
    // DXT formats count as having alpha without a look at their blocks; the rest need a nonzero
    // alpha mask.
    out->hasAlpha = dds.format != DdsFormat::kX8R8G8B8 &&
                    (IsDxt(dds.format) || dds.masks[3] != 0);
    return true;
  }
  if (error) *error = "unknown image format";
  return false;
}

// Unlike ReadImageHeader this has no DDS branch, so a DDS file ends as an unknown format.
bool DecodeImage(const void* data, size_t size, DecodedImage* out, std::string* error) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  if (!p || size == 0) {
    if (error) *error = "no data";
    return false;
  }
  if (IsPng(p, size)) return DecodePng(p, size, out, error);
  if (IsJpeg(p, size)) return DecodeJpeg(p, size, out, error);
  if (error) *error = "unknown image format";
  return false;
}

std::string EncodePng(const uint32_t* argb, int width, int height) {
  if (!argb || width <= 0 || height <= 0) return {};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // 0xAARRGGBB words are BGRA bytes on a little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With no memory given, this call only reports the size needed; the second one writes, and the
  // resize then trims the string to the bytes written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, argb, 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, argb, 0, nullptr)) return {};
  out.resize(size);
  return out;
}

std::string EncodeJpeg(const uint32_t* argb, int width, int height, int quality,
                       std::string* error) {
  if (!argb || width <= 0 || height <= 0) {
    if (error) *error = "no picture";
    return {};
  }
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = QuietJpegMessage;
  // What libjpeg writes after setjmp lives behind pointers that do not
  // change, so it is still known after the jump.
  struct Output {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<unsigned char> row;
  };
  Output* out = new Output;
  out->row.resize(static_cast<size_t>(width) * 3);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(out->buffer);
    delete out;
    if (error) *error = err.message;
    return {};
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out->buffer, &out->size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so they come after it, and they set the quality
  // tables, so the quality comes after them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t* src = argb + static_cast<size_t>(cinfo.next_scanline) * width;
    unsigned char* dst = out->row.data();
    // JPEG has no alpha: the top byte of each pixel is dropped, and 0x80FF0000 is written as plain
    // red.
    for (int x = 0; x < width; ++x) {
      *dst++ = static_cast<unsigned char>(src[x] >> 16);
      *dst++ = static_cast<unsigned char>(src[x] >> 8);
      *dst++ = static_cast<unsigned char>(src[x]);
    }
    JSAMPROW rows[1] = {out->row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(out->buffer), out->size);
  // libjpeg allocated the buffer with malloc, so it goes through free, after its bytes were copied
  // into the string.
  std::free(out->buffer);
  delete out;
  return bytes;
}

bool WriteJpegFile(const std::string& path, const uint32_t* argb, int width, int height,
                   int quality, std::string* error) {
  const std::string jpeg = EncodeJpeg(argb, width, height, quality, error);
  // EncodeJpeg has already set the reason.
  if (jpeg.empty()) return false;
  // Written whole or not at all.
  if (!WriteFileWhole(path, jpeg)) {
    if (error) *error = "can't write the file";
    return false;
  }
  return true;
}
