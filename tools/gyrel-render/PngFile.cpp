/*
 * Encodes a picture as a PNG in memory: libpng hands its output to AppendToVector, which adds it
 * to the vector EncodePng returns. PngWriter owns libpng's two structures and frees them on return
 * or exception. The calls follow libpng's order: error jump, output function, header, rows from
 * the top, end.
 */
#include "PngFile.h"

#include <png.h>

#include <stdexcept>

namespace gyrel {
namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Frees libpng's state however the encoding ends.
class PngWriter {
 public:
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png_ == nullptr) throw std::runtime_error("PNG: out of memory");
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      // A constructor that throws gets no destructor call, so the first structure is freed here.
      png_destroy_write_struct(&png_, nullptr);
      throw std::runtime_error("PNG: out of memory");
    }
  }
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
  // A copy would free the same structures a second time.
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint32_t> colours) {
  const std::size_t w = static_cast<std::size_t>(width);
  // The sign tests come first, so a negative width, huge once cast to w, never reaches the
  // product.
  if (width <= 0 || height <= 0 || colours.size() != w * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("EncodePng: colour count does not match the size");
  }
  std::vector<std::uint8_t> out;
  PngWriter writer;
  // Objects with destructors belong above the setjmp, as here: a jump that skipped a destructor
  // would be undefined behaviour.
  std::vector<png_byte> row(w * 3);
  // libpng reports its failures by a jump back here; everything the jump
  // passes over lives in this frame and is destroyed normally afterwards.
  if (setjmp(png_jmpbuf(writer.Png()))) throw std::runtime_error("PNG: the picture could not be encoded");
  png_set_write_fn(writer.Png(), &out, AppendToVector, nullptr);
  png_set_IHDR(writer.Png(), writer.Info(), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer.Png(), writer.Info());
  for (int y = 0; y < height; ++y) {
    // The offset is computed in size_t, since y * width could overflow an int in a large picture.
    const std::uint32_t* colour = colours.data() + static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; ++x) {
      // The casts keep the low eight bits: 0x00FF8040 gives the bytes 0x40, 0x80, 0xFF, and the
      // top byte is dropped.
      row[3 * x] = static_cast<png_byte>(colour[x]);  // red is the low byte
      row[3 * x + 1] = static_cast<png_byte>(colour[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(colour[x] >> 16);
    }
    png_write_row(writer.Png(), row.data());
  }
  // Writes the closing chunk, without which `out` is no complete PNG; the null means no further
  // information follows the rows.
  png_write_end(writer.Png(), nullptr);
  return out;
}

}  // namespace gyrel
