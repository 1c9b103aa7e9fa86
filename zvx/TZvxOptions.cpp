#include "TZvxOptions.h"

#include <fstream>
#include <thread>

#include "Commands.h"
#include "TError.h"
#include "TLineReader.h"
#include "TOptionValues.h"
#include "TText.h"

namespace {

[[noreturn]] void Usage(const std::string& message) {
  TOptionValues::Usage(message);
}

// Reads one line of a file list into `line`, without its line feed; false
// at the end of the list. A line longer than an MP file's longest allowed
// line is refused before it is held whole, so that a list without line
// feeds (/dev/zero) cannot take the memory.
bool ReadListLine(std::istream& source, const std::string& list, int64_t number,
                  std::string* line) {
  line->clear();
  std::streambuf* buffer = source.rdbuf();
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      source.setstate(std::ios::eofbit);
      return !line->empty();
    }
    if (c == '\n') return true;
    if (line->size() >= TLineReader::kMaxLineLength) {
      Usage("--files-from '" + list + "': line " + std::to_string(number) +
            " is longer than " + std::to_string(TLineReader::kMaxLineLength) +
            " bytes; is this a list of file names?");
    }
    line->push_back(static_cast<char>(c));
  }
}

void ReadFileList(const std::string& list, std::istream& in,
                  std::vector<std::string>* files) {
  std::ifstream file;
  std::istream* source = &in;
  if (list != "-") {
    file.open(list, std::ios::binary);
    if (!file) Usage("--files-from '" + list + "': cannot open the list");
    source = &file;
  }
  std::string line;
  for (int64_t number = 1; ReadListLine(*source, list, number, &line);
       ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The name would be cut at the NUL when the file is opened: another
    // file than the one the table would name.
    if (line.find('\0') != std::string::npos) {
      Usage("--files-from '" + list + "': line " + std::to_string(number) +
            " holds a NUL byte, which no file name can hold");
    }
    if (!line.empty()) files->push_back(line);
  }
  if (source->bad()) Usage("--files-from '" + list + "': cannot read the list");
}

// The groups of --group-by over the rows of the loaded design.
std::shared_ptr<const TGroups> MakeGroups(const TZvxOptions& o) {
  if (o.group_by.empty()) return nullptr;
  std::vector<std::vector<std::string>> values;
  for (const std::string& file : o.design->Files()) {
    values.push_back(o.design->ValuesOf(file));
  }
  const std::string joined = TText::Joined(o.group_by, ",");
  for (const std::string& name : o.group_by) {
    if (name == "file") {
      Usage("--group-by '" + joined +
            "': the column 'file' names each file, not a group; group by "
            "the factor columns of the design '" +
            o.design_path + "'");
    }
    if (TDesign::IsReserved(name)) {
      Usage("--group-by '" + joined + "': the column '" + name +
            "' sets each file's own value, it is not a factor; add a factor "
            "column (a period, ...) to --design '" +
            o.design_path + "' to group by");
    }
  }
  try {
    return std::make_shared<const TGroups>(
        TGroups::Make(o.design->Factors(), values, o.group_by,
                      "the design '" + o.design_path + "'"));
  } catch (const TError& error) {
    throw error.WithMessage("--group-by '" + joined + "': " + error.what());
  }
}

// The declaration of `name` (or its short spelling) among `groups`; null
// when none declares it.
const TOptionDef* Find(const std::vector<TOptionGroup>& groups,
                       const std::string& name) {
  for (const TOptionGroup& group : groups) {
    for (const TOptionDef* def : group.options) {
      if (name == def->name || (def->alias != nullptr && name == def->alias)) {
        return def;
      }
    }
  }
  return nullptr;
}

// The option `arg` names, which `command` does not take: refused as not
// available when another subcommand takes it, with the reason `command`
// declares, or as unknown.
[[noreturn]] void Refuse(const TZvxCommand& command, const std::string& arg,
                         const std::string& name) {
  for (const TZvxCommand& other : ZvxCommands()) {
    const TOptionDef* def = Find(other.options.groups, name);
    if (def == nullptr) continue;
    std::string message = std::string("option '") + def->name +
                          "' is not available for zvx " + command.name;
    for (const TRefusal& refusal : command.options.refusals) {
      if (def->name == std::string(refusal.option)) {
        message += std::string(": ") + refusal.reason;
      }
    }
    Usage(message);
  }
  Usage("unknown option '" + arg + "'");
}

// Each option given with those it needs, in the order given.
void CheckNeeds(const std::vector<TOptionGroup>& groups,
                const TZvxOptions& options) {
  for (const std::string& name : options.given) {
    for (const TOptionDef::Need& need : Find(groups, name)->needs) {
      if (need.option != nullptr && !options.Given(need.option)) {
        Usage("option '" + name + "' needs " + need.option + ": " +
              need.reason);
      }
    }
  }
}

}  // namespace

bool TZvxOptions::Given(const std::string& name) const {
  for (const std::string& option : given) {
    if (option == name) return true;
  }
  return false;
}

TZvxOptions TZvxOptions::Parse(const TZvxCommand& command,
                               const std::vector<std::string>& args,
                               std::istream& in) {
  TZvxOptions options;
  const unsigned threads = std::thread::hardware_concurrency();
  options.jobs = threads > 0 ? threads : 1;
  TSettingNames& names = options.settings.names;
  names.start_year = "--start-year";
  names.clean_threshold = "--clean";
  names.burn_in = "--burn-in";
  names.window = "--smooth window";
  // Help wins over everything else on the line, wrong values included.
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help") {
      options.help = true;
      return options;
    }
  }
  const std::vector<TOptionGroup>& groups = command.options.groups;
  bool only_files = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_files || arg.size() < 2 || arg[0] != '-') {
      options.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_files = true;
      continue;
    }
    // A short form is its two characters, with the value of -o and -j
    // apart or joined on (-j4), as every Unix tool reads them; a long
    // form's value is apart or after '='.
    const bool short_form = arg[1] != '-';
    const std::size_t equals = short_form ? 2 : arg.find('=');
    const std::string name = arg.substr(0, equals);
    const TOptionDef* def =
        name == "--help" ? &zvx_option::kHelp : Find(groups, name);
    const bool joined = equals < arg.size();
    // -qj is not -q.
    if (def != nullptr && short_form && joined && def->value == nullptr) {
      Refuse(command, arg, arg);
    }
    if (def == nullptr) Refuse(command, arg, name);
    std::string value;
    if (def->value == nullptr) {
      if (joined) {
        Usage(std::string("option '") + def->name + "' takes no value");
      }
    } else if (joined) {
      value = arg.substr(equals + (short_form ? 0 : 1));
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      Usage("option '" + name + "' needs a value " + def->value);
    }
    try {
      def->apply(value, &options);
    } catch (const TError& error) {
      // The message names the option as typed: "-j '0': ...".
      const std::string message = error.what();
      const std::string long_name = std::string(def->name) + " ";
      if (!short_form || message.compare(0, long_name.size(), long_name) != 0) {
        throw;
      }
      throw error.WithMessage(name + message.substr(long_name.size() - 1));
    }
    options.given.push_back(def->name);
    options.command_line.push_back(def->value == nullptr
                                       ? std::string(def->name)
                                       : std::string(def->name) + "=" + value);
  }
  CheckNeeds(groups, options);
  if (options.settings.run.weighted &&
      options.settings.run.edge_rule == TEdgeRule::kQuantile) {
    Usage(
        "option '--weighted' weighs edge centroids; it does not apply to "
        "--edge-rule quantile");
  }
  if (!options.design_path.empty()) {
    if (!options.files.empty() || !options.lists.empty()) {
      Usage(
          "option '--design' names the files: it cannot be combined with "
          "FILE arguments or --files-from");
    }
    options.design =
        std::make_shared<const TDesign>(TDesign::Load(options.design_path));
    options.files = options.design->Files();
    options.groups = MakeGroups(options);
    return options;
  }
  for (const std::string& list : options.lists) {
    ReadFileList(list, in, &options.files);
  }
  return options;
}
