// zvx partition: how much of the spread of an edge's rate across the files
// of a designed ensemble each factor of the design explains (scenario,
// climate model, ...), one analysis of variance per series of rates.

#include <string>
#include <vector>

#include "Commands.h"
#include "TError.h"
#include "TPartitionTable.h"
#include "TRangeTables.h"
#include "TText.h"

namespace {

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

// The --by columns: each a factor of the design, once, and none named
// like the residual's row, which it could not be told from.
void CheckFactorColumns(const TZvxOptions& options) {
  const std::vector<std::string>& factors = options.design->Factors();
  const std::string refused = "--by '" + options.by_text + "': ";
  for (std::size_t i = 0; i < options.by.size(); ++i) {
    const std::string& column = options.by[i];
    bool known = false;
    for (const std::string& factor : factors) known = known || factor == column;
    if (!known) {
      Usage(refused + "'" + column + "' is not a factor column of --design '" +
            options.design_path + "' (" + TText::Joined(factors, ", ") + ")");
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

}  // namespace

int RunPartitionCommand(TCommandContext& context) {
  const TZvxOptions& options = context.options;
  if (options.design == nullptr) {
    Usage("zvx partition needs --design: the factors come from it");
  }
  if (options.by.empty()) {
    Usage(
        "zvx partition needs --by COL[,COL...]: the factors to share the "
        "variance among");
  }
  CheckFactorColumns(options);
  const TDesign& design = *options.design;
  const TTableSettings settings = options.settings;
  const std::string& measure = options.measure;
  const bool in_km = measure != "slope";
  const auto analyse = [&](const std::string& file) {
    // Not counted among the files without a resolution: a km measure
    // fails the file instead, and slope needs none.
    const auto patches = TRangeTables::Prepare(
        file, TEnsembleCommand::SettingsFor(context, file),
        TRangeTables::Use::kCompare);
    if (in_km && !patches->IsResolutionKnown()) {
      throw TError(file + ": no resolution line, so its " + measure +
                       " is unknown; give the kilometres per map unit with "
                       "--resolution KM, or partition --measure slope",
                   TError::Kind::kInput);
    }
    return TPartitionTable::FileMeasures(file, *patches, settings, measure);
  };
  TPartitionTable partition(design.Factors(), options.by, measure);
  // Every row of a file's measures names that file.
  const auto take = [&](const TTable& measures) {
    if (measures.GetNumRows() == 0) return;
    partition.Add(design.ValuesOf(measures.GetTexts(0).front()), measures);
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
  const int status = TEnsembleCommand::GatherThenWrite(context, design.Files(),
                                                       analyse, take, make);
  context.err << notes;
  return status;
}
