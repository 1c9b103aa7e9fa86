/*
 * Writes the lines and bands of one panel as SVG groups. Each entry of a line or band is tested
 * for a finite value (on a quantity abscissa also a finite `at`). ForEachRun cuts the entries into
 * runs of consecutive drawable ones, and each run becomes a polyline, a dot or a polygon whose
 * points pass through the x_ and y_ scales. quantity_, fixed at construction, decides throughout
 * whether years or `at` place the entries and which data attribute names them. Every element also
 * carries the abscissas and values it draws, written by Place and Numbers.
 */
#include "TSvgSeries.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "TNumberFormat.h"
#include "TSvgText.h"

namespace {

std::string Px(double value) { return TNumberFormat::Fixed(value, 2); }

// The data-group attribute of a line or band of a group.
std::string GroupOf(const std::string& group) {
  // No attribute at all for an empty group, so a line or band without a group carries no
  // data-group.
  if (group.empty()) return "";
  return " data-group=\"" + TSvgText::Escape(group) + "\"";
}

// Splits the years into runs of consecutive entries with values: the
// polylines of a line, the polygons of a band.
template <typename HasValue, typename Emit>
void ForEachRun(std::size_t count, HasValue has_value, Emit emit) {
  // For five entries with values at 0, 2 and 3 only, emit is called with (0, 1) and then (2, 4):
  // end is one past the run's last entry.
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
    // Numbers are separated by spaces, none before the first, so a run of one entry gives a single
    // number.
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

}  // namespace

TSvgSeries::TSvgSeries(bool quantity, Scale x, Scale y)
    : quantity_(quantity), x_(std::move(x)), y_(std::move(y)) {}

std::string TSvgSeries::Stroke(const std::string& colour, double width,
                               const std::string& dash, double opacity) {
  std::string stroke =
      " stroke=\"" + colour + "\" stroke-width=\"" + Px(width) + "\"";
  if (!dash.empty()) stroke += " stroke-dasharray=\"" + dash + "\"";
  // Written only below 1, so an opaque line has no stroke-opacity.
  if (opacity < 1.0)
    stroke += " stroke-opacity=\"" + TNumberFormat::Fixed(opacity, 2) + "\"";
  return stroke;
}

std::string TSvgSeries::Place(const std::vector<int64_t>& years,
                              const std::vector<double>& at, std::size_t begin,
                              std::size_t end) const {
  if (quantity_) {
    return " data-at=\"" + Numbers(at, begin, end) + "\"";
  }
  return " data-years=\"" + Years(years, begin, end) + "\"";
}

std::string TSvgSeries::Line(const TSvgLine& line) const {
  std::string out =
      "<g class=\"line\" data-series=\"" + TSvgText::Escape(line.series) +
      "\" data-file=\"" + TSvgText::Escape(line.file) + "\"" +
      GroupOf(line.group) +
      Stroke(line.colour, line.width, line.dash, line.opacity) +
      // The dots of lone years as translucent as the line.
      (line.opacity < 1.0
           ? " fill-opacity=\"" + TNumberFormat::Fixed(line.opacity, 2) + "\""
           : std::string()) +
      " fill=\"none\" stroke-linejoin=\"round\">\n";
  // Entries past the shorter of the abscissa and the values are not drawn.
  const std::size_t count =
      std::min(Count(line.years, line.at), line.values.size());
  ForEachRun(
      count,
      [&](std::size_t i) {
        // A missing value or an abscissa gap ends the run, so either one leaves a gap in the line.
        return std::isfinite(line.values[i]) && Placed(line.at, i);
      },
      [&](std::size_t begin, std::size_t end) {
        const std::string data = Place(line.years, line.at, begin, end) +
                                 " data-values=\"" +
                                 Numbers(line.values, begin, end) + "\"";
        // The dot's radius is 1.5 times the stroke width, so a 1 pt line gives r="1.50".
        if (end - begin == 1) {
          // A lone year has no segment to draw: a dot instead.
          out += "<circle cx=\"" + Px(X(Abscissa(line.years, line.at, begin))) +
                 "\" cy=\"" + Px(Y(line.values[begin])) + "\" r=\"" +
                 Px(line.width * 1.5) + "\" fill=\"" + line.colour +
                 "\" stroke=\"none\"" + data + "/>\n";
          return;
        }
        out += "<polyline points=\"";
        for (std::size_t i = begin; i < end; ++i) {
          const std::string x = Px(X(Abscissa(line.years, line.at, i)));
          if (i > begin) out += ' ';
          // A step first puts the previous value at the new abscissa: years 2000 and 2001 with
          // values 1 and 3 give the points (2000, 1) (2001, 1) (2001, 3), a horizontal and then a
          // vertical segment.
          if (i > begin && line.steps) {
            out += x + "," + Px(Y(line.values[i - 1])) + " ";
          }
          out += x + "," + Px(Y(line.values[i]));
        }
        out += "\"" + data + "/>\n";
      });
  out += "</g>\n";
  return out;
}

std::string TSvgSeries::Band(const TSvgBand& band) const {
  std::string out = "<g class=\"band\" data-series=\"" +
                    TSvgText::Escape(band.series) + "\"" + GroupOf(band.group) +
                    " fill=\"" + band.colour + "\" fill-opacity=\"" +
                    TNumberFormat::Shortest(band.opacity) +
                    "\" stroke=\"none\">\n";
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
        const double half = end - begin == 1 && !quantity_ ? 0.25 : 0.0;
        // With half at 0.25, a lone year 2000 on a year abscissa has corners at 1999.75 and
        // 2000.25, so the polygon has width instead of collapsing to a vertical line.
        std::string points;
        for (std::size_t i = begin; i < end; ++i) {
          const double year = Abscissa(band.years, band.at, i);
          if (i > begin && band.steps) {
            points += Px(X(year)) + "," + Px(Y(band.upper[i - 1])) + " ";
          }
          points += Px(X(year - (i == begin ? half : 0.0))) + "," +
                    Px(Y(band.upper[i])) + " ";
          if (half > 0.0) {
            points += Px(X(year + half)) + "," + Px(Y(band.upper[i])) + " ";
          }
        }
        // i-- > begin walks from end - 1 down to begin without wrapping below zero when begin is
        // 0, so the outline returns along the lower bound and closes at the start.
        for (std::size_t i = end; i-- > begin;) {
          const double year = Abscissa(band.years, band.at, i);
          if (half > 0.0) {
            points += Px(X(year + half)) + "," + Px(Y(band.lower[i])) + " ";
          }
          points += Px(X(year - (i == begin ? half : 0.0))) + "," +
                    Px(Y(band.lower[i]));
          // Mirrors the upper steps in reverse: after each entry's lower value comes its abscissa
          // at the previous entry's lower value.
          if (i > begin && band.steps) {
            points += " " + Px(X(year)) + "," + Px(Y(band.lower[i - 1]));
          }
          if (i > begin) points += ' ';
        }
        out += "<polygon points=\"" + points + "\"" +
               Place(band.years, band.at, begin, end) + " data-lower=\"" +
               Numbers(band.lower, begin, end) + "\" data-upper=\"" +
               Numbers(band.upper, begin, end) + "\"/>\n";
      });
  out += "</g>\n";
  return out;
}

// On a year abscissa every entry is placed; `at` is read only on a quantity abscissa.
bool TSvgSeries::Placed(const std::vector<double>& at, std::size_t i) const {
  return !quantity_ || std::isfinite(at[i]);
}
