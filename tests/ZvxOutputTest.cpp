// Where zvx's table goes: an output that is one of the inputs is refused
// before anything is written; --output FILE appears, or changes, only when
// the run ends as it should, never after a signal, a crash or a failed
// write; "-" is standard output; a closed pipe is called a closed pipe.
// The runs that need a process of their own (signals, redirections, limits)
// start the built programs.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "Zvx.h"

using ::testing::EndsWith;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A fresh folder for one test, in the tests' temporary folder.
fs::path FreshFolder(const std::string& name) {
  const fs::path dir =
      fs::path(WriteTempFile("marker", "")).parent_path() / ("output-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The names in `dir` that a partial output would have.
std::vector<std::string> PartialFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".zvx-partial-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// How a program is started: its folder and where its streams go.
struct Launch {
  std::string binary = ZVX_BINARY;
  std::vector<std::string> args;
  fs::path cwd;
  std::string stdin_path = "/dev/null";
  std::string stdout_path;  // "" for a file in `cwd`
  bool append_stdout = false;
  int stdout_fd = -1;  // instead of stdout_path
  bool ignore_sigpipe = false;
  bool ignore_sigxfsz = false;
  rlim_t file_size_limit = RLIM_INFINITY;
};

// Starts the program; every signal the tests send has its default action
// in it, whatever the test runner inherited, unless ignored on purpose.
pid_t Start(const Launch& launch) {
  std::vector<std::string> argv_text = {launch.binary};
  argv_text.insert(argv_text.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string out_path = launch.stdout_path.empty()
                                   ? (launch.cwd / "stdout.txt").string()
                                   : launch.stdout_path;
  const std::string err_path = (launch.cwd / "stderr.txt").string();
  const std::string cwd = launch.cwd.string();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only calls that are safe after fork.
  if (chdir(cwd.c_str()) != 0) _exit(126);
  const int in = open(launch.stdin_path.c_str(), O_RDONLY);
  const int out = launch.stdout_fd >= 0
                      ? launch.stdout_fd
                      : open(out_path.c_str(),
                             O_WRONLY | O_CREAT |
                                 (launch.append_stdout ? O_APPEND : O_TRUNC),
                             0644);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ}) {
    signal(s, SIG_DFL);
  }
  if (launch.ignore_sigpipe) signal(SIGPIPE, SIG_IGN);
  if (launch.ignore_sigxfsz) signal(SIGXFSZ, SIG_IGN);
  const struct rlimit limit = {launch.file_size_limit, RLIM_INFINITY};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  execv(argv[0], argv.data());
  _exit(127);
}

struct Ended {
  int status;  // the exit status, or 128 + the signal
  std::string err;
};

Ended Finish(pid_t pid, const Launch& launch) {
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  const int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status)
                                            : 128 + WTERMSIG(wait_status);
  return {status, ReadFile(launch.cwd / "stderr.txt")};
}

Ended RunToEnd(const Launch& launch) { return Finish(Start(launch), launch); }

RunResult Zvx(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  const int status = RunZvx(args, in, out, err, false);
  return {status, out.str(), err.str()};
}

}  // namespace

// An --output that is an input, however it is spelt, is refused as a wrong
// command line: status 2, nothing on standard output, and every input with
// its bytes as they were. Before, compare overwrote its baseline and exited
// 0, edges and plot emptied the file before reading it, and the list was
// overwritten.
TEST(ZvxOutputTest, AnOutputThatIsAnInputIsRefused) {
  const fs::path dir = FreshFolder("clash");
  const std::string a = ReadFile(ExamplePath("heath_skink.mp"));
  const std::string b = ReadFile(ExamplePath("transect.mp"));
  WriteFile(dir / "a.mp", a);
  WriteFile(dir / "b.mp", b);
  fs::create_symlink("a.mp", dir / "link.mp");
  fs::create_hard_link(dir / "a.mp", dir / "hard.mp");
  const std::string list = "a.mp\nb.mp\n";
  WriteFile(dir / "list.txt", list);
  struct Row {
    std::vector<std::string> args;
    std::string input;  // how the message names the input
    std::string stdin_path = "/dev/null";
    bool stdout_to_a = false;
  };
  const Row rows[] = {
      {{"edges", "--output", "a.mp", "a.mp", "b.mp"}, "the input 'a.mp'"},
      {{"edges", "--output", "./a.mp", "a.mp", "b.mp"}, "the input 'a.mp'"},
      {{"plot", "--output", "a.mp", "a.mp", "b.mp"}, "the input 'a.mp'"},
      {{"years", "--output", "link.mp", "b.mp", "a.mp"}, "the input 'a.mp'"},
      {{"members", "--output=hard.mp", "a.mp"}, "the input 'a.mp'"},
      {{"edges", "--output", "a.mp", "b.mp", "link.mp"}, "the input 'link.mp'"},
      {{"compare", "-q", "--output", "a.mp", "a.mp", "b.mp"},
       "the BASELINE 'a.mp'"},
      {{"compare", "--output", dir.string() + "/b.mp", "a.mp", "b.mp"},
       "the input 'b.mp'"},
      {{"edges", "--ensemble", "--output", "a.mp", "--files-from", "list.txt"},
       "the input 'a.mp'"},
      {{"edges", "--files-from", "list.txt", "--output", "list.txt"},
       "the --files-from list 'list.txt'"},
      {{"edges", "--files-from", "-", "--output", "./list.txt"},
       "standard input, read by --files-from -",
       (dir / "list.txt").string()},
      {{"edges", "a.mp", "b.mp"}, "the input 'a.mp'", "/dev/null", true},
  };
  for (const Row& row : rows) {
    const std::string name = ::testing::PrintToString(row.args);
    Launch launch;
    launch.args = row.args;
    launch.cwd = dir;
    launch.stdin_path = row.stdin_path;
    if (row.stdout_to_a) {
      launch.stdout_path = (dir / "a.mp").string();
      launch.append_stdout = true;
    }
    const Ended result = RunToEnd(launch);
    EXPECT_EQ(result.status, 2) << name << "\n" << result.err;
    EXPECT_THAT(result.err, HasSubstr("is the same file as " + row.input))
        << name;
    EXPECT_THAT(result.err, EndsWith("Try 'zvx " + row.args[0] + " --help'.\n"))
        << name;
    if (!row.stdout_to_a) {
      EXPECT_EQ(ReadFile(dir / "stdout.txt"), "") << name;
    }
    EXPECT_TRUE(ReadFile(dir / "a.mp") == a) << name << ": a.mp changed";
    EXPECT_TRUE(ReadFile(dir / "b.mp") == b) << name << ": b.mp changed";
    EXPECT_EQ(ReadFile(dir / "list.txt"), list) << name;
    EXPECT_EQ(PartialFiles(dir), std::vector<std::string>()) << name;
    // Restored for the next row should a run have harmed them.
    WriteFile(dir / "a.mp", a);
    WriteFile(dir / "b.mp", b);
    WriteFile(dir / "list.txt", list);
  }
  // Outputs that are not inputs: a new file, /dev/null.
  for (const std::string output : {"new.csv", "/dev/null"}) {
    Launch launch;
    launch.args = {"edges", "--output", output, "a.mp", "b.mp"};
    launch.cwd = dir;
    EXPECT_EQ(RunToEnd(launch).status, 0) << output;
  }
  fs::remove_all(dir);
}

// A run stopped by a signal while it writes its table leaves FILE as it
// was, absent or with its old bytes; the handled signals take the partial
// file with them, and a run that cannot clean up (SIGKILL, as a crash)
// leaves only a file whose name says it is partial. Before, FILE held the
// rows written so far, ending on a whole line.
TEST(ZvxOutputTest, AStoppedRunLeavesNoTable) {
  const fs::path dir = FreshFolder("signals");
  // Enough files that the run is still writing when it is stopped.
  std::string list;
  for (int i = 0; i < 50000; ++i) list += ExamplePath("heath_skink.mp") + "\n";
  WriteFile(dir / "many.txt", list);
  struct Row {
    int signal_number;
    bool existed;
  };
  const Row rows[] = {{SIGTERM, false},
                      {SIGTERM, true},
                      {SIGINT, false},
                      {SIGHUP, true},
                      {SIGKILL, true}};
  const std::string old = "an older table\n";
  for (const Row& row : rows) {
    const std::string name = std::string(strsignal(row.signal_number)) +
                             (row.existed ? ", FILE there before" : "");
    fs::remove(dir / "out.csv");
    if (row.existed) WriteFile(dir / "out.csv", old);
    Launch launch;
    launch.args = {"edges",        "-q",       "--jobs",   "1",
                   "--files-from", "many.txt", "--output", "out.csv"};
    launch.cwd = dir;
    const pid_t pid = Start(launch);
    // Stopped as soon as its partial table holds rows.
    bool writing = false;
    const auto give_up =
        std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!writing && std::chrono::steady_clock::now() < give_up) {
      for (const std::string& partial : PartialFiles(dir)) {
        std::error_code error;
        if (fs::file_size(dir / partial, error) > 1000) writing = true;
      }
      // Ended already? Asked without reaping it, so that its pid stays its.
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info,
                 WEXITED | WNOHANG | WNOWAIT) != 0 ||
          info.si_pid != 0) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, row.signal_number);
    const Ended result = Finish(pid, launch);
    ASSERT_TRUE(writing) << name << ": no partial table seen\n" << result.err;
    EXPECT_EQ(result.status, 128 + row.signal_number) << name;
    if (row.existed) {
      EXPECT_EQ(ReadFile(dir / "out.csv"), old) << name;
    } else {
      EXPECT_FALSE(fs::exists(dir / "out.csv")) << name;
    }
    const std::vector<std::string> partial = PartialFiles(dir);
    if (row.signal_number == SIGKILL) {
      ASSERT_EQ(partial.size(), 1u) << name;
      EXPECT_EQ(partial[0].rfind(".out.csv.zvx-partial-", 0), 0u) << partial[0];
      fs::remove(dir / partial[0]);
    } else {
      EXPECT_EQ(partial, std::vector<std::string>()) << name;
    }
  }
  fs::remove_all(dir);
}

// A run that ends in an error leaves FILE as it was and no partial file: a
// wrong command line, a baseline that fails, and a table that outgrows the
// file size limit (the write fails with SIGXFSZ ignored, or the signal ends
// the run). Before, the last two left the rows written up to the limit.
TEST(ZvxOutputTest, AFailedRunLeavesTheOutputAsItWas) {
  const fs::path dir = FreshFolder("failed");
  const std::string good = ExamplePath("heath_skink.mp");
  std::string list;
  for (int i = 0; i < 200; ++i) list += good + "\n";
  WriteFile(dir / "many.txt", list);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
    rlim_t limit = RLIM_INFINITY;
    bool ignore_sigxfsz = false;
  };
  // The command's table of 200 files, far above the limit of 64 KiB.
  const auto many = [](const std::string& command) {
    return std::vector<std::string>{command,    "-q",       "--files-from",
                                    "many.txt", "--output", "out.csv"};
  };
  // A picture's format follows its name: the plot goes to out.svg.
  auto many_plot = many("plot");
  many_plot.back() = "out.svg";
  const Row rows[] = {
      {"wrong command line",
       {"edges", "--share", "2", "--output", "out.csv", good},
       2,
       "--share '2'"},
      {"baseline fails",
       {"compare", "--output", "out.csv", "missing.mp", good},
       1,
       "the baseline failed"},
      {"write fails", many("edges"), 1,
       "zvx edges: cannot write the table to out.csv: File too large", 65536,
       true},
      {"SIGXFSZ", many("edges"), 128 + SIGXFSZ, "", 65536, false},
      {"plot fails to write", many_plot, 1,
       "zvx plot: cannot write the picture to out.svg: File too large", 65536,
       true},
  };
  for (const bool existed : {false, true}) {
    for (const Row& row : rows) {
      const std::string name =
          std::string(row.name) + (existed ? ", FILE there before" : "");
      const std::string out =
          *(std::find(row.args.begin(), row.args.end(), "--output") + 1);
      fs::remove(dir / out);
      if (existed) WriteFile(dir / out, "an older table\n");
      Launch launch;
      launch.args = row.args;
      launch.cwd = dir;
      launch.file_size_limit = row.limit;
      launch.ignore_sigxfsz = row.ignore_sigxfsz;
      const Ended result = RunToEnd(launch);
      EXPECT_EQ(result.status, row.status) << name << "\n" << result.err;
      EXPECT_THAT(result.err, HasSubstr(row.err)) << name;
      if (existed) {
        EXPECT_EQ(ReadFile(dir / out), "an older table\n") << name;
      } else {
        EXPECT_FALSE(fs::exists(dir / out)) << name;
      }
      EXPECT_EQ(PartialFiles(dir), std::vector<std::string>()) << name;
    }
  }
  fs::remove_all(dir);
}

// A run that ends as it should puts its whole table in place: with status 0,
// or 1 when files failed, the table of the others; with the permissions a
// new file gets (not those of a private temporary file), or those FILE had;
// through a symbolic link, onto the file it points to. "--output -" is
// standard output, as "--files-from -" is standard input: before, it wrote
// a file named "-".
TEST(ZvxOutputTest, AFinishedRunPutsTheOutputInPlace) {
  const fs::path dir = FreshFolder("finished");
  const std::string good = ExamplePath("heath_skink.mp");
  const std::string missing = (dir / "missing.mp").string();
  const RunResult table = Zvx({"edges", good});
  ASSERT_EQ(table.status, 0) << table.err;
  const mode_t old_umask = umask(027);
  struct Row {
    const char* name;
    std::vector<std::string> files;
    int status;
    mode_t mode_before;  // 0: FILE not there
    mode_t mode_after;
  };
  const Row rows[] = {
      {"new file", {good}, 0, 0, 0640},
      {"replaced file", {good}, 0, 0604, 0604},
      {"a file failed", {good, missing}, 1, 0, 0640},
  };
  const std::string out = (dir / "out.csv").string();
  for (const Row& row : rows) {
    fs::remove(out);
    if (row.mode_before != 0) {
      WriteFile(out, "an older table\n");
      chmod(out.c_str(), row.mode_before);
    }
    std::vector<std::string> args = {"edges", "-q", "--output", out};
    args.insert(args.end(), row.files.begin(), row.files.end());
    const RunResult result = Zvx(args);
    EXPECT_EQ(result.status, row.status) << row.name << "\n" << result.err;
    EXPECT_EQ(result.out, "") << row.name;
    EXPECT_EQ(ReadFile(out), table.out) << row.name;
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0) << row.name;
    EXPECT_EQ(st.st_mode & 07777, row.mode_after) << row.name;
    EXPECT_EQ(PartialFiles(dir), std::vector<std::string>()) << row.name;
  }
  umask(old_umask);

  // Through a link: the link stays, the file it points to is replaced.
  WriteFile(out, "an older table\n");
  fs::create_symlink("out.csv", dir / "link.csv");
  EXPECT_EQ(
      Zvx({"edges", "--output", (dir / "link.csv").string(), good}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_EQ(ReadFile(out), table.out);

  // "-": standard output, for tables and the picture; no file named "-".
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  const RunResult dash = Zvx({"edges", "--output", "-", good});
  const RunResult picture = Zvx({"plot", "--output", "-", good});
  const RunResult equals = Zvx({"years", "--output=-", good});
  const bool dash_file = fs::exists(dir / "-");
  fs::current_path(cwd);
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(dash.out, table.out);
  EXPECT_EQ(picture.status, 0) << picture.err;
  EXPECT_EQ(picture.out.rfind("<?xml", 0), 0u) << picture.out.substr(0, 80);
  EXPECT_EQ(equals.status, 0) << equals.err;
  EXPECT_EQ(equals.out, Zvx({"years", good}).out);
  EXPECT_FALSE(dash_file);
  fs::remove_all(dir);
}

// Standard output closed by its reader, with SIGPIPE ignored: the message
// names the closed pipe, not the disk, and the status stays 1, in zvx and
// in Zelvatrix.
TEST(ZvxOutputTest, AClosedPipeIsNamed) {
  const fs::path dir = FreshFolder("pipe");
  const std::string good = ExamplePath("heath_skink.mp");
  struct Row {
    std::string binary;
    std::vector<std::string> args;
    std::string err;
  };
  const Row rows[] = {
      {ZVX_BINARY,
       {"edges", "-q", good},
       "zvx edges: cannot write the table: standard output was closed (broken "
       "pipe)\n"},
      {ZVX_BINARY,
       {"years", "--ensemble", "-q", "--output", "-", good},
       "zvx years: cannot write the table: standard output was closed (broken "
       "pipe)\n"},
      {ZELVATRIX_BINARY,
       {good, "2000", "Y", "0.1", ","},
       "cannot write the report to standard output: it was closed (broken "
       "pipe)\n"},
  };
  for (const Row& row : rows) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    Launch launch;
    launch.binary = row.binary;
    launch.args = row.args;
    launch.cwd = dir;
    launch.stdout_fd = ends[1];
    launch.ignore_sigpipe = true;
    const pid_t pid = Start(launch);
    close(ends[1]);
    const Ended result = Finish(pid, launch);
    EXPECT_EQ(result.status, 1) << row.args[0];
    EXPECT_EQ(result.err, row.err) << row.args[0];
  }
  fs::remove_all(dir);
}
