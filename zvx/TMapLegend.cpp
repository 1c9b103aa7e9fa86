/*
 * Builds a map legend's entries, lays them out in rows and measures those rows. Items turns a
 * figure into a list of entries, each with a width and height in pt and a closure that returns the
 * entry's SVG at a given left end and middle. The order is fixed: edge dots, other and empty
 * patches, the edge marks, the polygon, the size circles or the "no patch occupied" note, the
 * north arrow, then the scale bar. Rows packs the entries greedily into rows. Height adds up each
 * row's tallest entry. Rows keeps pointers into the vector Items returned, so that vector must
 * outlive the rows and must not be resized.
 */
#include "TMapLegend.h"

#include <algorithm>
#include <cmath>

#include "TNumberFormat.h"
#include "TSvgText.h"
#include "TTextMetrics.h"

namespace {

constexpr double kLegendFont = TMapLegend::kFont;
constexpr double kLegendRow = TMapLegend::kRow;
constexpr double kEmptyRadius = 1.2;  // as the panels' empty patches
const char* const kOtherColour = "#999999";

// Every coordinate and size in the SVG is written with two decimals.
std::string Pt(double value) { return TNumberFormat::Fixed(value, 2); }

// `extra` goes in unescaped right after font-size, so it must be whole attributes with a leading
// space; only `text` is escaped.
std::string Text(double x, double y, double size, const std::string& text,
                 const std::string& extra = "") {
  return "<text class=\"legend-text\" x=\"" + Pt(x) + "\" y=\"" + Pt(y) +
         "\" font-size=\"" + Pt(size) + "\"" + extra + ">" +
         TSvgText::Escape(text) + "</text>\n";
}

}  // namespace

std::vector<TMapLegendItem> TMapLegend::Items(const TMapFigure& figure,
                                              double largest, double radius,
                                              const Scale& scale) {
  // The radius grows with the square root of the population, so a circle's area follows it. For
  // example, with largest 10000 and radius 8, a population of 2500 gets 8 × 0.5 = 4 pt. It is 0
  // when largest is not positive.
  const auto Radius = [largest, radius](double population) {
    return largest > 0.0 ? radius * std::sqrt(population / largest) : 0.0;
  };
  std::vector<TMapLegendItem> items;
  // A swatch entry is 14 pt plus its text: the swatch is centred 5 pt in, and the text starts 12
  // pt in with its baseline 2.5 pt below the middle.
  const auto swatch_item =
      [&items](const std::string& text,
               std::function<std::string(double, double)> swatch) {
        items.push_back({14.0 + TTextMetrics::Width(text, kLegendFont),
                         kLegendRow, [text, swatch](double x, double y) {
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
  for (const TMapEdge& edge : figure.edges) {
    swatch_item(edge.name + " edge", dot(edge.colour));
  }
  swatch_item("other occupied patches", dot(kOtherColour));
  swatch_item("empty patches", [](double x, double y) {
    return "<circle cx=\"" + Pt(x) + "\" cy=\"" + Pt(y) + "\" r=\"" +
           Pt(kEmptyRadius) + "\" fill=\"none\" stroke=\"" + kOtherColour +
           "\" stroke-width=\"0.5\"/>\n";
  });
  // The quantile, centroid and track marks take the first edge's colour, or black when there are
  // no edges.
  const std::string first_colour =
      figure.edges.empty() ? "#000000" : figure.edges[0].colour;
  if (figure.quantile) {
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
  if (largest > 0.0) {
    const double top = TSvgMap::RoundDown(largest);
    for (double value :
         {TSvgMap::RoundDown(top / 20.0), TSvgMap::RoundDown(top / 4.0), top}) {
      // Non-positive or NaN values are skipped. So is a smaller value above two thirds of the top
      // one, whose circle would look almost the same: 700 beside 1000 is dropped, because 1050 >
      // 1000.
      if (!(value > 0.0) || (value != top && value * 1.5 > top)) continue;
      const double r = Radius(value);
      // Whole numbers in full ("100000", not "1e+05") while exact.
      const std::string text =
          value >= 1.0 && value < 1e15
              ? TNumberFormat::Integer(static_cast<int64_t>(value))
              : TNumberFormat::Shortest(value);
      // The circle's left edge sits at x, so its centre is x + r. The entry is at least one row
      // tall, or the diameter plus 2 pt when the circle is bigger.
      items.push_back(
          {2 * r + 4.0 + TTextMetrics::Width(text, kLegendFont),
           std::max(kLegendRow, 2 * r + 2.0), [r, text](double x, double y) {
             return "<circle class=\"size-key\" data-population=\"" + text +
                    "\" cx=\"" + Pt(x + r) + "\" cy=\"" + Pt(y) + "\" r=\"" +
                    TNumberFormat::Fixed(r, 4) + "\" fill=\"" + kOtherColour +
                    "\" fill-opacity=\"0.6\" stroke=\"" + kOtherColour +
                    "\" stroke-width=\"0.5\"/>\n" +
                    Text(x + 2 * r + 3.0, y + 2.5, kLegendFont, text);
           }});
    }
    // The word "individuals" is its own entry after the circles, naming their unit.
    items.push_back({TTextMetrics::Width("individuals", kLegendFont),
                     kLegendRow, [](double x, double y) {
                       return Text(x, y + 2.5, kLegendFont, "individuals");
                     }});
  } else {
    items.push_back({TTextMetrics::Width("no patch occupied", kLegendFont),
                     kLegendRow, [](double x, double y) {
                       return Text(x, y + 2.5, kLegendFont,
                                   "no patch occupied");
                     }});
  }
  if (figure.north_arrow) {
    items.push_back({10.0 + TTextMetrics::Width("N", kLegendFont), kLegendRow,
                     [](double x, double y) {
                       return std::string("<g class=\"north-arrow\">") +
                              "<path d=\"M" + Pt(x + 3) + "," + Pt(y + 4.5) +
                              " V" + Pt(y - 1.5) +
                              "\" stroke=\"#000000\" stroke-width=\"0.75\"/>" +
                              "<polygon points=\"" + Pt(x + 3) + "," +
                              Pt(y - 4.5) + " " + Pt(x + 5.2) + "," +
                              Pt(y - 0.5) + " " + Pt(x + 0.8) + "," +
                              Pt(y - 0.5) + "\" fill=\"#000000\"/></g>\n" +
                              Text(x + 8.0, y + 2.5, kLegendFont, "N",
                                   " font-weight=\"bold\"");
                     }});
  }
  // The scale bar: a round length near a quarter of a panel's width.
  const double units = 0.25 * scale.frame_width * scale.units_per_point;
  // In km when the resolution is known and the kilometres stay within the
  // doubles; in map units otherwise.
  const bool in_km =
      figure.resolution_known && std::isfinite(units * figure.resolution);
  // Dividing by the factor turns the rounded length back into map units, and dividing by
  // units_per_point turns those into pt. For example, with frame width 200 and 50 units per pt,
  // units is 2500. A resolution of 0.01 gives 25 km, and if RoundDown gives 20, the bar is 20 /
  // 0.01 / 50 = 40 pt.
  const double factor = in_km ? figure.resolution : 1.0;
  const double length = TSvgMap::RoundDown(units * factor);
  // No bar is drawn when the rounded length is zero, negative or not finite.
  if (std::isfinite(length) && length > 0.0) {
    const double bar = length / factor / scale.units_per_point;
    const std::string unit = in_km ? "km" : "map units";
    const std::string text = TNumberFormat::Shortest(length) + " " + unit;
    // Its room is the same whatever length the scale gives, so that the
    // legend's rows, laid out before the panels are fitted, stay as laid.
    items.push_back({0.25 * scale.frame_width + 4.0 +
                         TTextMetrics::Width("00000 map units", kLegendFont),
                     kLegendRow, [bar, text, length, unit](double x, double y) {
                       // The path is a bracket: a tick down 3 pt at x, a line across the bar's
                       // length, and a tick back up at its end. data-points carries the bar's
                       // length in pt with four decimals.
                       return "<g class=\"scale-bar\" data-length=\"" +
                              TNumberFormat::Shortest(length) +
                              "\" data-unit=\"" + unit + "\" data-points=\"" +
                              TNumberFormat::Fixed(bar, 4) + "\"><path d=\"M" +
                              Pt(x) + "," + Pt(y - 2) + " V" + Pt(y + 1) +
                              " H" + Pt(x + bar) + " V" + Pt(y - 2) +
                              "\" fill=\"none\" stroke=\"#000000\" "
                              "stroke-width=\"0.75\"/>" +
                              "</g>\n" +
                              Text(x + bar + 3.0, y + 2.5, kLegendFont, text);
                     }});
  }
  return items;
}

// An entry opens a new row only when the current row is not empty and the entry would pass
// `width`. So an entry wider than `width` still gets a row of its own, and no entry is ever
// dropped. The 8 pt gap is charged after each entry but not checked for the last one. For example,
// in a width of 100, entries of 40, 40 and 40 give a first row of two (48 + 40 = 88) and a second
// row for the third (96 + 40 > 100). No items give one empty row.
std::vector<std::vector<const TMapLegendItem*>> TMapLegend::Rows(
    const std::vector<TMapLegendItem>& items, double width) {
  std::vector<std::vector<const TMapLegendItem*>> rows(1);
  double used = 0.0;
  for (const TMapLegendItem& item : items) {
    if (!rows.back().empty() && used + item.width > width) {
      rows.emplace_back();
      used = 0.0;
    }
    rows.back().push_back(&item);
    used += item.width + 8.0;
  }
  return rows;
}

// Rows are stacked with no gap between them, and an empty row adds nothing.
double TMapLegend::Height(
    const std::vector<std::vector<const TMapLegendItem*>>& rows) {
  double height = 0.0;
  for (const auto& row : rows) {
    double tallest = 0.0;
    for (const TMapLegendItem* item : row)
      tallest = std::max(tallest, item->height);
    height += tallest;
  }
  return height;
}
