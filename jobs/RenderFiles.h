#pragma once
// The files a render reads and writes, and the rule that no two of them
// are one file.

#include <span>
#include <string>
#include <vector>

#include "ImageFile.h"

namespace gyrel {

struct RenderFiles {
  std::string picture;
  ImageFormat format = ImageFormat::Bmp;
  std::string counts;  // the visit counts (.npy); empty for none
  std::string state;   // the render's state; empty for none
  std::string stats;   // what the render found (.json); empty for none
};

// A file by the option that names it: "-o", "--state", "--from".
struct NamedFile {
  std::string option;
  std::string path;
  bool written = true;  // false for a file only read
};

// Why two of the files are one, as the kernel tells files apart (through
// links, "./" and the like): "--state: 'x' is also the file -o writes";
// empty where every one is a file of its own. A file read may be one
// written by --state only (a state taken up and kept).
std::string ClashOf(std::span<const NamedFile> files);

// The files a render of `files` writes, by their options.
std::vector<NamedFile> NamedFilesOf(const RenderFiles& files);

}  // namespace gyrel
