// The manifest's name beside a sweep's frames: the pattern's, with
// "manifest" for the frame's number and ".tsv" for the picture's extension.

#include "SweepManifest.h"

#include <gtest/gtest.h>

#include <string_view>

#include "ImageFile.h"

namespace gyrel {
namespace {

TEST(ManifestName, TakesThePatternsPlaceOfTheNumberAndOfTheExtension) {
  const struct {
    const char* pattern;
    int first, last, frames;
    const char* name;
  } kNames[] = {
      {"frame-%05d.png", 1, 25, 25, "frame-manifest.tsv"},
      {"frame-%05d.png", 1, 25, 100, "frame-manifest-00001-00025.tsv"},
      {"frame-%05d.png", 26, 100, 100, "frame-manifest-00026-00100.tsv"},
      {"f-%d.bmp", 7, 7, 9, "f-manifest-7-7.tsv"},
      {"out/%d.PNG", 1, 3, 3, "out/manifest.tsv"},
      {"f-%d.BmP", 1, 3, 3, "f-manifest.tsv"},
      {"f-%3d-last.bmp", 2, 9, 10, "f-manifest-  2-  9-last.tsv"},
      {"f-%d.v2.png", 1, 3, 3, "f-manifest.v2.tsv"},
      {"f.png-%d.png", 1, 3, 3, "f.png-manifest.tsv"},
  };
  for (const auto& row : kNames) {
    EXPECT_EQ(ManifestName(row.pattern, row.first, row.last, row.frames), row.name) << row.pattern;
  }
}

// An extension of another length than four, of one dot or two, goes whole.
TEST(ManifestName, DropsAnExtensionOfAnyLength) {
  constexpr std::string_view kExtensions[] = {".tiff", ".tif", ".ome.tiff"};
  constexpr int kDepths[] = {8, 16};
  const ImageFormatInfo formats[] = {InfoOf(ImageFormat::Png), {ImageFormat::Png, "TIFF", kExtensions, kDepths, true}};
  EXPECT_EQ(ManifestName("frame-%05d.tiff", 1, 5, 5, formats), "frame-manifest.tsv");
  EXPECT_EQ(ManifestName("frame-%05d.TIF", 1, 5, 5, formats), "frame-manifest.tsv");
  EXPECT_EQ(ManifestName("frame-%05d.ome.tiff", 2, 3, 5, formats), "frame-manifest-00002-00003.tsv");
  EXPECT_EQ(ManifestName("frame-%d.png", 1, 5, 5, formats), "frame-manifest.tsv");
}

}  // namespace
}  // namespace gyrel
