#ifndef ZELVATRIX_ZVX_TPARTITIONTABLE_H_
#define ZELVATRIX_ZVX_TPARTITIONTABLE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TPatches.h"
#include "TRangeTables.h"
#include "TTable.h"

// The partition of uncertainty of a designed ensemble: how much of the
// spread of each series' rate measure across the files each factor of the
// design (and, if asked, each interaction of them) explains, one analysis
// of variance (TVariancePartition) per series; or, over the years, of each
// edge's position in each calendar year. Files are added one by one with
// their measures, then Table() partitions every series. Used by zvx
// partition and the R package alike. Not safe to change from several
// threads at once.
class TPartitionTable {
 public:
  // A partition by the factors `by` (each one of `factors`, the design's
  // factor names, in the order given) of the measure named `measure`,
  // which the notes name. With `interactions`, the model holds every
  // interaction of `by` too (TVariancePartition::Terms). With
  // `over_years`, the measures are positions per year (YearMeasures) and
  // each edge is partitioned once per calendar year.
  TPartitionTable(std::vector<std::string> factors, std::vector<std::string> by,
                  std::string measure, bool interactions = false,
                  bool over_years = false);

  // The measures along or along_km (`measure`) of one file for the
  // partition over the years: a table file, edge, year, value, one row per
  // edge and reported year, unsmoothed, NA where the edge has no position
  // (or, for along_km, the resolution is unknown). `patches` prepared for
  // the edges (TRangeTables::Use::kEdges), `settings` without smoothing.
  // May throw TError.
  static TTable YearMeasures(const std::string& file, const TPatches& patches,
                             const TTableSettings& settings,
                             const std::string& measure);
  // The same from an unsmoothed edges table of one file (TRangeTables::Edges,
  // or read back from zvx edges): the very values YearMeasures gives.
  static TTable YearMeasuresFromEdges(const TTable& edges,
                                      const std::string& measure);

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

  // Adds the measures of one file (a FileMeasures table, or a YearMeasures
  // one over the years), whose factor values are `values`, in the order of
  // the factors given. A file without rows still counts among the files
  // that every year must have a value from.
  void Add(const std::vector<std::string>& values, const TTable& measures);

  // The table edge, source, df, sum_sq, share of every series with a
  // finite measure, series in the order they first came; over the years,
  // edge, year, source, df, sum_sq, share for every year in which every
  // file added has a finite measure, years ascending. Sources are the
  // factors in `by` order, then with interactions each interaction (named
  // a:b), then residual. What a user should know is appended to `notes`,
  // one line each without a newline, in this order: the files left out of
  // some series' fit (over the years: per edge, the years left out), the
  // series without rows, and whether the design is unbalanced for some
  // series, naming the order of the factors `by_name` (how the caller's
  // user gave them). `unbalanced` is set when it is. Throws TError of kind
  // kUsage when the factors make too large a model.
  TTable Table(const std::string& by_name, std::vector<std::string>* notes,
               bool* unbalanced) const;

 private:
  struct Series {
    std::string name;
    // Over the years, the calendar year.
    int64_t year = 0;
    std::vector<std::string> files;
    // Into values_, per file.
    std::vector<std::size_t> rows;
    std::vector<double> values;
  };
  const std::vector<std::string> factors_;
  const std::vector<std::string> by_;
  const std::string measure_;
  const bool interactions_;
  const bool over_years_;
  std::vector<std::vector<std::string>> values_;
  // Series in the order they first came, and where each is among them.
  std::vector<Series> series_;
  std::map<std::pair<std::string, int64_t>, std::size_t> index_;
};

#endif  // ZELVATRIX_ZVX_TPARTITIONTABLE_H_
