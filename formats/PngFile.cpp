#include "PngFile.h"

#include <png.h>

#include <algorithm>
#include <cstring>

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

struct MemorySource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (length > source->bytes.size() - source->at) png_error(png, "the file ends too early");
  std::memcpy(data, source->bytes.data() + source->at, length);
  source->at += length;
}

// Frees libpng's state however the encoding or decoding ends.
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

class PngReader {
 public:
  explicit PngReader(Failure& failure) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, KeepMessageAndJump, IgnoreWarning);
    if (png_ == nullptr) throw std::bad_alloc();
    info_ = png_create_info_struct(png_);
    end_ = png_create_info_struct(png_);
    if (info_ == nullptr || end_ == nullptr) {
      png_destroy_read_struct(&png_, &info_, &end_);
      throw std::bad_alloc();
    }
  }
  ~PngReader() { png_destroy_read_struct(&png_, &info_, &end_); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }
  png_infop End() const { return end_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  png_infop end_ = nullptr;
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
// called setjmp. The two functions below hold nothing but pointers and
// counters, so that the jump skips no destructor and clobbers nothing that
// is used afterwards; their callers own every buffer.
struct EncodeJob {
  int width, height;
  const std::uint32_t* colours;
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
    const std::uint32_t* colour = job.colours + static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; ++x) {
      job.row[3 * x] = static_cast<png_byte>(colour[x]);  // red is the low byte
      job.row[3 * x + 1] = static_cast<png_byte>(colour[x] >> 8);
      job.row[3 * x + 2] = static_cast<png_byte>(colour[x] >> 16);
    }
    png_write_row(png, job.row);
  }
  png_write_end(png, nullptr);
  return true;
}

// Reads the whole file, pixels included, so that the texts after them are
// found too. `row` is sized here, once, before any row is read.
bool Decode(const PngReader& reader, MemorySource& source, std::vector<png_byte>& row) {
  png_structp png = reader.Png();
  png_infop info = reader.Info();
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, ReadFromMemory);
  // No side longer than Gyrel draws, so that a hostile header cannot ask for
  // an endless decoding.
  png_set_user_limits(png, 65535, 65535);
  png_read_info(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  row.resize(png_get_rowbytes(png, info));
  const png_uint_32 height = png_get_image_height(png, info);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
  }
  png_read_end(png, reader.End());
  return true;
}

std::string Latin1ToUtf8(const char* text, std::size_t length) {
  std::string utf8;
  for (std::size_t i = 0; i < length; ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if (ch < 0x80) {
      utf8 += static_cast<char>(ch);
    } else {
      utf8 += static_cast<char>(0xC0 | ch >> 6);
      utf8 += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return utf8;
}

void AppendTexts(png_structp png, png_infop info, std::vector<PngText>& texts) {
  png_textp text = nullptr;
  const int count = png_get_text(png, info, &text, nullptr);
  for (int i = 0; i < count; ++i) {
    const bool international = text[i].compression >= PNG_ITXT_COMPRESSION_NONE;
    const std::size_t length = international ? text[i].itxt_length : text[i].text_length;
    texts.push_back({Latin1ToUtf8(text[i].key, std::strlen(text[i].key)),
                     international ? std::string(text[i].text, length) : Latin1ToUtf8(text[i].text, length)});
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint32_t> colours,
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

bool HasPngSignature(std::span<const std::uint8_t> file) {
  return file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0;
}

std::vector<PngText> ReadPngTexts(std::span<const std::uint8_t> file) {
  if (!HasPngSignature(file)) throw PngReadError("not a PNG file");
  MemorySource source{file};
  std::vector<png_byte> row;
  Failure failure;
  PngReader reader(failure);
  if (!Decode(reader, source, row)) throw PngReadError("damaged PNG file: " + failure.message);
  std::vector<PngText> texts;
  AppendTexts(reader.Png(), reader.Info(), texts);
  AppendTexts(reader.Png(), reader.End(), texts);
  return texts;
}

}  // namespace gyrel
