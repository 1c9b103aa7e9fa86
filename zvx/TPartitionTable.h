#ifndef ZELVATRIX_ZVX_TPARTITIONTABLE_H_
#define ZELVATRIX_ZVX_TPARTITIONTABLE_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "TPatches.h"
#include "TRangeTables.h"
#include "TTable.h"

// The partition of uncertainty of a designed ensemble: how much of the
// spread of each series' rate measure across the files each factor of the
// design explains, one analysis of variance (TVariancePartition) per
// series. Files are added one by one with their measures, then Table()
// partitions every series. Used by zvx partition and the R package alike.
// Not safe to change from several threads at once.
class TPartitionTable {
 public:
  // A partition by the factors `by` (each one of `factors`, the design's
  // factor names, in the order given) of the measure named `measure`,
  // which the notes name.
  TPartitionTable(std::vector<std::string> factors, std::vector<std::string> by,
                  std::string measure);

  // The measure `measure` (slope, slope_km_decade, displacement_km or
  // final_along_km) of every series of one file, from its rates: a table
  // file, edge, value, NA where the series has none. `patches` prepared
  // for comparison (TRangeTables::Use::kCompare). May throw TError.
  static TTable FileMeasures(const std::string& file, const TPatches& patches,
                             const TTableSettings& settings,
                             const std::string& measure);

  // The same from the rates of one file (TRangeTables::Rates, or read back
  // from a rates table) for a measure other than final_along_km, which
  // needs the file's span: `span_first` and `span_last` are the first
  // reported year and the last year of the file, NA when there is none.
  static TTable FromRates(const TTable& rates, const std::string& measure,
                          double span_first, double span_last);
  // final_along_km from an unsmoothed edges table of one file (read back
  // from zvx edges): per edge, along_km in the last reported year, the
  // move from the first reported year to the last, NA unless the edge has
  // a position in both; the very value FileMeasures gives for the edge.
  // The table has no centre, so neither has the result.
  static TTable FromEdges(const TTable& edges);

  // Adds the measures of one file (a FileMeasures table), whose factor
  // values are `values`, in the order of the factors given.
  void Add(const std::vector<std::string>& values, const TTable& measures);

  // The table edge, source, df, sum_sq, share of every series with a
  // finite measure, series in the order they first came. What a user
  // should know is appended to `notes`, one line each without a newline,
  // in this order: the files left out of some series' fit, the series
  // without rows, and whether the design is unbalanced for some series,
  // naming the order of the factors `by_name` (how the caller's user gave
  // them). `unbalanced` is set when it is. Throws TError of kind kUsage
  // when the factors make too large a model.
  TTable Table(const std::string& by_name, std::vector<std::string>* notes,
               bool* unbalanced) const;

 private:
  struct Series {
    std::string name;
    std::vector<std::string> files;
    // Into values_, per file.
    std::vector<std::size_t> rows;
    std::vector<double> values;
  };
  const std::vector<std::string> factors_;
  const std::vector<std::string> by_;
  const std::string measure_;
  std::vector<std::vector<std::string>> values_;
  // Series in the order they first came, and where each is among them.
  std::vector<Series> series_;
  std::map<std::string, std::size_t> index_;
};

#endif  // ZELVATRIX_ZVX_TPARTITIONTABLE_H_
