#include "Zvx.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>

#include "Commands.h"
#include "TError.h"
#include "TOutputFile.h"
#include "TProvenanceRecord.h"
#include "TZvxHelp.h"
#include "TZvxOptions.h"

#ifndef ZELVATRIX_VERSION
#define ZELVATRIX_VERSION "unknown"
#endif

extern char** environ;

namespace {

// Runs man with `args` and waits for it; true when it ends with status 0.
// With `quiet`, man's output goes to /dev/null.
bool RunMan(const std::vector<std::string>& args, bool quiet) {
  std::vector<char*> argv;
  std::vector<std::string> words = args;
  words.insert(words.begin(), "man");
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, "man", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The manual page `page` installed beside this program
// (PREFIX/share/man/man1 for PREFIX/bin/zvx), or "" when there is none.
std::string InstalledPage(const std::string& page) {
  std::vector<char> self(4096);
  const ssize_t size = readlink("/proc/self/exe", self.data(), self.size());
  if (size <= 0 || static_cast<std::size_t>(size) >= self.size()) return "";
  const std::string program(self.data(), static_cast<std::size_t>(size));
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return "";
  const std::string path =
      program.substr(0, slash) + "/../share/man/man1/" + page + ".1";
  return access(path.c_str(), R_OK) == 0 ? path : "";
}

// zvx help [COMMAND]: the manual page zvx-COMMAND(1) through man when it
// is installed where man finds it; otherwise, as in a build tree, the
// command's --help, which lists the same options.
int ShowHelp(const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err, bool standard_streams) {
  if (args.size() < 2) {
    out << TZvxHelp::Main();
    return kZvxSuccess;
  }
  const TZvxCommand* command = TZvxHelp::Find(args[1]);
  if (command == nullptr || args.size() > 2) {
    err << "zvx help: "
        << (command == nullptr ? "unknown command '" + args[1] + "'"
                               : std::string("give one COMMAND"))
        << "\nTry 'zvx --help'.\n";
    return kZvxUsage;
  }
  // Only the program itself may hand the terminal to man; tests running
  // zvx in-process get the help. The page installed beside this zvx comes
  // first, so that it matches this version even when its folder is not on
  // the PATH, from which man finds its pages.
  const std::string page = std::string("zvx-") + command->name;
  if (standard_streams) {
    const std::string beside = InstalledPage(page);
    if (!beside.empty() && RunMan({beside}, false)) return kZvxSuccess;
    if (beside.empty() && RunMan({"-w", page}, true) && RunMan({page}, false)) {
      return kZvxSuccess;
    }
  }
  out << TZvxHelp::Command(*command);
  return kZvxSuccess;
}

int Run(const TZvxCommand& command, const std::vector<std::string>& args,
        std::istream& in, std::ostream& out, std::ostream& err,
        bool err_is_terminal, bool standard_streams) {
  const std::string name = command.name;
  try {
    TCommandContext context{name, TZvxOptions::Parse(command, args, in),
                            in,   out,
                            err,  err_is_terminal};
    if (context.options.help) {
      out << TZvxHelp::Command(command);
      return kZvxSuccess;
    }
    // Before anything is opened for writing, so that nothing is truncated.
    TOutputFile::RefuseInputs(context.options, name, standard_streams);
    const int status = command.run(context);
    // A table that reached its --output file gets its provenance record;
    // plot's and map's pictures are not merged, and have none.
    if ((status == kZvxSuccess || status == kZvxFileFailed) && name != "plot" &&
        name != "map") {
      TProvenanceRecord::Write(ZELVATRIX_VERSION, name, context.options);
    }
    return status;
  } catch (const TError& error) {
    switch (error.GetKind()) {
      case TError::Kind::kUsage:
        err << "zvx " << name << ": " << error.what() << "\nTry 'zvx " << name
            << " --help'.\n";
        return kZvxUsage;
      case TError::Kind::kInput:
        err << error.what() << '\n';
        return kZvxFileFailed;
      case TError::Kind::kInternal:
        break;
    }
    err << "zvx " << name
        << ": internal error, please report it: " << error.what() << '\n';
  } catch (const std::bad_alloc&) {
    err << "zvx " << name << ": Out of memory\n";
    return kZvxFileFailed;
  } catch (const std::exception& error) {
    err << "zvx " << name
        << ": internal error, please report it: " << error.what() << '\n';
  }
  return kZvxInternal;
}

}  // namespace

int RunZvx(const std::vector<std::string>& args, std::istream& in,
           std::ostream& out, std::ostream& err, bool err_is_terminal,
           bool standard_streams) {
  if (args.empty()) {
    err << "zvx: no command given\nTry 'zvx --help'.\n";
    return kZvxUsage;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    out << TZvxHelp::Main();
    return kZvxSuccess;
  }
  if (args[0] == "help") return ShowHelp(args, out, err, standard_streams);
  if (args[0] == "--version") {
    out << "zvx " << ZELVATRIX_VERSION << '\n';
    return kZvxSuccess;
  }
  const TZvxCommand* command = TZvxHelp::Find(args[0]);
  if (command == nullptr) {
    err << "zvx: unknown command '" << args[0] << "'\nTry 'zvx --help'.\n";
    return kZvxUsage;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  return Run(*command, rest, in, out, err, err_is_terminal, standard_streams);
}
