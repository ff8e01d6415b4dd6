#pragma once
// File names in messages, quoted as the GNU tools quote them, so that a
// name with a newline or an escape sequence neither splits a message nor
// drives the terminal.

#include <string>
#include <string_view>

namespace gyrel {

// `name` in single quotes, readable back by a shell: 'picture.bmp'. Control
// characters, C1 controls and bytes that are no UTF-8 go in $'...' escapes
// ('a'$'\n''b', $'\033'); a single quote is written '\'' , or the whole name
// goes in double quotes where nothing else needs escaping ("it's.bmp").
std::string QuotedFileName(std::string_view name);

}  // namespace gyrel
