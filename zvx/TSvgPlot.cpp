#include "TSvgPlot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "TFigureLayout.h"
#include "TNumberFormat.h"
#include "TPalette.h"
#include "TSvgAxis.h"
#include "TSvgText.h"

namespace {

using Layout = TFigureLayout;

const char* const kFont = "font-family=\"DejaVu Sans, Arial, sans-serif\"";

// A number in fixed notation with `decimals` digits after the point,
// whatever the process locale.
std::string Fixed(double value, int decimals) {
  if (value == 0.0) value = 0.0;  // no "-0" label
  char buffer[400];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value,
                    std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string Px(double value) { return Fixed(value, 2); }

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
  TSvgAxis Axis() const {
    return Empty() ? TSvgAxis::ForValues(0.0, 1.0)
                   : TSvgAxis::ForValues(low_, high_);
  }

 private:
  double low_ = INFINITY;
  double high_ = -INFINITY;
};

// The axis of the panel's finite values.
TSvgAxis ValueAxis(const TSvgPanel& panel) {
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
  return range.Axis();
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
  std::size_t longest = 1;
  for (const TSvgAxis& axis : axes) {
    for (const std::string& label : axis.GetLabels()) {
      longest = std::max(longest, TSvgText::Length(label));
    }
  }
  return Layout::TextWidth(longest, Layout::kTickFont);
}

std::string StrokeOf(const std::string& colour, double width,
                     const std::string& dash, double opacity) {
  std::string stroke =
      " stroke=\"" + colour + "\" stroke-width=\"" + Px(width) + "\"";
  if (!dash.empty()) stroke += " stroke-dasharray=\"" + dash + "\"";
  if (opacity < 1.0) stroke += " stroke-opacity=\"" + Fixed(opacity, 2) + "\"";
  return stroke;
}

// The data-group attribute of a line or band of a group.
std::string GroupOf(const std::string& group) {
  if (group.empty()) return "";
  return " data-group=\"" + TSvgText::Escape(group) + "\"";
}

class Writer {
 public:
  explicit Writer(const TSvgFigure& figure);

  std::string Render();

 private:
  void YearRange();
  void QuantityRange();
  void Markers(double top, bool first);
  // Where entry i of a line or band stands on the abscissa.
  double Abscissa(const std::vector<int64_t>& years,
                  const std::vector<double>& at, std::size_t i) const {
    return figure_.quantity_abscissa ? at[i] : static_cast<double>(years[i]);
  }
  std::size_t Count(const std::vector<int64_t>& years,
                    const std::vector<double>& at) const {
    return figure_.quantity_abscissa ? at.size() : years.size();
  }
  // Whether entry i may be drawn: a quantity abscissa may be a gap.
  bool Placed(const std::vector<double>& at, std::size_t i) const {
    return !figure_.quantity_abscissa || std::isfinite(at[i]);
  }
  std::string Place(const std::vector<int64_t>& years,
                    const std::vector<double>& at, std::size_t begin,
                    std::size_t end) const;
  void Panel(std::size_t index);
  void Line(const TSvgLine& line, const TSvgAxis& axis, double top);
  void Band(const TSvgBand& band, const TSvgAxis& axis, double top);
  void Legend();
  void Metadata();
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
};

std::vector<TSvgAxis> ValueAxes(const TSvgFigure& figure) {
  std::vector<TSvgAxis> axes;
  for (const TSvgPanel& panel : figure.panels) axes.push_back(ValueAxis(panel));
  return axes;
}

Writer::Writer(const TSvgFigure& figure)
    : figure_(figure),
      legend_(figure.legend),
      axes_(ValueAxes(figure)),
      layout_(figure.width_mm, figure.height_mm, figure.panels.size(),
              !figure.title.empty(), LabelWidth(axes_)) {
  // Infinite values are gaps like NA; unlike NA they are not what a table
  // usually holds, so the legend says how many were not drawn.
  const std::size_t infinite = InfiniteValues(figure);
  if (infinite > 0) {
    legend_.push_back(
        {{},
         TNumberFormat::Integer(static_cast<int64_t>(infinite)) +
             (infinite == 1 ? " infinite value" : " infinite values") +
             " not drawn"});
  }
}

void Writer::Text(const char* kind, double x, double y, const std::string& text,
                  double size, const char* anchor, const char* extra) {
  svg_ += "<text class=\"" + std::string(kind) + "\" x=\"" + Px(x) + "\" y=\"" +
          Px(y) + "\" font-size=\"" + Fixed(size, 1) + "\" text-anchor=\"" +
          anchor + "\"" + extra + ">" + TSvgText::Escape(text) + "</text>\n";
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
  abscissa_ = range.Axis();
}

// Splits the years into runs of consecutive entries with values: the
// polylines of a line, the polygons of a band.
template <typename HasValue, typename Emit>
void ForEachRun(std::size_t count, HasValue has_value, Emit emit) {
  std::size_t i = 0;
  while (i < count) {
    if (!has_value(i)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < count && has_value(end)) ++end;
    emit(i, end);
    i = end;
  }
}

std::string Numbers(const std::vector<double>& values, std::size_t begin,
                    std::size_t end) {
  std::string text;
  for (std::size_t i = begin; i < end; ++i) {
    if (i > begin) text += ' ';
    text += TNumberFormat::Shortest(values[i]);
  }
  return text;
}

std::string Years(const std::vector<int64_t>& years, std::size_t begin,
                  std::size_t end) {
  std::string text;
  for (std::size_t i = begin; i < end; ++i) {
    if (i > begin) text += ' ';
    text += TNumberFormat::Integer(years[i]);
  }
  return text;
}

std::string Writer::Place(const std::vector<int64_t>& years,
                          const std::vector<double>& at, std::size_t begin,
                          std::size_t end) const {
  if (figure_.quantity_abscissa) {
    return " data-at=\"" + Numbers(at, begin, end) + "\"";
  }
  return " data-years=\"" + Years(years, begin, end) + "\"";
}

void Writer::Line(const TSvgLine& line, const TSvgAxis& axis, double top) {
  svg_ +=
      "<g class=\"line\" data-series=\"" + TSvgText::Escape(line.series) +
      "\" data-file=\"" + TSvgText::Escape(line.file) + "\"" +
      GroupOf(line.group) +
      StrokeOf(line.colour, line.width, line.dash, line.opacity) +
      // The dots of lone years as translucent as the line.
      (line.opacity < 1.0 ? " fill-opacity=\"" + Fixed(line.opacity, 2) + "\""
                          : std::string()) +
      " fill=\"none\" stroke-linejoin=\"round\">\n";
  const std::size_t count =
      std::min(Count(line.years, line.at), line.values.size());
  ForEachRun(
      count,
      [&](std::size_t i) {
        return std::isfinite(line.values[i]) && Placed(line.at, i);
      },
      [&](std::size_t begin, std::size_t end) {
        const std::string data = Place(line.years, line.at, begin, end) +
                                 " data-values=\"" +
                                 Numbers(line.values, begin, end) + "\"";
        if (end - begin == 1) {
          // A lone year has no segment to draw: a dot instead.
          svg_ += "<circle cx=\"" +
                  Px(X(Abscissa(line.years, line.at, begin))) + "\" cy=\"" +
                  Px(Y(line.values[begin], axis, top)) + "\" r=\"" +
                  Px(line.width * 1.5) + "\" fill=\"" + line.colour +
                  "\" stroke=\"none\"" + data + "/>\n";
          return;
        }
        svg_ += "<polyline points=\"";
        for (std::size_t i = begin; i < end; ++i) {
          const std::string x = Px(X(Abscissa(line.years, line.at, i)));
          if (i > begin) svg_ += ' ';
          if (i > begin && line.steps) {
            svg_ += x + "," + Px(Y(line.values[i - 1], axis, top)) + " ";
          }
          svg_ += x + "," + Px(Y(line.values[i], axis, top));
        }
        svg_ += "\"" + data + "/>\n";
      });
  svg_ += "</g>\n";
}

void Writer::Band(const TSvgBand& band, const TSvgAxis& axis, double top) {
  svg_ += "<g class=\"band\" data-series=\"" + TSvgText::Escape(band.series) +
          "\"" + GroupOf(band.group) + " fill=\"" + band.colour +
          "\" fill-opacity=\"0.2\" stroke=\"none\">\n";
  const std::size_t count = Count(band.years, band.at);
  ForEachRun(
      count,
      [&](std::size_t i) {
        return std::isfinite(band.lower[i]) && std::isfinite(band.upper[i]) &&
               Placed(band.at, i);
      },
      [&](std::size_t begin, std::size_t end) {
        // Along the upper bound, back along the lower one; a lone year is a
        // vertical bar one year wide (a line on a quantity abscissa).
        const double half =
            end - begin == 1 && !figure_.quantity_abscissa ? 0.25 : 0.0;
        std::string points;
        for (std::size_t i = begin; i < end; ++i) {
          const double year = Abscissa(band.years, band.at, i);
          if (i > begin && band.steps) {
            points +=
                Px(X(year)) + "," + Px(Y(band.upper[i - 1], axis, top)) + " ";
          }
          points += Px(X(year - (i == begin ? half : 0.0))) + "," +
                    Px(Y(band.upper[i], axis, top)) + " ";
          if (half > 0.0) {
            points += Px(X(year + half)) + "," +
                      Px(Y(band.upper[i], axis, top)) + " ";
          }
        }
        for (std::size_t i = end; i-- > begin;) {
          const double year = Abscissa(band.years, band.at, i);
          if (half > 0.0) {
            points += Px(X(year + half)) + "," +
                      Px(Y(band.lower[i], axis, top)) + " ";
          }
          points += Px(X(year - (i == begin ? half : 0.0))) + "," +
                    Px(Y(band.lower[i], axis, top));
          if (i > begin && band.steps) {
            points +=
                " " + Px(X(year)) + "," + Px(Y(band.lower[i - 1], axis, top));
          }
          if (i > begin) points += ' ';
        }
        svg_ += "<polygon points=\"" + points + "\"" +
                Place(band.years, band.at, begin, end) + " data-lower=\"" +
                Numbers(band.lower, begin, end) + "\" data-upper=\"" +
                Numbers(band.upper, begin, end) + "\"/>\n";
      });
  svg_ += "</g>\n";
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
          "\">\n";
  // The panel's letter in the corner above its value axis' title.
  Text("panel-letter", 2.0, top + Layout::kLetterFont * 0.8,
       std::string(1, static_cast<char>('a' + index % 26)), Layout::kLetterFont,
       "start", " font-weight=\"bold\"");
  const std::string frame = "<rect x=\"" + Px(left) + "\" y=\"" + Px(top) +
                            "\" width=\"" + Px(right - left) + "\" height=\"" +
                            Px(layout_.PanelHeight()) + "\"";
  svg_ += frame + " fill=\"#ffffff\" stroke=\"none\"/>\n";
  // Value ticks with light grid lines.
  for (std::size_t i = 0; i < axis.GetTicks().size(); ++i) {
    const double y = Y(axis.GetTicks()[i], axis, top);
    svg_ += "<line x1=\"" + Px(left) + "\" y1=\"" + Px(y) + "\" x2=\"" +
            Px(right) + "\" y2=\"" + Px(y) + "\" stroke=\"" + TPalette::kGrid +
            "\" stroke-width=\"" + thin + "\"/>\n";
    Text("tick-label", left - 3.0, y + Layout::kTickFont * 0.35,
         axis.GetLabels()[i], Layout::kTickFont, "end");
  }
  // The value axis' title, turned to read upwards, in the middle of the
  // panel's height under the letter.
  const double letter = Layout::kLetterFont + 3.0;
  const double middle = top + letter + (layout_.PanelHeight() - letter) / 2.0;
  const std::string turn = " transform=\"rotate(-90 " +
                           Px(layout_.AxisTitleX()) + " " + Px(middle) + ")\"";
  const std::size_t room =
      static_cast<std::size_t>((layout_.PanelHeight() - letter) /
                               Layout::TextWidth(1, Layout::kAxisFont));
  Text("axis-title", layout_.AxisTitleX(), middle,
       TSvgText::Shorten(panel.title, room), Layout::kAxisFont, "middle",
       turn.c_str());
  // Abscissa ticks and labels under every panel, its title under the last.
  const std::vector<double> years =
      figure_.quantity_abscissa
          ? abscissa_.GetTicks()
          : TSvgAxis::RoundTicks(first_year_, last_year_, 1.0);
  for (std::size_t i = 0; i < years.size(); ++i) {
    const double x = X(years[i]);
    svg_ += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(bottom) + "\" x2=\"" +
            Px(x) + "\" y2=\"" + Px(bottom + 3.0) + "\" stroke=\"" +
            TPalette::kInk + "\" stroke-width=\"" + thin + "\"/>\n";
    Text("tick-label", x, bottom + 3.0 + Layout::kTickFont,
         figure_.quantity_abscissa ? abscissa_.GetLabels()[i]
                                   : Fixed(years[i], 0),
         Layout::kTickFont, "middle");
  }
  if (index + 1 == figure_.panels.size()) {
    Text("axis-title", (left + right) / 2.0,
         bottom + Layout::TickRoom() + Layout::kAxisFont + 2.0,
         figure_.year_title, Layout::kAxisFont, "middle");
  }
  for (const TSvgBand& band : panel.bands) Band(band, axis, top);
  for (const TSvgLine& line : panel.lines) Line(line, axis, top);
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
  double label_y = top + Layout::kTickFont + 2.0;
  for (const TSvgMarker& marker : figure_.markers) {
    if (!std::isfinite(marker.at)) continue;
    const double x = X(marker.at);
    svg_ += "<line class=\"marker\" data-at=\"" +
            TNumberFormat::Shortest(marker.at) + "\" x1=\"" + Px(x) +
            "\" y1=\"" + Px(top) + "\" x2=\"" + Px(x) + "\" y2=\"" +
            Px(top + layout_.PanelHeight()) + "\"" +
            StrokeOf(marker.colour, 1.0, "3 2", 1.0) + "/>\n";
    // Labels one under the other, so that close thresholds stay legible.
    if (first) {
      Text("marker-label", x + 2.0, label_y, marker.label, Layout::kTickFont,
           "start", (" fill=\"" + marker.colour + "\"").c_str());
      label_y += Layout::kLegendRow;
    }
  }
}

void Writer::Legend() {
  double y = layout_.LegendTop();
  std::size_t rows = layout_.LegendRows();
  if (!figure_.legend_title.empty()) {
    Text("legend-title", layout_.LegendLeft(), y, figure_.legend_title,
         Layout::kAxisFont, "start", " font-weight=\"bold\"");
    y += Layout::kLegendRow + 1.0;
    rows = rows > 1 ? rows - 1 : 0;
  }
  svg_ += "<g class=\"legend\">\n";
  const std::size_t room = layout_.LegendChars();
  for (std::size_t k = 0; k < legend_.size(); ++k) {
    const TSvgLegendEntry& entry = legend_[k];
    const double x = layout_.LegendLeft();
    // The rows beyond the page's foot: the last row that fits counts them.
    if (k + 1 == rows && k + 1 < legend_.size()) {
      const std::size_t more = legend_.size() - k;
      Text("legend-text", x, y,
           "and " + TNumberFormat::Integer(static_cast<int64_t>(more)) +
               " more rows",
           Layout::kTickFont);
      break;
    }
    for (const TSvgLegendEntry::Swatch& swatch : entry.swatches) {
      if (swatch.band) {
        svg_ += "<rect x=\"" + Px(x) + "\" y=\"" + Px(y - 6.0) + "\" width=\"" +
                Px(Layout::kSwatch) + "\" height=\"7\" fill=\"" +
                swatch.colour + "\" fill-opacity=\"0.2\"/>\n";
      } else {
        svg_ += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(y - 2.5) + "\" x2=\"" +
                Px(x + Layout::kSwatch) + "\" y2=\"" + Px(y - 2.5) + "\"" +
                StrokeOf(swatch.colour, 1.5, swatch.dash, 1.0) + "/>\n";
      }
    }
    const double text_x = entry.swatches.empty() ? x : x + Layout::kSwatch + 3;
    const std::size_t chars = entry.swatches.empty()
                                  ? room + 4
                                  : room;  // a heading has the swatch's room
    Text("legend-text", text_x, y, TSvgText::Shorten(entry.text, chars),
         Layout::kTickFont);
    y += Layout::kLegendRow;
  }
  svg_ += "</g>\n";
}

void Writer::Metadata() {
  // One entry a line, so that the object reads as it is in the file too.
  std::string json = "{";
  for (std::size_t i = 0; i < figure_.metadata.size(); ++i) {
    const TSvgMeta& meta = figure_.metadata[i];
    json += i > 0 ? ",\n " : "";
    json += TSvgText::Escape(
        TSvgText::Json(meta.key) + ": " +
        (meta.number ? meta.value : TSvgText::Json(meta.value)));
  }
  svg_ += "<metadata id=\"zvx-options\">" + json + "}</metadata>\n";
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
  if (!figure_.title.empty()) {
    Text("title", layout_.PlotLeft(), layout_.TitleBaseline(), figure_.title,
         Layout::kTitleFont, "start", " font-weight=\"bold\"");
  }
  for (std::size_t i = 0; i < figure_.panels.size(); ++i) Panel(i);
  Legend();
  svg_ += "</svg>\n";
  return std::move(svg_);
}

}  // namespace

std::string TSvgPlot::Render(const TSvgFigure& figure) {
  return Writer(figure).Render();
}
