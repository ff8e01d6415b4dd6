// gyrel-render-docs: writes gyrel-render's manual page and bash completion
// from its option table, for the package; it is not installed.
//
//   gyrel-render-docs man TEMPLATE DATE OUTPUT      the page, dated DATE (the
//                                                    release's month, "December 2026")
//   gyrel-render-docs bash-completion OUTPUT

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "BashCompletion.h"
#include "ManualPage.h"

namespace {

bool Write(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  std::string output, text;
  if (what == "man" && argc == 5) {
    std::ifstream page(argv[2], std::ios::binary);
    std::ostringstream roff;
    roff << page.rdbuf();
    if (!page) {
      std::cerr << "gyrel-render-docs: cannot read " << argv[2] << '\n';
      return 1;
    }
    text = gyrel::ManualPage(roff.str(), argv[3], GYREL_VERSION);
    output = argv[4];
  } else if (what == "bash-completion" && argc == 3) {
    text = gyrel::BashCompletion();
    output = argv[2];
  } else {
    std::cerr << "usage: gyrel-render-docs man TEMPLATE DATE OUTPUT | bash-completion OUTPUT\n";
    return 2;
  }
  if (!Write(output, text)) {
    std::cerr << "gyrel-render-docs: cannot write " << output << '\n';
    return 1;
  }
  return 0;
}
