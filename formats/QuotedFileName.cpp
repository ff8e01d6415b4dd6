/*
 * Turns a file name into one shell word in two passes over ShownLength, which measures a character
 * or gives 0 for a byte to escape. The first pass stops at the first such byte and only settles
 * whether double quotes will do. The second builds the result from single-quoted runs, $'...' runs
 * and bare \' pieces, two flags telling which run is open.
 */
#include "QuotedFileName.h"

#include <cstddef>

namespace gyrel {
namespace {

// The length of the UTF-8 sequence at `at` that stands for a character to
// show as it is; 0 where the byte is to be escaped (a control, a C1
// control, a byte that starts no valid sequence).
std::size_t ShownLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x20 || lead == 0x7F) return 0;
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
  // Drops the length bits of the lead byte: 0x7F >> 2 is 0x1F, the five data bits of a two-byte
  // sequence.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Refuses overlong spellings: E0 80 80 decodes to 0, below the 0x800 a three-byte sequence must
  // reach.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code >= 0x80 && code <= 0x9F) return 0;  // C1 controls, such as the one-byte CSI
  return length;
}

std::string Escaped(unsigned char byte) {
  switch (byte) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: {
      // Three digits even for small values, so that a digit after it in the name is not read as
      // part of the escape.
      const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + (byte >> 3 & 7)),
                            static_cast<char>('0' + (byte & 7)), '\0'};
      return octal;
    }
  }
}

}  // namespace

std::string QuotedFileName(std::string_view name) {
  bool needsEscapes = false;
  for (std::size_t at = 0; at < name.size() && !needsEscapes;) {
    const std::size_t length = ShownLength(name, at);
    needsEscapes = length == 0;
    at += length;
  }
  // These four keep a meaning inside double quotes; it's $5 therefore becomes 'it'\''s $5' below.
  if (!needsEscapes && name.find('\'') != std::string_view::npos && name.find_first_of("\"$`\\") == std::string_view::npos) {
    std::string quoted(1, '"');
    quoted.append(name);
    return quoted += '"';
  }

  std::string quoted;
  bool inPlain = false, inEscapes = false;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = ShownLength(name, at);
    if (length == 0) {
      if (inPlain) quoted += '\'';
      if (!inEscapes) quoted += "$'";
      inPlain = false;
      inEscapes = true;
      quoted += Escaped(static_cast<unsigned char>(name[at]));
      ++at;
      continue;
    }
    if (inEscapes) quoted += '\'';
    inEscapes = false;
    if (name[at] == '\'') {
      quoted += inPlain ? "'\\'" : "\\'";
      inPlain = false;
    } else {
      if (!inPlain) quoted += '\'';
      inPlain = true;
      quoted.append(name.substr(at, length));
    }
    at += length;
  }
  if (inPlain || inEscapes) quoted += '\'';
  return quoted.empty() ? "''" : quoted;
}

}  // namespace gyrel
