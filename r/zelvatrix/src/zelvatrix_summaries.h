#ifndef ZELVATRIX_R_SUMMARIES_H_
#define ZELVATRIX_R_SUMMARIES_H_

// The package's summaries across the files of an ensemble, made exactly as
// zvx makes them: its --ensemble tables per group (zvx/TEnsembleCommand,
// RatesCommand, RiskCommand) and its partition of uncertainty
// (PartitionCommand). C++ only, no call into R.

#include <memory>
#include <string>
#include <vector>

#include "TPatches.h"
#include "TRangeTables.h"
#include "TTable.h"

namespace summaries {

// A summary across the files of one group, being gathered: each file's
// table is added in file order, then Table() makes the summary, which with
// no table added gives the summary's columns.
class TSpreadBuilder {
 public:
  virtual ~TSpreadBuilder() = default;
  // Adds the table of one file that succeeded; may throw TError.
  virtual void Add(const TTable& table) = 0;
  // The summary of the tables added; may throw TError.
  virtual TTable Table() const = 0;
};

// Whether the table of `kind` ("edges", "years", "rates", "risk_summary",
// "risk_curves") has an ensemble summary.
bool HasSpread(const std::string& kind);
// An empty builder of the summary of `kind` (HasSpread(kind) must hold);
// `complete_years` keeps only the years in which every file added has a
// value (edges and years only).
std::unique_ptr<TSpreadBuilder> MakeSpread(const std::string& kind,
                                           bool complete_years);

// The values one file adds to the summary of "edges" (the edges'
// ordinates) or "years" (the occupied area), as zvx --ensemble takes them;
// `patches` prepared for that table.
TTable SpreadValues(const std::string& kind, const std::string& file,
                    const TPatches& patches, const TTableSettings& settings);

// The measure `measure` (slope, slope_km_decade, displacement_km or
// final_along_km) of every series of one file: a table file, edge, value.
TTable FileMeasures(const std::string& file, const TPatches& patches,
                    const TTableSettings& settings, const std::string& measure);

// Gathers the tables of FileMeasures in file order and partitions each
// series' measures by the factors `by` of the design (factor names
// `factors`, per file its values in that order, files by their position
// among the files measured).
class TPartition {
 public:
  TPartition(std::vector<std::string> factors,
             std::vector<std::vector<std::string>> rows,
             std::vector<std::string> by, std::string measure);
  // Adds the measures of the file at `index`.
  void Add(std::size_t index, const TTable& measures);
  // The table edge, source, df, sum_sq, share. What a user should know
  // (files left out, series without rows, an unbalanced design) is
  // appended to `notes`, one line each, and `unbalanced` is set when the
  // design is not balanced for a series. Throws TError of kind kUsage
  // when the factors make too large a model.
  TTable Table(std::vector<std::string>* notes, bool* unbalanced) const;

 private:
  struct Series {
    std::string name;
    std::vector<std::size_t> files;
    std::vector<std::string> names;
    std::vector<double> values;
  };
  std::vector<std::string> factors_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::string> by_;
  std::string measure_;
  std::vector<Series> series_;
};

}  // namespace summaries

#endif  // ZELVATRIX_R_SUMMARIES_H_
