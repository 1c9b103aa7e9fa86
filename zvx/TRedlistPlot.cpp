#include "TRedlistPlot.h"

#include <algorithm>
#include <cmath>

#include "TFigureLayout.h"
#include "TGroupLabel.h"
#include "TLegendLayout.h"
#include "TNumberFormat.h"
#include "TPalette.h"
#include "TSvgAxis.h"
#include "TSvgText.h"
#include "TTextMetrics.h"

namespace {

using L = TFigureLayout;
using M = TTextMetrics;

const char* const kFont = "font-family=\"DejaVu Sans, Arial, sans-serif\"";
const char* const kCategoryNames[TRedlistPlot::kCategories] = {"CR", "EN", "VU",
                                                               "LC/NT", "NA"};
// The colours of the IUCN's own category charts; NA in a neutral grey.
const char* const kColours[TRedlistPlot::kCategories] = {
    "#D81E05", "#FC7F3F", "#F9E814", "#60C659", "#C1B5A5"};
// The share columns of TRedlistShares::Table, in the same order.
const char* const kShareColumns[TRedlistPlot::kCategories] = {
    "share_CR", "share_EN", "share_VU", "share_LC_NT", "share_NA"};

constexpr double kMargin = 4.0;
// Between the title and the bars, and between the texts and the bars.
constexpr double kGap = 4.0;
constexpr double kLegendGap = 6.0;
// Under the data area: the share ticks and their labels, then the axis'
// title, as the other pictures have them.
constexpr double kTickRoom =
    5.0 + L::kTickFont * (M::kAscent + M::kDescent) + 0.5;
constexpr double kAxisLine = L::kAxisFont * M::kLineHeight;
constexpr double kAbscissaTitle = kAxisLine + 2.0;
// A bar's row when the page is chosen for it, and its thickest bar.
constexpr double kRowPitch = 16.0;
constexpr double kMaxBar = 24.0;
// The height a name takes in its row: its box as a PDF reader gives it,
// and a hair, as the lines of a paragraph stand.
constexpr double kNameHeight = L::kTickFont * (M::kAscent + M::kDescent) + 0.2;
// The least the data area is left, in width and height.
constexpr double kMinData = 30.0;
constexpr double kMinDataHeight = 20.0;
// The most lines a page chosen for the names gives each of them.
constexpr std::size_t kMostNameLines = 4;
// The distance between the baselines of a name's lines.
constexpr double kNameLine = L::kTickFont * M::kLineHeight;
// The least width the bars keep beside long names.
constexpr double kMinNamedData = 50.0;
const char* const kAbscissaTitleText = "share of files";

std::string Px(double value) { return TNumberFormat::Fixed(value, 2); }

std::string Data(double value) {
  return std::isfinite(value) ? TNumberFormat::Shortest(value) : "NA";
}

std::string CountText(int64_t n) { return "n = " + TNumberFormat::Integer(n); }

std::vector<TLegendRow> LegendRows() {
  std::vector<TLegendRow> rows;
  for (const char* name : kCategoryNames) rows.push_back({L::kSwatch, name});
  return rows;
}

// Where everything stands on the page, in pt, measured from the texts.
struct Placement {
  double width = 0.0;
  double height = 0.0;
  std::vector<std::string> title;
  bool legend_below = false;
  TLegendLayout legend = TLegendLayout({}, "", "", 100.0, 2);
  double legend_left = 0.0;
  double legend_top = 0.0;
  std::vector<std::string> axis_title;
  std::vector<std::vector<std::string>> names;  // lines, one name per bar
  double data_left = 0.0;
  double data_right = 0.0;
  double data_top = 0.0;
  double data_bottom = 0.0;
  double count_left = 0.0;  // where the "n = " texts start
  std::size_t every = 1;    // names written for every `every`-th bar
};

// The height taken above and below the data area on a page `height` pt
// high, with the title's lines and the legend set in `placed`.
double Chrome(const TRedlistFigure& figure, double height, bool one_line,
              Placement* placed) {
  const double text_width = placed->width - 2.0 * kMargin;
  placed->title = L::WrapTitle(figure.title, text_width, height);
  if (one_line && placed->title.size() > 1) {
    placed->title = {M::Fit(figure.title, L::kTitleFont, text_width, true)};
  }
  const double title = placed->title.empty()
                           ? kMargin
                           : kMargin +
                                 static_cast<double>(placed->title.size()) *
                                     L::TitleLineHeight() +
                                 2.0;
  placed->data_top = title + kGap;
  placed->legend_top = title;
  double below = kTickRoom + kAbscissaTitle + kMargin;
  if (placed->legend_below) {
    placed->legend =
        TLegendLayout(LegendRows(), "category", "category", text_width, 3);
    below += kLegendGap + placed->legend.Height();
  } else {
    // As wide as its widest row: five short keys need no more, and the
    // bars keep the rest.
    double legend_width = M::Width("category", TLegendLayout::kTitleFont, true);
    for (const char* name : kCategoryNames) {
      legend_width =
          std::max(legend_width, L::kSwatch + TLegendLayout::kTextGap +
                                     M::Width(name, TLegendLayout::kFont));
    }
    legend_width += 2.0;
    placed->legend_left = placed->width - kMargin - legend_width;
    placed->legend =
        TLegendLayout(LegendRows(), "category", "category", legend_width, 20);
  }
  return placed->data_top + below;
}

// How wide a name may be between `left` and `right` beside counts
// `count_width` wide: what the bars leave when they keep 45 % of what is
// across (and never less than their least), since names tell the groups
// apart.
double NameRoom(double left, double right, double count_width) {
  const double across = right - count_width - kGap - kGap - left;
  return std::max(across - std::max(kMinNamedData, across * 0.45), 0.0);
}

// The lines of the name of `bar` in `room` pt, at most `lines` of them.
std::vector<std::string> NameLines(const TRedlistBar& bar, double room,
                                   std::size_t lines) {
  return TGroupLabel::Lines(
      bar.key.empty() ? std::vector<std::string>{bar.name} : bar.key,
      L::kTickFont, room, lines);
}

// The widest "n = " text of the bars.
double CountWidth(const TRedlistFigure& figure) {
  double width = 0.0;
  for (const TRedlistBar& bar : figure.bars) {
    width = std::max(width, M::Width(CountText(bar.n), L::kTickFont));
  }
  return width;
}

// The names and counts across: the group axis' title turned upwards at the
// left, the names right-aligned to the data area, the counts right of it.
void PlaceAcross(const TRedlistFigure& figure, Placement* placed) {
  const double data_height = placed->data_bottom - placed->data_top;
  placed->axis_title = M::Wrap(figure.group_title, L::kAxisFont,
                               std::max(data_height - 2.0, 10.0));
  const double left =
      kMargin + static_cast<double>(placed->axis_title.size()) * kAxisLine +
      3.0;
  const double count_width = CountWidth(figure);
  const double right = placed->legend_below ? placed->width - kMargin
                                            : placed->legend_left - kLegendGap;
  const double room = NameRoom(left, right, count_width);
  const double pitch = data_height / static_cast<double>(std::max<std::size_t>(
                                         figure.bars.size(), 1));
  // As many lines as a row holds, each line's box a row of text.
  const std::size_t lines = static_cast<std::size_t>(
      std::max(1.0, std::floor((pitch - kNameHeight) / kNameLine) + 1.0));
  double name_width = 0.0;
  placed->names.clear();
  for (const TRedlistBar& bar : figure.bars) {
    placed->names.push_back(NameLines(bar, room, lines));
    for (const std::string& line : placed->names.back()) {
      name_width = std::max(name_width, M::Width(line, L::kTickFont));
    }
  }
  placed->data_left = left + name_width + kGap;
  placed->data_right =
      std::max(right - count_width - kGap - kGap, placed->data_left + kMinData);
  placed->count_left = placed->data_right + kGap;
  // Every name when the rows are high enough, otherwise every 2nd, 5th,
  // 10th, ... bar's.
  placed->every = 1;
  for (std::size_t step = 1; step < figure.bars.size(); step *= 10) {
    bool found = false;
    for (std::size_t factor : {1, 2, 5}) {
      if (static_cast<double>(step * factor) * pitch >= kNameHeight) {
        placed->every = step * factor;
        found = true;
        break;
      }
    }
    if (found) break;
    placed->every = step * 10;
  }
}

Placement Place(const TRedlistFigure& figure) {
  Placement placed;
  const double width_mm =
      std::min(std::max(figure.width_mm, L::kMinWidthMm), L::kMaxWidthMm);
  const double height_mm =
      std::min(std::max(figure.height_mm, L::kMinHeightMm), L::kMaxHeightMm);
  placed.width = L::Points(width_mm);
  placed.height = L::Points(height_mm);
  placed.legend_below = width_mm < L::kLegendBelowMm;
  // A long title first, then on a low page one line of it.
  for (bool one_line : {false, true}) {
    const double chrome = Chrome(figure, placed.height, one_line, &placed);
    placed.data_bottom = std::max(placed.height - (chrome - placed.data_top),
                                  placed.data_top + kMinDataHeight);
    if (placed.height - chrome >= kMinDataHeight) break;
  }
  if (placed.legend_below) {
    placed.legend_top =
        placed.data_bottom + kTickRoom + kAbscissaTitle + kLegendGap;
  }
  PlaceAcross(figure, &placed);
  return placed;
}

class Writer {
 public:
  explicit Writer(const TRedlistFigure& figure)
      : figure_(figure), placed_(Place(figure)) {}

  std::string Render();

 private:
  double X(double share) const {
    return placed_.data_left + share * (placed_.data_right - placed_.data_left);
  }
  void Text(const char* kind, double x, double y, const std::string& text,
            double size, const char* anchor = "start", const char* extra = "");
  void Axes();
  void Bars();
  void Legend();

  const TRedlistFigure& figure_;
  Placement placed_;
  std::string svg_;
};

void Writer::Text(const char* kind, double x, double y, const std::string& text,
                  double size, const char* anchor, const char* extra) {
  svg_ += "<text class=\"" + std::string(kind) + "\" x=\"" + Px(x) + "\" y=\"" +
          Px(y) + "\" font-size=\"" + TNumberFormat::Fixed(size, 1) +
          "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
          TSvgText::Escape(text) + "</text>\n";
}

void Writer::Axes() {
  const double top = placed_.data_top;
  const double bottom = placed_.data_bottom;
  const std::string thin = Px(L::kThinLine);
  svg_ += "<rect class=\"data-area\" x=\"" + Px(placed_.data_left) + "\" y=\"" +
          Px(top) + "\" width=\"" + Px(placed_.data_right - placed_.data_left) +
          "\" height=\"" + Px(bottom - top) +
          "\" fill=\"#ffffff\" stroke=\"none\"/>\n";
  // The share ticks: as many round ones as keep their labels apart.
  TSvgAxis axis = TSvgAxis::ForValues(0.0, 1.0);
  for (std::size_t most = TSvgAxis::kMaxTicks; most >= 2; --most) {
    axis = TSvgAxis::ForValues(0.0, 1.0, most);
    bool apart = true;
    const auto& ticks = axis.GetTicks();
    const auto& labels = axis.GetLabels();
    for (std::size_t i = 1; i < ticks.size(); ++i) {
      const double need = (M::Width(labels[i - 1], L::kTickFont) +
                           M::Width(labels[i], L::kTickFont)) /
                              2.0 +
                          4.0;
      apart = apart && X(ticks[i]) - X(ticks[i - 1]) >= need;
    }
    if (apart) break;
  }
  for (std::size_t i = 0; i < axis.GetTicks().size(); ++i) {
    const double x = X(axis.GetTicks()[i]);
    svg_ += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(top) + "\" x2=\"" + Px(x) +
            "\" y2=\"" + Px(bottom) + "\" stroke=\"" + TPalette::kGrid +
            "\" stroke-width=\"" + thin + "\"/>\n";
    svg_ += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(bottom) + "\" x2=\"" +
            Px(x) + "\" y2=\"" + Px(bottom + 3.0) + "\" stroke=\"" +
            TPalette::kInk + "\" stroke-width=\"" + thin + "\"/>\n";
    Text("tick-label", x, L::TickBaseline(bottom), axis.GetLabels()[i],
         L::kTickFont, "middle");
  }
  Text("axis-title", (placed_.data_left + placed_.data_right) / 2.0,
       bottom + kTickRoom + L::kAxisFont * M::kAscent + 1.0, kAbscissaTitleText,
       L::kAxisFont, "middle");
  const double middle = (top + bottom) / 2.0;
  for (std::size_t k = 0; k < placed_.axis_title.size(); ++k) {
    const double x = kMargin + L::kAxisFont * M::kAscent +
                     static_cast<double>(k) * kAxisLine;
    const std::string turn =
        " transform=\"rotate(-90 " + Px(x) + " " + Px(middle) + ")\"";
    Text("axis-title", x, middle, placed_.axis_title[k], L::kAxisFont, "middle",
         turn.c_str());
  }
}

void Writer::Bars() {
  const std::size_t count = figure_.bars.size();
  const double pitch = (placed_.data_bottom - placed_.data_top) /
                       static_cast<double>(std::max<std::size_t>(count, 1));
  const double thickness = std::min(pitch * 0.7, kMaxBar);
  const double centre_text = L::kTickFont * (M::kAscent - M::kDescent) / 2.0;
  for (std::size_t b = 0; b < count; ++b) {
    const TRedlistBar& bar = figure_.bars[b];
    const double centre =
        placed_.data_top + (static_cast<double>(b) + 0.5) * pitch;
    const double y = centre - thickness / 2.0;
    std::string key = "[";
    for (std::size_t k = 0; k < bar.key.size(); ++k) {
      key += (k > 0 ? "," : "") + TSvgText::Json(bar.key[k]);
    }
    svg_ += "<g class=\"bar\" data-group=\"" + TSvgText::Escape(bar.name) +
            "\" data-key=\"" + TSvgText::Escape(key + "]") + "\" data-n=\"" +
            TNumberFormat::Integer(bar.n) + "\" data-median=\"" +
            TSvgText::Escape(bar.median) + "\" data-lower=\"" +
            TSvgText::Escape(bar.lower) + "\" data-upper=\"" +
            TSvgText::Escape(bar.upper) + "\">\n";
    // Stacked from the left in the order of the categories; a share of 0
    // is written too, with no width, so that every category is in the
    // data. The ends are counts of files over n, not running sums of the
    // shares, so that the last part ends at exactly 1.
    const double n = static_cast<double>(bar.n);
    double files = 0.0;
    double from = 0.0;
    bool known = bar.n > 0;
    for (std::size_t c = 0; c < TRedlistPlot::kCategories; ++c) {
      const double share = bar.shares[c];
      known = known && std::isfinite(share);
      files += known ? std::round(share * n) : 0.0;
      const double to = known ? files / n : from;
      svg_ += "<rect class=\"bar-part\" data-category=\"" +
              TSvgText::Escape(kCategoryNames[c]) + "\" data-share=\"" +
              Data(share) + "\" data-from=\"" + Data(known ? from : NAN) +
              "\" data-to=\"" + Data(known ? to : NAN) + "\" x=\"" +
              Px(X(from)) + "\" y=\"" + Px(y) + "\" width=\"" +
              Px(known ? X(to) - X(from) : 0.0) + "\" height=\"" +
              Px(thickness) + "\" fill=\"" + kColours[c] + "\"/>\n";
      from = to;
    }
    // An outline makes a pale bar stand on white; on a bar hardly thicker
    // than the line it would hide the colours.
    if (known && thickness >= 4.0 * L::kThinLine) {
      svg_ += "<rect x=\"" + Px(X(0.0)) + "\" y=\"" + Px(y) + "\" width=\"" +
              Px(X(from) - X(0.0)) + "\" height=\"" + Px(thickness) +
              "\" fill=\"none\" stroke=\"" + TPalette::kInk +
              "\" stroke-width=\"" + Px(L::kThinLine) + "\"/>\n";
    }
    if (b % placed_.every == 0) {
      // The name's lines centred on the bar.
      const std::vector<std::string>& lines = placed_.names[b];
      const double first =
          centre + centre_text -
          static_cast<double>(lines.size() - 1) * kNameLine / 2.0;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        Text("group-label", placed_.data_left - kGap,
             first + static_cast<double>(k) * kNameLine, lines[k], L::kTickFont,
             "end");
      }
      Text("bar-label", placed_.count_left, centre + centre_text,
           CountText(bar.n), L::kTickFont);
    }
    svg_ += "</g>\n";
  }
  svg_ += "<rect x=\"" + Px(placed_.data_left) + "\" y=\"" +
          Px(placed_.data_top) + "\" width=\"" +
          Px(placed_.data_right - placed_.data_left) + "\" height=\"" +
          Px(placed_.data_bottom - placed_.data_top) +
          "\" fill=\"none\" stroke=\"" + TPalette::kInk + "\" stroke-width=\"" +
          Px(L::kThinLine) + "\"/>\n";
}

void Writer::Legend() {
  const TLegendLayout& legend = placed_.legend;
  const double left = placed_.legend_below ? kMargin : placed_.legend_left;
  const double top = placed_.legend_top;
  Text("legend-title", left, top + TLegendLayout::FirstBaseline(),
       legend.Title(), TLegendLayout::kTitleFont, "start",
       " font-weight=\"bold\"");
  svg_ += "<g class=\"legend\">\n";
  for (const TLegendLayout::Placed& row : legend.Rows()) {
    const double x = left + row.x;
    const double y = top + row.y;
    svg_ += "<rect x=\"" + Px(x) + "\" y=\"" + Px(y - 6.5) + "\" width=\"" +
            Px(L::kSwatch) + "\" height=\"8\" fill=\"" + kColours[row.row] +
            "\" stroke=\"" + TPalette::kInk + "\" stroke-width=\"" +
            Px(L::kThinLine) + "\"/>\n";
    Text("legend-text", x + L::kSwatch + TLegendLayout::kTextGap, y, row.text,
         TLegendLayout::kFont);
  }
  svg_ += "</g>\n";
}

std::string Writer::Render() {
  svg_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
          TNumberFormat::Shortest(placed_.width * 25.4 / 72.0) +
          "mm\" height=\"" +
          TNumberFormat::Shortest(placed_.height * 25.4 / 72.0) +
          "mm\" viewBox=\"0 0 " + TNumberFormat::Shortest(placed_.width) + " " +
          TNumberFormat::Shortest(placed_.height) + "\" " + kFont + ">\n";
  svg_ += "<metadata id=\"zvx-options\">" +
          TSvgText::Escape(TSvgPlot::MetadataJson(figure_.metadata)) +
          "</metadata>\n";
  svg_ += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  for (std::size_t k = 0; k < placed_.title.size(); ++k) {
    Text("title", kMargin,
         kMargin + L::kTitleFont * M::kAscent +
             static_cast<double>(k) * L::TitleLineHeight(),
         placed_.title[k], L::kTitleFont, "start", " font-weight=\"bold\"");
  }
  Axes();
  Bars();
  Legend();
  svg_ += "</svg>\n";
  return std::move(svg_);
}

}  // namespace

const char* TRedlistPlot::Category(std::size_t index) {
  return kCategoryNames[index % kCategories];
}

const char* TRedlistPlot::Colour(std::size_t index) {
  return kColours[index % kCategories];
}

TRedlistBar TRedlistPlot::Bar(const std::vector<std::string>& key,
                              const TTable& shares) {
  TRedlistBar bar;
  bar.name = key.empty() ? "all files" : TGroupLabel::Name(key);
  bar.key = key;
  bar.n = shares.GetIntegers(shares.ColumnOf("n")).at(0);
  for (std::size_t c = 0; c < kCategories; ++c) {
    bar.shares[c] = shares.GetDoubles(shares.ColumnOf(kShareColumns[c])).at(0);
  }
  bar.median = shares.GetTexts(shares.ColumnOf("median_category")).at(0);
  bar.lower = shares.GetTexts(shares.ColumnOf("lower_category")).at(0);
  bar.upper = shares.GetTexts(shares.ColumnOf("upper_category")).at(0);
  return bar;
}

double TRedlistPlot::DefaultHeightMm(const TRedlistFigure& figure) {
  // The chrome as it is on a page high enough for any title, then a row
  // for each bar.
  TRedlistFigure tall = figure;
  tall.height_mm = L::kMaxHeightMm;
  Placement placed;
  placed.width = L::Points(
      std::min(std::max(figure.width_mm, L::kMinWidthMm), L::kMaxWidthMm));
  placed.legend_below = figure.width_mm < L::kLegendBelowMm;
  const double chrome =
      Chrome(tall, L::Points(L::kMaxHeightMm), false, &placed);
  // Rows high enough for names of up to kMostNameLines lines, measured as the
  // picture will wrap them (with the group axis' title on one line).
  const double left = kMargin + kAxisLine + 3.0;
  const double right = placed.legend_below ? placed.width - kMargin
                                           : placed.legend_left - kLegendGap;
  const double room = NameRoom(left, right, CountWidth(figure));
  std::size_t lines = 1;
  for (const TRedlistBar& bar : figure.bars) {
    lines = std::max(lines, NameLines(bar, room, kMostNameLines).size());
  }
  const double pitch =
      std::max(kRowPitch,
               kNameHeight + static_cast<double>(lines - 1) * kNameLine + 4.0);
  const double bars =
      static_cast<double>(std::max<std::size_t>(figure.bars.size(), 1));
  const double mm = (chrome + bars * pitch) * 25.4 / 72.0;
  return std::min(std::max(mm, L::kMinHeightMm), kMaxDefaultMm);
}

std::string TRedlistPlot::Render(const TRedlistFigure& figure) {
  return Writer(figure).Render();
}
