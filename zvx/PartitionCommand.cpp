// zvx partition: how much of the spread of an edge's rate across the files
// of a designed ensemble each factor of the design explains (scenario,
// climate model, ...), one analysis of variance per series of rates; from
// the files of a design, or from a per-file table zvx wrote (--from).

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "TError.h"
#include "TFileTable.h"
#include "TPartitionTable.h"
#include "TRangeTables.h"
#include "TText.h"

namespace {

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

}  // namespace

// Each --by column once and none named like the residual's row, which it
// could not be told from.
void CheckFactorColumns(const TZvxOptions& options,
                        const std::vector<std::string>& factors,
                        const std::string& source) {
  const std::string refused = "--by '" + options.by_text + "': ";
  for (std::size_t i = 0; i < options.by.size(); ++i) {
    const std::string& column = options.by[i];
    bool known = false;
    for (const std::string& factor : factors) known = known || factor == column;
    if (!known) {
      Usage(refused + "'" + column + "' is not a factor column of " + source +
            " (" + TText::Joined(factors, ", ") + ")");
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (options.by[j] == column) {
        Usage(refused + "'" + column + "' is named twice");
      }
    }
    if (column == "residual") {
      Usage(refused +
            "a factor named 'residual' cannot be told from the residual "
            "row; rename the column");
    }
  }
}

namespace {

// The measures of --over-years are positions, those without it rates:
// each refused with the other, and --fit with the positions, which are not
// fitted. Sets along_km, the default over the years, when no --measure was
// given.
void CheckMeasure(TZvxOptions& options) {
  const bool along =
      options.measure == "along_km" || options.measure == "along";
  if (options.over_years) {
    if (!options.Given("--measure")) {
      options.measure = "along_km";
    } else if (!along) {
      Usage("--measure " + options.measure +
            " is a rate, one per file: --over-years partitions the edge's "
            "move in each year, --measure along_km or along");
    }
    if (options.Given("--fit")) {
      Usage(
          "option '--fit' chooses the line fitted to each series: "
          "--over-years partitions the positions themselves, fitting none");
    }
  } else if (along) {
    Usage("--measure " + options.measure +
          " is the move in each year: it needs --over-years");
  }
}

// Partitions with the measures `analyse` gives each of `files` (into
// `values_of`, their factor values), and writes the table.
int Partition(
    TCommandContext& context, const std::vector<std::string>& factors,
    const std::vector<std::string>& files,
    const TEnsembleCommand::Analyse& analyse,
    const std::function<const std::vector<std::string>&(const TTable&)>&
        values_of) {
  const TZvxOptions& options = context.options;
  TPartitionTable partition(factors, options.by, options.measure,
                            options.interactions, options.over_years);
  // Every row of a file's measures names that file. A file without rows
  // still counts: over the years, no year then has every file's value.
  const auto take = [&](const TTable& measures) {
    if (measures.GetNumRows() == 0) {
      partition.Add({}, measures);
      return;
    }
    partition.Add(values_of(measures), measures);
  };
  // Written after the run's own lines, so that they never cut a progress
  // line.
  std::string notes;
  const auto make = [&]() {
    std::vector<std::string> lines;
    bool unbalanced = false;
    try {
      TTable table = partition.Table("--by", &lines, &unbalanced);
      for (const std::string& line : lines) {
        notes += "zvx partition: " + line + "\n";
      }
      return table;
    } catch (const TError& error) {
      if (error.GetKind() != TError::Kind::kUsage) throw;
      throw error.WithMessage("--by '" + options.by_text +
                              "': " + error.what());
    }
  };
  const int status =
      TEnsembleCommand::GatherThenWrite(context, files, analyse, take, make);
  context.err << notes;
  return status;
}

// --from TABLE: each file's rows of a rates table (an edges table for
// final_along_km) stand for the file.
int PartitionFrom(TCommandContext& context) {
  const TZvxOptions& options = context.options;
  // The table's rows were made with the settings of the run that wrote
  // it: an option that would shape them again would be silently ignored.
  for (const std::string& name : options.given) {
    if (name != "--from" && name != "--by" && name != "--measure" &&
        name != "--interactions" && name != "--over-years" &&
        name != "--output" && name != "--no-header" && name != "--jobs" &&
        name != "--quiet") {
      Usage("option '" + name +
            "' is not available for zvx partition --from: the table's rows "
            "were made with the settings of the run that wrote it");
    }
  }
  const auto table =
      std::make_shared<const TFileTable>(TFileTable::Load(options.from));
  const std::string& measure = options.measure;
  const bool over_years = options.over_years;
  const bool final_along = measure == "final_along_km";
  const bool from_edges = final_along || over_years;
  const TFileTable::Kind wanted =
      from_edges ? TFileTable::Kind::kEdges : TFileTable::Kind::kRates;
  if (table->GetKind() != wanted) {
    throw TError(
        "--from '" + options.from + "': a table of zvx " + table->Describe() +
            "; --measure " + measure + " is read from a table of zvx " +
            (over_years    ? "edges (the positions of every year)"
             : final_along ? "edges (the move in the last reported year, which "
                             "a rates table does not hold)"
                           : "rates"),
        TError::Kind::kUsage);
  }
  CheckFactorColumns(options, table->Factors(),
                     "--from '" + options.from + "'");
  if (from_edges && !table->Files().empty()) {
    // The moves of a smoothed table are smoothed, and its span may be cut.
    for (const TFileTable::File& file : table->Files()) {
      const TTable& rows = file.rows;
      const auto& along = rows.GetDoubles(rows.ColumnOf("along"));
      const auto& edges = rows.GetTexts(rows.ColumnOf("edge"));
      const auto& x = rows.GetDoubles(rows.ColumnOf("x"));
      const auto& y = rows.GetDoubles(rows.ColumnOf("y"));
      const bool on_x = edges.front() == "east" || edges.front() == "west";
      const auto& position = on_x ? x : y;
      double reference = 0.0;
      for (std::size_t row = 0; row < rows.GetNumRows(); ++row) {
        if (row == 0 || edges[row] != edges[row - 1]) {
          reference = position[row];
        }
        const double move = position[row] - reference;
        // Unsmoothed, the move is the position minus the reference, or
        // its negative on a map whose y grows southwards.
        const bool same = std::isnan(move)
                              ? std::isnan(along[row])
                              : along[row] == move || along[row] == -move;
        if (!same) {
          throw TError("--from '" + options.from + "': the rows of " +
                           file.name + " were smoothed (zvx edges --smooth); " +
                           measure + " is the unsmoothed move",
                       TError::Kind::kUsage);
        }
      }
    }
  }
  std::vector<std::string> files;
  for (std::size_t i = 0; i < table->Files().size(); ++i) {
    files.push_back(std::to_string(i));
  }
  // The measures name the file by its index, so that a file named twice
  // keeps its own factors.
  const auto analyse = [table, measure, final_along,
                        over_years](const std::string& index) {
    const TTable& rows = table->Files()[std::stoul(index)].rows;
    if (over_years) {
      return TPartitionTable::YearMeasuresFromEdges(rows, measure);
    }
    TTable measures = final_along
                          ? TPartitionTable::FromEdges(rows)
                          : TPartitionTable::FromRates(rows, measure, 0.0, 0.0);
    return measures;
  };
  // Every file of the table has rows, so has measures, and so is taken,
  // in order: the n-th file taken is the n-th of the table.
  std::size_t next = 0;
  return Partition(context, table->Factors(), files, analyse,
                   [&](const TTable&) -> const std::vector<std::string>& {
                     return table->Files()[next++].values;
                   });
}

}  // namespace

int RunPartitionCommand(TCommandContext& context) {
  const TZvxOptions& options = context.options;
  if (options.design == nullptr && options.from.empty()) {
    Usage(
        "zvx partition needs --design: the factors come from it (or --from "
        "a per-file table zvx wrote with them)");
  }
  if (options.by.empty()) {
    Usage(
        "zvx partition needs --by COL[,COL...]: the factors to share the "
        "variance among");
  }
  CheckMeasure(context.options);
  if (!options.from.empty()) {
    if (options.design != nullptr) {
      Usage(
          "option '--from' names the table whose rows stand for the files: "
          "it cannot be combined with --design");
    }
    return PartitionFrom(context);
  }
  CheckFactorColumns(options, options.design->Factors(),
                     "--design '" + options.design_path + "'");
  const TDesign& design = *options.design;
  const TTableSettings settings = options.settings;
  const std::string& measure = options.measure;
  const bool in_km = measure != "slope" && measure != "along";
  const bool over_years = options.over_years;
  const auto analyse = [&](const std::string& file) {
    // Not counted among the files without a resolution: a km measure
    // fails the file instead, and slope and along need none.
    const auto patches = TRangeTables::Prepare(
        file, TEnsembleCommand::SettingsFor(context, file),
        over_years ? TRangeTables::Use::kEdges : TRangeTables::Use::kCompare);
    if (in_km && !patches->IsResolutionKnown()) {
      throw TError(file + ": no resolution line, so its " + measure +
                       " is unknown; give the kilometres per map unit with "
                       "--resolution KM, or partition --measure " +
                       (over_years ? "along" : "slope"),
                   TError::Kind::kInput);
    }
    if (over_years) {
      return TPartitionTable::YearMeasures(file, *patches, settings, measure);
    }
    return TPartitionTable::FileMeasures(file, *patches, settings, measure);
  };
  return Partition(
      context, design.Factors(), design.Files(), analyse,
      [&design](const TTable& measures) -> const std::vector<std::string>& {
        return design.ValuesOf(measures.GetTexts(0).front());
      });
}
