#include "TSvgMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numeric>

#include "TError.h"
#include "TMapLegend.h"
#include "TNumberFormat.h"
#include "TSvgAxis.h"
#include "TSvgText.h"
#include "TTextMetrics.h"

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
constexpr double kAxisFont = 8.0;
// Left of the panels and under them: the axes' titles.
constexpr double kAxisTitle = kAxisFont * 1.22 + 2.0;
// The narrowest frame worth a column, and the lowest --height-mm leaves.
constexpr double kMinFrame = 30.0;
constexpr double kMinGivenFrame = 40.0;
// The tallest page chosen without --height-mm: a journal's full page.
constexpr double kDefaultMaxHeightMm = 225.0;
constexpr double kTickFont = 7.0;
constexpr double kTitleFont = 8.5;
constexpr double kEmptyRadius = 1.2;  // the hollow point of an empty patch
constexpr double kThin = 0.5;

const char* const kOtherColour = "#999999";
const char* const kFont = "DejaVu Sans, Arial, Helvetica, sans-serif";

std::string Pt(double value) { return TNumberFormat::Fixed(value, 2); }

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

struct Layout {
  std::size_t columns = 1;
  std::size_t rows = 1;
  double width = 0.0;  // the page
  double height = 0.0;
  double frame_width = 0.0;
  double frame_height = 0.0;
  double legend_top = 0.0;
  double legend_height = 0.0;
};

// The values the axes show: east and north in km when the resolution is
// known, the map's x and y (north up) otherwise, as the scale bar.
struct Display {
  double factor = 1.0;  // shown per map unit
  double y_sign = 1.0;  // -1: y grows southwards, north is -y
  std::string x_title;
  std::string y_title;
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
  // The legend's height with frames `frame_width` pt wide.
  double LegendHeight(double frame_width) const;
  // The height of everything but the frames, in `rows` rows of panels.
  double FixedHeight(std::size_t rows, double legend_height) const;
  void Choose(std::size_t count);

  const TMapFigure& figure_;
  Projection projection_;
  Layout layout_;
  Display display_;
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

Display DisplayOf(const TMapFigure& figure, const Projection& projection) {
  Display d;
  d.y_sign = figure.y_down ? -1.0 : 1.0;
  // Kilometres only while the landscape's extent stays within the doubles
  // in them.
  const auto finite = [&figure](const TSvgAxis& axis) {
    return std::isfinite(axis.GetLow() * figure.resolution) &&
           std::isfinite(axis.GetHigh() * figure.resolution);
  };
  const bool km = figure.resolution_known && figure.resolution > 0.0 &&
                  finite(projection.AxisX()) && finite(projection.AxisY());
  d.factor = km ? figure.resolution : 1.0;
  if (km) {
    d.x_title = "easting (km)";
    d.y_title = "northing (km)";
  } else {
    d.x_title = "x (map units)";
    d.y_title =
        figure.y_down ? "northing, \u2212y (map units)" : "y (map units)";
  }
  return d;
}

MapWriter::MapWriter(const TMapFigure& figure)
    : figure_(figure), projection_(MakeProjection(figure)) {
  for (const TMapPanel& panel : figure.panels) {
    for (double population : panel.populations) {
      largest_ = std::max(largest_, population);
    }
  }
  display_ = DisplayOf(figure, projection_);
  layout_.width = figure.width_mm * kPointsPerMm;
  Choose(figure.panels.size());
}

double MapWriter::LegendHeight(double frame_width) const {
  const std::vector<TMapLegendItem> items = TMapLegend::Items(
      figure_, largest_, std::clamp(0.045 * frame_width, 3.0, 10.0),
      {frame_width, 1.0});
  return TMapLegend::Height(
      TMapLegend::Rows(items, layout_.width - 2 * kMargin));
}

double MapWriter::FixedHeight(std::size_t rows, double legend_height) const {
  const double n = static_cast<double>(rows);
  return 2 * kMargin + n * (kPanelTitle + kXLabels) + (n - 1) * kGap +
         kAxisTitle + legend_height;
}

// The columns: as many as about 56 mm a panel gives (three across a
// journal's full width, one in a column), more while the page would be
// taller than the limit; frames take the landscape's shape, within limits
// that keep a strip of land or a tall one readable, scaled down when even
// the most columns leave the page too tall.
void MapWriter::Choose(std::size_t count) {
  Layout& l = layout_;
  const double limit =
      (figure_.height_mm > 0.0 ? figure_.height_mm : kDefaultMaxHeightMm) *
      kPointsPerMm;
  const double shape =
      std::clamp(projection_.HalfY() / projection_.HalfX(), 0.35, 1.6);
  const std::size_t first = std::min(
      count, std::max<std::size_t>(
                 1, static_cast<std::size_t>(figure_.width_mm / 56.0)));
  double best = -1.0;
  for (std::size_t c = first; c <= count; ++c) {
    const double columns = static_cast<double>(c);
    const std::size_t rows = (count + c - 1) / c;
    const double cell = (l.width - 2 * kMargin - kAxisTitle -
                         columns * kYLabels - (columns - 1) * kGap) /
                        columns;
    if (c > first && cell < kMinFrame) break;
    const double legend = LegendHeight(cell);
    const double room =
        (limit - FixedHeight(rows, legend)) / static_cast<double>(rows);
    // The frame's width once its height fits the room left; with
    // --height-mm the first columns that leave each frame its least height.
    const double fitted =
        figure_.height_mm > 0.0 ? cell : std::min(cell, room / shape);
    if (figure_.height_mm > 0.0 || fitted > best + 1e-9) {
      best = fitted;
      l.columns = c;
      l.rows = rows;
      l.frame_width = fitted;
      l.legend_height = legend;
      l.frame_height = figure_.height_mm > 0.0 ? room : fitted * shape;
    }
    if (figure_.height_mm > 0.0 ? room >= kMinGivenFrame : fitted >= cell) {
      break;
    }
  }
  const double fixed = FixedHeight(l.rows, l.legend_height);
  if (figure_.height_mm > 0.0) {
    l.height = figure_.height_mm * kPointsPerMm;
    if (!(l.frame_height >= kMinGivenFrame)) {
      const double rows = static_cast<double>(l.rows);
      throw TError(
          "--height-mm " + TNumberFormat::Shortest(figure_.height_mm) +
              ": too low for " +
              TNumberFormat::Integer(static_cast<int64_t>(l.rows)) +
              (l.rows == 1 ? " row" : " rows") +
              " of panels and the legend; give at least " +
              TNumberFormat::Fixed(
                  (fixed + rows * kMinGivenFrame) / kPointsPerMm + 0.05, 1),
          TError::Kind::kUsage);
    }
  } else {
    l.height = fixed + static_cast<double>(l.rows) * l.frame_height;
  }
  radius_ = std::clamp(0.045 * l.frame_width, 3.0, 10.0);
  l.legend_top = l.height - kMargin - l.legend_height;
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
      widest = std::max(widest, TTextMetrics::Width(label, kTickFont));
    }
    double closest = 1e300;
    for (std::size_t i = 1; i < at.size(); ++i) {
      closest = std::min(closest, std::fabs(at[i] - at[i - 1]));
    }
    return at.size() < 2 ? std::size_t{1}
                         : static_cast<std::size_t>(std::ceil(
                               (widest + 4.0) / std::max(closest, 1e-3)));
  };
  // Ticks at round values of what the axes show (km, or map units north
  // up), those inside the frame; each label inside the page.
  const Display& d = display_;
  const TSvgAxis& raw_x = projection_.AxisX();
  const TSvgAxis& raw_y = projection_.AxisY();
  const double y1 = d.y_sign * raw_y.GetLow() * d.factor;
  const double y2 = d.y_sign * raw_y.GetHigh() * d.factor;
  const TSvgAxis ax = TSvgAxis::ForValues(raw_x.GetLow() * d.factor,
                                          raw_x.GetHigh() * d.factor);
  const TSvgAxis ay = TSvgAxis::ForValues(std::min(y1, y2), std::max(y1, y2));
  std::vector<double> xs;
  std::vector<std::string> x_labels;
  for (std::size_t i = 0; i < ax.GetTicks().size(); ++i) {
    const double x = projection_.X(ax.GetTicks()[i] / d.factor);
    const double half = TTextMetrics::Width(ax.GetLabels()[i], kTickFont) / 2;
    if (x < left - 0.01 || x > left + l.frame_width + 0.01 || x - half < 1.0 ||
        x + half > l.width - 1.0) {
      continue;
    }
    xs.push_back(x);
    x_labels.push_back(ax.GetLabels()[i]);
  }
  std::vector<double> ys;
  std::vector<std::string> y_labels;
  for (std::size_t i = 0; i < ay.GetTicks().size(); ++i) {
    const double y = projection_.Y(d.y_sign * ay.GetTicks()[i] / d.factor);
    if (y < top - 0.01 || y > bottom + 0.01) continue;
    ys.push_back(y);
    y_labels.push_back(ay.GetLabels()[i]);
  }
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
  const std::size_t x_step = stride(xs, x_labels);
  for (std::size_t i = 0; i < xs.size(); i += x_step) {
    svg_ += Text(xs[i], bottom + 9.5, kTickFont, x_labels[i],
                 " class=\"tick-label\" text-anchor=\"middle\"");
  }
  const std::size_t y_step = stride(ys, y_labels);
  for (std::size_t i = 0; i < ys.size(); i += y_step) {
    svg_ += "<text class=\"tick-label\" x=\"0\" y=\"0\" font-size=\"" +
            Pt(kTickFont) + "\" text-anchor=\"middle\" transform=\"translate(" +
            Pt(left - 4.0) + "," + Pt(ys[i]) + ") rotate(-90)\">" +
            TSvgText::Escape(y_labels[i]) + "</text>\n";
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
      svg_ += " r=\"" + TNumberFormat::Fixed(Radius(population), 4) +
              "\" fill=\"" + colour + "\" fill-opacity=\"0.6\" stroke=\"" +
              colour + "\" stroke-width=\"0.5\"/>\n";
    } else {
      svg_ += " r=\"" + TNumberFormat::Fixed(kEmptyRadius, 4) +
              "\" fill=\"none\" stroke=\"" + kOtherColour +
              "\" stroke-width=\"0.5\"/>\n";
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
          TNumberFormat::Fixed(l.width / kPointsPerMm, 2) + "mm\" height=\"" +
          TNumberFormat::Fixed(l.height / kPointsPerMm, 2) +
          "mm\" viewBox=\"0 0 " + Pt(l.width) + " " + Pt(l.height) +
          "\" font-family=\"" + kFont + "\">\n";
  svg_ += "<desc>" + TSvgText::Escape(figure_.description) + "</desc>\n";
  svg_ += "<rect width=\"" + Pt(l.width) + "\" height=\"" + Pt(l.height) +
          "\" fill=\"#ffffff\"/>\n";
  const double grid_left = kMargin + kAxisTitle + kYLabels;
  for (std::size_t i = 0; i < figure_.panels.size(); ++i) {
    const double column = static_cast<double>(i % l.columns);
    const double row = static_cast<double>(i / l.columns);
    const double left = grid_left + column * (l.frame_width + kYLabels + kGap);
    const double top = kMargin + kPanelTitle +
                       row * (kPanelTitle + l.frame_height + kXLabels + kGap);
    Panel(i, left, top);
  }
  // The axes' titles once for all panels: easting under the last row,
  // northing turned upwards left of the first column.
  const double rows = static_cast<double>(l.rows);
  const double columns = static_cast<double>(l.columns);
  const double grid_right =
      grid_left + columns * l.frame_width + (columns - 1) * (kYLabels + kGap);
  const double grid_bottom =
      kMargin + kPanelTitle +
      (rows - 1) * (kPanelTitle + l.frame_height + kXLabels + kGap) +
      l.frame_height;
  svg_ +=
      Text((grid_left + grid_right) / 2,
           grid_bottom + kXLabels + kAxisFont * 0.93 + 0.5, kAxisFont,
           display_.x_title, " class=\"axis-title\" text-anchor=\"middle\"");
  const double middle = (kMargin + kPanelTitle + grid_bottom) / 2;
  const double title_x = kMargin + kAxisFont * 0.93;
  svg_ += Text(title_x, middle, kAxisFont, display_.y_title,
               " class=\"axis-title\" text-anchor=\"middle\" "
               "transform=\"rotate(-90 " +
                   Pt(title_x) + " " + Pt(middle) + ")\"");
  const std::vector<TMapLegendItem> items = TMapLegend::Items(
      figure_, largest_, radius_, {l.frame_width, projection_.UnitsPerPoint()});
  double y = l.legend_top;
  svg_ += "<g class=\"legend\">\n";
  for (const auto& row : TMapLegend::Rows(items, l.width - 2 * kMargin)) {
    double tallest = 0.0;
    for (const TMapLegendItem* item : row)
      tallest = std::max(tallest, item->height);
    double x = kMargin;
    for (const TMapLegendItem* item : row) {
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
