#ifndef ZELVATRIX_ZVX_TSVGPLOT_H_
#define ZELVATRIX_ZVX_TSVGPLOT_H_

#include <cstdint>
#include <string>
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
  double width = 1.5;
  bool dashed = false;
  // Written as data-series and data-file attributes of the line's group,
  // so that programs reading the picture can tell its lines apart.
  std::string series;
  std::string file;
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
  std::string series;
};

// One panel of the figure, with its own value axis; the panels share the
// year axis. Bands are drawn below the lines.
struct TSvgPanel {
  std::string title;  // above the panel: the quantity and its unit
  std::string name;   // its data-panel attribute
  bool include_zero = false;
  std::vector<TSvgBand> bands;
  std::vector<TSvgLine> lines;
};

// One row of the legend: swatches (a line, dashed or not, or a band) in
// their colours, then the text.
struct TSvgLegendEntry {
  struct Swatch {
    std::string colour;
    bool dashed = false;
    bool band = false;
  };
  std::vector<Swatch> swatches;
  std::string text;
};

// A vertical dashed line across every panel at `at` on a quantity
// abscissa (a threshold), its label at the top of the first panel.
struct TSvgMarker {
  double at = 0.0;
  std::string label;
  std::string colour;
};

struct TSvgFigure {
  std::string title;
  std::string subtitle;
  std::string year_title = "year";  // the abscissa's title
  // The abscissa is a quantity given in the lines' and bands' `at`, with
  // ticks at round numbers over its finite values and the markers', instead
  // of years.
  bool quantity_abscissa = false;
  bool abscissa_include_zero = false;  // the quantity's axis reaches 0
  std::vector<TSvgMarker> markers;     // drawn only on a quantity abscissa
  std::vector<TSvgPanel> panels;
  std::string legend_title;
  std::vector<TSvgLegendEntry> legend;
};

// Draws figures of yearly series as standalone SVG 1.1 that browsers show
// and XML parsers read as it is: every text escaped, bytes that are not
// valid UTF-8 or not allowed in XML shown as U+FFFD. Each polyline, dot and
// band polygon carries the years (or on a quantity abscissa data-at) and
// shortest-text values it draws (data-years, data-values, data-lower,
// data-upper), each marker its data-at, so that a reader can
// check the picture against the tables. All operations are static and safe
// to call from several threads at once.
class TSvgPlot {
 public:
  TSvgPlot() = delete;

  // The whole SVG document of `figure`. Values that are NaN or infinite
  // are gaps in their lines and bands; the legend ends with the number of
  // infinite ones, if any. Every coordinate written is finite, whatever the
  // values.
  static std::string Render(const TSvgFigure& figure);
  // `text` as XML character data or attribute value: & < > " ' escaped,
  // tab, LF and CR as character references (so that a parser keeps them),
  // invalid UTF-8 and characters XML forbids replaced by U+FFFD.
  static std::string Escape(const std::string& text);
  // `text` shortened to at most `length` characters (not bytes) by an
  // ellipsis, keeping a third of the room for its start and the rest for
  // its end.
  static std::string Shorten(const std::string& text, std::size_t length);
  // The colour `colour` ("#rrggbb") mixed with white, `tint` from 0 (the
  // colour itself) to 1 (white).
  static std::string Tint(const std::string& colour, double tint);
};

#endif  // ZELVATRIX_ZVX_TSVGPLOT_H_
