#include "TIucnAreas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "TCentroidTools.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// floor(c / quarter) exactly, into `index`; false when `c` is not finite or
// the index is kMaxQuarters or more from 0. The rounded quotient can land
// on the wrong side of a cell border (3.3 / 0.075 rounds to 44, yet the
// doubles nearest 3.3 and 0.075 make a quotient below 44), so its floor is
// corrected against the exact sign of q * quarter - c, which std::fma gives
// with one rounding: rounding keeps the sign, and a non-zero difference of
// these doubles is never below the smallest subnormal, so it never rounds to 0.
// Below 2^53 the rounded quotient is within 1 of the exact one, so one step of
// correction suffices.
bool QuarterIndex(double c, double quarter, int64_t* index) {
  if (!std::isfinite(c)) return false;
  const double limit = static_cast<double>(TIucnAreas::kMaxQuarters);
  const double quotient = c / quarter;
  if (!(std::fabs(quotient) < limit)) return false;
  double q = std::floor(quotient);
  if (std::fma(q, quarter, -c) > 0.0) {
    q -= 1.0;
  } else if (std::fma(q + 1.0, quarter, -c) <= 0.0) {
    q += 1.0;
  }
  if (!(std::fabs(q) < limit)) return false;
  *index = static_cast<int64_t>(q);
  return true;
}

// floor(a / 4) for any sign; a / 4 in C++ truncates towards 0.
int64_t FloorQuarter(int64_t a) { return a >= 0 ? a / 4 : -((3 - a) / 4); }

}  // namespace

std::array<double, TIucnAreas::kShifts * TIucnAreas::kShifts>
TIucnAreas::CellCounts(const std::vector<TPoint>& points_km, double cell_km) {
  std::array<double, kShifts * kShifts> counts{};
  // The quarter cell must be exact: below 4 times the smallest normal
  // double, cell / 4 would lose bits. Scaling the cell and the coordinates
  // by the same power of 2 leaves every quotient as it was; a coordinate
  // that overflows then lies beyond kMaxQuarters anyway.
  const bool tiny = cell_km < 0x1p-900;
  const double scale = tiny ? 0x1p200 : 1.0;
  const double quarter = cell_km * scale / 4.0;
  // The cell of a position for the origin i * cell / 4 is
  // floor((c - i * cell / 4) / cell) = floor((floor(c / quarter) - i) / 4):
  // one exact quarter index per coordinate, then whole numbers only. It
  // must agree with the plain count, a set of those floors per origin in
  // exact arithmetic, as the test
  // IucnAreasTest.AgreesWithABruteForceCountOnRandomLandscapes holds it.
  std::vector<std::pair<int64_t, int64_t>> quarters;
  quarters.reserve(points_km.size());
  for (const TPoint& point : points_km) {
    int64_t qx = 0;
    int64_t qy = 0;
    if (!QuarterIndex(point.X() * scale, quarter, &qx) ||
        !QuarterIndex(point.Y() * scale, quarter, &qy)) {
      counts.fill(kNaN);
      return counts;
    }
    quarters.emplace_back(qx, qy);
  }
  std::vector<std::pair<int64_t, int64_t>> cells(quarters.size());
  for (int i = 0; i < kShifts; ++i) {
    for (int j = 0; j < kShifts; ++j) {
      for (std::size_t k = 0; k < quarters.size(); ++k) {
        cells[k] = {FloorQuarter(quarters[k].first - i),
                    FloorQuarter(quarters[k].second - j)};
      }
      std::sort(cells.begin(), cells.end());
      counts[kShifts * i + j] = static_cast<double>(
          std::unique(cells.begin(), cells.end()) - cells.begin());
    }
  }
  return counts;
}

double TIucnAreas::Aoo(const std::vector<TPoint>& points_km, double cell_km) {
  if (points_km.empty()) return kNaN;
  const auto counts = CellCounts(points_km, cell_km);
  const double smallest = *std::min_element(counts.begin(), counts.end());
  // min_element passes over NaN; CellCounts makes all or none NaN.
  if (std::isnan(counts[0])) return kNaN;
  return smallest * (cell_km * cell_km);
}

std::vector<TPoint> TIucnAreas::Cells(const std::vector<TPoint>& points_km,
                                      double cell_km) {
  std::vector<TPoint> corners;
  if (points_km.empty()) return corners;
  const auto counts = CellCounts(points_km, cell_km);
  if (std::isnan(counts[0])) return corners;
  const int best = static_cast<int>(
      std::min_element(counts.begin(), counts.end()) - counts.begin());
  const int i = best / kShifts;
  const int j = best % kShifts;
  // The same quarter indices and scaling as CellCounts, so that the cells
  // are those it counted.
  const bool tiny = cell_km < 0x1p-900;
  const double scale = tiny ? 0x1p200 : 1.0;
  const double quarter = cell_km * scale / 4.0;
  std::vector<std::pair<int64_t, int64_t>> cells;
  cells.reserve(points_km.size());
  for (const TPoint& point : points_km) {
    int64_t qx = 0;
    int64_t qy = 0;
    QuarterIndex(point.X() * scale, quarter, &qx);
    QuarterIndex(point.Y() * scale, quarter, &qy);
    cells.emplace_back(FloorQuarter(qx - i), FloorQuarter(qy - j));
  }
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  for (const auto& cell : cells) {
    corners.emplace_back(
        static_cast<double>(4 * cell.first + i) * quarter / scale,
        static_cast<double>(4 * cell.second + j) * quarter / scale);
  }
  return corners;
}

double TIucnAreas::Eoo(double area_km2, double aoo_km2) {
  if (std::isnan(area_km2) || std::isnan(aoo_km2)) return kNaN;
  return area_km2 < aoo_km2 ? aoo_km2 : area_km2;
}

double TIucnAreas::Aoo(const TPatches& patches, int32_t year, double cell_km) {
  // Without a known resolution the positions are in map units of unknown
  // size, and a count of cells of g km would mean nothing.
  if (!patches.IsResolutionKnown()) return kNaN;
  const double km = patches.GetResolution();
  std::vector<TPoint> points = TCentroidTools::GetNonzeroPoints(patches, year);
  for (TPoint& point : points) point = TPoint(point.X() * km, point.Y() * km);
  return Aoo(points, cell_km);
}
