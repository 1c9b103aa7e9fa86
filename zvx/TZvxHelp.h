#ifndef ZELVATRIX_ZVX_TZVXHELP_H_
#define ZELVATRIX_ZVX_TZVXHELP_H_

#include <string>

#include "Commands.h"

// The help of zvx and of each subcommand, and the OPTIONS section of each
// subcommand's manual page, all made from the subcommands' declarations
// (Commands.cpp), so that what they list is what the parser takes.
class TZvxHelp {
 public:
  TZvxHelp() = delete;

  // zvx --help: the subcommands, one line each.
  static std::string Main();
  // zvx COMMAND --help: the synopsis, the options under their groups'
  // headings with their defaults, and the command's notes.
  static std::string Command(const TZvxCommand& command);
  // The manual page zvx-COMMAND(1) from its template `page`: the line
  // @ZVX_OPTIONS@ becomes the OPTIONS section (roff, one .SS per group)
  // and @PROJECT_VERSION@ becomes `version`. Throws TError of kind kInput
  // when the template lacks the line.
  static std::string ManPage(const TZvxCommand& command,
                             const std::string& page,
                             const std::string& version);
  // The subcommand named `name`; null when there is none.
  static const TZvxCommand* Find(const std::string& name);
};

#endif  // ZELVATRIX_ZVX_TZVXHELP_H_
