/*
 * Builds zvx's help texts from the subcommand declarations. Main lists every command that
 * ZvxCommands yields, and Command lays out one command's option groups through HelpLine. ManPage
 * replaces a marker line in a manual template with a roff OPTIONS section, built by ManOptions and
 * ManEntry with Roff escaping, and fills in the version. Both the --help text and the manual page
 * append the --help option after the command's own groups. Find looks a subcommand up by its exact
 * name, and no state is kept between calls.
 */
#include "TZvxHelp.h"

#include <cctype>
#include <vector>

#include "TError.h"

namespace {

// Where the options' descriptions start in --help, and where lines end.
constexpr std::size_t kHelpColumn = 24;
constexpr std::size_t kLineWidth = 79;

// The --help entry that both Command and ManOptions append after a command's own groups.
const TOptionDef& HelpOption() { return zvx_option::kHelp; }

// "-q, --quiet" or "--share S".
std::string Spelling(const TOptionDef& def) {
  // Example: alias "-q" and name "--quiet" give "-q, --quiet", and a value placeholder "S" is
  // added after a space, as in "--share S".
  std::string text = def.alias != nullptr
                         ? std::string(def.alias) + ", " + def.name
                         : std::string(def.name);
  if (def.value != nullptr) text += std::string(" ") + def.value;
  return text;
}

// One option of --help: its spelling, then its help wrapped at the line's
// width, continued under the help's column.
std::string HelpLine(const TOptionDef& def) {
  // Example: "  --share S" is 11 characters, so 13 spaces bring the help to column 24. A line of
  // 23 characters or more puts its help on the next line instead, so at least two spaces always
  // part a spelling from its help.
  std::string line = "  " + Spelling(def);
  // A long spelling has its help on the next line.
  line += line.size() < kHelpColumn - 1
              ? std::string(kHelpColumn - line.size(), ' ')
              : "\n" + std::string(kHelpColumn, ' ');
  std::size_t column = kHelpColumn;
  std::size_t begin = 0;
  const std::string help = def.help;
  while (begin < help.size()) {
    std::size_t end = help.find(' ', begin);
    if (end == std::string::npos) end = help.size();
    const std::string word = help.substr(begin, end - begin);
    // A word that would run past column 79 starts a new line, as with column 76 and "value" (76 +
    // 5 > 79). A word is never wrapped while the line holds no word yet, so an overlong word stays
    // put rather than leaving an empty line before it.
    if (column + word.size() > kLineWidth && column > kHelpColumn) {
      line += "\n" + std::string(kHelpColumn, ' ');
      column = kHelpColumn;
    } else if (begin > 0) {
      line += " ";
      ++column;
    }
    line += word;
    column += word.size();
    // Skips past the space; after the last word, end equals the size, so begin passes the size and
    // the loop ends.
    begin = end + 1;
  }
  return line + "\n";
}

// Text for roff: hyphens of options and negative numbers as \-, a
// backslash as \e.
std::string Roff(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A hyphen after a letter or digit stays plain, as in "comma-separated". Any other becomes \-,
    // so "--name" gives "\-\-name", because the second hyphen follows a hyphen, and " -3" gives "
    // \-3".
    const bool word_hyphen =
        c == '-' && i > 0 &&
        std::isalnum(static_cast<unsigned char>(text[i - 1]));
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && !word_hyphen) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// One option of the manual: .TP, its spellings in bold with the value's
// placeholder in italics, its help as a sentence.
std::string ManEntry(const TOptionDef& def) {
  std::string head;
  if (def.alias != nullptr) head = "\\fB" + Roff(def.alias) + "\\fR, ";
  head += "\\fB" + Roff(def.name) + "\\fR";
  if (def.value != nullptr) head += " \\fI" + Roff(def.value) + "\\fR";
  std::string help = Roff(def.help);
  // Raises the help's first character to a capital, and the period added below closes it, so each
  // declaration's lowercase phrase reads as a sentence.
  help[0] =
      static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
  return ".TP\n" + head + "\n" + help + ".\n";
}

std::string ManOptions(const TZvxCommand& command) {
  std::string roff =
      ".SH OPTIONS\n"
      "Options take \\fB\\-\\-name VALUE\\fR or \\fB\\-\\-name=VALUE\\fR and "
      "may stand anywhere among the files;\n"
      ".B \\-\\-\n"
      "ends them. Values are strict: a value that is not wholly valid and in "
      "range is refused, and so is an option not listed here.\n";
  // One .SS subsection per group, with its entries in declaration order.
  for (const TOptionGroup& group : command.options.groups) {
    roff += std::string(".SS ") + group.title + "\n";
    for (const TOptionDef* def : group.options) roff += ManEntry(*def);
  }
  return roff + ".SS Help\n" + ManEntry(HelpOption());
}

}  // namespace

std::string TZvxHelp::Main() {
  std::string help =
      "Usage: zvx COMMAND [options] FILE...\n"
      "Range-edge analyses of MP files of the population model, for whole\n"
      "ensembles of files, as tidy comma-separated tables.\n\nCommands:\n";
  for (const TZvxCommand& command : ZvxCommands()) {
    std::string name = std::string("  ") + command.name;
    // Pads "  NAME" to 13 characters, so each summary starts in the same column.
    name.resize(13, ' ');
    help += name + command.summary + "\n";
  }
  help +=
      "\nzvx COMMAND --help lists the options of a command, zvx help COMMAND "
      "shows its\nmanual page; zvx --version shows the version.\n"
      "Exit status: 0 success, 1 a file failed, 2 a wrong command line, 3 an "
      "internal fault.\n";
  return help;
}

std::string TZvxHelp::Command(const TZvxCommand& command) {
  std::string help = std::string("Usage: zvx ") + command.name + " " +
                     command.synopsis + "\n" + command.summary + ".\n";
  for (const TOptionGroup& group : command.options.groups) {
    help += std::string("\n") + group.title + ":\n";
    for (const TOptionDef* def : group.options) help += HelpLine(*def);
  }
  help += "\n" + HelpLine(HelpOption());
  // The notes are appended as they stand, after a blank line.
  if (command.notes != nullptr) help += std::string("\n") + command.notes;
  return help + "\nSee zvx help " + command.name + " for the details.\n";
}

std::string TZvxHelp::ManPage(const TZvxCommand& command,
                              const std::string& page,
                              const std::string& version) {
  const std::string mark = "@ZVX_OPTIONS@\n";
  std::string text = page;
  const std::size_t at = text.find(mark);
  // The marker must open a line: at the very start of the template or right after a line feed, so
  // "x@ZVX_OPTIONS@" is refused. Only the first such marker is replaced.
  if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) {
    throw TError(std::string("the manual page of zvx ") + command.name +
                     " has no line @ZVX_OPTIONS@ for its options",
                 TError::Kind::kInput);
  }
  text.replace(at, mark.size(), ManOptions(command));
  const std::string version_mark = "@PROJECT_VERSION@";
  // The search resumes after the inserted version, so a version that itself contains the marker is
  // not scanned again.
  for (std::size_t v = text.find(version_mark); v != std::string::npos;
       v = text.find(version_mark, v + version.size())) {
    text.replace(v, version_mark.size(), version);
  }
  return text;
}

const TZvxCommand* TZvxHelp::Find(const std::string& name) {
  for (const TZvxCommand& command : ZvxCommands()) {
    // Exact, case-sensitive match against each declared name.
    if (name == command.name) return &command;
  }
  return nullptr;
}
