#include "TOutputFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <random>

#include "TError.h"
#include "TZvxOptions.h"

namespace {

// Signals that end the process by default and that a user or the system
// sends to a running job: a partial output must go with the process.
constexpr int kCleanupSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,
                                   SIGTERM, SIGPIPE, SIGXFSZ};

// The temporary file a signal handler removes. A handler may neither
// allocate nor take a lock, so the path lives in a fixed buffer, and the
// flag says when the buffer holds a whole path.
constexpr std::size_t kPartialPathSize = 4160;
char g_partial_path[kPartialPathSize];
std::atomic<bool> g_partial_registered{false};
std::atomic<bool> g_cleanup_installed{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "the flags are read in a signal handler");

void RemovePartialAndResignal(int signal_number) {
  // Only async-signal-safe calls: unlink, sigaction, raise.
  if (g_partial_registered.load()) ::unlink(g_partial_path);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  // Blocked while the handler runs: delivered, with the default action,
  // as soon as it returns.
  ::raise(signal_number);
}

// Holds the cleanup signals back on this thread while the temporary file
// is created, renamed or removed and registered, so that a handler never
// sees a file without its registration or a half-written path.
class SignalsHeld {
 public:
  SignalsHeld() {
    if (!g_cleanup_installed.load()) return;
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : kCleanupSignals) sigaddset(&set, signal_number);
    held_ = pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
  }
  ~SignalsHeld() {
    if (held_) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
  bool held_ = false;
};

void Register(const std::string& path) {
  if (!g_cleanup_installed.load() || path.size() >= kPartialPathSize) return;
  g_partial_registered.store(false);
  std::memcpy(g_partial_path, path.c_str(), path.size() + 1);
  g_partial_registered.store(true);
}

void Unregister() { g_partial_registered.store(false); }

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

std::string Reason(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

// The file that writing `path` would create or replace: symbolic links
// followed, also one that points to a file not there yet, as open does.
std::string FollowLinks(const std::string& option, const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      return current;
    }
    std::string link(4096, '\0');
    const ssize_t length = ::readlink(current.c_str(), &link[0], link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      return current;
    }
    link.resize(static_cast<std::size_t>(length));
    const std::size_t slash = current.rfind('/');
    if (link[0] != '/' && slash != std::string::npos) {
      link = current.substr(0, slash + 1) + link;
    }
    current = link;
  }
  Usage(option + ": cannot open it for writing: " + Reason(ELOOP));
}

// Six characters for a temporary name; mkstemp's choice, made here because
// the file is created with open's mode 0666 so that the umask and the
// folder's default permissions apply, as to any file the user creates.
std::string RandomSuffix() {
  static const char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += kLetters[pick(generator)];
  return suffix;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsStandardOutput(const std::string& path) {
  return path.empty() || path == "-";
}

}  // namespace

TOutputFile::TOutputFile(const std::string& command, const std::string& what,
                         const std::string& path, std::ostream& standard_out)
    : command_(command), what_(what), name_(path), stream_(&standard_out) {
  if (IsStandardOutput(path)) {
    name_ = "standard output";
    to_standard_output_ = true;
    return;
  }
  const std::string option = "--output '" + path + "'";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A FIFO or a device: a rename would put a regular file in its place.
    file_.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file_)
      Usage(option + ": cannot open it for writing: " + Reason(errno));
    stream_ = &file_;
    return;
  }
  target_ = FollowLinks(option, path);
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  // A file the user may not write stays protected, as when it was opened.
  if (exists && ::access(target_.c_str(), W_OK) != 0) {
    Usage(option + ": cannot open it for writing: " + Reason(errno));
  }
  const std::size_t slash = target_.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  std::string base =
      slash == std::string::npos ? target_ : target_.substr(slash + 1);
  if (base.empty()) {
    Usage(option + ": cannot open it for writing: " + Reason(EISDIR));
  }
  // The temporary name must fit in a folder entry (255 bytes).
  const std::string tag = ".zvx-partial-";
  base.resize(std::min(base.size(), std::size_t{255} - 1 - tag.size() - 6));
  int error = 0;
  {
    SignalsHeld held;
    for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
      temporary_ = folder + "." + base + tag + RandomSuffix();
      descriptor_ = ::open(temporary_.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      error = errno;
      if (descriptor_ < 0 && error != EEXIST) break;
    }
    if (descriptor_ >= 0) Register(temporary_);
  }
  if (descriptor_ < 0) {
    temporary_.clear();
    Usage(option + ": cannot create a file in its folder '" +
          (folder.empty() ? std::string(".") : folder) + "': " + Reason(error));
  }
  // Replacing FILE keeps its permissions, as writing into it did.
  if (exists) ::fchmod(descriptor_, st.st_mode & 07777);
  file_.open(temporary_, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!file_) {
    error = errno;
    Discard();
    Usage(option + ": cannot open it for writing: " + Reason(error));
  }
  stream_ = &file_;
}

TOutputFile::~TOutputFile() {
  if (!committed_) Discard();
}

void TOutputFile::Discard() noexcept {
  if (temporary_.empty()) return;
  file_.close();
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  SignalsHeld held;
  ::unlink(temporary_.c_str());
  Unregister();
  temporary_.clear();
}

void TOutputFile::Fail(int error) const {
  std::string message = "zvx " + command_ + ": cannot write the " + what_;
  if (error == EPIPE) {
    // The reader went away: nothing is wrong with the disk or the table.
    message += to_standard_output_
                   ? ": standard output was closed (broken pipe)"
                   : " to " + name_ + ": it was closed (broken pipe)";
  } else {
    message += " to " + name_;
    if (error != 0) message += std::string(": ") + std::strerror(error);
  }
  throw TError(message, TError::Kind::kInput);
}

void TOutputFile::Write(const std::function<void(std::ostream& out)>& write) {
  // errno cleared first, so that what a failed write leaves in it is the
  // cause, not a trace of an earlier call.
  errno = 0;
  write(*stream_);
  stream_->flush();
  if (!*stream_) Fail(errno);
}

void TOutputFile::Commit() {
  Write([](std::ostream&) {});
  if (temporary_.empty()) {
    if (file_.is_open()) {
      errno = 0;
      file_.close();
      if (file_.fail()) Fail(errno);
    }
    committed_ = true;
    return;
  }
  errno = 0;
  file_.close();
  if (file_.fail()) Fail(errno);
  // On the disk before it takes FILE's name: after a power cut FILE is
  // either the old one or the whole new table, never an empty file.
  if (::fsync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) {
    Fail(errno);
  }
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  if (closed != 0) Fail(errno);
  SignalsHeld held;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
  Unregister();
  temporary_.clear();
  committed_ = true;
}

void TOutputFile::RefuseInputs(const TZvxOptions& options,
                               const std::string& command,
                               bool standard_streams) {
  struct stat output {};
  std::string label;
  if (IsStandardOutput(options.output)) {
    // Only a redirection to a regular file can reach an input.
    if (!standard_streams || ::fstat(1, &output) != 0 ||
        !S_ISREG(output.st_mode)) {
      return;
    }
    label = "standard output";
  } else {
    if (::stat(options.output.c_str(), &output) != 0) return;
    label = "--output '" + options.output + "'";
  }
  // Writing /dev/null or a terminal changes no input.
  if (S_ISCHR(output.st_mode)) return;
  const auto refuse = [&](const std::string& input) {
    Usage(label + " is the same file as " + input +
          ": choose another output, writing it would destroy that input");
  };
  struct stat st {};
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::string& file = options.files[i];
    if (::stat(file.c_str(), &st) == 0 && SameFile(st, output)) {
      refuse(
          (command == "compare" && i == 0 ? "the BASELINE '" : "the input '") +
          file + "'");
    }
  }
  if (!options.design_path.empty() &&
      ::stat(options.design_path.c_str(), &st) == 0 && SameFile(st, output)) {
    refuse("the --design table '" + options.design_path + "'");
  }
  for (const std::string& list : options.lists) {
    if (list == "-") {
      if (standard_streams && ::fstat(0, &st) == 0 && SameFile(st, output)) {
        refuse("standard input, read by --files-from -");
      }
    } else if (::stat(list.c_str(), &st) == 0 && SameFile(st, output)) {
      refuse("the --files-from list '" + list + "'");
    }
  }
}

void TOutputFile::RemovePartialOnSignals() {
  for (int signal_number : kCleanupSignals) {
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) != 0) continue;
    // nohup and the like ignore a signal on purpose.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemovePartialAndResignal;
    sigemptyset(&action.sa_mask);
    for (int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal_number, &action, nullptr);
  }
  g_cleanup_installed.store(true);
}
