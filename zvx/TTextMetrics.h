#ifndef ZELVATRIX_ZVX_TTEXTMETRICS_H_
#define ZELVATRIX_ZVX_TTEXTMETRICS_H_

#include <string>
#include <vector>

// The size of text as the pictures' renderers draw it. The pictures name
// DejaVu Sans, then Arial (Liberation Sans where Arial is missing); the
// advance of each character is the larger of the two fonts', so that a box
// measured here holds the text whichever of them draws it. Characters
// outside the table get a wide em, as a fallback font may give them. All
// operations are static and safe to call from several threads at once.
class TTextMetrics {
 public:
  TTextMetrics() = delete;

  // Above and below the baseline, as shares of the type size: the fonts'
  // ascender and descender, which is the box a PDF reader gives a word.
  static constexpr double kAscent = 0.93;
  static constexpr double kDescent = 0.24;
  // The distance between the baselines of two lines of one text.
  static constexpr double kLineHeight = 1.22;

  // The advance width in pt of `text` (UTF-8) at `size` pt.
  static double Width(const std::string& text, double size, bool bold = false);
  // `text` shortened in the middle by an ellipsis until it is at most
  // `width` pt wide, a third of the room kept for its start and the rest for
  // its end; "" when not even the ellipsis fits.
  static std::string Fit(const std::string& text, double size, double width,
                         bool bold = false);
  // `text` broken into lines at most `width` pt wide: at spaces where it
  // can, inside a word that alone is wider than a line. No character is
  // lost but the spaces where lines break.
  static std::vector<std::string> Wrap(const std::string& text, double size,
                                       double width, bool bold = false);
};

#endif  // ZELVATRIX_ZVX_TTEXTMETRICS_H_
