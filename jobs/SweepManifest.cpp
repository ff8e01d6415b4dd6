/*
 * Names, builds and saves the tab-separated list of a sweep's frames, and tells which frame
 * patterns cannot have one. The name is cut from the frame pattern itself, and the text is built
 * whole in memory before it replaces the file.
 */
#include "SweepManifest.h"

#include <span>

#include "FileReplace.h"
#include "FramePattern.h"
#include "QuotedFileName.h"

namespace gyrel {

std::string ManifestFault(const std::string& pattern) {
  if (pattern.find_first_of("\t\n\r") != std::string::npos) {
    return QuotedFileName(pattern) + " has a tab or a line break, which the manifest of its frames cannot hold";
  }
  const std::size_t slash = pattern.rfind('/');
  // A pattern without a percent sign passes here, as npos is never below the slash's position.
  if (slash != std::string::npos && pattern.find('%') < slash) {
    return QuotedFileName(pattern) + " has the frame's number in a directory; the frames of a sweep share one";
  }
  return {};
}

std::string ManifestName(const std::string& pattern, int first, int last, int frames,
                         std::span<const ImageFormatInfo> formats) {
  const auto [before, after] = AroundFrameNumber(pattern);
  std::string range;
  if (first != 1 || last != frames) {
    // Captured under names of their own: clang 14 cannot capture a structured binding.
    const auto number = [&pattern, &before = before, &after = after](int frame) {
      // Formats the whole frame name, then cuts both ends off, so the number keeps the pattern's
      // padding: frame 25 of "frame-%05d.png" gives "00025".
      const std::string name = FrameFileName(pattern, frame);
      return name.substr(before.size(), name.size() - before.size() - after.size());
    };
    range.append("-").append(number(first)).append("-").append(number(last));
  }
  // A frame pattern ends in a picture's extension, after its number.
  return before + "manifest" + range + after.substr(0, after.size() - ImageExtensionOf(after, formats).size()) + ".tsv";
}

std::string ManifestText(const std::vector<ManifestLine>& lines) {
  std::string text = "file\ta\tb\tc\tmax\n";
  for (const ManifestLine& line : lines) {
    // Fields go in unescaped, so a tab or line break in one would shift the columns or split the
    // row.
    text += line.file + '\t' + line.a + '\t' + line.b + '\t' + line.c + '\t' + std::to_string(line.max) + '\n';
  }
  return text;
}

void WriteManifest(const std::string& path, const std::vector<ManifestLine>& lines) {
  const std::string text = ManifestText(lines);
  WriteFileReplacing(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace gyrel
