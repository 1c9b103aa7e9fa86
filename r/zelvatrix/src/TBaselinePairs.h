#ifndef ZELVATRIX_TBASELINEPAIRS_H_
#define ZELVATRIX_TBASELINEPAIRS_H_

#include <cstddef>
#include <string>
#include <vector>

// Which run of a designed ensemble each run is compared with: its partner
// is the one run whose baseline column holds the baseline value (the
// reference scenario) and whose pairing columns (the climate model, the
// replicate, ...) hold the same values as its own. A design is given as
// its factor names and, per run, the values of every factor in that order.
// Thread safety: stateless; safe to call from several threads at once.
class TBaselinePairs {
 public:
  TBaselinePairs() = delete;

  // What became of one run.
  struct Pairing {
    enum class Kind {
      kBaseline,         // the run is a baseline itself: not compared
      kPaired,           // one partner: partners[0]
      kNoPartner,        // no baseline run has its pairing values
      kSeveralPartners,  // more than one has: all of them in `partners`
    };
    Kind kind = Kind::kNoPartner;
    // Indices of the partner runs, in design order.
    std::vector<std::size_t> partners;
  };

  // The default pairing columns: every factor but `column`, in design
  // order.
  static std::vector<std::string> DefaultPairBy(
      const std::vector<std::string>& factors, const std::string& column);

  // Throws TError of kind kUsage when `pair_by` names `column`, a column
  // that is not one of `factors`, or one column twice.
  static void CheckPairBy(const std::vector<std::string>& factors,
                          const std::string& column,
                          const std::vector<std::string>& pair_by);

  // The pairing of every run of `rows` (each as many values as `factors`;
  // else TError of kind kInternal). Throws TError of kind kUsage, its
  // message naming what is wrong as given, when `column` is not one of
  // `factors`, `pair_by` is wrong (CheckPairBy), no run has `value` in
  // `column`, or every run has.
  static std::vector<Pairing> Pair(
      const std::vector<std::string>& factors,
      const std::vector<std::vector<std::string>>& rows,
      const std::string& column, const std::string& value,
      const std::vector<std::string>& pair_by);

  // "scenario=rcp85, gcm=g2" for the values of `row` in `columns` (a
  // subset of `factors`, in the order given): how messages name a run.
  static std::string Describe(const std::vector<std::string>& factors,
                              const std::vector<std::string>& row,
                              const std::vector<std::string>& columns);
};

#endif  // ZELVATRIX_TBASELINEPAIRS_H_
