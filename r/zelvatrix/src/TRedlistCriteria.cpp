// Criteria A, C, D and E; B1, B2 and D2, which read the range, are in
// TRedlistRangeCriteria.

#include "TRedlistCriteria.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "TError.h"
#include "TNumberFormat.h"
#include "TRedlistRangeCriteria.h"

namespace {

// Stands for any value that is not known; Empty gives it to a row's value, and a row's window
// years become NaN where no window applies.
constexpr double kNA = std::numeric_limits<double>::quiet_NaN();
using Category = TRedlistCategory;

// The categories from the highest down, as the thresholds are listed.
constexpr Category kOrder[3] = {Category::kCR, Category::kEN, Category::kVU};

std::string Year(int64_t year) { return std::to_string(year); }

std::string Span(int64_t from, int64_t to) {
  return Year(from) + " to " + Year(to);
}

// Every criterion row starts from this one: value NaN, category NA, and code and note empty. The
// window years are stored as doubles so that NaN can mark "no window".
TRedlistCriterion Empty(const char* name, const char* unit, int64_t from,
                        int64_t to) {
  return {name,
          kNA,
          unit,
          static_cast<double>(from),
          static_cast<double>(to),
          Category::kNA,
          "",
          ""};
}

// Reads the first and last year of the series, so the series must not be empty; Evaluate throws
// before any criterion runs when it is.
std::string NotCovered(const TRedlistSeries& series, int64_t from, int64_t to) {
  return "the file's years " + Span(series.years.front(), series.years.back()) +
         " do not cover " + Span(from, to);
}

// A reduction of the total over [from, to]: 1 - N(to) / N(from), read on
// the file's own totals, as the mature share cancels out.
TRedlistCriterion Reduction(const char* name, const TRedlistSeries& series,
                            double share, int64_t from, int64_t to) {
  // The row keeps category NA with its note whenever the window lies outside the file, so an
  // uncovered window never falls back to a shorter one.
  TRedlistCriterion row = Empty(name, "%", from, to);
  if (!series.Covers(from, to)) {
    row.note = NotCovered(series, from, to);
    return row;
  }
  const double start = series.total[series.IndexOf(from)];
  const double end = series.total[series.IndexOf(to)];
  // The note shows mature numbers (total times share), while the reduction itself is taken on raw
  // totals, where the share cancels.
  row.note = "N " + TRedlistCriteria::Show(start * share) + " in " +
             Year(from) + ", " + TRedlistCriteria::Show(end * share) + " in " +
             Year(to);
  // Also catches a negative or NaN start total, since the comparison is false for NaN; the
  // category stays NA.
  if (!(start > 0.0)) {
    row.note += ": no reduction from 0";
    return row;
  }
  // (start - end) / start, not 1 - end / start: a halving gives exactly
  // 0.5, and so does any reduction that is exactly a threshold.
  const double reduction = (start - end) / start;
  static const double kThresholds[3] = {0.8, 0.5, 0.3};
  // Worked example: start 1000, end 400 gives 0.6, stored as 60; against 0.8, 0.5 and 0.3 it meets
  // EN, the first threshold it reaches.
  row.value = reduction * 100.0;
  row.category = TRedlistCriteria::Against(reduction, kThresholds, true);
  // A code is written only when some category is met.
  if (row.category != Category::kNone) {
    row.code = name;
    row.note += "; the basis (a-e) is the assessor's to give";
  }
  return row;
}

// A4: the largest reduction over the windows [s, s + L] that straddle Y,
// within the file and at most 100 years past Y.
TRedlistCriterion WindowsAroundY(const TRedlistSeries& series, double share,
                                 int64_t y, int64_t length) {
  // A window [s, s + length] straddles y when s < y < s + length, so s runs from y - length + 1 to
  // y - 1. It is also clipped to the file and to y + 100. For example, with years 2000 to 2100, y
  // 2030 and length 10, s runs from 2021 to 2029: nine windows.
  const int64_t first = std::max<int64_t>(series.years.front(), y - length + 1);
  const int64_t last = std::min<int64_t>(
      y - 1, std::min<int64_t>(y + 100, series.years.back()) - length);
  if (first > last) {
    TRedlistCriterion row = Empty("A4", "%", 0, 0);
    // No window applies here, so the years 0 passed to Empty are replaced by NaN.
    row.window_start = row.window_end = kNA;
    row.note = "no window of " + std::to_string(length) +
               " years starting before " + Year(y) +
               " and ending after it lies within the file's years " +
               Span(series.years.front(), series.years.back());
    return row;
  }
  // The first window seeds the result. A later window replaces it only when strictly larger, so
  // ties keep the earliest start, or when the current best is NaN (a start total of 0).
  TRedlistCriterion best =
      Reduction("A4", series, share, first, first + length);
  for (int64_t s = first + 1; s <= last; ++s) {
    TRedlistCriterion row = Reduction("A4", series, share, s, s + length);
    if (std::isnan(best.value) || row.value > best.value) best = row;
  }
  best.note += "; the largest of " + std::to_string(last - first + 1) +
               " windows starting " + Span(first, last);
  return best;
}

// C1: N(Y) below the category's threshold and a decline of at least its
// share over its period from Y.
TRedlistCriterion SmallDeclining(const TRedlistSeries& series,
                                 const TRedlistSettings& settings,
                                 std::size_t at, int64_t y) {
  // Element k gives one category's conditions. The period is max of kLeast years and kGenerations
  // generations, kDecline is the decline needed and kSize is the mature size N must stay below.
  static const double kLeast[3] = {3, 5, 10};
  static const double kGenerations[3] = {1, 2, 3};
  static const double kDecline[3] = {0.25, 0.2, 0.1};
  static const double kSize[3] = {250, 2500, 10000};
  const double g = settings.generation_length;
  const double n = series.total[at] * settings.mature_share;
  TRedlistCriterion row = Empty("C1", "%", y, y);
  row.category = Category::kNone;
  row.note = "N " + TRedlistCriteria::Show(n) + " in " + Year(y) + "; declines";
  bool unknown = false;
  // Becomes the first k, so the highest category, where N is small enough and the decline reaches
  // the threshold; -1 while none is.
  int met = -1;
  double declines[3];
  int64_t ends[3];
  for (int k = 0; k < 3; ++k) {
    ends[k] = y + TRedlistCriteria::Period(kLeast[k], kGenerations[k], g);
    declines[k] = kNA;
    // The decline stays NaN, and the note shows NA, when the period runs past the file or the
    // total at Y is not above 0.
    if (series.Covers(y, ends[k]) && series.total[at] > 0.0) {
      const double end = series.total[series.IndexOf(ends[k])];
      declines[k] = (series.total[at] - end) / series.total[at];
    }
    row.note += std::string(k == 0 ? " " : ", ") +
                (std::isnan(declines[k])
                     ? std::string("NA")
                     : TRedlistCriteria::Show(declines[k] * 100.0) + " %") +
                " over " + Span(y, ends[k]) + " (" +
                TRedlistCriteria::Name(kOrder[k]) + " " +
                TRedlistCriteria::Show(kDecline[k] * 100.0) + " %)";
    // A category whose size limit N does not meet can neither be met nor made unknown.
    if (!(n < kSize[k])) continue;
    // A missing decline counts as unknown only where the size condition holds. The row becomes NA
    // unless a higher category was already met.
    if (std::isnan(declines[k])) {
      unknown = true;
    } else if (met < 0 && declines[k] >= kDecline[k]) {
      met = k;
    }
  }
  // Without a met category the row shows the VU decline and period, the longest one checked.
  const int shown = met >= 0 ? met : 2;
  row.value = declines[shown] * 100.0;
  row.window_end = static_cast<double>(ends[shown]);
  if (met >= 0) {
    row.category = kOrder[met];
    row.code = "C1";
  } else if (unknown) {
    row.category = Category::kNA;
  }
  return row;
}

// C2: N(Y) below the category's threshold, a continuing decline of N over
// [Y, Y + L], and (a)(i) every subpopulation small, (a)(ii) one holding
// most of N, or (b) an extreme fluctuation of N.
TRedlistCriterion FewSubpopulations(const TRedlistSeries& series,
                                    const TRedlistSettings& settings,
                                    std::size_t at, int64_t y, int64_t length) {
  static const double kSize[3] = {250, 2500, 10000};
  static const double kEach[3] = {50, 250, 1000};
  static const double kOne[3] = {0.9, 0.95, 1.0};
  const double n = series.total[at] * settings.mature_share;
  const double largest = series.largest[at] * settings.mature_share;
  // The largest subpopulation's share of the total, NaN when the total is 0.
  const double held =
      series.total[at] > 0.0 ? series.largest[at] / series.total[at] : kNA;
  TRedlistCriterion row = Empty("C2", "mature individuals", y, y + length);
  row.value = n;
  // Without coverage, end falls back to Y itself, and the decline and fluctuation tests are not
  // run at all.
  const bool covered = series.Covers(y, y + length);
  const std::size_t end = covered ? series.IndexOf(y + length) : at;
  const bool declining = covered && series.Declines(series.total, at, end);
  const bool fluctuating =
      covered && TRedlistSeries::Fluctuates(series.total, at, end);
  row.note = "N " + TRedlistCriteria::Show(n) + " in " + Year(y) +
             "; continuing decline " +
             (covered ? (declining ? "yes" : "no") : std::string("NA")) +
             "; largest subpopulation " + TRedlistCriteria::Show(largest) +
             " (" + TRedlistCriteria::Show(held * 100.0) +
             " % of N); extreme fluctuation " +
             (covered ? (fluctuating ? "yes" : "no") : std::string("NA"));
  if (!covered) row.note += "; " + NotCovered(series, y, y + length);
  // Categories are tried from CR down, and the first one whose size, decline and sub-condition all
  // hold is returned.
  for (int k = 0; k < 3; ++k) {
    if (!(n < kSize[k]) || !declining) continue;
    const bool each = largest <= kEach[k];
    const bool one = held >= kOne[k];
    if (!each && !one && !fluctuating) continue;
    row.category = kOrder[k];
    row.code = "C2";
    // For example, both (i) and (ii) with fluctuation give C2a(i,ii)b, while fluctuation alone
    // gives C2b.
    if (each || one) {
      row.code += std::string("a(") + (each ? "i" : "") +
                  (each && one ? "," : "") + (one ? "ii" : "") + ")";
    }
    if (fluctuating) row.code += "b";
    return row;
  }
  // Unknown years could hold the decline only where N is small enough.
  row.category = !covered && n < kSize[2] ? Category::kNA : Category::kNone;
  return row;
}

// Criterion D: N below 50, 250 or 1000 meets CR, EN or VU. For example, N 200 is not below 50 but
// is below 250, so it meets EN. VU is coded D1, while CR and EN are coded D.
TRedlistCriterion VerySmall(const TRedlistSeries& series,
                            const TRedlistSettings& settings, std::size_t at,
                            int64_t y) {
  static const double kSize[3] = {50, 250, 1000};
  TRedlistCriterion row = Empty("D", "mature individuals", y, y);
  row.value = series.total[at] * settings.mature_share;
  row.category = TRedlistCriteria::Against(row.value, kSize, false);
  row.note = "N " + TRedlistCriteria::Show(row.value) + " in " + Year(y);
  if (row.category == Category::kCR || row.category == Category::kEN) {
    row.code = "D";
  } else if (row.category == Category::kVU) {
    row.code = "D1";
  }
  return row;
}

// E: the share of replications that fell below the quasi-extinction
// threshold within each category's horizon from the first simulated year.
TRedlistCriterion Quantitative(const TRedlistSeries& series,
                               const TRedlistSettings& settings, int64_t y) {
  const int64_t first = series.years.front();
  TRedlistCriterion row = Empty("E", "%", first, first);
  // Without viability results the row stays NA, with no window.
  if (!series.has_results) {
    row.window_start = row.window_end = kNA;
    row.note = "the file has no viability results";
    return row;
  }
  const std::string threshold =
      "quasi-extinction threshold " +
      TRedlistCriteria::Show(series.quasi_threshold) +
      (series.quasi_threshold > 0.0
           ? " (above 0: falling below it is not yet extinction)"
           : "");
  // The risks are cumulative from the first simulated year, so another assessment year leaves the
  // row NA.
  if (y != first) {
    row.window_start = row.window_end = kNA;
    row.note = "the risks run from the first simulated year " + Year(first) +
               ", not from the assessment year " + Year(y) + "; " + threshold;
    return row;
  }
  // The horizons are CR max(10 years, 3 generations), EN max(20, 5 generations) and VU 100 years
  // (0 generations), each capped at 100 by Period.
  static const double kLeast[3] = {10, 20, 100};
  static const double kGenerations[3] = {3, 5, 0};
  static const double kRisk[3] = {0.5, 0.2, 0.1};
  // The number of simulated years, counted from the first year to the end of the last interval,
  // inclusive.
  const int64_t simulated = series.interval_end.back() - first + 1;
  double risks[3];
  bool bounds[3];
  int64_t horizons[3];
  int met = -1;
  bool unknown = false;
  row.note = "";
  for (int k = 0; k < 3; ++k) {
    horizons[k] = TRedlistCriteria::Period(kLeast[k], kGenerations[k],
                                           settings.generation_length);
    // The last interval that ends within the horizon; none: nothing is
    // known within it.
    risks[k] = 0.0;
    bool found = false;
    // The loop stops at the first interval ending past the horizon, which relies on the ends
    // ascending. The last interval kept gives the cumulative share within the horizon.
    for (std::size_t r = 0; r < series.interval_end.size(); ++r) {
      if (series.interval_end[r] - first + 1 > horizons[k]) break;
      risks[k] = series.quasi_cumulative[r];
      found = true;
    }
    // The share is only a lower bound when the horizon outruns the results, or when no interval
    // ends within it and the risk stayed 0.
    bounds[k] = horizons[k] > simulated || !found;
    row.note += "P(" + std::to_string(horizons[k]) + " years) " +
                (bounds[k] ? ">= " : "") +
                TRedlistCriteria::Show(risks[k] * 100.0) + " % (" +
                TRedlistCriteria::Name(kOrder[k]) + " " +
                TRedlistCriteria::Show(kRisk[k] * 100.0) + " %); ";
    // A met risk settles the category; a risk below its threshold that is only a lower bound
    // leaves it unknown.
    if (risks[k] >= kRisk[k]) {
      if (met < 0) met = k;
    } else if (bounds[k]) {
      unknown = true;
    }
  }
  if (simulated < horizons[2]) {
    row.note += "the results end after " + std::to_string(simulated) +
                " years: a longer horizon takes their last share as a lower "
                "bound; ";
  }
  row.note += threshold;
  const int shown = met >= 0 ? met : 2;
  row.value = risks[shown] * 100.0;
  // The horizon counts the first year itself, hence the minus 1.
  row.window_end = static_cast<double>(first + horizons[shown] - 1);
  if (met >= 0) {
    row.category = kOrder[met];
    row.code = "E";
  } else {
    row.category = unknown ? Category::kNA : Category::kNone;
  }
  return row;
}

}  // namespace

// Worked example: least 10, generations 3 and G 4.5 give max(10, 13.5) = 13.5, rounded up to 14.
// With G 40 the period is 120, which the cap makes 100.
int64_t TRedlistCriteria::Period(double least, double generations,
                                 double generation_length) {
  const double years =
      std::ceil(std::max(least, generations * generation_length));
  return years >= 100.0 ? 100 : static_cast<int64_t>(years);
}

// kNA breaks out to the return after the switch, which also catches any value not listed.
const char* TRedlistCriteria::Name(TRedlistCategory category) {
  switch (category) {
    case Category::kCR:
      return "CR";
    case Category::kEN:
      return "EN";
    case Category::kVU:
      return "VU";
    case Category::kNone:
      return "none";
    case Category::kNA:
      break;
  }
  return "NA";
}

// Thresholds are tried in kOrder, so the highest category met wins. For example, value 200 against
// 50, 250 and 1000 with at_least false gives EN.
TRedlistCategory TRedlistCriteria::Against(double value,
                                           const double thresholds[3],
                                           bool at_least) {
  for (int k = 0; k < 3; ++k) {
    if (at_least ? value >= thresholds[k] : value < thresholds[k]) {
      return kOrder[k];
    }
  }
  return Category::kNone;
}

std::string TRedlistCriteria::Show(double value) {
  return TNumberFormat::Report(value);
}

std::vector<TRedlistCriterion> TRedlistCriteria::Evaluate(
    const TRedlistSeries& series, const TRedlistSettings& settings) {
  if (series.years.empty()) {
    throw TError("no year to assess", TError::Kind::kInput);
  }
  // Without an assessment year of its own, the first year of the series is assessed.
  const int64_t y = settings.has_assessment_year ? settings.assessment_year
                                                 : series.years.front();
  // Negative when the series lacks the year.
  const std::ptrdiff_t at = series.IndexOf(y);
  if (at < 0) {
    throw TError("the assessment year " + Year(y) +
                 " lies outside the file's years " +
                 Span(series.years.front(), series.years.back()));
  }
  const std::size_t index = static_cast<std::size_t>(at);
  // The A and C2 period, max(10 years, 3 generations) capped at 100, which is also passed to the
  // range criteria.
  const int64_t length = Period(10, 3, settings.generation_length);
  const double share = settings.mature_share;
  std::vector<TRedlistCriterion> rows;
  // Rows are pushed in the documented order: A2 looks back from Y, A3 forward from Y, and A4
  // across Y.
  rows.push_back(Reduction("A2", series, share, y - length, y));
  rows.push_back(Reduction("A3", series, share, y, y + length));
  rows.push_back(WindowsAroundY(series, share, y, length));
  rows.push_back(
      TRedlistRangeCriteria::Extent(series, settings, index, y, length));
  rows.push_back(
      TRedlistRangeCriteria::Occupancy(series, settings, index, y, length));
  rows.push_back(SmallDeclining(series, settings, index, y));
  rows.push_back(FewSubpopulations(series, settings, index, y, length));
  rows.push_back(VerySmall(series, settings, index, y));
  rows.push_back(TRedlistRangeCriteria::SmallRange(series, settings, index, y));
  rows.push_back(Quantitative(series, settings, y));
  return rows;
}
