#ifndef ZELVATRIX_ZVX_TSVGAXIS_H_
#define ZELVATRIX_ZVX_TSVGAXIS_H_

#include <cstddef>
#include <string>
#include <vector>

// A value axis of a picture: the span it shows, its ticks at round numbers
// and their labels. Every finite range gets an axis: a span narrower than a
// billionth of the values' size (a single value, values a few units in the
// last place apart) is drawn as a flat line in the middle of the axis, and
// spans as wide as the doubles themselves (-1e308 to 1e308) are scaled
// without overflow. An axis is a value: copies are independent, and const
// operations are safe to call from several threads at once.
class TSvgAxis {
 public:
  // At most this many ticks on any axis.
  static constexpr std::size_t kMaxTicks = 12;

  // The axis that shows values from `low` to `high`. Requires low <= high,
  // both finite; otherwise the axis of 0 to 1. The span covers [low, high],
  // widened to whole steps where that stays finite; it holds 2 to kMaxTicks
  // ticks, strictly increasing, with labels that tell them apart.
  static TSvgAxis ForValues(double low, double high);
  // As ForValues(low, high), with at most `max_ticks` ticks (at least 2):
  // coarser round steps until they are few enough, so that the labels of a
  // short axis stay apart.
  static TSvgAxis ForValues(double low, double high, std::size_t max_ticks);
  // The round ticks from `low` to `high` (finite, low < high; none
  // otherwise): multiples of 1, 2 or 5 times a power of ten, about five of
  // them and at most kMaxTicks, strictly increasing, at least `min_step`
  // apart and never closer than about 1e-11 of the values' size (so a
  // range a few units in the last place wide may hold one tick or none).
  static std::vector<double> RoundTicks(double low, double high,
                                        double min_step);

  // The lower end of the span shown; finite.
  double GetLow() const { return low_; }
  // The upper end of the span shown; finite and above GetLow().
  double GetHigh() const { return high_; }
  // The ticks, strictly increasing, inside [GetLow(), GetHigh()].
  const std::vector<double>& GetTicks() const { return ticks_; }
  // The label of each tick, in the same order: fixed notation when that is
  // short, scientific notation otherwise, with the digits that keep
  // neighbouring labels apart.
  const std::vector<std::string>& GetLabels() const { return labels_; }
  // Where the finite `value` lies along the span: 0 at GetLow(), 1 at
  // GetHigh(); finite even when GetHigh() - GetLow() is not.
  double Fraction(double value) const;

 private:
  TSvgAxis() = default;

  double low_ = 0.0;
  double high_ = 1.0;
  std::vector<double> ticks_;
  std::vector<std::string> labels_;
};

#endif  // ZELVATRIX_ZVX_TSVGAXIS_H_
