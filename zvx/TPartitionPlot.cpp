#include "TPartitionPlot.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "TPalette.h"

namespace {

// The name the table gives the residual's rows.
constexpr const char* kResidual = "residual";

// One edge's shares: the years in order, and per term its share each year.
struct EdgeShares {
  std::vector<int64_t> years;
  std::vector<std::string> terms;  // in the table's order
  std::map<std::string, std::vector<double>> shares;
};

// `shares` with a year of NA shares wherever the table leaves years out
// (some file had no position then), so that the stack breaks there
// instead of bridging them: the years' step is the smallest distance
// between two of them, and a longer distance holds left-out years.
EdgeShares WithGaps(const EdgeShares& shares) {
  int64_t step = 0;
  for (std::size_t k = 1; k < shares.years.size(); ++k) {
    const int64_t distance = shares.years[k] - shares.years[k - 1];
    if (distance > 0 && (step == 0 || distance < step)) step = distance;
  }
  EdgeShares gapped;
  gapped.terms = shares.terms;
  for (std::size_t k = 0; k < shares.years.size(); ++k) {
    if (k > 0 && shares.years[k] - shares.years[k - 1] > step) {
      gapped.years.push_back(shares.years[k - 1] + step);
      for (const std::string& term : shares.terms) {
        gapped.shares[term].push_back(std::nan(""));
      }
    }
    gapped.years.push_back(shares.years[k]);
    for (const std::string& term : shares.terms) {
      const std::vector<double>& values = shares.shares.at(term);
      gapped.shares[term].push_back(k < values.size() ? values[k]
                                                      : std::nan(""));
    }
  }
  return gapped;
}

}  // namespace

const char* TPartitionPlot::TermColour(std::size_t index) {
  // Okabe-Ito without black (its index 6).
  static const std::size_t kIndices[] = {0, 1, 2, 3, 4, 5, 7};
  return TPalette::Colour(kIndices[index % 7]);
}

TSvgFigure TPartitionPlot::Figure(const TTable& partition) {
  const auto& edge = partition.GetTexts(partition.ColumnOf("edge"));
  const auto& year = partition.GetIntegers(partition.ColumnOf("year"));
  const auto& source = partition.GetTexts(partition.ColumnOf("source"));
  const auto& share = partition.GetDoubles(partition.ColumnOf("share"));
  // The table holds each edge's years in order, each year's terms in the
  // model's order: collected as they come.
  std::vector<std::string> edges;
  std::map<std::string, EdgeShares> by_edge;
  std::vector<std::string> terms;  // every edge's, in order
  for (std::size_t row = 0; row < partition.GetNumRows(); ++row) {
    auto at = by_edge.find(edge[row]);
    if (at == by_edge.end()) {
      edges.push_back(edge[row]);
      at = by_edge.emplace(edge[row], EdgeShares()).first;
    }
    EdgeShares& shares = at->second;
    if (shares.years.empty() || shares.years.back() != year[row]) {
      shares.years.push_back(year[row]);
    }
    auto& values = shares.shares[source[row]];
    if (values.empty()) shares.terms.push_back(source[row]);
    values.resize(shares.years.size(), std::nan(""));
    values.back() = share[row];
    bool known = false;
    for (const std::string& term : terms) known = known || term == source[row];
    if (!known) terms.push_back(source[row]);
  }
  // The residual last, on top of the stack and at the legend's end.
  std::map<std::string, std::string> colour_of;
  std::size_t next = 0;
  for (const std::string& term : terms) {
    colour_of[term] = term == kResidual ? kResidualColour : TermColour(next++);
  }

  TSvgFigure figure;
  figure.legend_noun = "term";
  for (const std::string& name : edges) {
    const EdgeShares& shares = WithGaps(by_edge.at(name));
    TSvgPanel panel;
    panel.name = name;
    panel.title = name + " edge (share)";
    panel.unit = "share";
    panel.include_zero = true;
    panel.unit_range = true;
    const std::size_t count = shares.years.size();
    std::vector<double> below(count, 0.0);
    for (const std::string& term : shares.terms) {
      std::vector<double> values = shares.shares.at(term);
      values.resize(count, std::nan(""));
      TSvgBand band;
      band.series = term;
      band.colour = colour_of.at(term);
      band.opacity = 1.0;
      band.years = shares.years;
      for (std::size_t k = 0; k < count; ++k) {
        // A NA share (no spread that year) leaves the whole stack a gap.
        const double top = below[k] + values[k];
        band.lower.push_back(below[k]);
        band.upper.push_back(top);
        below[k] = top;
      }
      panel.bands.push_back(std::move(band));
    }
    figure.panels.push_back(std::move(panel));
  }
  if (figure.panels.empty()) {
    TSvgPanel panel;
    panel.name = "partition";
    panel.title = "share of the variance";
    panel.unit = "share";
    panel.include_zero = true;
    panel.unit_range = true;
    figure.panels.push_back(std::move(panel));
  }
  // Key rows, never left out: a term missing from the legend could not be
  // told from its neighbours.
  for (const std::string& term : terms) {
    TSvgLegendEntry entry({{colour_of.at(term), "", true}}, term);
    entry.swatches[0].opacity = 1.0;
    figure.legend.push_back(std::move(entry));
  }
  return figure;
}
