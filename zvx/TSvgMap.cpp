#include "TSvgMap.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numeric>

#include "TError.h"
#include "TNumberFormat.h"
#include "TSvgAxis.h"
#include "TSvgText.h"

namespace {

// The page is laid out in points (1/72 inch), the viewBox's units, so that
// a font size of 7 is 7 pt and a stroke of 0.5 is 0.5 pt at the printed
// size.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kMargin = 6.0;
constexpr double kPanelTitle = 13.0;  // above a frame
constexpr double kXLabels = 12.0;     // below a frame
constexpr double kYLabels = 12.0;     // left of a frame
constexpr double kGap = 8.0;          // between panels
constexpr double kTickFont = 7.0;
constexpr double kTitleFont = 8.5;
constexpr double kLegendFont = 7.0;
constexpr double kLegendRow = 11.0;
constexpr double kEmptyRadius = 1.2;  // the hollow point of an empty patch
constexpr double kThin = 0.5;
// The average advance of a character of a sans-serif font, as a share of
// its size: enough to keep labels and legend entries apart.
constexpr double kCharWidth = 0.56;

const char* const kOtherColour = "#999999";
const char* const kFont = "DejaVu Sans, Arial, Helvetica, sans-serif";

std::string Fixed(double value, int decimals) {
  if (value == 0.0) value = 0.0;  // no "-0"
  char buffer[400];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value,
                    std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string Pt(double value) { return Fixed(value, 2); }

double TextWidth(const std::string& text, double size) {
  // Characters, not bytes: continuation bytes of UTF-8 are not counted.
  std::size_t characters = 0;
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
  return static_cast<double>(characters) * kCharWidth * size;
}

std::string Text(double x, double y, double size, const std::string& text,
                 const std::string& extra = "") {
  return "<text x=\"" + Pt(x) + "\" y=\"" + Pt(y) + "\" font-size=\"" +
         Pt(size) + "\"" + extra + ">" + TSvgText::Escape(text) + "</text>\n";
}

// Where the landscape is drawn in a panel: one scale for x and y, the
// centre of the data at the centre of the frame, north up. Computed on
// halves of the coordinates, so that a landscape as wide as the doubles
// themselves does not overflow.
class Projection {
 public:
  Projection(const TSvgAxis& x, const TSvgAxis& y, bool y_down)
      : x_(x), y_(y), y_sign_(y_down ? -1.0 : 1.0) {
    centre_x_ = x.GetLow() / 2 + x.GetHigh() / 2;
    centre_y_ = y.GetLow() / 2 + y.GetHigh() / 2;
    // A flat axis is widened by TSvgAxis; a span below 1e-290 would make
    // the scale overflow.
    half_x_ = std::max(x.GetHigh() / 2 - x.GetLow() / 2, 1e-290);
    half_y_ = std::max(y.GetHigh() / 2 - y.GetLow() / 2, 1e-290);
  }
  // Half-spans: their ratio is the landscape's shape.
  double HalfX() const { return half_x_; }
  double HalfY() const { return half_y_; }
  // Fits the landscape into a frame of `width` x `height` points centred
  // at (`cx`, `cy`), leaving `pad` points on every side.
  void Fit(double cx, double cy, double width, double height, double pad) {
    frame_x_ = cx;
    frame_y_ = cy;
    scale_ =
        std::min((width - 2 * pad) / half_x_, (height - 2 * pad) / half_y_);
  }
  double X(double v) const {
    return frame_x_ + (v / 2 - centre_x_ / 2) * scale_;
  }
  double Y(double v) const {
    return frame_y_ - y_sign_ * (v / 2 - centre_y_ / 2) * scale_;
  }
  // Map units per point.
  double UnitsPerPoint() const { return 2.0 / scale_; }
  const TSvgAxis& AxisX() const { return x_; }
  const TSvgAxis& AxisY() const { return y_; }

 private:
  TSvgAxis x_;
  TSvgAxis y_;
  double y_sign_;
  double centre_x_ = 0.0;
  double centre_y_ = 0.0;
  double half_x_ = 1.0;
  double half_y_ = 1.0;
  double frame_x_ = 0.0;
  double frame_y_ = 0.0;
  double scale_ = 1.0;
};

// One entry of the legend: its width and what draws it with its left end
// at x and its middle at y.
struct LegendItem {
  double width;
  double height;
  std::function<std::string(double x, double y)> draw;
};

struct Layout {
  std::size_t columns = 1;
  std::size_t rows = 1;
  double width = 0.0;  // the page
  double height = 0.0;
  double frame_width = 0.0;
  double frame_height = 0.0;
  double legend_top = 0.0;
};

class MapWriter {
 public:
  explicit MapWriter(const TMapFigure& figure);
  std::string Render();

 private:
  double Radius(double population) const {
    return largest_ > 0.0 ? radius_ * std::sqrt(population / largest_) : 0.0;
  }
  void Panel(std::size_t index, double left, double top);
  void Ticks(double left, double top);
  std::vector<LegendItem> LegendItems() const;
  std::vector<std::vector<const LegendItem*>> LegendRows(
      const std::vector<LegendItem>& items, double width) const;
  static double RowsHeight(
      const std::vector<std::vector<const LegendItem*>>& rows);

  const TMapFigure& figure_;
  Projection projection_;
  Layout layout_;
  double largest_ = 0.0;  // the largest population of the panels
  double radius_ = 0.0;   // the radius of the largest population
  std::string svg_;
};

Projection MakeProjection(const TMapFigure& figure) {
  double low_x = figure.patches[0].x;
  double high_x = low_x;
  double low_y = figure.patches[0].y;
  double high_y = low_y;
  for (const TMapPatch& patch : figure.patches) {
    low_x = std::min(low_x, patch.x);
    high_x = std::max(high_x, patch.x);
    low_y = std::min(low_y, patch.y);
    high_y = std::max(high_y, patch.y);
  }
  return Projection(TSvgAxis::ForValues(low_x, high_x),
                    TSvgAxis::ForValues(low_y, high_y), figure.y_down);
}

MapWriter::MapWriter(const TMapFigure& figure)
    : figure_(figure), projection_(MakeProjection(figure)) {
  for (const TMapPanel& panel : figure.panels) {
    for (double population : panel.populations) {
      largest_ = std::max(largest_, population);
    }
  }
  const std::size_t count = figure.panels.size();
  Layout& l = layout_;
  l.width = figure.width_mm * kPointsPerMm;
  // About 56 mm a panel: three across a journal's full width, one in a
  // column.
  const std::size_t fit = std::max<std::size_t>(
      1, static_cast<std::size_t>(figure.width_mm / 56.0));
  l.columns = std::min(count, fit);
  l.rows = (count + l.columns - 1) / l.columns;
  const double columns = static_cast<double>(l.columns);
  const double rows = static_cast<double>(l.rows);
  l.frame_width =
      (l.width - 2 * kMargin - columns * kYLabels - (columns - 1) * kGap) /
      columns;
  radius_ = std::clamp(0.045 * l.frame_width, 3.0, 10.0);
  const std::vector<LegendItem> items = LegendItems();
  const double legend_height =
      RowsHeight(LegendRows(items, l.width - 2 * kMargin));
  const double fixed = 2 * kMargin + rows * (kPanelTitle + kXLabels) +
                       (rows - 1) * kGap + legend_height;
  if (figure.height_mm > 0.0) {
    l.height = figure.height_mm * kPointsPerMm;
    l.frame_height = (l.height - fixed) / rows;
    if (!(l.frame_height >= 40.0)) {
      throw TError("--height-mm " + TNumberFormat::Shortest(figure.height_mm) +
                       ": too low for " +
                       TNumberFormat::Integer(static_cast<int64_t>(l.rows)) +
                       (l.rows == 1 ? " row" : " rows") +
                       " of panels and the legend; give at least " +
                       Fixed((fixed + rows * 40.0) / kPointsPerMm + 0.05, 1),
                   TError::Kind::kUsage);
    }
  } else {
    // The frame takes the landscape's shape, within limits that keep a
    // strip of land or a tall one readable.
    const double shape =
        std::clamp(projection_.HalfY() / projection_.HalfX(), 0.35, 1.6);
    l.frame_height = l.frame_width * shape;
    l.height = fixed + rows * l.frame_height;
  }
  l.legend_top = l.height - kMargin - legend_height;
}

std::vector<LegendItem> MapWriter::LegendItems() const {
  std::vector<LegendItem> items;
  const auto swatch_item =
      [&items](const std::string& text,
               std::function<std::string(double, double)> swatch) {
        items.push_back({14.0 + TextWidth(text, kLegendFont), kLegendRow,
                         [text, swatch](double x, double y) {
                           return swatch(x + 5.0, y) +
                                  Text(x + 12.0, y + 2.5, kLegendFont, text);
                         }});
      };
  const auto dot = [](const std::string& colour) {
    return [colour](double x, double y) {
      return "<circle cx=\"" + Pt(x) + "\" cy=\"" + Pt(y) +
             "\" r=\"3\" fill=\"" + colour +
             "\" fill-opacity=\"0.6\" stroke=\"" + colour +
             "\" stroke-width=\"0.5\"/>\n";
    };
  };
  for (const TMapEdge& edge : figure_.edges) {
    swatch_item(edge.name + " edge", dot(edge.colour));
  }
  swatch_item("other occupied patches", dot(kOtherColour));
  swatch_item("empty patches", [](double x, double y) {
    return "<circle cx=\"" + Pt(x) + "\" cy=\"" + Pt(y) + "\" r=\"" +
           Pt(kEmptyRadius) + "\" fill=\"none\" stroke=\"" + kOtherColour +
           "\" stroke-width=\"0.5\"/>\n";
  });
  const std::string first_colour =
      figure_.edges.empty() ? "#000000" : figure_.edges[0].colour;
  if (figure_.quantile) {
    swatch_item("edge position (quantile)", [first_colour](double x, double y) {
      return "<line x1=\"" + Pt(x - 5) + "\" y1=\"" + Pt(y) + "\" x2=\"" +
             Pt(x + 5) + "\" y2=\"" + Pt(y) + "\" stroke=\"" + first_colour +
             "\" stroke-width=\"1\" stroke-dasharray=\"3 1.5\"/>\n";
    });
  } else {
    swatch_item("edge centroid", [first_colour](double x, double y) {
      return "<polygon points=\"" + Pt(x) + "," + Pt(y - 3) + " " + Pt(x + 3) +
             "," + Pt(y) + " " + Pt(x) + "," + Pt(y + 3) + " " + Pt(x - 3) +
             "," + Pt(y) + "\" fill=\"" + first_colour +
             "\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n";
    });
    swatch_item("its track, all years", [first_colour](double x, double y) {
      return "<line x1=\"" + Pt(x - 5) + "\" y1=\"" + Pt(y + 2) + "\" x2=\"" +
             Pt(x + 5) + "\" y2=\"" + Pt(y - 2) + "\" stroke=\"" +
             first_colour + "\" stroke-width=\"0.5\"/>\n";
    });
  }
  swatch_item("minimum convex polygon", [](double x, double y) {
    return "<rect x=\"" + Pt(x - 4) + "\" y=\"" + Pt(y - 3) +
           "\" width=\"8\" height=\"6\" fill=\"none\" stroke=\"#000000\" "
           "stroke-width=\"0.5\" stroke-dasharray=\"2 1\"/>\n";
  });
  // Sizes: the largest round population and two smaller ones, in the
  // circles' own scale.
  if (largest_ > 0.0) {
    const double top = TSvgMap::RoundDown(largest_);
    for (double value :
         {TSvgMap::RoundDown(top / 20.0), TSvgMap::RoundDown(top / 4.0), top}) {
      if (!(value > 0.0) || (value != top && value * 1.5 > top)) continue;
      const double r = Radius(value);
      // Whole numbers in full ("100000", not "1e+05") while exact.
      const std::string text =
          value >= 1.0 && value < 1e15
              ? TNumberFormat::Integer(static_cast<int64_t>(value))
              : TNumberFormat::Shortest(value);
      items.push_back(
          {2 * r + 4.0 + TextWidth(text, kLegendFont),
           std::max(kLegendRow, 2 * r + 2.0), [r, text](double x, double y) {
             return "<circle class=\"size-key\" data-population=\"" + text +
                    "\" cx=\"" + Pt(x + r) + "\" cy=\"" + Pt(y) + "\" r=\"" +
                    Fixed(r, 4) + "\" fill=\"" + kOtherColour +
                    "\" fill-opacity=\"0.6\" stroke=\"" + kOtherColour +
                    "\" stroke-width=\"0.5\"/>\n" +
                    Text(x + 2 * r + 3.0, y + 2.5, kLegendFont, text);
           }});
    }
    items.push_back({TextWidth("individuals", kLegendFont), kLegendRow,
                     [](double x, double y) {
                       return Text(x, y + 2.5, kLegendFont, "individuals");
                     }});
  } else {
    items.push_back({TextWidth("no patch occupied", kLegendFont), kLegendRow,
                     [](double x, double y) {
                       return Text(x, y + 2.5, kLegendFont,
                                   "no patch occupied");
                     }});
  }
  // The scale bar: a round length near a quarter of a panel's width.
  const double units = 0.25 * layout_.frame_width * projection_.UnitsPerPoint();
  // In km when the resolution is known and the kilometres stay within the
  // doubles; in map units otherwise.
  const bool in_km =
      figure_.resolution_known && std::isfinite(units * figure_.resolution);
  const double factor = in_km ? figure_.resolution : 1.0;
  const double length = TSvgMap::RoundDown(units * factor);
  if (std::isfinite(length) && length > 0.0) {
    const double bar = length / factor / projection_.UnitsPerPoint();
    const std::string unit = in_km ? "km" : "map units";
    const std::string text = TNumberFormat::Shortest(length) + " " + unit;
    // Its room is the same whatever length the scale gives, so that the
    // legend's rows, laid out before the panels are fitted, stay as laid.
    items.push_back({0.25 * layout_.frame_width + 4.0 +
                         TextWidth("00000 map units", kLegendFont),
                     kLegendRow, [bar, text, length, unit](double x, double y) {
                       return "<g class=\"scale-bar\" data-length=\"" +
                              TNumberFormat::Shortest(length) +
                              "\" data-unit=\"" + unit + "\" data-points=\"" +
                              Fixed(bar, 4) + "\"><path d=\"M" + Pt(x) + "," +
                              Pt(y - 2) + " V" + Pt(y + 1) + " H" +
                              Pt(x + bar) + " V" + Pt(y - 2) +
                              "\" fill=\"none\" stroke=\"#000000\" "
                              "stroke-width=\"0.75\"/>" +
                              "</g>\n" +
                              Text(x + bar + 3.0, y + 2.5, kLegendFont, text);
                     }});
  }
  return items;
}

std::vector<std::vector<const LegendItem*>> MapWriter::LegendRows(
    const std::vector<LegendItem>& items, double width) const {
  std::vector<std::vector<const LegendItem*>> rows(1);
  double used = 0.0;
  for (const LegendItem& item : items) {
    if (!rows.back().empty() && used + item.width > width) {
      rows.emplace_back();
      used = 0.0;
    }
    rows.back().push_back(&item);
    used += item.width + 8.0;
  }
  return rows;
}

double MapWriter::RowsHeight(
    const std::vector<std::vector<const LegendItem*>>& rows) {
  double height = 0.0;
  for (const auto& row : rows) {
    double tallest = 0.0;
    for (const LegendItem* item : row)
      tallest = std::max(tallest, item->height);
    height += tallest;
  }
  return height;
}

// Tick marks and labels along the bottom and left of a frame; labels are
// thinned out so that they never overlap.
void MapWriter::Ticks(double left, double top) {
  const Layout& l = layout_;
  const double bottom = top + l.frame_height;
  const auto stride = [](const std::vector<double>& at,
                         const std::vector<std::string>& labels) {
    double widest = 0.0;
    for (const std::string& label : labels) {
      widest = std::max(widest, TextWidth(label, kTickFont));
    }
    double closest = 1e300;
    for (std::size_t i = 1; i < at.size(); ++i) {
      closest = std::min(closest, std::fabs(at[i] - at[i - 1]));
    }
    return at.size() < 2 ? std::size_t{1}
                         : static_cast<std::size_t>(std::ceil(
                               (widest + 4.0) / std::max(closest, 1e-3)));
  };
  const TSvgAxis& ax = projection_.AxisX();
  const TSvgAxis& ay = projection_.AxisY();
  std::vector<double> xs;
  for (double t : ax.GetTicks()) xs.push_back(projection_.X(t));
  std::vector<double> ys;
  for (double t : ay.GetTicks()) ys.push_back(projection_.Y(t));
  svg_ += "<g class=\"ticks\" stroke=\"#808080\" stroke-width=\"0.5\">\n";
  for (double x : xs) {
    svg_ += "<line x1=\"" + Pt(x) + "\" y1=\"" + Pt(bottom) + "\" x2=\"" +
            Pt(x) + "\" y2=\"" + Pt(bottom + 2.5) + "\"/>\n";
  }
  for (double y : ys) {
    svg_ += "<line x1=\"" + Pt(left - 2.5) + "\" y1=\"" + Pt(y) + "\" x2=\"" +
            Pt(left) + "\" y2=\"" + Pt(y) + "\"/>\n";
  }
  svg_ += "</g>\n";
  const std::size_t x_step = stride(xs, ax.GetLabels());
  for (std::size_t i = 0; i < xs.size(); i += x_step) {
    svg_ += Text(xs[i], bottom + 9.5, kTickFont, ax.GetLabels()[i],
                 " class=\"tick-label\" text-anchor=\"middle\"");
  }
  const std::size_t y_step = stride(ys, ay.GetLabels());
  for (std::size_t i = 0; i < ys.size(); i += y_step) {
    svg_ += "<text class=\"tick-label\" x=\"0\" y=\"0\" font-size=\"" +
            Pt(kTickFont) + "\" text-anchor=\"middle\" transform=\"translate(" +
            Pt(left - 4.0) + "," + Pt(ys[i]) + ") rotate(-90)\">" +
            TSvgText::Escape(ay.GetLabels()[i]) + "</text>\n";
  }
}

void MapWriter::Panel(std::size_t index, double left, double top) {
  const TMapPanel& panel = figure_.panels[index];
  const Layout& l = layout_;
  projection_.Fit(left + l.frame_width / 2, top + l.frame_height / 2,
                  l.frame_width, l.frame_height, radius_ + 1.0);
  const std::string year = TNumberFormat::Integer(panel.year);
  svg_ += "<g class=\"panel\" data-year=\"" + year + "\">\n";
  const std::string letter(1, static_cast<char>('a' + index % 26));
  svg_ += Text(left, top - 4.0, kTitleFont, letter + "   " + year,
               " font-weight=\"bold\"");
  svg_ += "<rect class=\"frame\" x=\"" + Pt(left) + "\" y=\"" + Pt(top) +
          "\" width=\"" + Pt(l.frame_width) + "\" height=\"" +
          Pt(l.frame_height) +
          "\" fill=\"none\" stroke=\"#808080\" stroke-width=\"0.5\"/>\n";
  Ticks(left, top);
  // The minimum convex polygon, below the patches.
  if (panel.hull_x.size() >= 2) {
    std::string points;
    for (std::size_t i = 0; i < panel.hull_x.size(); ++i) {
      if (i > 0) points += ' ';
      points += Pt(projection_.X(panel.hull_x[i])) + "," +
                Pt(projection_.Y(panel.hull_y[i]));
    }
    svg_ += "<polygon class=\"hull\" points=\"" + points +
            "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"0.5\" "
            "stroke-dasharray=\"2 1\"/>\n";
  }
  // Patches: the empty ones, then the occupied from the largest down, so
  // that a small circle is never hidden under a large one.
  std::vector<std::size_t> order(figure_.patches.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&panel](std::size_t a, std::size_t b) {
                     return panel.populations[a] > panel.populations[b];
                   });
  std::stable_partition(order.begin(), order.end(), [&panel](std::size_t i) {
    return !(panel.populations[i] > 0.0);
  });
  for (std::size_t i : order) {
    const TMapPatch& patch = figure_.patches[i];
    const double population = panel.populations[i];
    std::string member;
    for (std::size_t edge : panel.members[i]) {
      if (!member.empty()) member += ' ';
      member += figure_.edges[edge].name;
    }
    svg_ += "<circle class=\"patch\" data-patch=\"" +
            TSvgText::Escape(patch.name) + "\" data-population=\"" +
            TNumberFormat::Shortest(population) + "\"";
    if (!member.empty()) {
      svg_ += " data-member=\"" + TSvgText::Escape(member) + "\"";
    }
    svg_ += " cx=\"" + Pt(projection_.X(patch.x)) + "\" cy=\"" +
            Pt(projection_.Y(patch.y)) + "\"";
    if (population > 0.0) {
      const std::string colour =
          panel.members[i].empty() ? std::string(kOtherColour)
                                   : figure_.edges[panel.members[i][0]].colour;
      svg_ += " r=\"" + Fixed(Radius(population), 4) + "\" fill=\"" + colour +
              "\" fill-opacity=\"0.6\" stroke=\"" + colour +
              "\" stroke-width=\"0.5\"/>\n";
    } else {
      svg_ += " r=\"" + Fixed(kEmptyRadius, 4) + "\" fill=\"none\" stroke=\"" +
              kOtherColour + "\" stroke-width=\"0.5\"/>\n";
    }
  }
  // The edges: the track of the centroid over every year of the span, then
  // this year's centroid; with the quantile rule, a line across the frame.
  for (const TMapEdge& edge : figure_.edges) {
    const std::string series = TSvgText::Escape(edge.name);
    if (!figure_.quantile) {
      std::vector<std::string> runs(1);
      for (std::size_t k = 0; k < edge.years.size(); ++k) {
        if (!std::isfinite(edge.x[k]) || !std::isfinite(edge.y[k])) {
          if (!runs.back().empty()) runs.emplace_back();
          continue;
        }
        if (!runs.back().empty()) runs.back() += ' ';
        runs.back() +=
            Pt(projection_.X(edge.x[k])) + "," + Pt(projection_.Y(edge.y[k]));
      }
      for (const std::string& run : runs) {
        if (run.find(' ') == std::string::npos) continue;  // no line
        svg_ += "<polyline class=\"track\" data-series=\"" + series +
                "\" points=\"" + run + "\" fill=\"none\" stroke=\"" +
                edge.colour + "\" stroke-width=\"0.5\"/>\n";
      }
    }
    for (std::size_t k = 0; k < edge.years.size(); ++k) {
      if (edge.years[k] != panel.year) continue;
      const bool along_x = figure_.axis == 'X';
      const double position = along_x ? edge.x[k] : edge.y[k];
      if (!std::isfinite(position)) continue;
      if (figure_.quantile) {
        const double at =
            along_x ? projection_.X(position) : projection_.Y(position);
        svg_ +=
            "<line class=\"quantile\" data-series=\"" + series +
            "\" data-at=\"" + TNumberFormat::Shortest(position) + "\" " +
            (along_x ? "x1=\"" + Pt(at) + "\" y1=\"" + Pt(top) + "\" x2=\"" +
                           Pt(at) + "\" y2=\"" + Pt(top + l.frame_height)
                     : "x1=\"" + Pt(left) + "\" y1=\"" + Pt(at) + "\" x2=\"" +
                           Pt(left + l.frame_width) + "\" y2=\"" + Pt(at)) +
            "\" stroke=\"" + edge.colour +
            "\" stroke-width=\"1\" stroke-dasharray=\"3 1.5\"/>\n";
        continue;
      }
      if (!std::isfinite(edge.x[k]) || !std::isfinite(edge.y[k])) continue;
      const double x = projection_.X(edge.x[k]);
      const double y = projection_.Y(edge.y[k]);
      svg_ += "<polygon class=\"centroid\" data-series=\"" + series +
              "\" data-x=\"" + TNumberFormat::Shortest(edge.x[k]) +
              "\" data-y=\"" + TNumberFormat::Shortest(edge.y[k]) +
              "\" points=\"" + Pt(x) + "," + Pt(y - 3.5) + " " + Pt(x + 3.5) +
              "," + Pt(y) + " " + Pt(x) + "," + Pt(y + 3.5) + " " +
              Pt(x - 3.5) + "," + Pt(y) + "\" fill=\"" + edge.colour +
              "\" stroke=\"#000000\" stroke-width=\"0.75\"/>\n";
    }
  }
  svg_ += "</g>\n";
}

std::string MapWriter::Render() {
  const Layout& l = layout_;
  svg_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
          Fixed(l.width / kPointsPerMm, 2) + "mm\" height=\"" +
          Fixed(l.height / kPointsPerMm, 2) + "mm\" viewBox=\"0 0 " +
          Pt(l.width) + " " + Pt(l.height) + "\" font-family=\"" + kFont +
          "\">\n";
  svg_ += "<desc>" + TSvgText::Escape(figure_.description) + "</desc>\n";
  svg_ += "<rect width=\"" + Pt(l.width) + "\" height=\"" + Pt(l.height) +
          "\" fill=\"#ffffff\"/>\n";
  for (std::size_t i = 0; i < figure_.panels.size(); ++i) {
    const double column = static_cast<double>(i % l.columns);
    const double row = static_cast<double>(i / l.columns);
    const double left =
        kMargin + kYLabels + column * (l.frame_width + kYLabels + kGap);
    const double top = kMargin + kPanelTitle +
                       row * (kPanelTitle + l.frame_height + kXLabels + kGap);
    Panel(i, left, top);
  }
  const std::vector<LegendItem> items = LegendItems();
  double y = l.legend_top;
  svg_ += "<g class=\"legend\">\n";
  for (const auto& row : LegendRows(items, l.width - 2 * kMargin)) {
    double tallest = 0.0;
    for (const LegendItem* item : row)
      tallest = std::max(tallest, item->height);
    double x = kMargin;
    for (const LegendItem* item : row) {
      svg_ += item->draw(x, y + tallest / 2);
      x += item->width + 8.0;
    }
    y += tallest;
  }
  svg_ += "</g>\n</svg>\n";
  return svg_;
}

}  // namespace

double TSvgMap::RoundDown(double value) {
  // log10 may round up just below a power of ten: then a decade lower.
  double exponent = std::floor(std::log10(value));
  for (int decade = 0; decade < 3; ++decade, exponent -= 1.0) {
    for (double factor : {5.0, 2.0, 1.0}) {
      // Negative powers through a division, so that 0.05 is the double
      // nearest to 0.05 and prints as such.
      const double candidate = exponent >= 0.0
                                   ? factor * std::pow(10.0, exponent)
                                   : factor / std::pow(10.0, -exponent);
      if (candidate > 0.0 && candidate <= value) return candidate;
    }
  }
  // Below the powers of ten that a double holds (subnormal values).
  return value;
}

std::string TSvgMap::Render(const TMapFigure& figure) {
  MapWriter writer(figure);
  return writer.Render();
}
