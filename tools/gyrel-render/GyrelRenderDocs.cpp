// gyrel-render-docs: writes gyrel-render's manual page and bash completion
// from its option table, for the package; it is not installed.
//
//   gyrel-render-docs man TEMPLATE EPOCH OUTPUT     the page, dated by EPOCH
//                                                    (seconds since 1970, UTC)
//   gyrel-render-docs bash-completion OUTPUT

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "BashCompletion.h"
#include "ManualPage.h"

namespace {

// "December 2026", as manual pages are dated.
std::string MonthAndYear(long long epoch) {
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  const std::chrono::year_month_day day{
      std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(epoch)))};
  return std::string(kMonths[static_cast<unsigned>(day.month()) - 1]) + " " +
         std::to_string(static_cast<int>(day.year()));
}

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
    text = gyrel::ManualPage(roff.str(), MonthAndYear(std::stoll(argv[3])), GYREL_VERSION);
    output = argv[4];
  } else if (what == "bash-completion" && argc == 3) {
    text = gyrel::BashCompletion();
    output = argv[2];
  } else {
    std::cerr << "usage: gyrel-render-docs man TEMPLATE EPOCH OUTPUT | bash-completion OUTPUT\n";
    return 2;
  }
  if (!Write(output, text)) {
    std::cerr << "gyrel-render-docs: cannot write " << output << '\n';
    return 1;
  }
  return 0;
}
