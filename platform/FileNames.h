#pragma once
// File names as the Save command treats them. A name's directory part ends
// at its last "\", ":" or "/": the first two are the separators the
// program's users have always typed, the last is the one Linux uses.

#include <QString>

// `name` with its extension replaced by `extension`. The extension is the
// part from the last "." after the last separator; a name without one gets
// `extension` appended.
QString ChangeFileExt(const QString& name, const QString& extension);

// The part of `name` after its last separator.
QString ExtractFileName(const QString& name);

// True when `name` is an existing file that is not a directory.
bool FileExists(const QString& name);
