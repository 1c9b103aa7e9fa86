#ifndef ZELVATRIX_ZVX_TFIGURELAYOUT_H_
#define ZELVATRIX_ZVX_TFIGURELAYOUT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "TLegendLayout.h"

// Where the parts of a figure stand on its page, measured from the text
// they hold. Lengths are in pt (1/72 inch), the SVG's user unit, so that
// the font sizes and stroke widths a picture holds read as pt at its
// printed size. The title wraps onto lines across the top; the panels are
// stacked one under the other, sharing the abscissa, each with its letter
// above its top left corner and its value axis' title (wrapped, never
// shortened) turned upwards at the page's left; the legend stands right of
// the panels on a wide page and under them on a narrow one. Laid out in two
// steps: the heights from the page and the texts, then, once the value
// axes' labels are known from the panels' height, the widths. A layout is a
// value: copies are independent, and const operations are safe to call
// from several threads at once.
class TFigureLayout {
 public:
  // Type sizes in pt: tick labels and legend, axis titles, panel letters
  // (bold) and the title of --title; none under the 7 pt journals ask for.
  static constexpr double kTickFont = 7.5;
  static constexpr double kAxisFont = 8.5;
  static constexpr double kLetterFont = 9.0;
  static constexpr double kTitleFont = 9.5;
  // The width of a legend swatch, in pt.
  static constexpr double kSwatch = 16.0;
  // The thinnest line drawn (frames, ticks, grid), in pt.
  static constexpr double kThinLine = 0.5;
  // The page sizes accepted, in mm.
  static constexpr double kMinWidthMm = 60.0;
  static constexpr double kMaxWidthMm = 1000.0;
  static constexpr double kMinHeightMm = 50.0;
  static constexpr double kMaxHeightMm = 1000.0;
  // Pages narrower than this (in mm) carry their legend under the panels.
  static constexpr double kLegendBelowMm = 110.0;

  // What the layout measures: the page, the title, the value axes' titles
  // (one per panel), the legend, and the rows of threshold labels above
  // the first panel.
  struct Content {
    double width_mm = 170.0;
    double height_mm = 120.0;
    std::string title;
    std::vector<std::string> axis_titles;
    std::vector<TLegendRow> legend;
    std::string legend_title;
    std::string legend_noun = "row";
    std::size_t marker_rows = 0;
  };

  // The heights: the page (clamped to the sizes accepted), the title's
  // lines, the legend and the panels.
  explicit TFigureLayout(const Content& content);
  // The widths, once the widest value tick label is known (in pt).
  void PlaceWidths(double label_width);

  // `mm` in pt.
  static double Points(double mm) { return mm * 72.0 / 25.4; }

  double WidthMm() const { return width_mm_; }
  double HeightMm() const { return height_mm_; }
  double Width() const { return Points(width_mm_); }
  double Height() const { return Points(height_mm_); }
  // The title's lines and the baseline of the first; lines are
  // TitleLineHeight() apart.
  const std::vector<std::string>& TitleLines() const { return title_lines_; }
  double TitleBaseline() const;
  static double TitleLineHeight();
  // `title` in bold lines at most `width` pt wide, on a page `height` pt
  // high: at most a quarter of the page, the rest of a longer title
  // shortened into the last line; none for an empty title.
  static std::vector<std::string> WrapTitle(const std::string& title,
                                            double width, double height);
  // The panels' left and right ends, the top of panel `index` (from 0) and
  // their common height.
  double PlotLeft() const { return plot_left_; }
  double PlotRight() const { return plot_right_; }
  double PanelTop(std::size_t index) const;
  double PanelHeight() const { return panel_height_; }
  // The most value ticks whose labels stay apart on a panel's height.
  std::size_t MaxValueTicks() const;
  // The baseline of panel `index`'s letter, and the baseline of row `row`
  // of the threshold labels above the first panel.
  double LetterBaseline(std::size_t index) const;
  double MarkerBaseline(std::size_t row) const;
  // The lines of panel `index`'s value axis title, and the x of line k's
  // baseline (the text turned to read upwards).
  const std::vector<std::string>& AxisTitleLines(std::size_t index) const {
    return axis_lines_[index];
  }
  static double AxisTitleX(std::size_t line);
  // The baseline of the abscissa's tick labels under a panel whose frame
  // ends at `bottom`, and of the abscissa's title under the last panel.
  static double TickBaseline(double bottom);
  double AbscissaTitleBaseline() const;
  // How far right of PlotRight() an abscissa label may reach.
  double RightRoom() const { return right_room_; }
  // The legend's box: its top left corner, and its rows.
  double LegendLeft() const { return legend_left_; }
  double LegendTop() const { return legend_top_; }
  const TLegendLayout& Legend() const { return legend_; }

 private:
  double width_mm_;
  double height_mm_;
  bool legend_below_;
  std::vector<std::string> title_lines_;
  std::vector<std::vector<std::string>> axis_lines_;
  std::vector<std::string> axis_titles_;
  std::size_t panels_;
  std::size_t marker_rows_;
  double top_ = 0.0;
  double panel_height_ = 20.0;
  double plot_left_ = 0.0;
  double plot_right_ = 0.0;
  double right_room_ = 0.0;
  double legend_width_ = 0.0;
  double legend_left_ = 0.0;
  double legend_top_ = 0.0;
  TLegendLayout legend_;
};

#endif  // ZELVATRIX_ZVX_TFIGURELAYOUT_H_
