#ifndef ZELVATRIX_ZVX_TGROUPLABEL_H_
#define ZELVATRIX_ZVX_TGROUPLABEL_H_

#include <cstddef>
#include <string>
#include <vector>

// The name of a group of a design as a picture writes it beside the
// group's bar: its values joined by ", ", measured in the font
// (TTextMetrics). Names tell groups apart, so a name too long for its
// room keeps what differs between groups as long as it can: it wraps
// first, and only then is shortened, each value in its own middle, so that
// values that differ at either end still differ. All operations are static
// and safe to call from several threads at once.
class TGroupLabel {
 public:
  TGroupLabel() = delete;

  // The lines of the name of `values` (at least one) at `size` pt, each at
  // most `width` pt wide, at most `max_lines` (at least 1) of them: the
  // whole name on one line when it fits; wrapped at spaces when it fits
  // that many lines; otherwise, when there are lines enough, a line per
  // value (each but the last ending in a comma), each shortened in its
  // middle only when it alone is too wide; otherwise one line of the values
  // each shortened to a share of the width (a value narrower than its share
  // is kept whole and leaves the rest to the others).
  static std::vector<std::string> Lines(const std::vector<std::string>& values,
                                        double size, double width,
                                        std::size_t max_lines);
  // The values joined by ", ": the name as the tables write it.
  static std::string Name(const std::vector<std::string>& values);
};

#endif  // ZELVATRIX_ZVX_TGROUPLABEL_H_
