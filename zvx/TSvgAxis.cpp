#include "TSvgAxis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// A span narrower than this part of the values' size is rounding, not
// change: drawn flat, with labels of ten significant digits at most.
constexpr double kFlatSpan = 1e-9;
// No step is finer than this part of the values' size, so that a tick's
// index stays below about 1e12, exact in a double, and neighbouring ticks
// are tens of thousands of units in the last place apart.
constexpr double kFinestStep = 1e-11;
// The narrowest span of an axis: far enough above the smallest normal
// double (2.2e-308) that its steps, their powers of ten and the halves of
// its ends are normal numbers, which halve and divide exactly.
constexpr double kNarrowestSpan = 1e-305;
// Labels longer than this in fixed notation would run off the page on the
// left of the panel: scientific notation instead.
constexpr std::size_t kLabelChars = 12;

// The round number nearest to `raw` (positive, normal): 1, 2 or 5 times a
// power of ten.
double RoundStep(double raw) {
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  double nice = 10.0;
  if (fraction < 1.5) {
    nice = 1.0;
  } else if (fraction < 3.0) {
    nice = 2.0;
  } else if (fraction < 7.0) {
    nice = 5.0;
  }
  return nice * magnitude;
}

// The round step for about five ticks from `low` to `high` (finite,
// low < high). (high - low) / 5 is taken as half the span over 2.5, the
// same double wherever high - low does not overflow.
double StepFor(double low, double high, double min_step) {
  const double size = std::max(std::fabs(low), std::fabs(high));
  const double raw = std::max({(high / 2.0 - low / 2.0) / 2.5,
                               size * kFinestStep, kNarrowestSpan / 5.0});
  return std::max(RoundStep(raw), min_step);
}

// The multiples of `step` from `low` to `high`. Their number is known
// before the first is made, and each is computed from its index, so that no
// error builds up along the axis and the work is bounded whatever the
// range. StepFor makes the number at most 11 (a step of at least a 7.5th of
// the span, plus the two ends); kMaxTicks caps it all the same.
std::vector<double> MultiplesIn(double low, double high, double step) {
  const double first = std::ceil(low / step - 1e-9);
  const double last = std::floor(high / step + 1e-9);
  if (!(first <= last)) return {};
  const double count =
      std::min(last - first + 1.0, static_cast<double>(TSvgAxis::kMaxTicks));
  std::vector<double> ticks;
  for (int i = 0; i < static_cast<int>(count); ++i) {
    const double tick = (first + i) * step;
    if (std::isfinite(tick)) ticks.push_back(tick);
  }
  return ticks;
}

std::string Format(double value, std::chars_format format, int precision) {
  if (value == 0.0) value = 0.0;  // no "-0" label
  char buffer[512];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  if (result.ec != std::errc()) return "?";
  return std::string(buffer, result.ptr);
}

// The power of ten of the leading digit of `value` (positive, finite).
int DecimalExponent(double value) {
  char buffer[32];
  const std::to_chars_result result = std::to_chars(
      buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const char* e = std::find(buffer, result.ptr, 'e');
  int exponent = 0;
  if (e != result.ptr) {
    // from_chars reads no "+" sign.
    const char* digits = e + 1 < result.ptr && e[1] == '+' ? e + 2 : e + 1;
    std::from_chars(digits, result.ptr, exponent);
  }
  return exponent;
}

// The power of ten of a round step's leading digit.
int StepExponent(double step) {
  return static_cast<int>(std::floor(std::log10(step) + 1e-9));
}

bool NeighboursDiffer(const std::vector<std::string>& labels) {
  return std::adjacent_find(labels.begin(), labels.end()) == labels.end();
}

// Fixed notation with the decimals the step needs, as long as every label
// fits beside the panel; otherwise scientific notation with the digits from
// the largest tick's leading one down to the step's, more if two labels
// would still read the same.
std::vector<std::string> Labels(const std::vector<double>& ticks, double step) {
  const int decimals = std::max(0, -StepExponent(step));
  std::vector<std::string> labels;
  bool fit = true;
  double largest = 0.0;
  for (double tick : ticks) {
    labels.push_back(Format(tick, std::chars_format::fixed, decimals));
    fit = fit && labels.back().size() <= kLabelChars;
    largest = std::max(largest, std::fabs(tick));
  }
  if (fit || largest == 0.0) return labels;
  const int wanted = DecimalExponent(largest) - StepExponent(step);
  for (int digits = std::min(std::max(wanted, 0), 17);; ++digits) {
    labels.clear();
    for (double tick : ticks) {
      labels.push_back(
          tick == 0.0 ? std::string("0")
                      : Format(tick, std::chars_format::scientific, digits));
    }
    if (digits >= 17 || NeighboursDiffer(labels)) break;
  }
  return labels;
}

}  // namespace

TSvgAxis TSvgAxis::ForValues(double low, double high) {
  return ForValues(low, high, kMaxTicks);
}

TSvgAxis TSvgAxis::ForValues(double low, double high, std::size_t max_ticks) {
  max_ticks = std::min(std::max<std::size_t>(max_ticks, 2), kMaxTicks);
  if (!(std::isfinite(low) && std::isfinite(high) && low <= high)) {
    low = 0.0;
    high = 1.0;
  }
  const double size = std::max(std::fabs(low), std::fabs(high));
  if (high / 2.0 - low / 2.0 <
      std::max(size * kFlatSpan, kNarrowestSpan) / 2.0) {
    // A flat line, or one whose values differ only by rounding, still gets
    // an axis around it: a tenth of its value each way, or -1 to 1 at 0.
    const double centre = low == high ? low : low / 2.0 + high / 2.0;
    const double pad =
        centre == 0.0 ? 1.0 : std::max(std::fabs(centre) * 0.1, kNarrowestSpan);
    low = std::max(centre - pad, -kLargest);
    high = std::min(centre + pad, kLargest);
  }
  double step = StepFor(low, high, 0.0);
  // Widened to whole steps, unless a whole step lies beyond the doubles;
  // never narrower than the values, whatever the rounding of the quotient.
  double below = std::floor(low / step) * step;
  double above = std::ceil(high / step) * step;
  // The next round step (1, 2, 5, 10 ...) while the ticks are too many.
  while (std::isfinite(below) && std::isfinite(above) &&
         (above / step - below / step) + 1.0 >
             static_cast<double>(max_ticks) + 1e-6) {
    const double coarser = RoundStep(step * 1.6);
    if (!std::isfinite(coarser) || !(coarser > step)) break;
    step = coarser;
    below = std::floor(low / step) * step;
    above = std::ceil(high / step) * step;
  }
  TSvgAxis axis;
  axis.low_ = std::isfinite(below) ? std::min(below, low) : low;
  axis.high_ = std::isfinite(above) ? std::max(above, high) : high;
  axis.ticks_ = MultiplesIn(axis.low_, axis.high_, step);
  axis.labels_ = Labels(axis.ticks_, step);
  return axis;
}

std::vector<double> TSvgAxis::RoundTicks(double low, double high,
                                         double min_step) {
  if (!(low < high) || !std::isfinite(low) || !std::isfinite(high)) return {};
  return MultiplesIn(low, high, StepFor(low, high, min_step));
}

double TSvgAxis::Fraction(double value) const {
  // Halves, whose difference is finite where high - low may not be; for
  // normal numbers halving is exact, so this is the very double of
  // (value - low) / (high - low) wherever that does not overflow.
  return (value / 2.0 - low_ / 2.0) / (high_ / 2.0 - low_ / 2.0);
}
