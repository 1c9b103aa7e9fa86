#ifndef ZELVATRIX_ZVX_TPALETTE_H_
#define ZELVATRIX_ZVX_TPALETTE_H_

#include <cstddef>

// The colours and dashes of the pictures. Colours come from the Okabe-Ito
// palette, whose eight colours colour-blind readers keep apart; dashes tell
// the edges apart as well, so that a greyscale print still reads. All
// operations are static and safe to call from several threads at once.
class TPalette {
 public:
  TPalette() = delete;

  // The number of distinct colours Colour() gives.
  static constexpr std::size_t kColours = 8;
  // The colours of the first edge, the second and the area, when colour
  // tells series rather than files apart.
  static constexpr const char* kFirstEdge = "#0072B2";   // blue
  static constexpr const char* kSecondEdge = "#D55E00";  // vermillion
  static constexpr const char* kArea = "#009E73";        // bluish green
  // Lines, frames and text that carry no series.
  static constexpr const char* kInk = "#000000";
  static constexpr const char* kGrid = "#d9d9d9";

  // Okabe-Ito colour `index` ("#RRGGBB"), repeating after kColours: blue,
  // vermillion, bluish green, reddish purple, orange, sky blue, black, and
  // yellow last, the one that shows least on white.
  static const char* Colour(std::size_t index);
  // The stroke-dasharray (in pt) of series `index` of a panel: "" (solid)
  // for the first, then dashed, dotted and dash-dotted, repeating.
  static const char* Dash(std::size_t index);
};

#endif  // ZELVATRIX_ZVX_TPALETTE_H_
