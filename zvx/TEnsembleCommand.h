#ifndef ZELVATRIX_ZVX_TENSEMBLECOMMAND_H_
#define ZELVATRIX_ZVX_TENSEMBLECOMMAND_H_

#include <atomic>
#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TOutputFile.h"
#include "TPatches.h"
#include "TRangeTables.h"
#include "TSpreadBuilder.h"
#include "TTable.h"
#include "TValuesSpread.h"
#include "TZvxOptions.h"

// What a subcommand handler is given: its parsed options and the streams.
struct TCommandContext {
  std::string command;
  TZvxOptions options;
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool err_is_terminal;
  // Files read without a resolution line while no --resolution was given
  // by a subcommand whose table has columns in kilometres: those are NA.
  // Counted from several threads at once.
  std::atomic<std::size_t> files_without_resolution{0};
  // Files whose viability results have no explosion threshold (0 in the
  // file): their explosion shares are NA. Counted from several threads.
  std::atomic<std::size_t> files_without_explosion_threshold{0};
};

// The part every table subcommand shares: writes the header, analyses the
// files in parallel with `analyse`, writes each file's rows in file order
// as soon as the files before it are done, reports each failed file on
// standard error without stopping the others, shows a progress line on a
// terminal, and returns the exit status (0; 1 when a file failed or the
// table could not be written; 3 after a fault of zvx itself). The table
// reaches an --output file only when the run ends with 0 or 1.
class TEnsembleCommand {
 public:
  // Makes the table of one file; may throw TError. Called from several
  // threads at once.
  using Analyse = std::function<TTable(const std::string& file)>;

  // Receives the table of a file that succeeded, in file order, on the
  // thread that called Gather; may throw TError.
  using Take = std::function<void(const TTable& table)>;
  // Called once every file is done, before the count of failed files is
  // written; may throw TError.
  using Finish = std::function<void()>;

  // Receives the table of file `index` (into `files`) that succeeded, in
  // file order, on the thread that called GatherEach; may throw TError.
  using TakeAt = std::function<void(std::size_t index, const TTable& table)>;

  // A summary across the files of one group (see TSpreadBuilder.h).
  using TSpreadBuilder = ::TSpreadBuilder;
  // Makes an empty builder; called once per group.
  using MakeSpread = std::function<std::unique_ptr<TSpreadBuilder>()>;

  // Runs `analyse` over `files`; `columns` is an empty table with the
  // table's columns, for the header.
  static int Run(TCommandContext& context,
                 const std::vector<std::string>& files, const TTable& columns,
                 const Analyse& analyse);
  // Analyses the files as Run does, reporting failed files and progress
  // the same way and returning the same statuses, but hands each table to
  // `take` instead of writing it, for outputs that need every file first.
  static int Gather(TCommandContext& context,
                    const std::vector<std::string>& files,
                    const Analyse& analyse, const Take& take,
                    const Finish& finish);
  // Gather with the file's index handed to `take` beside its table.
  static int GatherEach(TCommandContext& context,
                        const std::vector<std::string>& files,
                        const Analyse& analyse, const TakeAt& take,
                        const Finish& finish);
  // Analyses `files` as Gather does and writes, once every file is done,
  // one summary (a builder from `make`) per group of
  // context.options.groups, which must group these files, each with the
  // group's columns in front, groups in order; without groups, the one
  // summary of every file as it is. A file that failed belongs to no
  // group. The header is made before any file is read, so that a grouping
  // column named like a summary column fails at once (TError of kind
  // kUsage).
  static int SummariseGroups(TCommandContext& context,
                             const std::vector<std::string>& files,
                             const Analyse& analyse, const MakeSpread& make);
  // Analyses the files as Gather does, handing each file's table to
  // `take`, and once every file is done writes the table `make` returns
  // (a summary across the files) to the output, whole or not at all.
  static int GatherThenWrite(TCommandContext& context,
                             const std::vector<std::string>& files,
                             const Analyse& analyse, const Take& take,
                             const std::function<TTable()>& make);
  // Analyses the files as Run does, with `analyse` giving each file's
  // values (a TEnsembleValues table), and writes their summary across the
  // files, TEnsembleSummary::Table(series_column) with its rows in
  // `order`, once every file is done; per group with --group-by, and only
  // the complete years with --complete-years (TEnsembleSummary::CompleteRows
  // over the group's files that succeeded).
  static int Summarise(
      TCommandContext& context, const std::vector<std::string>& files,
      const Analyse& analyse, const std::string& series_column,
      TValuesSpread::Order order = TValuesSpread::Order::kSeriesThenYear);
  // Ends a run that wrote to `output`: commits it when the run ended as it
  // should, `status` 0, or 1 with the table of the files that succeeded
  // whole, and returns `status`; otherwise the output is left uncommitted,
  // so that --output FILE is neither created nor changed. May throw TError
  // when the commit fails.
  static int Conclude(TOutputFile& output, int status);
  // The command's settings for `file`: the command line's, with the start
  // year and resolution that its row of the --design table gives.
  static TTableSettings SettingsFor(const TCommandContext& context,
                                    const std::string& file);
  // TRangeTables::Prepare with SettingsFor(file), counting the file in
  // `context.files_without_resolution` when its resolution is unknown; for
  // the tables with columns in kilometres. Safe to call from several
  // threads at once.
  static std::unique_ptr<TPatches> Prepare(TCommandContext& context,
                                           const std::string& file,
                                           TRangeTables::Use use);
};

#endif  // ZELVATRIX_ZVX_TENSEMBLECOMMAND_H_
