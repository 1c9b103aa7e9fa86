#ifndef ZELVATRIX_ZVX_TPROGRESSLINE_H_
#define ZELVATRIX_ZVX_TPROGRESSLINE_H_

#include <cstddef>
#include <string>

// The progress line that zvx redraws on a terminal while it reads the files
// of an ensemble: how many are done, how fast, and how long the rest will
// take. Stateless; safe to call from several threads at once.
class TProgressLine {
 public:
  TProgressLine() = delete;

  // A run slower than this many seconds has a rate worth showing: before
  // it, one slow file at the start would promise hours.
  static constexpr double kSettleSeconds = 1.0;

  // The line after `done` of `total` files (`failed` of them failed),
  // `elapsed` seconds after the run began: "120/4000 files, 2 failed,
  // 41 files/s, 1 min 35 s left". The rate is files per second (one
  // decimal below 10), or seconds per file when below one a second; the
  // time left is the files left at that rate, rounded up to the second.
  // Both are left out until a file is done and kSettleSeconds have passed.
  // Once every file is done, the time the run took instead: "4000/4000
  // files, 2 failed, 41 files/s, took 1 min 38 s".
  static std::string Format(std::size_t done, std::size_t total,
                            std::size_t failed, double elapsed);
  // `seconds` rounded up to the second as a person reads it: "45 s",
  // "1 min 05 s", "2 h 03 min" (from an hour on, to the minute, rounded
  // up). Negative or not a number: "0 s".
  static std::string Duration(double seconds);
};

#endif  // ZELVATRIX_ZVX_TPROGRESSLINE_H_
