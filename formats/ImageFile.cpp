/*
 * Answers what a file name or a bit depth means for picture files, and passes pixels to the
 * encoder of the chosen format. The answers come from a table of declarations, kFormats unless the
 * caller passes its own span: names are matched through EndingOf, depths through Holds.
 * EncodeImage and EncodeImage16 don't read the table to pick an encoder but switch on the enum, so
 * a new format needs a row there and a case in both.
 */
#include "ImageFile.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "BmpFile.h"

namespace gyrel {
namespace {

// Spelt in lower case, since EndsInAnyCase lowers only the file name's characters.
constexpr std::string_view kBmpExtensions[] = {".bmp"};
constexpr std::string_view kPngExtensions[] = {".png"};
constexpr int kBmpDepths[] = {8};  // 24-bit colour
constexpr int kPngDepths[] = {8, 16};

// A row needs at least one extension and one depth, the largest depth last: DepthFault takes the
// front of one list and the back of the other.
constexpr ImageFormatInfo kFormats[] = {
    {ImageFormat::Bmp, "BMP", kBmpExtensions, kBmpDepths, false},
    {ImageFormat::Png, "PNG", kPngExtensions, kPngDepths, true},
};

bool EndsInAnyCase(std::string_view name, std::string_view extension) {
  // The size test comes first, so that the iterator never steps back past the start of a short
  // name.
  return name.size() >= extension.size() &&
         std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                    [](char lower, char ch) { return std::tolower(static_cast<unsigned char>(ch)) == lower; });
}

// The format and the extension a name ends in, the longest one winning.
struct Ending {
  const ImageFormatInfo* info = nullptr;
  std::string_view extension;
};

Ending EndingOf(std::string_view fileName, std::span<const ImageFormatInfo> formats) {
  Ending found;
  for (const ImageFormatInfo& info : formats) {
    for (const std::string_view extension : info.extensions) {
      // Strictly longer, so of two equally long matches the earlier declaration stays.
      if (EndsInAnyCase(fileName, extension) && extension.size() > found.extension.size()) found = {&info, extension};
    }
  }
  return found;
}

// The declaration of `format` among `formats`, which hold one.
const ImageFormatInfo& InfoAmong(ImageFormat format, std::span<const ImageFormatInfo> formats) {
  return *std::find_if(formats.begin(), formats.end(),
                       [format](const ImageFormatInfo& info) { return info.format == format; });
}

bool Holds(const ImageFormatInfo& info, int depth) {
  return std::find(info.depths.begin(), info.depths.end(), depth) != info.depths.end();
}

// "a, b or c".
std::string ListOf(const std::vector<std::string_view>& items) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The first item is tested before the last, so a list of one gets no " or ".
    list.append(i == 0 ? "" : i + 1 == items.size() ? " or " : ", ").append(items[i]);
  }
  return list;
}

}  // namespace

std::span<const ImageFormatInfo> ImageFormats() { return kFormats; }

const ImageFormatInfo& InfoOf(ImageFormat format) { return InfoAmong(format, kFormats); }

std::optional<ImageFormat> ImageFormatOf(std::string_view fileName, std::span<const ImageFormatInfo> formats) {
  const Ending ending = EndingOf(fileName, formats);
  return ending.info ? std::optional(ending.info->format) : std::nullopt;
}

std::string_view ImageExtensionOf(std::string_view fileName, std::span<const ImageFormatInfo> formats) {
  // Cut from the name itself, which keeps its spelling: "f-1.PNG" has 7 characters, less 4, so the
  // view starts at 3. With no match the cut falls at the end and the view is empty. It points into
  // the caller's characters and lives no longer than they do.
  return fileName.substr(fileName.size() - EndingOf(fileName, formats).extension.size());
}

std::string ImageExtensionList(std::span<const ImageFormatInfo> formats) {
  std::vector<std::string_view> extensions;
  for (const ImageFormatInfo& info : formats)
    extensions.insert(extensions.end(), info.extensions.begin(), info.extensions.end());
  return ListOf(extensions);
}

std::string DepthFault(ImageFormat format, int depth, std::span<const ImageFormatInfo> formats) {
  const ImageFormatInfo& info = InfoAmong(format, formats);
  if (Holds(info, depth)) return {};
  std::vector<std::string_view> holding;
  for (const ImageFormatInfo& other : formats) {
    if (Holds(other, depth)) holding.push_back(other.extensions.front());
  }
  // Red, green and blue at the most bits a channel the format has.
  const std::string fault = "a " + std::string(info.name) + " file is " + std::to_string(3 * info.depths.back()) + "-bit";
  // At depth 32 no row of kFormats qualifies, so PNG gives just "a PNG file is 48-bit" (3 * 16).
  return holding.empty() ? fault : fault + "; write a " + ListOf(holding) + " file";
}

std::vector<std::uint8_t> EncodeImage(ImageFormat format, int width, int height, std::span<const Colour> colours,
                                      ThreadBudget threads, std::span<const PngText> texts) {
  switch (format) {
    case ImageFormat::Png:
      return EncodePng(width, height, colours, threads, texts);
    // Leaves the switch for the return below, where the texts are not passed on.
    case ImageFormat::Bmp:
      break;
  }
  return EncodeBmp24(width, height, colours, threads);
}

std::vector<std::uint8_t> EncodeImage16(ImageFormat format, int width, int height, int channels,
                                        std::span<const std::uint16_t> samples, ThreadBudget threads,
                                        std::span<const PngText> texts) {
  switch (format) {
    case ImageFormat::Png: return EncodePng16(width, height, channels, samples, threads, texts);
    case ImageFormat::Bmp: break;
  }
  // Reached before any sample is read; the message is never empty for BMP, whose one depth is 8.
  throw std::invalid_argument(DepthFault(format, 16));
}

}  // namespace gyrel
