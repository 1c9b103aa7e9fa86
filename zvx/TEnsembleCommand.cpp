/*
 * Carries out the work every table subcommand shares. Run, GatherThenWrite, Summarise and
 * SummariseGroups each wrap their own writing in callbacks and pass them to GatherEach. GatherEach
 * hands the file indices to TEnsembleRunner::Run, gives each successful table to `take`, reports
 * each failure, and advances a Progress line. After every file it calls `finish`, reports the
 * counters that the analyses filled in the shared TCommandContext, and works out the exit status.
 * Conclude then commits the TOutputFile only for success or file failures, so a fault of zvx
 * leaves --output untouched.
 */
#include "TEnsembleCommand.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

#include "TCsvWriter.h"
#include "TEnsembleRunner.h"
#include "TError.h"
#include "TGroups.h"
#include "TProgressLine.h"
#include "TValuesSpread.h"
#include "Zvx.h"

namespace {

// The progress line (TProgressLine), redrawn in place on a terminal at most
// a few times a second, and once more at the end.
class Progress {
 public:
  using Clock = std::chrono::steady_clock;

  Progress(std::ostream& err, bool shown, std::size_t total)
      : err_(err), shown_(shown), total_(total), start_(Clock::now()) {}

  // The first call always draws, because drawn_ starts false; after that, a file finishing within
  // 200 ms of the last draw only bumps the counts. With files finishing every 50 ms, about one in
  // four draws.
  void Count(bool failed) {
    ++done_;
    if (failed) ++failed_;
    const Clock::time_point now = Clock::now();
    // Writing a line for each of thousands of small files would cost more
    // than the files; a message under the line forces a redraw.
    if (drawn_ && now - last_ < std::chrono::milliseconds(200)) return;
    Draw(now);
  }
  // Clears the line before a message is written under it.
  void Clear() {
    // "\r" returns to the line's start and "\033[K" erases to its end. Resetting drawn_ makes the
    // next Count draw at once, whatever the 200 ms throttle says.
    if (shown_ && drawn_) err_ << "\r\033[K";
    drawn_ = false;
  }
  void Finish() {
    // Without this last draw the line could show a count up to 200 ms old; the newline leaves the
    // final line on screen above later messages.
    if (!shown_ || done_ == 0) return;
    Draw(Clock::now());
    err_ << '\n';
  }
  std::size_t Failed() const { return failed_; }

 private:
  void Draw(Clock::time_point now) {
    if (!shown_) return;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // Cleared to the line's end: a shorter line leaves no tail of the last.
    err_ << '\r' << TProgressLine::Format(done_, total_, failed_, elapsed)
         << "\033[K" << std::flush;
    drawn_ = true;
    last_ = now;
  }

  std::ostream& err_;
  const bool shown_;
  const std::size_t total_;
  const Clock::time_point start_;
  // Read only once drawn_ is true, so leaving it unset until the first Draw is harmless.
  Clock::time_point last_;
  std::size_t done_ = 0;
  std::size_t failed_ = 0;
  bool drawn_ = false;
};

}  // namespace

TTableSettings TEnsembleCommand::SettingsFor(const TCommandContext& context,
                                             const std::string& file) {
  // The design is null without --design, and then every file gets the command line's settings
  // unchanged.
  const TDesign* design = context.options.design.get();
  return design != nullptr ? design->SettingsFor(file, context.options.settings)
                           : context.options.settings;
}

std::unique_ptr<TPatches> TEnsembleCommand::Prepare(TCommandContext& context,
                                                    const std::string& file,
                                                    TRangeTables::Use use) {
  std::unique_ptr<TPatches> patches =
      TRangeTables::Prepare(file, SettingsFor(context, file), use);
  // The counter is atomic because Prepare runs on the analysing threads; GatherEach reads it only
  // after every file is done.
  if (!patches->IsResolutionKnown()) ++context.files_without_resolution;
  return patches;
}

int TEnsembleCommand::Conclude(TOutputFile& output, int status) {
  // A fault of zvx may have cost rows of a file that did not fail.
  if (status == kZvxSuccess || status == kZvxFileFailed) output.Commit();
  return status;
}

int TEnsembleCommand::Run(TCommandContext& context,
                          const std::vector<std::string>& files,
                          const TTable& columns, const Analyse& analyse) {
  // With a design, every row carries its file's factors right after the
  // file, so that R and pandas group without a join.
  const TDesign* design = context.options.design.get();
  // Built once, before any file is read, so a factor named like a table column throws kUsage
  // before any analysis starts.
  const TTable header =
      design != nullptr ? design->WithFactorColumns(columns) : columns;
  // Runs on the worker threads; it only reads `design`, which stays constant for the run.
  const Analyse with_factors = [&](const std::string& file) {
    TTable table = analyse(file);
    return design != nullptr ? design->WithFactors(table, file) : table;
  };
  TOutputFile output(context.command, "table", context.options.output,
                     context.out);
  if (context.options.header) {
    output.Write(
        [&](std::ostream& out) { TCsvWriter::WriteHeader(header, out); });
  }
  // `finish` is empty here: each table is written as `take` receives it, so nothing is left to
  // write at the end.
  const int status = Gather(
      context, files, with_factors,
      [&](const TTable& table) {
        output.Write(
            [&](std::ostream& out) { TCsvWriter::WriteRows(table, out); });
      },
      []() {});
  return Conclude(output, status);
}

int TEnsembleCommand::GatherThenWrite(TCommandContext& context,
                                      const std::vector<std::string>& files,
                                      const Analyse& analyse, const Take& take,
                                      const std::function<TTable()>& make) {
  TOutputFile output(context.command, "table", context.options.output,
                     context.out);
  // `make` runs inside `finish`, after every file, and its table is written in a single Write
  // together with the optional header.
  const int status = Gather(context, files, analyse, take, [&]() {
    const TTable table = make();
    output.Write([&](std::ostream& out) {
      if (context.options.header) TCsvWriter::WriteHeader(table, out);
      TCsvWriter::WriteRows(table, out);
    });
  });
  return Conclude(output, status);
}

int TEnsembleCommand::Summarise(TCommandContext& context,
                                const std::vector<std::string>& files,
                                const Analyse& analyse,
                                const std::string& series_column,
                                TValuesSpread::Order order) {
  // series_column is captured by reference; that holds because SummariseGroups calls the lambda
  // only before it returns (for the header and the builders).
  const bool complete = context.options.complete_years;
  return SummariseGroups(
      context, files, analyse, [&series_column, complete, order]() {
        return std::make_unique<TValuesSpread>(series_column, complete, order);
      });
}

int TEnsembleCommand::SummariseGroups(TCommandContext& context,
                                      const std::vector<std::string>& files,
                                      const Analyse& analyse,
                                      const MakeSpread& make) {
  // Without --group-by there is a single group holding every file, and no group columns are added.
  const TGroups groups = context.options.groups != nullptr
                             ? *context.options.groups
                             : TGroups::Single(files.size());
  // GroupOf takes the file's position in `files`, so grouping made for another list of files would
  // route tables to the wrong builder.
  if (groups.MemberCount() != files.size()) {
    throw TError("the groups are not of these files", TError::Kind::kInternal);
  }
  const bool grouped = !groups.By().empty();
  // An extra builder is made just for the header: its empty Table gives the summary's columns.
  const TTable header =
      grouped ? groups.WithGroupColumns(make()->Table()) : make()->Table();
  std::vector<std::unique_ptr<TSpreadBuilder>> spreads;
  // Builder g belongs to group g, matching the values GroupOf returns.
  for (std::size_t g = 0; g < groups.Count(); ++g) spreads.push_back(make());
  TOutputFile output(context.command, "table", context.options.output,
                     context.out);
  const int status = GatherEach(
      context, files, analyse,
      [&](std::size_t index, const TTable& table) {
        // A failed file never reaches this point, so it counts in no group's summary.
        spreads[groups.GroupOf(index)]->Add(table);
      },
      [&]() {
        output.Write([&](std::ostream& out) {
          if (context.options.header) TCsvWriter::WriteHeader(header, out);
          // Groups are written in index order, each table tagged with its own group's columns when
          // grouped.
          for (std::size_t g = 0; g < spreads.size(); ++g) {
            const TTable table = spreads[g]->Table();
            TCsvWriter::WriteRows(grouped ? groups.WithGroup(table, g) : table,
                                  out);
          }
        });
      });
  return Conclude(output, status);
}

int TEnsembleCommand::Gather(TCommandContext& context,
                             const std::vector<std::string>& files,
                             const Analyse& analyse, const Take& take,
                             const Finish& finish) {
  return GatherEach(
      context, files, analyse,
      [&take](std::size_t, const TTable& table) { take(table); }, finish);
}

int TEnsembleCommand::GatherEach(TCommandContext& context,
                                 const std::vector<std::string>& files,
                                 const Analyse& analyse, const TakeAt& take,
                                 const Finish& finish) {
  // The line is shown only on a terminal, without --quiet, and for more than one file.
  Progress progress(
      context.err,
      context.err_is_terminal && !context.options.quiet && files.size() > 1,
      files.size());
  // A kInternal failure ranks above ordinary file failures when the status is chosen.
  bool internal = false;
  TEnsembleRunner::Run(
      files.size(), context.options.jobs,
      [&](std::size_t index) { return analyse(files[index]); },
      [&](std::size_t index, TFileResult& result) {
        if (result.ok) {
          take(index, result.table);
        } else {
          // The line is cleared first so the error message does not land on top of it.
          progress.Clear();
          context.err << result.FileMessage(files[index]) << '\n';
          if (result.kind == TError::Kind::kInternal) internal = true;
        }
        progress.Count(!result.ok);
      });
  // `finish` writes the summaries before the final progress line and the messages below.
  finish();
  progress.Finish();
  // The counters are read only after every file is done. The message names what is lost: criterion
  // B for --redlist-plot, map units for plot, kilometres otherwise.
  const std::size_t unknown = context.files_without_resolution;
  if (unknown > 0) {
    context.err << "zvx " << context.command << ": " << unknown
                << (unknown == 1 ? " file has" : " files have")
                << " no resolution line, so "
                << (context.options.redlist_plot ? "criterion B is NA"
                    : context.command == "plot"  ? "the picture is in map units"
                                                 : "kilometres are NA")
                << "; give the kilometres per map unit with --resolution KM\n";
  }
  const std::size_t unset = context.files_without_explosion_threshold;
  if (unset > 0) {
    context.err << "zvx " << context.command << ": " << unset
                << (unset == 1 ? " file has" : " files have")
                << " no explosion threshold (0 in the file), so the explosion "
                   "risk is NA\n";
  }
  if (progress.Failed() > 0) {
    context.err << "zvx " << context.command << ": " << progress.Failed()
                << " of " << files.size() << " files failed\n";
  }
  // Precedence: internal, then file failed, then success. For example, 10 files with 2 failures,
  // one of them kInternal, give kZvxInternal.
  if (internal) return kZvxInternal;
  return progress.Failed() > 0 ? kZvxFileFailed : kZvxSuccess;
}
