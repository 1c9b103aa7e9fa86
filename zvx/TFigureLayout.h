#ifndef ZELVATRIX_ZVX_TFIGURELAYOUT_H_
#define ZELVATRIX_ZVX_TFIGURELAYOUT_H_

#include <cstddef>

// Where the parts of a figure stand on its page. Lengths are in pt (1/72
// inch), the SVG's user unit, so that the font sizes and stroke widths a
// picture holds read as pt at its printed size. The panels are stacked
// one under the other left of the legend, sharing the abscissa. A layout
// is a value: copies are independent, and const operations are safe to
// call from several threads at once.
class TFigureLayout {
 public:
  // Type sizes in pt: tick labels and legend, axis titles, panel letters
  // (bold) and the title of --title; none under the 7 pt journals ask for.
  static constexpr double kTickFont = 7.5;
  static constexpr double kAxisFont = 8.5;
  static constexpr double kLetterFont = 9.0;
  static constexpr double kTitleFont = 9.5;
  // The height of a legend row and the width of its swatch, in pt.
  static constexpr double kLegendRow = 10.0;
  static constexpr double kSwatch = 16.0;
  // The thinnest line drawn (frames, ticks, grid), in pt.
  static constexpr double kThinLine = 0.5;
  // The page sizes accepted, in mm: the smallest leave each of two panels
  // about 40 pt high and 40 pt wide.
  static constexpr double kMinWidthMm = 60.0;
  static constexpr double kMaxWidthMm = 1000.0;
  static constexpr double kMinHeightMm = 50.0;
  static constexpr double kMaxHeightMm = 1000.0;

  // A page of `width_mm` by `height_mm` (clamped to the sizes accepted)
  // holding `panels` panels (at least 1), a title line when `titled`, and
  // value tick labels up to `label_width` pt wide.
  TFigureLayout(double width_mm, double height_mm, std::size_t panels,
                bool titled, double label_width);

  // `mm` in pt.
  static double Points(double mm) { return mm * 72.0 / 25.4; }
  // The width in pt that `chars` characters of type `size` pt take at
  // most, as far as the DejaVu and Arial digits and letters go.
  static double TextWidth(std::size_t chars, double size) {
    return static_cast<double>(chars) * 0.62 * size;
  }

  double WidthMm() const { return width_mm_; }
  double HeightMm() const { return height_mm_; }
  // The page in pt.
  double Width() const { return Points(width_mm_); }
  double Height() const { return Points(height_mm_); }
  // The baseline of the title line.
  double TitleBaseline() const { return 4.0 + kTitleFont; }
  // The left end of the panels, the right one, and the middle of the strip
  // left of the tick labels that holds the value axis' title.
  double PlotLeft() const { return plot_left_; }
  double PlotRight() const { return plot_right_; }
  double AxisTitleX() const { return 2.0 + kAxisFont * 0.8; }
  // The top of panel `index` (from 0) and the panels' common height.
  double PanelTop(std::size_t index) const;
  double PanelHeight() const { return panel_height_; }
  // The room under a panel for its abscissa's tick labels.
  static double TickRoom() { return 4.0 + kTickFont + 2.0; }
  // The legend's column: its left end, the baseline of its first row, how
  // many rows fit down to the page's foot, and how many characters of
  // legend text fit beside a swatch.
  double LegendLeft() const { return plot_right_ + 10.0; }
  double LegendTop() const { return PanelTop(0) + kTickFont; }
  std::size_t LegendRows() const;
  std::size_t LegendChars() const;

 private:
  double width_mm_;
  double height_mm_;
  std::size_t panels_;
  double top_;
  double plot_left_;
  double plot_right_;
  double panel_height_;
};

#endif  // ZELVATRIX_ZVX_TFIGURELAYOUT_H_
