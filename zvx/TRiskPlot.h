#ifndef ZELVATRIX_ZVX_TRISKPLOT_H_
#define ZELVATRIX_ZVX_TRISKPLOT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "TCurveGrid.h"
#include "TSvgPlot.h"
#include "TTable.h"

// The figure of zvx plot --risk: the interval-risk curve of each file as a
// step line, P(minimum total abundance <= a) against the abundance a, or
// with an ensemble the median and the 2.5 % to 97.5 % band on a common
// grid; each distinct quasi-extinction threshold a dashed vertical line.
// Files are coloured as in TRangePlot: Okabe-Ito colours up to eight, one
// translucent colour beyond. Not safe to share between threads while
// files are taken.
class TRiskPlot {
 public:
  // The curve whose lines are drawn, and the row that carries a file's
  // quasi-extinction threshold in the table of its values.
  static constexpr const char* kIntervalCurve = "interval";
  static constexpr const char* kThresholdRow = "quasi_threshold";

  // The table one file contributes: the interval-risk curve of `file` at
  // each distinct minimum abundance, as TRiskTables::Curves gives it, then
  // a row kThresholdRow with the quasi-extinction threshold as its
  // abundance and no probability. Throws TError when the file holds no
  // viability results. Safe to call from several threads at once.
  static TTable Analyse(const std::string& file);

  // A plot of the files' curves, or with `ensemble` their median and band;
  // `groups` names the groups of a design in the order they are drawn and
  // listed (empty: no groups), each group with its own colour and, with
  // `ensemble`, its own median and band.
  explicit TRiskPlot(bool ensemble, std::vector<std::string> groups = {});

  // Adds the values of one file (a table from Analyse) belonging to group
  // `group`, an index into the groups given (0 without groups).
  void Take(const TTable& values, std::size_t group = 0);
  // The figure of every file taken, without title, size or metadata.
  TSvgFigure Figure() const;

 private:
  struct File {
    std::string name;
    std::size_t group;
    TTable values;
  };
  void AddThreshold(double threshold);
  void PerFile(TSvgFigure* figure) const;
  void Summary(TSvgFigure* figure) const;

  const bool ensemble_;
  const std::vector<std::string> groups_;
  std::size_t analysed_ = 0;
  std::vector<double> thresholds_;  // distinct, in the order first met
  std::vector<File> files_;
  std::vector<TCurveGrid> grids_;  // one per group
  std::vector<std::size_t> group_sizes_;
};

#endif  // ZELVATRIX_ZVX_TRISKPLOT_H_
