// zvx_man_page COMMAND TEMPLATE OUTPUT VERSION: writes the manual page
// zvx-COMMAND(1) from its template at build time, its OPTIONS section made
// from the subcommand's declaration. Not installed.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "TError.h"
#include "TZvxHelp.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: zvx_man_page COMMAND TEMPLATE OUTPUT VERSION\n";
    return 2;
  }
  const TZvxCommand* command = TZvxHelp::Find(argv[1]);
  if (command == nullptr) {
    std::cerr << "zvx_man_page: " << argv[2] << ": zvx has no command '"
              << argv[1] << "'\n";
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::ostringstream page;
  page << in.rdbuf();
  if (!in) {
    std::cerr << "zvx_man_page: cannot read " << argv[2] << "\n";
    return 1;
  }
  try {
    std::ofstream out(argv[3], std::ios::binary);
    out << TZvxHelp::ManPage(*command, page.str(), argv[4]);
    out.close();
    if (!out) {
      std::cerr << "zvx_man_page: cannot write " << argv[3] << "\n";
      return 1;
    }
  } catch (const TError& error) {
    std::cerr << "zvx_man_page: " << argv[2] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
