#include "TSvgPlot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "TFigureLayout.h"
#include "TNumberFormat.h"
#include "TPalette.h"
#include "TSvgAxis.h"
#include "TSvgSeries.h"
#include "TSvgText.h"
#include "TTextMetrics.h"

namespace {

using Layout = TFigureLayout;

const char* const kFont = "font-family=\"DejaVu Sans, Arial, sans-serif\"";

std::string Px(double value) { return TNumberFormat::Fixed(value, 2); }

// The smallest and largest finite values taken; infinite ones are left out
// like NA, so that a single Inf cannot stretch an axis beyond the doubles.
class FiniteRange {
 public:
  void Take(double v) {
    if (!std::isfinite(v)) return;
    low_ = std::min(low_, v);
    high_ = std::max(high_, v);
  }
  bool Empty() const { return !(low_ <= high_); }
  // The axis over the range; 0 to 1 when nothing finite was taken.
  TSvgAxis Axis(std::size_t ticks = TSvgAxis::kMaxTicks) const {
    return Empty() ? TSvgAxis::ForValues(0.0, 1.0, ticks)
                   : TSvgAxis::ForValues(low_, high_, ticks);
  }

 private:
  double low_ = INFINITY;
  double high_ = -INFINITY;
};

// The axis of the panel's finite values, with at most `ticks` ticks.
TSvgAxis ValueAxis(const TSvgPanel& panel, std::size_t ticks) {
  if (panel.unit_range) return TSvgAxis::ForValues(0.0, 1.0, ticks);
  FiniteRange range;
  for (const TSvgLine& line : panel.lines) {
    for (double v : line.values) range.Take(v);
  }
  for (const TSvgBand& band : panel.bands) {
    for (std::size_t i = 0; i < band.years.size(); ++i) {
      if (std::isfinite(band.lower[i]) && std::isfinite(band.upper[i])) {
        range.Take(band.lower[i]);
        range.Take(band.upper[i]);
      }
    }
  }
  if (panel.include_zero && !range.Empty()) range.Take(0.0);
  return range.Axis(ticks);
}

// The values a picture leaves out because they are infinite: those of the
// lines, and each bound of a band.
std::size_t InfiniteValues(const TSvgFigure& figure) {
  std::size_t count = 0;
  for (const TSvgPanel& panel : figure.panels) {
    for (const TSvgLine& line : panel.lines) {
      const std::size_t n = std::min(line.years.size(), line.values.size());
      for (std::size_t i = 0; i < n; ++i) count += std::isinf(line.values[i]);
    }
    for (const TSvgBand& band : panel.bands) {
      for (std::size_t i = 0; i < band.years.size(); ++i) {
        count += std::isinf(band.lower[i]) + std::isinf(band.upper[i]);
      }
    }
  }
  return count;
}

// The width of the widest value tick label of any panel, in pt.
double LabelWidth(const std::vector<TSvgAxis>& axes) {
  double widest = 0.0;
  for (const TSvgAxis& axis : axes) {
    for (const std::string& label : axis.GetLabels()) {
      widest = std::max(widest, TTextMetrics::Width(label, Layout::kTickFont));
    }
  }
  return widest;
}

class Writer {
 public:
  explicit Writer(const TSvgFigure& figure);

  std::string Render();

 private:
  void YearRange();
  void QuantityRange();
  // The abscissa's ticks and labels, thinned so that neighbours stay apart.
  void AbscissaTicks();
  void Markers(double top, bool first);
  void Panel(std::size_t index);
  void Legend();
  void Metadata();
  static TFigureLayout::Content ContentOf(
      const TSvgFigure& figure, const std::vector<TSvgLegendEntry>& legend);
  double X(double year) const {
    const double left = layout_.PlotLeft();
    const double width = layout_.PlotRight() - left;
    // The axis scales a quantity without overflow, whatever its range.
    if (figure_.quantity_abscissa) {
      return left + abscissa_.Fraction(year) * width;
    }
    return left + (year - first_year_) / (last_year_ - first_year_) * width;
  }
  double Y(double value, const TSvgAxis& axis, double top) const {
    const double height = layout_.PanelHeight();
    return top + height - axis.Fraction(value) * height;
  }
  // A text of `size` pt; `kind` is its class, which scripts select by.
  void Text(const char* kind, double x, double y, const std::string& text,
            double size, const char* anchor = "start", const char* extra = "");

  const TSvgFigure& figure_;
  // The figure's legend, and a last row for the values left out.
  std::vector<TSvgLegendEntry> legend_;
  std::vector<TSvgAxis> axes_;  // one per panel
  Layout layout_;
  std::string svg_;
  double first_year_ = 0.0;
  double last_year_ = 1.0;
  TSvgAxis abscissa_ = TSvgAxis::ForValues(0.0, 1.0);
  FiniteRange quantity_range_;
  std::vector<double> abscissa_ticks_;
  std::vector<std::string> abscissa_labels_;
};

// The figure's legend, and a last row for the values left out.
std::vector<TSvgLegendEntry> LegendOf(const TSvgFigure& figure) {
  std::vector<TSvgLegendEntry> legend = figure.legend;
  // Infinite values are gaps like NA; unlike NA they are not what a table
  // usually holds, so the legend says how many were not drawn.
  const std::size_t infinite = InfiniteValues(figure);
  if (infinite > 0) {
    legend.push_back(
        {{},
         TNumberFormat::Integer(static_cast<int64_t>(infinite)) +
             (infinite == 1 ? " infinite value" : " infinite values") +
             " not drawn"});
  }
  return legend;
}

// The rows of threshold labels above the first panel: one per marker up
// to three; labels that still collide are left to the legend's row.
std::size_t MarkerRows(const TSvgFigure& figure) {
  if (!figure.quantity_abscissa) return 0;
  return std::min<std::size_t>(figure.markers.size(), 3);
}

TFigureLayout::Content Writer::ContentOf(
    const TSvgFigure& figure, const std::vector<TSvgLegendEntry>& legend) {
  TFigureLayout::Content content;
  content.width_mm = figure.width_mm;
  content.height_mm = figure.height_mm;
  content.title = figure.title;
  for (const TSvgPanel& panel : figure.panels) {
    content.axis_titles.push_back(panel.title);
  }
  for (const TSvgLegendEntry& entry : legend) {
    content.legend.push_back({entry.swatches.empty() ? 0.0 : Layout::kSwatch,
                              entry.text, entry.item, entry.suffix});
  }
  content.legend_title = figure.legend_title;
  content.legend_noun = figure.legend_noun;
  content.marker_rows = MarkerRows(figure);
  return content;
}

Writer::Writer(const TSvgFigure& figure)
    : figure_(figure),
      legend_(LegendOf(figure)),
      layout_(ContentOf(figure, legend_)) {
  for (const TSvgPanel& panel : figure.panels) {
    axes_.push_back(ValueAxis(panel, layout_.MaxValueTicks()));
  }
  layout_.PlaceWidths(LabelWidth(axes_));
}

void Writer::Text(const char* kind, double x, double y, const std::string& text,
                  double size, const char* anchor, const char* extra) {
  svg_ += "<text class=\"" + std::string(kind) + "\" x=\"" + Px(x) + "\" y=\"" +
          Px(y) + "\" font-size=\"" + TNumberFormat::Fixed(size, 1) +
          "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
          TSvgText::Escape(text) + "</text>\n";
}

void Writer::YearRange() {
  int64_t first = INT64_MAX;
  int64_t last = INT64_MIN;
  for (const TSvgPanel& panel : figure_.panels) {
    for (const TSvgLine& line : panel.lines) {
      for (int64_t year : line.years) {
        first = std::min(first, year);
        last = std::max(last, year);
      }
    }
    for (const TSvgBand& band : panel.bands) {
      for (int64_t year : band.years) {
        first = std::min(first, year);
        last = std::max(last, year);
      }
    }
  }
  if (first > last) {
    first = 0;
    last = 1;
  }
  if (first == last) {
    --first;
    ++last;
  }
  first_year_ = static_cast<double>(first);
  last_year_ = static_cast<double>(last);
}

// The axis of the finite abscissae of the lines, bands and markers.
void Writer::QuantityRange() {
  FiniteRange range;
  for (const TSvgPanel& panel : figure_.panels) {
    for (const TSvgLine& line : panel.lines) {
      for (double v : line.at) range.Take(v);
    }
    for (const TSvgBand& band : panel.bands) {
      for (double v : band.at) range.Take(v);
    }
  }
  for (const TSvgMarker& marker : figure_.markers) range.Take(marker.at);
  if (figure_.abscissa_include_zero) range.Take(0.0);
  quantity_range_ = range;
  abscissa_ = range.Axis();
}

void Writer::AbscissaTicks() {
  // Neighbouring labels at least a few pt apart, measured.
  const auto apart = [this](const std::vector<double>& ticks,
                            const std::vector<std::string>& labels) {
    for (std::size_t i = 1; i < ticks.size(); ++i) {
      const double need =
          (TTextMetrics::Width(labels[i - 1], Layout::kTickFont) +
           TTextMetrics::Width(labels[i], Layout::kTickFont)) /
              2.0 +
          4.0;
      if (X(ticks[i]) - X(ticks[i - 1]) < need) return false;
    }
    return true;
  };
  if (figure_.quantity_abscissa) {
    for (std::size_t most = TSvgAxis::kMaxTicks; most >= 2; --most) {
      abscissa_ = quantity_range_.Axis(most);
      if (most == 2 || apart(abscissa_.GetTicks(), abscissa_.GetLabels())) {
        break;
      }
    }
    abscissa_ticks_ = abscissa_.GetTicks();
    abscissa_labels_ = abscissa_.GetLabels();
  } else {
    // Every year, every 2nd, 5th, 10th ... until the labels stay apart.
    for (double step = 1.0; std::isfinite(step); step *= 10.0) {
      bool done = false;
      for (double factor : {1.0, 2.0, 5.0}) {
        std::vector<double> ticks;
        std::vector<std::string> labels;
        for (double year =
                 std::ceil(first_year_ / (step * factor)) * step * factor;
             year <= last_year_ && ticks.size() <= TSvgAxis::kMaxTicks;
             year += step * factor) {
          ticks.push_back(year);
          labels.push_back(TNumberFormat::Fixed(year, 0));
        }
        if (ticks.size() <= TSvgAxis::kMaxTicks && apart(ticks, labels)) {
          abscissa_ticks_ = ticks;
          abscissa_labels_ = labels;
          done = true;
          break;
        }
      }
      if (done) break;
    }
  }
  // A label that would reach past the page's margin or into the legend is
  // left out; its tick stays.
  for (std::size_t i = 0; i < abscissa_ticks_.size(); ++i) {
    const double half =
        TTextMetrics::Width(abscissa_labels_[i], Layout::kTickFont) / 2.0;
    const double x = X(abscissa_ticks_[i]);
    if (x - half < 1.0 ||
        x + half > layout_.PlotRight() + layout_.RightRoom()) {
      abscissa_labels_[i].clear();
    }
  }
}

void Writer::Panel(std::size_t index) {
  const TSvgPanel& panel = figure_.panels[index];
  const TSvgAxis& axis = axes_[index];
  const double top = layout_.PanelTop(index);
  const double bottom = top + layout_.PanelHeight();
  const double left = layout_.PlotLeft();
  const double right = layout_.PlotRight();
  const std::string thin = Px(Layout::kThinLine);
  svg_ += "<g class=\"panel\" data-panel=\"" + TSvgText::Escape(panel.name) +
          "\"" +
          (panel.unit.empty()
               ? std::string()
               : " data-unit=\"" + TSvgText::Escape(panel.unit) + "\"") +
          ">\n";
  // The panel's letter above its frame, at the page's left.
  Text("panel-letter", 4.0, layout_.LetterBaseline(index),
       std::string(1, static_cast<char>('a' + index % 26)), Layout::kLetterFont,
       "start", " font-weight=\"bold\"");
  const std::string frame = "<rect x=\"" + Px(left) + "\" y=\"" + Px(top) +
                            "\" width=\"" + Px(right - left) + "\" height=\"" +
                            Px(layout_.PanelHeight()) + "\"";
  svg_ += "<rect class=\"data-area\"" + frame.substr(5) +
          " fill=\"#ffffff\" stroke=\"none\"/>\n";
  // Value ticks with light grid lines; labels centred on their tick.
  const double centre =
      Layout::kTickFont * (TTextMetrics::kAscent - TTextMetrics::kDescent) / 2;
  for (std::size_t i = 0; i < axis.GetTicks().size(); ++i) {
    const double y = Y(axis.GetTicks()[i], axis, top);
    svg_ += "<line x1=\"" + Px(left) + "\" y1=\"" + Px(y) + "\" x2=\"" +
            Px(right) + "\" y2=\"" + Px(y) + "\" stroke=\"" + TPalette::kGrid +
            "\" stroke-width=\"" + thin + "\"/>\n";
    Text("tick-label", left - 3.0, y + centre, axis.GetLabels()[i],
         Layout::kTickFont, "end");
  }
  // The value axis' title, turned to read upwards, in the middle of the
  // panel's height, one text per line.
  const double middle = top + layout_.PanelHeight() / 2.0;
  const std::vector<std::string>& lines = layout_.AxisTitleLines(index);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const double x = Layout::AxisTitleX(k);
    const std::string turn =
        " transform=\"rotate(-90 " + Px(x) + " " + Px(middle) + ")\"";
    Text("axis-title", x, middle, lines[k], Layout::kAxisFont, "middle",
         turn.c_str());
  }
  // Abscissa ticks and labels under every panel, its title under the last.
  for (std::size_t i = 0; i < abscissa_ticks_.size(); ++i) {
    const double x = X(abscissa_ticks_[i]);
    svg_ += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(bottom) + "\" x2=\"" +
            Px(x) + "\" y2=\"" + Px(bottom + 3.0) + "\" stroke=\"" +
            TPalette::kInk + "\" stroke-width=\"" + thin + "\"/>\n";
    if (abscissa_labels_[i].empty()) continue;
    Text("tick-label", x, Layout::TickBaseline(bottom), abscissa_labels_[i],
         Layout::kTickFont, "middle");
  }
  if (index + 1 == figure_.panels.size()) {
    Text("axis-title", (left + right) / 2.0, layout_.AbscissaTitleBaseline(),
         figure_.year_title, Layout::kAxisFont, "middle");
  }
  // Lines and bands on this panel's scales; bands below the lines.
  const TSvgSeries series(
      figure_.quantity_abscissa, [this](double at) { return X(at); },
      [this, &axis, top](double value) { return Y(value, axis, top); });
  for (const TSvgBand& band : panel.bands) svg_ += series.Band(band);
  for (const TSvgLine& line : panel.lines) svg_ += series.Line(line);
  Markers(top, index == 0);
  if (panel.lines.empty() && panel.bands.empty()) {
    Text("note", (left + right) / 2.0, middle, "no values", Layout::kAxisFont,
         "middle", " fill=\"#808080\"");
  }
  // The frame over the grid and the data, so that no line hides it.
  svg_ += frame + " fill=\"none\" stroke=\"" + TPalette::kInk +
          "\" stroke-width=\"" + thin + "\"/>\n";
  svg_ += "</g>\n";
}

void Writer::Markers(double top, bool first) {
  if (!figure_.quantity_abscissa) return;
  // Labels above the first panel, in the rows the layout left: each in the
  // first row where it touches no label already placed and stays between
  // the panel's left end and the legend. The legend's key row explains the
  // dashed lines, so a label with no room is left out.
  std::vector<std::vector<std::pair<double, double>>> rows(MarkerRows(figure_));
  for (const TSvgMarker& marker : figure_.markers) {
    if (!std::isfinite(marker.at)) continue;
    const double x = X(marker.at);
    svg_ += "<line class=\"marker\" data-at=\"" +
            TNumberFormat::Shortest(marker.at) + "\" x1=\"" + Px(x) +
            "\" y1=\"" + Px(top) + "\" x2=\"" + Px(x) + "\" y2=\"" +
            Px(top + layout_.PanelHeight()) + "\"" +
            TSvgSeries::Stroke(marker.colour, 1.0, "3 2", 1.0) + "/>\n";
    if (!first) continue;
    const double width = TTextMetrics::Width(marker.label, Layout::kTickFont);
    const double low = layout_.PlotLeft() - 4.0;
    const double high = layout_.PlotRight() + layout_.RightRoom();
    const double start = std::min(std::max(x - width / 2.0, low), high - width);
    if (start < low) continue;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      bool free = true;
      for (const auto& taken : rows[r]) {
        free = free && (start + width + 3.0 <= taken.first ||
                        taken.second + 3.0 <= start);
      }
      if (!free) continue;
      rows[r].push_back({start, start + width});
      Text("marker-label", start, layout_.MarkerBaseline(r), marker.label,
           Layout::kTickFont, "start",
           (" fill=\"" + marker.colour + "\"").c_str());
      break;
    }
  }
}

void Writer::Legend() {
  const TLegendLayout& legend = layout_.Legend();
  const double left = layout_.LegendLeft();
  const double top = layout_.LegendTop();
  if (!legend.Title().empty()) {
    Text("legend-title", left, top + TLegendLayout::FirstBaseline(),
         legend.Title(), TLegendLayout::kTitleFont, "start",
         " font-weight=\"bold\"");
  }
  svg_ += "<g class=\"legend\">\n";
  for (const TLegendLayout::Placed& row : legend.Rows()) {
    const double x = left + row.x;
    const double y = top + row.y;
    if (row.row == TLegendLayout::kMore) {
      Text("legend-more", x, y, row.text, TLegendLayout::kFont);
      continue;
    }
    const TSvgLegendEntry& entry = legend_[row.row];
    for (const TSvgLegendEntry::Swatch& swatch : entry.swatches) {
      if (swatch.band) {
        svg_ += "<rect x=\"" + Px(x) + "\" y=\"" + Px(y - 6.0) + "\" width=\"" +
                Px(Layout::kSwatch) + "\" height=\"7\" fill=\"" +
                swatch.colour + "\" fill-opacity=\"" +
                TNumberFormat::Shortest(swatch.opacity) + "\"/>\n";
      } else {
        svg_ += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(y - 2.5) + "\" x2=\"" +
                Px(x + Layout::kSwatch) + "\" y2=\"" + Px(y - 2.5) + "\"" +
                TSvgSeries::Stroke(swatch.colour, 1.5, swatch.dash, 1.0) +
                "/>\n";
      }
    }
    const double text_x = entry.swatches.empty()
                              ? x
                              : x + Layout::kSwatch + TLegendLayout::kTextGap;
    Text("legend-text", text_x, y, row.text, TLegendLayout::kFont);
  }
  svg_ += "</g>\n";
}

void Writer::Metadata() {
  svg_ += "<metadata id=\"zvx-options\">" +
          TSvgText::Escape(TSvgPlot::MetadataJson(figure_.metadata)) +
          "</metadata>\n";
}

std::string Writer::Render() {
  if (figure_.quantity_abscissa) {
    QuantityRange();
  } else {
    YearRange();
  }
  // The page's exact size in pt, so that a script reads pt per user unit
  // as 1 from the mm and the viewBox.
  const std::string width = TNumberFormat::Shortest(layout_.Width());
  const std::string height = TNumberFormat::Shortest(layout_.Height());
  svg_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
          TNumberFormat::Shortest(layout_.WidthMm()) + "mm\" height=\"" +
          TNumberFormat::Shortest(layout_.HeightMm()) + "mm\" viewBox=\"0 0 " +
          width + " " + height + "\" " + kFont + ">\n";
  Metadata();
  svg_ += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  AbscissaTicks();
  const std::vector<std::string>& title = layout_.TitleLines();
  for (std::size_t k = 0; k < title.size(); ++k) {
    Text("title", 4.0,
         layout_.TitleBaseline() +
             static_cast<double>(k) * Layout::TitleLineHeight(),
         title[k], Layout::kTitleFont, "start", " font-weight=\"bold\"");
  }
  for (std::size_t i = 0; i < figure_.panels.size(); ++i) Panel(i);
  Legend();
  svg_ += "</svg>\n";
  return std::move(svg_);
}

}  // namespace

std::string TSvgPlot::MetadataJson(const std::vector<TSvgMeta>& metadata) {
  // One entry a line, so that the object reads as it is in the file too.
  std::string json = "{";
  for (std::size_t i = 0; i < metadata.size(); ++i) {
    const TSvgMeta& meta = metadata[i];
    json += i > 0 ? ",\n " : "";
    json += TSvgText::Json(meta.key) + ": " +
            (meta.number ? meta.value : TSvgText::Json(meta.value));
  }
  return json + "}";
}

std::string TSvgPlot::Render(const TSvgFigure& figure) {
  return Writer(figure).Render();
}
