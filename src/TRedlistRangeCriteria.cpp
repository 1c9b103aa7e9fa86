/*
 * Scores the geographic-range criteria B1 and B2 and criterion D2 from one TRedlistSeries and the
 * user's settings, each as one TRedlistCriterion row. Extent and Occupancy pass their own area
 * series and thresholds to Range. Range reads the area at index `at`, checks condition (a) from
 * the settings and conditions (b) and (c) over the years y to y + length. It then gives the most
 * severe category whose threshold the area falls under with at least two conditions met.
 * SmallRange judges D2 from the occupancy in year y and the number of locations alone.
 */
#include "TRedlistRangeCriteria.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();
using Category = TRedlistCategory;
using Fragmented = TRedlistSettings::Fragmented;

// Index k runs over these three in step with kLocations and each caller's thresholds, most severe
// first, so the first k met is the category given.
constexpr Category kOrder[3] = {Category::kCR, Category::kEN, Category::kVU};
// The most locations that meet (a) in each category.
constexpr int64_t kLocations[3] = {1, 5, 10};

// One measure of condition (b) or (c): its numeral and its series.
struct Measure {
  const char* numeral;
  const std::vector<double>* values;
};

// The numerals of the measures for which `holds` is true, "ii,v".
template <typename Holds>
std::string Numerals(const std::vector<Measure>& measures, Holds holds) {
  std::string list;
  for (const Measure& measure : measures) {
    if (!holds(measure)) continue;
    if (!list.empty()) list += ",";
    list += measure.numeral;
  }
  return list;
}

// An empty list prints as "no", so a note reads "b: no; c: ii".
std::string Listed(const std::string& list) {
  return list.empty() ? "no" : list;
}

// Condition (a) for category k: severely fragmented, or few locations.
// Unknown counts as not met.
bool Fragmentation(const TRedlistSettings& settings, int k) {
  // A fragmented setting of kYes meets (a) in every category; otherwise locations must be
  // positive, 0 or less counting as unknown, and at most the category's limit: 4 locations meet EN
  // and VU but not CR.
  return settings.fragmented == Fragmented::kYes ||
         (settings.locations > 0 && settings.locations <= kLocations[k]);
}

// Severe fragmentation ends the note early; otherwise the locations are shown, with a warning
// added when fragmentation is unknown, e.g. "a: 7 locations, fragmentation unknown".
std::string FragmentationNote(const TRedlistSettings& settings) {
  std::string note = "a: ";
  if (settings.fragmented == Fragmented::kYes)
    return note + "severely fragmented";
  if (settings.locations > 0) {
    note += std::to_string(settings.locations) + " locations";
  } else {
    note += "locations unknown";
  }
  if (settings.fragmented == Fragmented::kUnknown) {
    note += ", fragmentation unknown";
  }
  return note;
}

// B1 or B2 from the area `areas[at]` against `thresholds`.
TRedlistCriterion Range(const char* name, const std::vector<double>& areas,
                        const double thresholds[3],
                        const TRedlistSeries& series,
                        const TRedlistSettings& settings, std::size_t at,
                        int64_t y, int64_t length) {
  // The row starts with no value and category NA, so both early returns below leave it NA while
  // still reporting the window y to y + length.
  TRedlistCriterion row = {name,
                           kNA,
                           "km2",
                           static_cast<double>(y),
                           static_cast<double>(y + length),
                           Category::kNA,
                           "",
                           ""};
  if (!series.resolution_known) {
    row.note = "the resolution is unknown: give --resolution";
    return row;
  }
  // `at` is read as the index of year y, the year the notes name.
  row.value = areas[at];
  if (std::isnan(row.value)) {
    row.note = "the area is unknown in " + std::to_string(y);
    return row;
  }
  // Covers needs both end years in the file; only then can IndexOf give an end index. Without it
  // both lists stay empty.
  const bool covered = series.Covers(y, y + length);
  std::string declines;
  std::string fluctuates;
  if (covered) {
    const std::size_t end =
        static_cast<std::size_t>(series.IndexOf(y + length));
    // (b) has no measure iii here, so the occupied and total counts take numerals iv and v under
    // (b) but iii and iv under (c).
    declines = Numerals(
        {{"i", &series.eoo_km2},
         {"ii", &series.aoo_km2},
         {"iv", &series.occupied},
         {"v", &series.total}},
        [&](const Measure& m) { return series.Declines(*m.values, at, end); });
    fluctuates =
        Numerals({{"i", &series.eoo_km2},
                  {"ii", &series.aoo_km2},
                  {"iii", &series.occupied},
                  {"iv", &series.total}},
                 [&](const Measure& m) {
                   return TRedlistSeries::Fluctuates(*m.values, at, end);
                 });
  }
  row.note = FragmentationNote(settings) + "; ";
  if (covered) {
    row.note += "b: " + Listed(declines) + "; c: " + Listed(fluctuates);
  } else {
    row.note += "b, c: NA, the file's years " +
                std::to_string(series.years.front()) + " to " +
                std::to_string(series.years.back()) + " do not cover " +
                std::to_string(y) + " to " + std::to_string(y + length);
  }
  // The area is known from here on, so the category ends as None, a met category or, for an
  // uncovered window, NA.
  row.category = Category::kNone;
  for (int k = 0; k < 3; ++k) {
    // Example: B1 with 3000 km2, 4 locations and a decline in ii fails CR (3000 is not under 100),
    // then meets EN: 3000 < 5000, (a) holds as 4 <= 5 and (b) holds, two conditions, giving
    // "B1ab(ii)".
    if (!(row.value < thresholds[k])) continue;
    const bool a = Fragmentation(settings, k);
    const int conditions =
        (a ? 1 : 0) + (declines.empty() ? 0 : 1) + (fluctuates.empty() ? 0 : 1);
    // When the window is not covered, (b) and (c) are empty, so at most one condition counts and
    // no category can be met in this loop.
    if (conditions < 2) continue;
    row.category = kOrder[k];
    row.code = std::string(name) + (a ? "a" : "") +
               (declines.empty() ? "" : "b(" + declines + ")") +
               (fluctuates.empty() ? "" : "c(" + fluctuates + ")");
    return row;
  }
  // Years the file lacks could hold (b) and (c) wherever the area is small.
  if (!covered && row.value < thresholds[2]) row.category = Category::kNA;
  return row;
}

}  // namespace

TRedlistCriterion TRedlistRangeCriteria::Extent(
    const TRedlistSeries& series, const TRedlistSettings& settings,
    std::size_t at, int64_t y, int64_t length) {
  // Area limits in km2 for CR, EN and VU, in the order of kOrder.
  static const double kThresholds[3] = {100, 5000, 20000};
  return Range("B1", series.eoo_km2, kThresholds, series, settings, at, y,
               length);
}

TRedlistCriterion TRedlistRangeCriteria::Occupancy(
    const TRedlistSeries& series, const TRedlistSettings& settings,
    std::size_t at, int64_t y, int64_t length) {
  static const double kThresholds[3] = {10, 500, 2000};
  return Range("B2", series.aoo_km2, kThresholds, series, settings, at, y,
               length);
}

TRedlistCriterion TRedlistRangeCriteria::SmallRange(
    const TRedlistSeries& series, const TRedlistSettings& settings,
    std::size_t at, int64_t y) {
  const double year = static_cast<double>(y);
  TRedlistCriterion row = {"D2", kNA, "km2", year, year, Category::kNone,
                           "",   ""};
  // An unknown resolution or a NaN area leaves the value NA and `small` false.
  const bool known = series.resolution_known && !std::isnan(series.aoo_km2[at]);
  if (known) row.value = series.aoo_km2[at];
  const bool small = known && row.value < 20.0;
  const bool few = settings.locations > 0 && settings.locations <= 5;
  row.note = "AOO " +
             (known ? TRedlistCriteria::Show(row.value) + " km2"
                    : std::string("unknown")) +
             " in " + std::to_string(y) + "; " +
             (settings.locations > 0
                  ? std::to_string(settings.locations) + " locations"
                  : std::string("locations unknown"));
  // Either condition alone meets D2: an AOO of 12 km2 with unknown locations gives VU, the note
  // leaving the threat to the assessor.
  if (small || few) {
    row.category = Category::kVU;
    row.code = "D2";
    row.note +=
        "; met only if a plausible threat could drive the taxon to CR or EX "
        "within a very short time: the assessor's judgement";
  } else if (!known) {
    // Only when neither condition holds and the AOO is unknown is the result NA; a known AOO of 30
    // km2 with 8 locations stays None.
    row.category = Category::kNA;
  }
  return row;
}
