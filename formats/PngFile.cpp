#include "PngFile.h"

#include <png.h>

#include <algorithm>
#include <stdexcept>

namespace gyrel {
namespace {

// libpng reports a failure by calling this and never expects it to return:
// the message is kept for the exception thrown where setjmp returns.
struct Failure {
  std::string message;
};

[[noreturn]] void KeepMessageAndJump(png_structp png, png_const_charp message) {
  static_cast<Failure*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

// A damaged ancillary chunk is skipped; nothing is printed.
void IgnoreWarning(png_structp, png_const_charp) {}

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Frees libpng's state however the encoding ends.
class PngWriter {
 public:
  explicit PngWriter(Failure& failure) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, KeepMessageAndJump, IgnoreWarning);
    if (png_ == nullptr) throw std::bad_alloc();
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      png_destroy_write_struct(&png_, nullptr);
      throw std::bad_alloc();
    }
  }
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char ch) { return ch < 0x80; });
}

// Printable ASCII, 1 to 79 characters, no space at either end or doubled:
// libpng would otherwise mend a keyword silently.
bool IsKeyword(const std::string& keyword) {
  const bool printable =
      std::all_of(keyword.begin(), keyword.end(), [](unsigned char ch) { return ch >= 0x20 && ch < 0x7F; });
  return printable && !keyword.empty() && keyword.size() <= 79 && keyword.front() != ' ' && keyword.back() != ' ' &&
         keyword.find("  ") == std::string::npos;
}

// libpng reports its failures by a long jump back into the function that
// called setjmp. The function below holds nothing but pointers and
// counters, so that the jump skips no destructor and clobbers nothing that
// is used afterwards; its caller owns every buffer.
struct EncodeJob {
  int width, height;
  const Colour* colours;
  png_text* texts;
  int textCount;
  png_byte* row;
  std::vector<std::uint8_t>* out;
};

bool Encode(const PngWriter& writer, const EncodeJob& job) {
  png_structp png = writer.Png();
  png_infop info = writer.Info();
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, job.out, AppendToVector, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job.textCount > 0) png_set_text(png, info, job.texts, job.textCount);
  png_write_info(png, info);
  const std::size_t w = static_cast<std::size_t>(job.width);
  for (int y = 0; y < job.height; ++y) {
    const Colour* colour = job.colours + static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; ++x) {
      job.row[3 * x] = colour[x].Red();
      job.row[3 * x + 1] = colour[x].Green();
      job.row[3 * x + 2] = colour[x].Blue();
    }
    png_write_row(png, job.row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Colour> colours,
                                    std::span<const PngText> texts) {
  const std::size_t w = static_cast<std::size_t>(width);
  if (width <= 0 || height <= 0 || colours.size() != w * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("EncodePng: colour count does not match the size");
  }
  std::vector<png_text> chunks(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!IsKeyword(texts[i].keyword)) {
      throw std::invalid_argument("EncodePng: '" + texts[i].keyword + "' is not a keyword");
    }
    png_text& chunk = chunks[i];
    chunk.key = const_cast<char*>(texts[i].keyword.c_str());
    chunk.text = const_cast<char*>(texts[i].text.c_str());
    if (IsAscii(texts[i].text)) {
      chunk.compression = PNG_TEXT_COMPRESSION_NONE;
      chunk.text_length = texts[i].text.size();
    } else {
      chunk.compression = PNG_ITXT_COMPRESSION_NONE;
      chunk.itxt_length = texts[i].text.size();
    }
  }
  std::vector<std::uint8_t> out;
  std::vector<png_byte> row(w * 3);
  Failure failure;
  PngWriter writer(failure);
  const EncodeJob job{width, height, colours.data(), chunks.data(), static_cast<int>(chunks.size()), row.data(), &out};
  if (!Encode(writer, job)) throw std::invalid_argument("EncodePng: " + failure.message);
  return out;
}

}  // namespace gyrel
