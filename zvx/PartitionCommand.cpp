// zvx partition: how much of the spread of an edge's rate across the files
// of a designed ensemble each factor of the design explains (scenario,
// climate model, ...), one analysis of variance per series of rates.

#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "TCentroidTools.h"
#include "TError.h"
#include "TRangeTables.h"
#include "TVariancePartition.h"

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

std::string List(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    list += (list.empty() ? "" : ", ") + name;
  }
  return list;
}

// The chosen measure of every series of one file, from its rates table.
// final_along_km is the along_km of the last reported year in zvx edges
// (unsmoothed): the move from the first reported year to the last, known
// only when the series has a position in both. displacement_km, by
// contrast, spans the first and last years that have one.
TTable FileMeasures(const std::string& file, const TPatches& patches,
                    const TTableSettings& settings,
                    const std::string& measure) {
  const TTable rates = TRangeTables::Rates(file, patches, settings);
  const bool final_along = measure == "final_along_km";
  const std::size_t column =
      rates.ColumnOf(final_along ? "displacement_km" : measure);
  const auto& edges = rates.GetTexts(rates.ColumnOf("edge"));
  const auto& values = rates.GetDoubles(column);
  const auto& first = rates.GetDoubles(rates.ColumnOf("first_year"));
  const auto& last = rates.GetDoubles(rates.ColumnOf("last_year"));
  double span_first = kNA;
  double span_last = kNA;
  // The span of every patch, as the rates have it: the first patch may hold
  // no years (a name given twice leaves a patch without populations).
  const std::vector<int32_t> years = TCentroidTools::MakeYearList(patches);
  const auto burn_in = static_cast<std::size_t>(settings.run.burn_in);
  if (burn_in < years.size()) {
    span_first = years[burn_in];
    span_last = years.back();
  }
  using Type = TTable::Type;
  TTable table(
      {{"file", Type::kText}, {"edge", Type::kText}, {"value", Type::kDouble}});
  for (std::size_t row = 0; row < rates.GetNumRows(); ++row) {
    double value = values[row];
    if (final_along && !(first[row] == span_first && last[row] == span_last)) {
      value = kNA;
    }
    table.AddRow({file, edges[row], value});
  }
  return table;
}

// Every file's measure per series, series in the order they first came.
struct Series {
  std::string name;
  std::vector<std::string> files;
  std::vector<double> values;
};

// The table of every series' partition; what the run should say about it
// (files left out, series without rows, an unbalanced design) is added to
// `notes`.
TTable PartitionTable(const std::vector<Series>& all, const TDesign& design,
                      const TZvxOptions& options, std::string* notes_out) {
  const std::string& measure = options.measure;
  const std::string prefix = "zvx partition: ";
  std::vector<std::size_t> by_index;
  for (const std::string& column : options.by) {
    for (std::size_t f = 0; f < design.Factors().size(); ++f) {
      if (design.Factors()[f] == column) by_index.push_back(f);
    }
  }
  std::string notes;
  using Type = TTable::Type;
  TTable table({{"edge", Type::kText},
                {"source", Type::kText},
                {"df", Type::kInteger},
                {"sum_sq", Type::kDouble},
                {"share", Type::kDouble}});
  std::map<std::string, std::vector<std::string>> left_out;
  std::vector<std::string> file_order;
  std::vector<std::string> unbalanced;
  for (const Series& series : all) {
    std::vector<double> responses;
    std::vector<std::vector<std::string>> levels(by_index.size());
    for (std::size_t i = 0; i < series.values.size(); ++i) {
      const std::string& file = series.files[i];
      if (!std::isfinite(series.values[i])) {
        auto [at, added] = left_out.emplace(file, std::vector<std::string>());
        if (added) file_order.push_back(file);
        at->second.push_back(series.name);
        continue;
      }
      responses.push_back(series.values[i]);
      const std::vector<std::string>& values = design.ValuesOf(file);
      for (std::size_t f = 0; f < by_index.size(); ++f) {
        levels[f].push_back(values[by_index[f]]);
      }
    }
    if (responses.empty()) {
      notes += prefix + series.name + ": no file has a finite " + measure +
               ", so the series has no rows\n";
      continue;
    }
    TVariancePartition::Result result;
    try {
      result = TVariancePartition::Compute(responses, levels);
    } catch (const TError& error) {
      if (error.GetKind() != TError::Kind::kUsage) throw;
      throw error.WithMessage("--by '" + options.by_given +
                              "': " + error.what());
    }
    if (!result.balanced) unbalanced.push_back(series.name);
    for (std::size_t f = 0; f < by_index.size(); ++f) {
      const TVariancePartition::Source& source = result.factors[f];
      table.AddRow(
          {series.name, options.by[f], source.df, source.sum_sq, source.share});
    }
    table.AddRow({series.name, std::string("residual"), result.residual.df,
                  result.residual.sum_sq, result.residual.share});
  }
  std::string left;
  for (const std::string& file : file_order) {
    const std::vector<std::string>& series = left_out[file];
    left +=
        prefix + file + ": " + measure + " is NA for " + List(series) +
        ": left out of " +
        (series.size() == 1 ? "that series' fit\n" : "those series' fits\n");
  }
  notes = left + notes;
  if (!unbalanced.empty()) {
    notes += prefix + "not every combination of " + List(options.by) +
             " has the same number of files (" + List(unbalanced) +
             "): the design is not balanced, and the shares depend on the "
             "order of --by\n";
  }
  *notes_out += notes;
  return table;
}

}  // namespace

int RunPartitionCommand(TCommandContext& context) {
  const TZvxOptions& options = context.options;
  const TDesign& design = *options.design;
  const TTableSettings settings = options.settings;
  const std::string& measure = options.measure;
  const bool in_km = measure != "slope";
  const auto analyse = [&](const std::string& file) {
    // Not counted among the files without a resolution: a km measure
    // fails the file instead, and slope needs none.
    const auto patches =
        TRangeTables::Prepare(file, settings, TRangeTables::Use::kCompare);
    if (in_km && !patches->IsResolutionKnown()) {
      throw TError(file + ": no resolution line, so its " + measure +
                       " is unknown; give the kilometres per map unit with "
                       "--resolution KM, or partition --measure slope",
                   TError::Kind::kInput);
    }
    return FileMeasures(file, *patches, settings, measure);
  };
  std::vector<Series> all;
  std::map<std::string, std::size_t> index;
  const auto take = [&](const TTable& measures) {
    const auto& files = measures.GetTexts(0);
    const auto& edges = measures.GetTexts(1);
    const auto& values = measures.GetDoubles(2);
    for (std::size_t row = 0; row < measures.GetNumRows(); ++row) {
      auto found = index.find(edges[row]);
      if (found == index.end()) {
        found = index.emplace(edges[row], all.size()).first;
        all.push_back({edges[row], {}, {}});
      }
      Series& series = all[found->second];
      series.files.push_back(files[row]);
      series.values.push_back(values[row]);
    }
  };
  // Written after the run's own lines, so that they never cut a progress
  // line.
  std::string notes;
  const auto make = [&]() {
    return PartitionTable(all, design, options, &notes);
  };
  const int status = TEnsembleCommand::GatherThenWrite(context, design.Files(),
                                                       analyse, take, make);
  context.err << notes;
  return status;
}
