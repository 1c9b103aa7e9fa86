// Times TAr1Trend::Estimate on a series of 20,000 years (a long run's
// edge), AR(1) deviations of correlation 0.9 around a slow trend, with one
// year in ten missing. Prints the best of `runs` wall-clock times; the aim
// is well under a second.
//
// Usage: ar1_long [RUNS]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "TAr1Trend.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  std::mt19937_64 random(20000);
  std::vector<double> years;
  std::vector<double> positions;
  double e = 0.0;
  for (int year = 1; year <= 22222 && years.size() < 20000; ++year) {
    // A uniform deviate of variance 1 from the engine's raw output.
    const double u = static_cast<double>(random() >> 11) * 0x1p-53 - 0.5;
    e = 0.9 * e + u * std::sqrt(12.0);
    if (year % 10 == 0) continue;
    years.push_back(year);
    positions.push_back(0.002 * year + e);
  }
  double best = 1e300;
  TAr1Trend::Fit fit;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    fit = TAr1Trend::Estimate(years, positions, 0.95);
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    if (took.count() < best) best = took.count();
  }
  std::printf(
      "TAr1Trend, %zu years: %.3f s (best of %d; aim < 1 s); phi %.4f,"
      " slope %.5f +- %.5f\n",
      years.size(), best, runs, fit.phi, fit.slope, fit.slope_se);
  return 0;
}
