#pragma once
// The manifest a sweep writes beside its frames: a line per frame, its
// file, its parameters and its counts' maximum, so that a script can find
// the frames without reading them. The format is in docs/file-formats.md
// ("The manifest").

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ImageFile.h"

namespace gyrel {

struct ManifestLine {
  std::string file;     // the frame's name in the manifest's directory
  std::string a, b, c;  // as the frame's picture keeps them
  std::uint64_t max = 0;  // the largest of the picture's counts
};

// Why a frame pattern cannot have a manifest beside its frames (the
// frame's number in a directory's name, a tab or a line break in it); empty
// where it can.
std::string ManifestFault(const std::string& pattern);

// The manifest of frames `first` to `last` of `frames`: the pattern with
// "manifest" in place of the frame's number and ".tsv" in place of its
// extension, that of one of `formats` ("frame-%05d.png":
// "frame-manifest.tsv"); a part of the sweep adds its range, its numbers
// as the pattern writes them ("frame-manifest-00001-00025.tsv"), so that
// shards running at once never write one file.
std::string ManifestName(const std::string& pattern, int first, int last, int frames,
                         std::span<const ImageFormatInfo> formats = ImageFormats());

// A header line "file a b c max", then a line per frame, tab-separated,
// each ending in a line break.
std::string ManifestText(const std::vector<ManifestLine>& lines);

// Replaces the file at `path` as every save of the program does: the old
// one stays until the new one is whole. Throws FileCreateError and
// FileWriteError.
void WriteManifest(const std::string& path, const std::vector<ManifestLine>& lines);

}  // namespace gyrel
