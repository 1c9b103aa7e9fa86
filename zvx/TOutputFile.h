#ifndef ZELVATRIX_ZVX_TOUTPUTFILE_H_
#define ZELVATRIX_ZVX_TOUTPUTFILE_H_

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

struct TZvxOptions;

// Where a zvx run writes its table or picture: standard output, or the
// --output file FILE. FILE is written under a temporary name in its own
// folder, ".FILE.zvx-partial-" and six random characters, and takes its
// name only when Commit succeeds: a run that fails, is stopped by a signal
// or crashes never leaves a complete-looking FILE, nor changes one that was
// there. A FILE that exists keeps its permission bits; one that is a
// symbolic link is replaced where the link points. An existing FILE that is
// not a regular file (a FIFO, /dev/null, a terminal) cannot be replaced by a
// rename and is written directly, as standard output is.
// Thread safety: one object per run, used from one thread at a time; several
// runs may each hold their own at once.
class TOutputFile {
 public:
  // `path` is --output as typed: empty or "-" for `standard_out`, which must
  // outlive the object. `command` and `what` ("table", "picture") name the
  // output in messages. Creates the temporary file; throws TError of kind
  // kUsage naming the path when FILE cannot be written (no permission on
  // FILE or its folder, a missing folder, a folder as FILE).
  TOutputFile(const std::string& command, const std::string& what,
              const std::string& path, std::ostream& standard_out);
  // Removes the temporary file unless Commit succeeded; never throws.
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Runs `write` on the output stream, then flushes it. Throws TError of kind
  // kInput, naming the output and the cause (a closed pipe, a full disk),
  // when the stream failed.
  void Write(const std::function<void(std::ostream& out)>& write);
  // Ends a complete output: flushes it and, for FILE, syncs the temporary
  // file to the disk and renames it onto FILE. Throws TError of kind kInput
  // when that fails; the destructor then removes the temporary file.
  void Commit();

  // Refuses, with TError of kind kUsage, an output that is the same file
  // (same device and inode, however it is spelt) as an input of `options`
  // for subcommand `command`: a FILE, the BASELINE, a --files-from list. A
  // FILE that does not exist yet, and a character device such as /dev/null,
  // clash with nothing. With `standard_streams`, standard input and output
  // are the process's descriptors 0 and 1, and standard output redirected to
  // an input, or --files-from - read from the output, are refused too.
  // Touches no file; safe to call from several threads at once.
  static void RefuseInputs(const TZvxOptions& options,
                           const std::string& command, bool standard_streams);
  // For a program's main, before any thread starts: installs handlers for
  // SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE and SIGXFSZ that remove the
  // temporary file of the output being written and end the process by the
  // same signal. A signal inherited as ignored stays ignored. Afterwards
  // each output registers its temporary file for the handlers, so the
  // program must write one --output at a time.
  static void RemovePartialOnSignals();

  // The subcommand and the output (the path as typed, or "standard output")
  // as messages about this output name them.
  const std::string& GetCommand() const { return command_; }
  const std::string& GetName() const { return name_; }

 private:
  // The failure of the output after a write, from errno `error`.
  [[noreturn]] void Fail(int error) const;
  void Discard() noexcept;

  const std::string command_;
  const std::string what_;
  // The output in messages: the path as typed, or "standard output".
  std::string name_;
  std::ostream* stream_;
  std::ofstream file_;
  // The temporary file and its descriptor, kept open to sync it; empty and
  // -1 for standard output and for a FILE written directly.
  std::string temporary_;
  int descriptor_ = -1;
  // The path that the temporary file is renamed onto: FILE, links followed.
  std::string target_;
  bool to_standard_output_ = false;
  bool committed_ = false;
};

#endif  // ZELVATRIX_ZVX_TOUTPUTFILE_H_
