// zvx summarise: the --ensemble table of a subcommand made from the
// per-file table that subcommand wrote (on one machine, or merged from the
// parts of a cluster run) instead of from the MP files: the reduce step of
// an ensemble too large for one machine. Each file's rows go through the
// same summary as in the run over the files, so the table is the same,
// byte for byte.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "TEnsembleValues.h"
#include "TError.h"
#include "TFileTable.h"
#include "TGroups.h"
#include "TRateSpread.h"
#include "TRiskCurveSpread.h"
#include "TRiskSummarySpread.h"
#include "TText.h"

namespace {

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

// The axis of an edges table, told by its edges' names.
char AxisOf(const TFileTable& table) {
  for (const TFileTable::File& file : table.Files()) {
    const TTable& rows = file.rows;
    if (rows.GetNumRows() == 0) continue;
    const std::string& edge = rows.GetTexts(rows.ColumnOf("edge")).front();
    return edge == "east" || edge == "west" ? 'X' : 'Y';
  }
  return 'Y';
}

// Refuses an edges table whose shifts are not the reference position
// minus the position, row by row: one written with --smooth, whose rows
// no longer hold what zvx edges --ensemble summarises (its leading years
// may be gone, and with them the reference position).
void RefuseSmoothed(const TFileTable& table, char axis) {
  const std::string coordinate = axis == 'X' ? "x" : "y";
  for (const TFileTable::File& file : table.Files()) {
    const TTable& rows = file.rows;
    const auto& edges = rows.GetTexts(rows.ColumnOf("edge"));
    const auto& positions = rows.GetDoubles(rows.ColumnOf(coordinate));
    const auto& shifts = rows.GetDoubles(rows.ColumnOf("shift_" + coordinate));
    double reference = 0.0;
    for (std::size_t row = 0; row < rows.GetNumRows(); ++row) {
      if (row == 0 || edges[row] != edges[row - 1]) reference = positions[row];
      const double shift = reference - positions[row];
      const bool same =
          std::isnan(shift) ? std::isnan(shifts[row]) : shift == shifts[row];
      if (!same) {
        throw TError(table.Path() + ": the rows of " + file.name +
                         " were smoothed (zvx edges --smooth), so they no "
                         "longer hold the positions zvx edges --ensemble "
                         "summarises; summarise a table written without "
                         "--smooth",
                     TError::Kind::kInput);
      }
    }
  }
}

}  // namespace

int RunSummariseCommand(TCommandContext& context) {
  TZvxOptions& options = context.options;
  if (options.files.size() != 1) {
    Usage("zvx summarise needs one TABLE, a per-file table written by zvx " +
          std::string(options.files.empty() ? "(none given)"
                                            : "(several given)"));
  }
  const auto table =
      std::make_shared<const TFileTable>(TFileTable::Load(options.files[0]));
  const TFileTable::Kind kind = table->GetKind();
  using Kind = TFileTable::Kind;
  if (kind == Kind::kRiskTime || kind == Kind::kRiskOccupancy) {
    throw TError(table->Path() + ": a table of zvx " + table->Describe() +
                     ", which --ensemble does not summarise (only the "
                     "summary and curves tables of risk)",
                 TError::Kind::kInput);
  }
  if (options.complete_years && kind != Kind::kEdges && kind != Kind::kYears) {
    Usage("option '--complete-years' is not available for a table of zvx " +
          table->Describe() + ": its --ensemble table has no years");
  }
  if (!options.group_by.empty()) {
    std::vector<std::vector<std::string>> values;
    for (const TFileTable::File& file : table->Files()) {
      values.push_back(file.values);
    }
    try {
      options.groups = std::make_shared<const TGroups>(
          TGroups::Make(table->Factors(), values, options.group_by,
                        "the table '" + table->Path() + "'"));
    } catch (const TError& error) {
      throw error.WithMessage("--group-by '" +
                              TText::Joined(options.group_by, ",") +
                              "': " + error.what());
    }
  }
  // Each file's rows stand for the file: the run over them is the run
  // over the files, in their order, with nothing to read.
  std::vector<std::string> files;
  for (std::size_t i = 0; i < table->Files().size(); ++i) {
    files.push_back(std::to_string(i));
  }
  const auto rows = [table](const std::string& index) -> const TTable& {
    return table->Files()[std::stoul(index)].rows;
  };
  // The resolution is not in the table; the summaries do not use it.
  const double unknown = std::nan("");
  switch (kind) {
    case Kind::kEdges: {
      const char axis = AxisOf(*table);
      RefuseSmoothed(*table, axis);
      return TEnsembleCommand::Summarise(
          context, files,
          [rows, axis, unknown](const std::string& index) {
            return TEnsembleValues::FromEdges(rows(index), axis, unknown);
          },
          "edge");
    }
    case Kind::kYears:
      return TEnsembleCommand::Summarise(
          context, files,
          [rows, unknown](const std::string& index) {
            return TEnsembleValues::FromYears(rows(index), unknown);
          },
          "measure", TValuesSpread::Order::kYearThenSeries);
    case Kind::kRates:
      return TEnsembleCommand::SummariseGroups(context, files, rows, []() {
        return std::make_unique<TRateSpread>();
      });
    case Kind::kRiskSummary:
      return TEnsembleCommand::SummariseGroups(context, files, rows, []() {
        return std::make_unique<TRiskSummarySpread>();
      });
    case Kind::kRiskCurves:
      return TEnsembleCommand::SummariseGroups(context, files, rows, []() {
        return std::make_unique<TRiskCurveSpread>();
      });
    default:
      break;
  }
  throw TError("no summary of this table", TError::Kind::kInternal);
}
