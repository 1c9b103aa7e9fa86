#ifndef ZELVATRIX_ZVX_TSVGPLOT_H_
#define ZELVATRIX_ZVX_TSVGPLOT_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One line of a panel: a value per year, NaN where there is none. A run of
// years with values is drawn as one polyline (a lone year as a dot), so that
// a year without a value leaves a gap instead of a drop to 0.
struct TSvgLine {
  std::vector<int64_t> years;
  // Instead of `years` when the figure's abscissa is a quantity: where each
  // value stands on it; a point whose abscissa is not finite is a gap.
  std::vector<double> at;
  std::vector<double> values;
  // Drawn as a step function: each value holds from its abscissa up to the
  // next one, where the line rises or falls vertically.
  bool steps = false;
  std::string colour;  // "#rrggbb"
  double width = 1.0;  // pt
  std::string dash;    // stroke-dasharray in pt; empty: solid
  double opacity = 1.0;
  // Written as data-series, data-file and (when not empty) data-group
  // attributes of the line's element, so that programs reading the
  // picture can tell its lines apart.
  std::string series;
  std::string file;
  std::string group;
};

// A band between two values per year (both NaN where there is none), filled
// in a light tint of its colour; a run of years with values is one polygon.
struct TSvgBand {
  std::vector<int64_t> years;
  std::vector<double> at;  // as TSvgLine::at
  bool steps = false;      // as TSvgLine::steps
  std::vector<double> lower;
  std::vector<double> upper;
  std::string colour;
  // The fill's opacity: a light tint for a spread around a line, opaque
  // for a stacked area whose bands meet.
  double opacity = 0.2;
  std::string series;
  std::string group;  // as TSvgLine::group
};

// One panel of the figure, with its own value axis over its own values;
// the panels share the abscissa and are lettered a, b, ... Bands are drawn
// below the lines.
struct TSvgPanel {
  std::string title;  // the value axis' title: the quantity and its unit
  std::string name;   // its data-panel attribute
  std::string unit;   // its data-unit attribute: the unit of the values
  bool include_zero = false;
  // The value axis spans exactly 0 to 1 (shares), whatever the values'
  // rounding puts a hair above 1.
  bool unit_range = false;
  std::vector<TSvgBand> bands;
  std::vector<TSvgLine> lines;
};

// One row of the legend: its swatches (lines, dashed or not, or a band)
// drawn over one another, then the text. A row without swatches is a
// heading.
struct TSvgLegendEntry {
  struct Swatch {
    std::string colour;
    std::string dash;  // as TSvgLine::dash
    bool band = false;
    double opacity = 0.2;  // a band's, as TSvgBand::opacity
  };
  TSvgLegendEntry() = default;
  TSvgLegendEntry(std::vector<Swatch> swatches_, std::string text_,
                  bool item_ = false, std::string suffix_ = "")
      : swatches(std::move(swatches_)),
        text(std::move(text_)),
        item(item_),
        suffix(std::move(suffix_)) {}

  std::vector<Swatch> swatches;
  std::string text;
  // One of many rows alike (a group, a file) that a legend too long for
  // its page may leave out, counting it; rows without the flag are keys
  // and always drawn.
  bool item = false;
  // Drawn after the text and never shortened with it: a group's size.
  std::string suffix;
};

// A vertical dashed line across every panel at `at` on a quantity
// abscissa (a threshold), its label at the top of the first panel.
struct TSvgMarker {
  double at = 0.0;
  std::string label;
  std::string colour;
};

// One entry of the figure's metadata: a value for scripts, not drawn.
struct TSvgMeta {
  std::string key;
  std::string value;
  bool number = false;  // `value` is a JSON number rather than text
};

// A figure: its page, its panels stacked one under the other over a
// common abscissa, and its legend at the right.
struct TSvgFigure {
  double width_mm = 170.0;   // the printed size, within the sizes
  double height_mm = 120.0;  // TFigureLayout accepts
  std::string title;         // drawn above the panels only when not empty
  std::vector<TSvgMeta> metadata;
  std::string year_title = "year";  // the abscissa's title
  // The abscissa is a quantity given in the lines' and bands' `at`, with
  // ticks at round numbers over its finite values and the markers', instead
  // of years.
  bool quantity_abscissa = false;
  bool abscissa_include_zero = false;  // the quantity's axis reaches 0
  std::vector<TSvgMarker> markers;     // drawn only on a quantity abscissa
  std::vector<TSvgPanel> panels;
  std::string legend_title;  // above the legend, in bold; none when empty
  std::vector<TSvgLegendEntry> legend;
  // What the legend's items are, for the count of those left out ("and 3
  // more groups").
  std::string legend_noun = "row";
};

// Draws figures of yearly series as standalone SVG 1.1 that browsers show
// and XML parsers read as it is: every text escaped, bytes that are not
// valid UTF-8 or not allowed in XML shown as U+FFFD. The svg element's
// width and height are in mm, its user unit is the pt (TFigureLayout), and
// its <metadata> holds the figure's metadata as one JSON object. Each
// polyline, dot and band polygon carries the years (or on a quantity
// abscissa data-at) and shortest-text values it draws (data-years,
// data-values, data-lower, data-upper), each marker its data-at, and each
// text a class naming its part (tick-label, axis-title, panel-letter,
// legend-text, legend-title, marker-label, title, note), so that a reader
// can check the picture against the tables; each panel carries data-unit,
// the unit of its values. Every text is placed in a box measured from the
// font (TFigureLayout): no two overlap, none leaves the page and none but
// the note of an empty panel lies on a data area (a rect of class
// data-area). All operations are static and safe to call from several
// threads at once.
class TSvgPlot {
 public:
  TSvgPlot() = delete;

  // The whole SVG document of `figure`. Values that are NaN or infinite
  // are gaps in their lines and bands; the legend ends with the number of
  // infinite ones, if any. Every coordinate written is finite, whatever the
  // values. Legend items beyond the legend's room are left out, one row
  // saying how many; key rows are always drawn.
  static std::string Render(const TSvgFigure& figure);
  // The figure's metadata as the one JSON object its <metadata> holds,
  // one entry a line (before XML escaping).
  static std::string MetadataJson(const std::vector<TSvgMeta>& metadata);
};

#endif  // ZELVATRIX_ZVX_TSVGPLOT_H_
