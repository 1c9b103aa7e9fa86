/*
 * Turns one file's range tables into rows of "file, series, year, value, resolution" for an
 * ensemble summary. Ordinates reads an edges table: it copies centroid ordinates through FromEdges
 * when unsmoothed, or rebuilds positions from smoothed shifts when smoothed. YearMeasures passes a
 * years table to FromYears, which spreads each year into one row per measure. AddTo reads these
 * tables by column position, so it depends on the column order that Columns sets.
 */
#include "TEnsembleValues.h"

#include <cstddef>
#include <cstdint>
#include <map>

TTable TEnsembleValues::Columns() {
  using Type = TTable::Type;
  return TTable({{"file", Type::kText},
                 {"series", Type::kText},
                 {"year", Type::kInteger},
                 {"value", Type::kDouble},
                 {"resolution", Type::kDouble}});
}

TTable TEnsembleValues::Ordinates(const std::string& file,
                                  const TPatches& patches,
                                  const TTableSettings& settings) {
  // Any axis other than 'X' reads the y columns.
  const bool on_x = settings.run.axis == 'X';
  const std::string coordinate = on_x ? "x" : "y";
  // The unsmoothed table is always built, even when smoothing is on, because its first positions
  // are the references that the smoothed shifts are taken from.
  TTableSettings raw_settings = settings;
  raw_settings.run.smoothing = TSmoothing::kNone;
  const TTable raw = TRangeTables::Edges(file, patches, raw_settings);
  const bool smoothed = settings.run.smoothing != TSmoothing::kNone;
  // Unsmoothed, the ordinates are the table's own, as zvx summarise reads
  // them back from an edges table.
  if (!smoothed) {
    return FromEdges(raw, settings.run.axis, patches.GetResolution());
  }
  const auto& raw_edges = raw.GetTexts(raw.ColumnOf("edge"));
  const auto& raw_positions = raw.GetDoubles(raw.ColumnOf(coordinate));

  const TTable edges = TRangeTables::Edges(file, patches, settings);
  const auto& names = edges.GetTexts(edges.ColumnOf("edge"));
  const auto& years = edges.GetIntegers(edges.ColumnOf("year"));
  const auto& shifts = edges.GetDoubles(edges.ColumnOf("shift_" + coordinate));

  // Every shift is taken from the position in the first year after the
  // burn-in, which is the first row of each edge in the unsmoothed table.
  std::map<std::string, double> reference;
  // emplace ignores later duplicates, so each edge keeps its first row's position. For example,
  // north at y 500 then 520 keeps 500, and a smoothed shift of 15 gives 485.
  for (std::size_t row = 0; row < raw.GetNumRows(); ++row) {
    reference.emplace(raw_edges[row], raw_positions[row]);
  }
  TTable table = Columns();
  const double resolution = patches.GetResolution();
  for (std::size_t row = 0; row < edges.GetNumRows(); ++row) {
    table.AddRow({file, names[row], static_cast<int64_t>(years[row]),
                  reference[names[row]] - shifts[row], resolution});
  }
  return table;
}

const std::vector<std::string>& TEnsembleValues::Measures() {
  // What an assessor reads per scenario and year: the abundance, how many
  // patches hold it and how evenly, and the range's areas.
  static const std::vector<std::string> measures = {
      "total",    "occupied", "effective_patches",
      "area_km2", "aoo_km2",  "eoo_km2"};
  return measures;
}

TTable TEnsembleValues::YearMeasures(const std::string& file,
                                     const TPatches& patches,
                                     const TTableSettings& settings) {
  return FromYears(TRangeTables::Years(file, patches, settings),
                   patches.GetResolution());
}

TTable TEnsembleValues::FromEdges(const TTable& edges, char axis,
                                  double resolution) {
  const auto& files = edges.GetTexts(edges.ColumnOf("file"));
  const auto& names = edges.GetTexts(edges.ColumnOf("edge"));
  const auto& years = edges.GetIntegers(edges.ColumnOf("year"));
  const auto& positions =
      edges.GetDoubles(edges.ColumnOf(axis == 'X' ? "x" : "y"));
  TTable table = Columns();
  for (std::size_t row = 0; row < edges.GetNumRows(); ++row) {
    table.AddRow(
        {files[row], names[row], years[row], positions[row], resolution});
  }
  return table;
}

TTable TEnsembleValues::FromYears(const TTable& years_table,
                                  double resolution) {
  const auto& files = years_table.GetTexts(years_table.ColumnOf("file"));
  const auto& years = years_table.GetIntegers(years_table.ColumnOf("year"));
  // The occupied patches are a count; every other measure a double.
  const auto& occupied =
      years_table.GetIntegers(years_table.ColumnOf("occupied"));
  // A null entry stands for "occupied", which is read from its integer column instead. The
  // pointers refer into years_table's own columns and are used only while it lives.
  std::vector<const std::vector<double>*> columns;
  for (const std::string& measure : Measures()) {
    columns.push_back(
        measure == "occupied"
            ? nullptr
            : &years_table.GetDoubles(years_table.ColumnOf(measure)));
  }
  TTable table = Columns();
  // Rows go year by year with measures inside each year, in Measures() order. Three years give 3 ×
  // 6 = 18 rows.
  for (std::size_t row = 0; row < years_table.GetNumRows(); ++row) {
    for (std::size_t m = 0; m < columns.size(); ++m) {
      const double value = columns[m] != nullptr
                               ? (*columns[m])[row]
                               : static_cast<double>(occupied[row]);
      table.AddRow({files[row], Measures()[m], years[row], value, resolution});
    }
  }
  return table;
}

void TEnsembleValues::AddTo(const TTable& values, TEnsembleSummary* summary) {
  // Columns 1 to 3 are series, year and value, in Columns() order, so any table passed here needs
  // that layout.
  const auto& series = values.GetTexts(1);
  const auto& years = values.GetIntegers(2);
  const auto& numbers = values.GetDoubles(3);
  for (std::size_t row = 0; row < values.GetNumRows(); ++row) {
    // The year is narrowed from the table's 64-bit integer to the summary's int32_t.
    summary->Add(series[row], static_cast<int32_t>(years[row]), numbers[row]);
  }
}
