#ifndef ZELVATRIX_ZVX_COMMANDS_H_
#define ZELVATRIX_ZVX_COMMANDS_H_

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "TEnsembleCommand.h"
#include "TOptionDef.h"

// A subcommand of zvx: its name, a one-line summary for zvx --help, the
// synopsis of its arguments, and its handler, which returns the exit
// status. A handler throws TError of kind kUsage for a wrong command line.
// `notes`, when given, ends the command's --help. `options` are all the
// options it takes (--help besides): the parser refuses any other, and
// its --help and manual page list them.
struct TZvxCommand {
  const char* name;
  const char* summary;
  const char* synopsis;
  int (*run)(TCommandContext& context);
  const char* notes;
  TOptionDeclaration options;
};

// Every subcommand, in the order zvx --help lists them.
const std::vector<TZvxCommand>& ZvxCommands();

// The handlers, one file each.
int RunEdgesCommand(TCommandContext& context);
int RunMembersCommand(TCommandContext& context);
int RunYearsCommand(TCommandContext& context);
int RunCompareCommand(TCommandContext& context);
int RunPlotCommand(TCommandContext& context);
int RunRatesCommand(TCommandContext& context);
int RunRiskCommand(TCommandContext& context);
int RunPartitionCommand(TCommandContext& context);
// Checks the --by columns of `options` for a partition: each one of
// `factors` (those of `source`, as messages name it), named once, and none
// named residual. Throws TError of kind kUsage naming --by as typed.
void CheckFactorColumns(const TZvxOptions& options,
                        const std::vector<std::string>& factors,
                        const std::string& source);
int RunMapCommand(TCommandContext& context);
int RunRedlistCommand(TCommandContext& context);
// What zvx redlist makes of one file: its summary table (with `criteria`,
// its criteria table) under the options of `context`, which must outlive
// the function. Counts in `late` each file whose criterion E is NA because
// the assessment year is not its first simulated year.
TEnsembleCommand::Analyse RedlistAnalyse(TCommandContext& context,
                                         bool criteria,
                                         std::atomic<std::size_t>* late);
// Says on standard error, once, that criterion E is NA in `late` files
// (nothing when there are none).
void SayLateFiles(TCommandContext& context, std::size_t late);
int RunSummariseCommand(TCommandContext& context);
int RunExportCommand(TCommandContext& context);

#endif  // ZELVATRIX_ZVX_COMMANDS_H_
