#pragma once
// Whether a save to a name can begin: asked before a long render, so that
// a folder that is not there or takes no files is found at once instead
// of after the orbit.

#include <string>

namespace gyrel {

// Throws FileCreateError, with the reason the save itself would give,
// where `path` names a file in a folder that does not exist, or a file
// that is not there in a folder that takes no new one, or one there that
// may not be written. Changes nothing: the probe it makes is gone again.
void CheckCanCreate(const std::string& path);

}  // namespace gyrel
