#include "TProgressLine.h"

#include <cmath>
#include <cstdint>

namespace {

// Two digits, as a clock shows the minutes and seconds under a larger unit.
std::string TwoDigits(int64_t value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

// A rate with one decimal, as "2.5"; the decimal point is always a point.
std::string OneDecimal(double value) {
  const int64_t tenths = static_cast<int64_t>(std::llround(value * 10.0));
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

std::string TProgressLine::Duration(double seconds) {
  // Rounded up, so that the line says "0 s left" only when nothing is.
  // Beyond a century the estimate means nothing and must not overflow.
  const int64_t whole =
      seconds > 0.0 ? static_cast<int64_t>(std::ceil(std::fmin(seconds, 3.2e9)))
                    : 0;
  if (whole < 60) return std::to_string(whole) + " s";
  if (whole < 3600) {
    return std::to_string(whole / 60) + " min " + TwoDigits(whole % 60) + " s";
  }
  const int64_t minutes = (whole + 59) / 60;
  return std::to_string(minutes / 60) + " h " + TwoDigits(minutes % 60) +
         " min";
}

std::string TProgressLine::Format(std::size_t done, std::size_t total,
                                  std::size_t failed, double elapsed) {
  std::string line = std::to_string(done) + "/" + std::to_string(total) +
                     " files, " + std::to_string(failed) + " failed";
  if (done == 0 || !(elapsed >= kSettleSeconds)) return line;
  const double rate = static_cast<double>(done) / elapsed;
  if (rate >= 9.95) {
    line += ", " + std::to_string(std::llround(rate)) + " files/s";
  } else if (rate >= 0.995) {
    line += ", " + OneDecimal(rate) + " files/s";
  } else {
    line += ", " + Duration(elapsed / static_cast<double>(done)) + " per file";
  }
  if (done >= total) return line + ", took " + Duration(elapsed);
  return line + ", " + Duration(static_cast<double>(total - done) / rate) +
         " left";
}
