#ifndef ZELVATRIX_TMPRESULTS_H_
#define ZELVATRIX_TMPRESULTS_H_

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// The population model's own viability results of one MP file, as it writes
// them below the population blocks, in the units of the file (individuals,
// time steps).
struct TViability {
  // Replications of the simulation (the line "N replications").
  int64_t replications = 0;
  // Time steps simulated: the value lines of the "Pop. ALL" block.
  int64_t duration = 0;
  // The quasi-extinction and explosion thresholds and the interval of the
  // "Time to cross" counts, in time steps: the three lines after the
  // management actions ("K (pop mgmnt)" and its K lines).
  double quasi_threshold = 0.0;
  double explosion_threshold = 0.0;
  int64_t step = 1;
  // "Occupancy": per time step the mean, SD, min and max across
  // replications of the number of occupied populations.
  std::vector<std::array<double, 4>> occupancy;
  // "Min.  Max.  Ter.": the minimum, maximum and terminal total abundance
  // of the replications, each column in the file's order. Each column is
  // sorted on its own, so the k-th entries of two columns need not belong
  // to one replication: they must never be paired.
  std::vector<double> minimum;
  std::vector<double> maximum;
  std::vector<double> terminal;
  // "Time to cross": per interval of `step` time steps (ceil(duration /
  // step) of them) how many replications first fell below the
  // quasi-extinction threshold, and first rose above the explosion
  // threshold, in it.
  std::vector<std::array<double, 2>> time_to_cross;
};

// Reads the results sections of an MP file: the thresholds above them, the
// replications, the duration, "Occupancy", "Local Occupancy" (checked, not
// kept), "Min.  Max.  Ter." and "Time to cross". Sections after those are
// not read. Apart from the MP reader (TMPParser), which never reads them, so
// that analyses of the population blocks pay nothing for them.
// Thread safety: stateless; safe to call from several threads at once.
class TMPResults {
 public:
  TMPResults() = delete;

  // Reads the file `filename`. Throws TError (kind kInput) whose message
  // starts with the file name for a file that cannot be read, lacks a
  // section, or whose counts disagree: lines of "Occupancy" other than the
  // duration, of "Local Occupancy" other than the populations, of
  // "Min.  Max.  Ter." other than the replications, of "Time to cross"
  // other than ceil(duration / step), a count above the replications, or a
  // line without its numbers; the message names the section and the line.
  static TViability Load(const std::string& filename);
  // Load, but nothing when a section is not in the file at all (the
  // model wrote no results, or not all of them); a section that is there
  // and wrong still throws.
  static std::optional<TViability> LoadIfPresent(const std::string& filename);
  // The same from a stream; messages start with "line N: ...".
  static TViability Load(std::istream& stream);
};

#endif  // ZELVATRIX_TMPRESULTS_H_
