/*
 * Finds two options that name one file. Each path is turned into a file identity and looked up
 * among those before it, and the first clash that is not allowed becomes the message.
 */
#include "RenderFiles.h"

#include <map>

#include "FileIdentity.h"
#include "QuotedFileName.h"

namespace gyrel {
namespace {

std::string ClashMessage(const NamedFile& later, const NamedFile& earlier) {
  return later.option + ": " + QuotedFileName(later.path) + " is also the file " + earlier.option +
         (earlier.written ? " writes" : " reads");
}

}  // namespace

std::string ClashOf(std::span<const NamedFile> files) {
  std::map<FileIdentity, const NamedFile*> seen;
  for (const NamedFile& file : files) {
    if (file.path.empty()) continue;
    // An identity already there keeps its first entry, so after an allowed pair a third option on
    // that file is still compared with the first.
    const auto [at, added] = seen.try_emplace(KeyOf(file.path), &file);
    if (added) continue;
    const NamedFile& earlier = *at->second;
    // --state may keep the state --from takes up.
    const bool stateKept = (!earlier.written && file.option == "--state") || (!file.written && earlier.option == "--state");
    if (!stateKept) return ClashMessage(file, earlier);
  }
  return {};
}

std::vector<NamedFile> NamedFilesOf(const RenderFiles& files) {
  return {{"-o", files.picture}, {"--counts", files.counts}, {"--state", files.state}, {"--stats", files.stats}};
}

}  // namespace gyrel
