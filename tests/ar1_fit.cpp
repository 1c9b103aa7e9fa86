// Fits TAr1Trend to series read from standard input, for the check against
// R's nlme: lines "series,year,position" grouped by series (years
// ascending), the level of the interval as the only argument; writes
// "series,n,phi,slope,slope_se,lower,upper" with 17 significant digits.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "TAr1Trend.h"
#include "TError.h"

namespace {

void Write(const std::string& name, const std::vector<double>& years,
           const std::vector<double>& positions, double level) {
  const TAr1Trend::Fit fit = TAr1Trend::Estimate(years, positions, level);
  std::printf("%s,%lld,%.17g,%.17g,%.17g,%.17g,%.17g\n", name.c_str(),
              static_cast<long long>(fit.n), fit.phi, fit.slope, fit.slope_se,
              fit.lower, fit.upper);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ar1_fit LEVEL <series.csv\n";
    return 2;
  }
  const double level = std::strtod(argv[1], nullptr);
  std::printf("series,n,phi,slope,slope_se,lower,upper\n");
  std::string line;
  std::string current;
  std::vector<double> years;
  std::vector<double> positions;
  try {
    while (std::getline(std::cin, line)) {
      std::istringstream fields(line);
      std::string name, year, position;
      std::getline(fields, name, ',');
      std::getline(fields, year, ',');
      std::getline(fields, position, ',');
      if (name == "series") continue;  // a header
      if (name != current && !years.empty()) {
        Write(current, years, positions, level);
        years.clear();
        positions.clear();
      }
      current = name;
      years.push_back(std::strtod(year.c_str(), nullptr));
      positions.push_back(std::strtod(position.c_str(), nullptr));
    }
    if (!years.empty()) Write(current, years, positions, level);
  } catch (const TError& error) {
    std::cerr << "ar1_fit: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
