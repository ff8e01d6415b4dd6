// The named colours of CSS: each name against its colour, as the table of
// CSS Color Module Level 4 gives it, in hexadecimal and in decimal.

#include "ColourNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace gyrel {
namespace {

// One expected colour, written down twice: `hex` as "#rrggbb" in lower case, the channels as
// decimals from 0 to 255. The looked-up colour is compared with the decimals; `hex` is there to
// check them.
struct Row {
  const char* name;
  const char* hex;
  int red, green, blue;
};

// The names are in lower case, and each stands once. Colours do repeat: aqua and cyan are both 0,
// 255, 255, and the gray and grey spellings share theirs, so a row is identified by its name and
// not by its colour. The tests walk or scan the rows from the start, so none of them relies on
// their order here. A row added or removed also changes the count of 148 expected below.
const Row kTable[] = {
    {"aliceblue", "#f0f8ff", 240, 248, 255},
    {"antiquewhite", "#faebd7", 250, 235, 215},
    {"aqua", "#00ffff", 0, 255, 255},
    {"aquamarine", "#7fffd4", 127, 255, 212},
    {"azure", "#f0ffff", 240, 255, 255},
    {"beige", "#f5f5dc", 245, 245, 220},
    {"bisque", "#ffe4c4", 255, 228, 196},
    {"black", "#000000", 0, 0, 0},
    {"blanchedalmond", "#ffebcd", 255, 235, 205},
    {"blue", "#0000ff", 0, 0, 255},
    {"blueviolet", "#8a2be2", 138, 43, 226},
    {"brown", "#a52a2a", 165, 42, 42},
    {"burlywood", "#deb887", 222, 184, 135},
    {"cadetblue", "#5f9ea0", 95, 158, 160},
    {"chartreuse", "#7fff00", 127, 255, 0},
    {"chocolate", "#d2691e", 210, 105, 30},
    {"coral", "#ff7f50", 255, 127, 80},
    {"cornflowerblue", "#6495ed", 100, 149, 237},
    {"cornsilk", "#fff8dc", 255, 248, 220},
    {"crimson", "#dc143c", 220, 20, 60},
    {"cyan", "#00ffff", 0, 255, 255},
    {"darkblue", "#00008b", 0, 0, 139},
    {"darkcyan", "#008b8b", 0, 139, 139},
    {"darkgoldenrod", "#b8860b", 184, 134, 11},
    {"darkgray", "#a9a9a9", 169, 169, 169},
    {"darkgreen", "#006400", 0, 100, 0},
    {"darkgrey", "#a9a9a9", 169, 169, 169},
    {"darkkhaki", "#bdb76b", 189, 183, 107},
    {"darkmagenta", "#8b008b", 139, 0, 139},
    {"darkolivegreen", "#556b2f", 85, 107, 47},
    {"darkorange", "#ff8c00", 255, 140, 0},
    {"darkorchid", "#9932cc", 153, 50, 204},
    {"darkred", "#8b0000", 139, 0, 0},
    {"darksalmon", "#e9967a", 233, 150, 122},
    {"darkseagreen", "#8fbc8f", 143, 188, 143},
    {"darkslateblue", "#483d8b", 72, 61, 139},
    {"darkslategray", "#2f4f4f", 47, 79, 79},
    {"darkslategrey", "#2f4f4f", 47, 79, 79},
    {"darkturquoise", "#00ced1", 0, 206, 209},
    {"darkviolet", "#9400d3", 148, 0, 211},
    {"deeppink", "#ff1493", 255, 20, 147},
    {"deepskyblue", "#00bfff", 0, 191, 255},
    {"dimgray", "#696969", 105, 105, 105},
    {"dimgrey", "#696969", 105, 105, 105},
    {"dodgerblue", "#1e90ff", 30, 144, 255},
    {"firebrick", "#b22222", 178, 34, 34},
    {"floralwhite", "#fffaf0", 255, 250, 240},
    {"forestgreen", "#228b22", 34, 139, 34},
    {"fuchsia", "#ff00ff", 255, 0, 255},
    {"gainsboro", "#dcdcdc", 220, 220, 220},
    {"ghostwhite", "#f8f8ff", 248, 248, 255},
    {"gold", "#ffd700", 255, 215, 0},
    {"goldenrod", "#daa520", 218, 165, 32},
    {"gray", "#808080", 128, 128, 128},
    {"green", "#008000", 0, 128, 0},
    {"greenyellow", "#adff2f", 173, 255, 47},
    {"grey", "#808080", 128, 128, 128},
    {"honeydew", "#f0fff0", 240, 255, 240},
    {"hotpink", "#ff69b4", 255, 105, 180},
    {"indianred", "#cd5c5c", 205, 92, 92},
    {"indigo", "#4b0082", 75, 0, 130},
    {"ivory", "#fffff0", 255, 255, 240},
    {"khaki", "#f0e68c", 240, 230, 140},
    {"lavender", "#e6e6fa", 230, 230, 250},
    {"lavenderblush", "#fff0f5", 255, 240, 245},
    {"lawngreen", "#7cfc00", 124, 252, 0},
    {"lemonchiffon", "#fffacd", 255, 250, 205},
    {"lightblue", "#add8e6", 173, 216, 230},
    {"lightcoral", "#f08080", 240, 128, 128},
    {"lightcyan", "#e0ffff", 224, 255, 255},
    {"lightgoldenrodyellow", "#fafad2", 250, 250, 210},
    {"lightgray", "#d3d3d3", 211, 211, 211},
    {"lightgreen", "#90ee90", 144, 238, 144},
    {"lightgrey", "#d3d3d3", 211, 211, 211},
    {"lightpink", "#ffb6c1", 255, 182, 193},
    {"lightsalmon", "#ffa07a", 255, 160, 122},
    {"lightseagreen", "#20b2aa", 32, 178, 170},
    {"lightskyblue", "#87cefa", 135, 206, 250},
    {"lightslategray", "#778899", 119, 136, 153},
    {"lightslategrey", "#778899", 119, 136, 153},
    {"lightsteelblue", "#b0c4de", 176, 196, 222},
    {"lightyellow", "#ffffe0", 255, 255, 224},
    {"lime", "#00ff00", 0, 255, 0},
    {"limegreen", "#32cd32", 50, 205, 50},
    {"linen", "#faf0e6", 250, 240, 230},
    {"magenta", "#ff00ff", 255, 0, 255},
    {"maroon", "#800000", 128, 0, 0},
    {"mediumaquamarine", "#66cdaa", 102, 205, 170},
    {"mediumblue", "#0000cd", 0, 0, 205},
    {"mediumorchid", "#ba55d3", 186, 85, 211},
    {"mediumpurple", "#9370db", 147, 112, 219},
    {"mediumseagreen", "#3cb371", 60, 179, 113},
    {"mediumslateblue", "#7b68ee", 123, 104, 238},
    {"mediumspringgreen", "#00fa9a", 0, 250, 154},
    {"mediumturquoise", "#48d1cc", 72, 209, 204},
    {"mediumvioletred", "#c71585", 199, 21, 133},
    {"midnightblue", "#191970", 25, 25, 112},
    {"mintcream", "#f5fffa", 245, 255, 250},
    {"mistyrose", "#ffe4e1", 255, 228, 225},
    {"moccasin", "#ffe4b5", 255, 228, 181},
    {"navajowhite", "#ffdead", 255, 222, 173},
    {"navy", "#000080", 0, 0, 128},
    {"oldlace", "#fdf5e6", 253, 245, 230},
    {"olive", "#808000", 128, 128, 0},
    {"olivedrab", "#6b8e23", 107, 142, 35},
    {"orange", "#ffa500", 255, 165, 0},
    {"orangered", "#ff4500", 255, 69, 0},
    {"orchid", "#da70d6", 218, 112, 214},
    {"palegoldenrod", "#eee8aa", 238, 232, 170},
    {"palegreen", "#98fb98", 152, 251, 152},
    {"paleturquoise", "#afeeee", 175, 238, 238},
    {"palevioletred", "#db7093", 219, 112, 147},
    {"papayawhip", "#ffefd5", 255, 239, 213},
    {"peachpuff", "#ffdab9", 255, 218, 185},
    {"peru", "#cd853f", 205, 133, 63},
    {"pink", "#ffc0cb", 255, 192, 203},
    {"plum", "#dda0dd", 221, 160, 221},
    {"powderblue", "#b0e0e6", 176, 224, 230},
    {"purple", "#800080", 128, 0, 128},
    {"rebeccapurple", "#663399", 102, 51, 153},
    {"red", "#ff0000", 255, 0, 0},
    {"rosybrown", "#bc8f8f", 188, 143, 143},
    {"royalblue", "#4169e1", 65, 105, 225},
    {"saddlebrown", "#8b4513", 139, 69, 19},
    {"salmon", "#fa8072", 250, 128, 114},
    {"sandybrown", "#f4a460", 244, 164, 96},
    {"seagreen", "#2e8b57", 46, 139, 87},
    {"seashell", "#fff5ee", 255, 245, 238},
    {"sienna", "#a0522d", 160, 82, 45},
    {"silver", "#c0c0c0", 192, 192, 192},
    {"skyblue", "#87ceeb", 135, 206, 235},
    {"slateblue", "#6a5acd", 106, 90, 205},
    {"slategray", "#708090", 112, 128, 144},
    {"slategrey", "#708090", 112, 128, 144},
    {"snow", "#fffafa", 255, 250, 250},
    {"springgreen", "#00ff7f", 0, 255, 127},
    {"steelblue", "#4682b4", 70, 130, 180},
    {"tan", "#d2b48c", 210, 180, 140},
    {"teal", "#008080", 0, 128, 128},
    {"thistle", "#d8bfd8", 216, 191, 216},
    {"tomato", "#ff6347", 255, 99, 71},
    {"turquoise", "#40e0d0", 64, 224, 208},
    {"violet", "#ee82ee", 238, 130, 238},
    {"wheat", "#f5deb3", 245, 222, 179},
    {"white", "#ffffff", 255, 255, 255},
    {"whitesmoke", "#f5f5f5", 245, 245, 245},
    {"yellow", "#ffff00", 255, 255, 0},
    {"yellowgreen", "#9acd32", 154, 205, 50},
};

// Goes from the table to the lookup: a name the lookup does not know, or knows with another
// colour, fails here. A name the program has beyond the table goes unnoticed by this test and is
// left to the next one.
TEST(ColourNames, EveryNameHasTheColourOfTheTable) {
  for (const Row& row : kTable) {
    // The table's two columns agree, so a slip in copying one shows.
    char hex[8];
    // Eight characters hold "#", six digits and the closing null. Burlywood's 222, 184, 135 gives
    // "#deb887". The padding to two digits matters for small channels: navy's 0, 0, 128 has to
    // give "#000080".
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", row.red, row.green, row.blue);
    // Compares the characters, not the pointers. A mismatch is noted with the row's name and the
    // loop goes on, so one run shows every row whose columns differ, unless a missing name ends
    // the test first.
    EXPECT_STREQ(hex, row.hex) << row.name;
    const std::optional<Colour> colour = CssColourNamed(row.name);
    // Ends the test at the first name not found, because the next check dereferences the optional,
    // which must not be done while it is empty.
    ASSERT_TRUE(colour) << row.name;
    // The casts lose nothing for channels from 0 to 255. A larger number would wrap, 256 to 0 for
    // example, but its row would already have failed the comparison with `hex`.
    EXPECT_EQ(*colour, Colour::FromRgb(static_cast<std::uint8_t>(row.red), static_cast<std::uint8_t>(row.green),
                                       static_cast<std::uint8_t>(row.blue)))
        << row.name;
  }
}

// Goes the other way, from the program's list to the table. Equal sizes, each listed name present
// in the table and no name listed twice together mean that both hold the same set of names.
TEST(ColourNames, HoldsTheTableAndNothingElse) {
  const std::span<const NamedColour> names = CssColourNames();
  // The fixed number catches a name missing from both the list and the table, which the comparison
  // of their sizes below would let through.
  EXPECT_EQ(names.size(), 148u);
  EXPECT_EQ(names.size(), std::size(kTable));
  for (const NamedColour& named : names) {
    const auto row = std::find_if(std::begin(kTable), std::end(kTable),
                                  [&](const Row& r) { return named.name == r.name; });
    // Only the name is looked for; the colours are compared in the test above.
    EXPECT_NE(row, std::end(kTable)) << named.name;
  }
  // Sorted and without a name twice, as the search needs.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [](const NamedColour& x, const NamedColour& y) { return x.name < y.name; }));
  // The sort check alone accepts equal neighbours, since neither of two equal names is less than
  // the other. Looking at neighbours is enough to find a repeat, because sorting puts equal names
  // side by side.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end(),
                               [](const NamedColour& x, const NamedColour& y) { return x.name == y.name; }),
            names.end());
}

TEST(ColourNames, AnyCaseNamesTheColour) {
  for (const char* name : {"White", "WHITE", "wHiTe"}) {
    // Both sides are optionals, so a name that is not found fails as an ordinary mismatch and
    // nothing has to be dereferenced.
    EXPECT_EQ(CssColourNamed(name), std::optional(White)) << name;
  }
  // A capital inside the word as well as at its start. The hexadecimal channels are the 102, 51,
  // 153 of the table's row.
  EXPECT_EQ(CssColourNamed("RebeccaPurple"), std::optional(Colour::FromRgb(0x66, 0x33, 0x99)));
  // Compares two lookups with each other; that the lower-case spelling finds the right colour is
  // checked against the table in the first test. In sorted order this is the first name and the
  // yellowgreen below the last, the two ends a search has to reach.
  EXPECT_EQ(CssColourNamed("aliceblue"), CssColourNamed("ALICEBLUE"));
  EXPECT_EQ(CssColourNamed("yellowgreen"), std::optional(Colour::FromRgb(154, 205, 50)));
}

// A name has to match as a whole: "whit" stops short of white, "whites" and "white1" run past it,
// and spaces around or inside a name are not dropped. "a" sorts before aliceblue and "zzz" after
// yellowgreen, so the search also has to end properly beyond both ends of the list. The last word
// starts with bytes above 127, negative where char is signed, which the handling of case must cope
// with. Its literal is in two pieces because the "c" that follows would otherwise be read as a
// further digit of the hexadecimal escape.
TEST(ColourNames, OtherWordsNameNoColour) {
  // transparent and currentcolor are colours of CSS but no opaque ones; the
  // others are near misses.
  for (const char* word : {"", "transparent", "currentcolor", "whit", "whites", " white", "white ", "white1",
                           "alice blue", "alice-blue", "#ffffff", "zzz", "a", "\xc3\xa9" "cru"}) {
    // An unknown word gives an empty optional and not some default colour, so a caller can tell it
    // from a name such as black.
    EXPECT_EQ(CssColourNamed(word), std::nullopt) << word;
  }
}

}  // namespace
}  // namespace gyrel
