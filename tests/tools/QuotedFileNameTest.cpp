/*
 * Checks how a file name is quoted for display, by comparing a table of names with their expected
 * forms. Plain stretches stand in single quotes and control or malformed bytes in $'...' pieces,
 * joined without a gap, so that the whole still reads as one shell word.
 */
#include "QuotedFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace gyrel {
namespace {

TEST(QuotedFileNameTest, QuotesAsTheGnuToolsDo) {
  struct Case {
    std::string name, quoted;
  };
  // An apostrophe alone calls for double quotes, but with a $ beside it the name goes back to
  // single quotes, since a shell would expand $HOME inside double ones. Valid UTF-8 stays; cut-off
  // or overlong sequences become octal bytes.
  for (const Case& c : {Case{"picture.bmp", "'picture.bmp'"}, Case{"", "''"},
                        Case{"/tmp/two words.png", "'/tmp/two words.png'"},
                        Case{"a\nb", "'a'$'\\n''b'"}, Case{"tab\t", "'tab'$'\\t'"},
                        Case{"\033[31mred.bmp", "$'\\033''[31mred.bmp'"}, Case{"del\x7F", "'del'$'\\177'"},
                        Case{"\r\n", "$'\\r\\n'"}, Case{"it's.bmp", "\"it's.bmp\""},
                        Case{"it's $HOME", "'it'\\''s $HOME'"}, Case{"'", "\"'\""},
                        Case{"'\n", "\\'$'\\n'"},
                        Case{"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.bmp",
                             "'\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.bmp'"},  // Привет: shown as it is
                        Case{"\xC2\x9B" "2J", "$'\\302\\233''2J'"},  // the one-character CSI
                        Case{"\xFF.bmp", "$'\\377''.bmp'"}, Case{"\xE2\x82", "$'\\342\\202'"},
                        Case{"\xC0\xAF", "$'\\300\\257'"},        // an overlong '/'
                        Case{"\xED\xA0\x80", "$'\\355\\240\\200'"}}) {  // a surrogate
    EXPECT_EQ(QuotedFileName(c.name), c.quoted) << c.name;
  }
}

}  // namespace
}  // namespace gyrel
