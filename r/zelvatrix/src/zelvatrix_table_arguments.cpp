// Reading the arguments of zelvatrix_table from R's lists: see
// zelvatrix_table_arguments.h.
#include "zelvatrix_table_arguments.h"

#include "TError.h"
#include "TRiskTables.h"
#include "zelvatrix_r_objects.h"
#include "zelvatrix_redlist_glue.h"

using r_objects::BadArgument;
using r_objects::DoubleArgument;
using r_objects::Element;
using r_objects::FlagArgument;
using r_objects::InR;
using r_objects::IntegerArgument;
using r_objects::ReadText;
using r_objects::ReadTexts;
using r_objects::StringArgument;

namespace table_arguments {

// The settings of the list the R code made; the R code has checked every
// value already, in the ranges zvx accepts.
TTableSettings ReadSettings(SEXP list) {
  // Plain fields because the InR step below must create nothing with a destructor; the std::string
  // and enum work is done after it returns.
  struct {
    int start_year, burn_in, clean, window;
    const char* axis;
    const char* smooth;
    const char* edge_rule;
    const char* fit;
    double share, resolution, occupied_above, level, aoo_cell;
    bool weighted, y_down, has_resolution;
  } read{};
  // One step reads every element; a missing element or a value of the wrong R type becomes an R
  // error, unwound as an exception before `settings` is made.
  InR([&] {
    read.start_year =
        IntegerArgument(Element(list, "start_year"), "start_year");
    // The text pointers point into R's strings and are compared below, within this call, while
    // `list` holds them.
    read.axis = StringArgument(Element(list, "axis"), "axis");
    read.share = DoubleArgument(Element(list, "share"), "share");
    read.burn_in = IntegerArgument(Element(list, "burn_in"), "burn_in");
    read.clean = IntegerArgument(Element(list, "clean"), "clean");
    read.smooth = StringArgument(Element(list, "smooth"), "smooth");
    read.window = IntegerArgument(Element(list, "window"), "window");
    read.weighted = FlagArgument(Element(list, "weighted"), "weighted");
    read.y_down = FlagArgument(Element(list, "y_down"), "y_down");
    read.edge_rule = StringArgument(Element(list, "edge_rule"), "edge_rule");
    read.occupied_above =
        DoubleArgument(Element(list, "occupied_above"), "occupied_above");
    read.level = DoubleArgument(Element(list, "level"), "level");
    read.fit = StringArgument(Element(list, "fit"), "fit");
    read.aoo_cell = DoubleArgument(Element(list, "aoo_cell"), "aoo_cell");
    // `resolution` may be NULL, meaning none given: `has_resolution` is then false and
    // `read.resolution` keeps its zero.
    SEXP resolution = Element(list, "resolution");
    read.has_resolution = !Rf_isNull(resolution);
    if (read.has_resolution)
      read.resolution = DoubleArgument(resolution, "resolution");
    return R_NilValue;
  });
  TTableSettings settings;
  settings.run.start_year = read.start_year;
  // Any text but "x" gives 'Y', so "y" and an upper-case "X" both give 'Y'.
  settings.run.axis = std::strcmp(read.axis, "x") == 0 ? 'X' : 'Y';
  settings.run.share = read.share;
  settings.run.burn_in = read.burn_in;
  settings.run.clean_threshold = read.clean;
  // Copied outside the step, as std::string has a destructor.
  const std::string smooth = read.smooth;
  if (smooth == "sma") {
    settings.run.smoothing = TSmoothing::kMovingAverage;
  } else if (smooth == "exp") {
    settings.run.smoothing = TSmoothing::kExponential;
  } else if (smooth == "median") {
    settings.run.smoothing = TSmoothing::kMedian;
  } else {
    // Any other text leaves no smoothing.
    settings.run.smoothing = TSmoothing::kNone;
  }
  settings.run.window = read.window;
  settings.run.weighted = read.weighted;
  // Only "quantile" selects the quantile rule; every other text selects the centroid.
  settings.run.edge_rule = std::strcmp(read.edge_rule, "quantile") == 0
                               ? TEdgeRule::kQuantile
                               : TEdgeRule::kCentroid;
  settings.run.occupied_above = read.occupied_above;
  settings.level = read.level;
  // Only "ar1" selects the AR(1) fit; every other text selects OLS.
  settings.fit =
      std::strcmp(read.fit, "ar1") == 0 ? TTrendFit::kAr1 : TTrendFit::kOls;
  settings.aoo_cell_km = read.aoo_cell;
  settings.y_down = read.y_down;
  settings.has_resolution = read.has_resolution;
  if (read.has_resolution) settings.resolution = read.resolution;
  // Messages name the settings as the R user typed them.
  settings.names.clean_threshold = "clean";
  settings.names.burn_in = "burn_in";
  settings.names.window = "window";
  settings.names.resolution = "the argument `resolution`";
  return settings;
}

// The kinds "layer_NAME": the layer NAME of TRangeLayers (or the table
// populations that goes with the patches), its geometry as a column of
// well-known text.
bool IsLayer(const std::string& kind) {
  // A prefix test: "layer" alone is false, and "layer_" on its own is true, with an empty name.
  return kind.compare(0, 6, "layer_") == 0;
}

// The layer of `kind` among `layers`.
const TLayer& LayerOf(const std::string& kind,
                      const std::vector<TLayer>& layers) {
  for (const TLayer& layer : layers) {
    // The first layer whose prefixed name equals `kind` wins: "layer_patches" matches the layer
    // named "patches".
    if ("layer_" + layer.name == kind) return layer;
  }
  throw TError("internal error: no layer of kind '" + kind + "'",
               TError::Kind::kInternal);
}

// The layer settings of kind `kind` with the placement of `list` (R's
// settings$layer: projected, origin_x, origin_y, units_per_km, years).
TLayerSettings ReadLayerSettings(const std::string& kind, SEXP list) {
  TLayerSettings settings;
  // `kind` must pass IsLayer, since substr(6) throws std::out_of_range for a text shorter than six
  // bytes.
  const std::string name = kind.substr(6);
  // The populations table goes with the patches, so "layer_populations" asks for the layer
  // "patches".
  settings.layers = {name == "populations" ? "patches" : name};
  // With NULL, every other field keeps TLayerSettings' defaults; ColumnsOf relies on this, as only
  // the column types are needed.
  if (Rf_isNull(list)) return settings;
  // Declared outside the step, which only fills it, and converted to `settings.years` after R
  // returns.
  std::vector<int> years;
  InR([&] {
    settings.projected = FlagArgument(Element(list, "projected"), "projected");
    settings.origin_x = DoubleArgument(Element(list, "origin_x"), "origin_x");
    settings.origin_y = DoubleArgument(Element(list, "origin_y"), "origin_y");
    settings.units_per_km =
        DoubleArgument(Element(list, "units_per_km"), "units_per_km");
    SEXP chosen = Element(list, "years");
    // A double vector such as c(1, 2) is refused; only an integer vector such as 1:2 passes.
    if (!Rf_isInteger(chosen)) BadArgument("years", "an integer vector");
    years.assign(INTEGER(chosen), INTEGER(chosen) + Rf_xlength(chosen));
    return R_NilValue;
  });
  settings.years.assign(years.begin(), years.end());
  return settings;
}

// The empty table of `kind` (see zelvatrix_table), its columns typed.
TTable ColumnsOf(const std::string& kind) {
  if (IsLayer(kind)) {
    // The default settings give every layer's columns; the one named by `kind` is picked and
    // WithWkt adds its geometry column.
    return TRangeLayers::WithWkt(LayerOf(
        kind, TRangeLayers::Columns(ReadLayerSettings(kind, R_NilValue))));
  }
  if (kind == "members") return TRangeTables::MembersColumns();
  if (kind == "years") return TRangeTables::YearsColumns();
  if (kind == "rates") return TRangeTables::RatesColumns();
  if (kind == "compare" || kind == "compare_paired") {
    return TRangeTables::CompareColumns();
  }
  if (kind == "risk_summary") return TRiskTables::SummaryColumns();
  if (kind == "risk_curves") return TRiskTables::CurvesColumns();
  if (kind == "risk_time") return TRiskTables::TimeColumns();
  if (kind == "risk_occupancy") return TRiskTables::OccupancyColumns();
  if (redlist_glue::IsRedlist(kind)) return redlist_glue::Columns(kind);
  // Any kind not matched above, "edges" among them, gets the edges columns.
  return TRangeTables::EdgesColumns();
}

TSummaryRequest ReadSummary(SEXP list, std::size_t files) {
  TSummaryRequest request;
  // NULL leaves `wanted` false and every field at its default.
  if (Rf_isNull(list)) return request;
  request.wanted = true;
  // ReadTexts and ReadText run their own InR steps, so they are called here, outside one; only the
  // flags share the step below.
  request.factors = ReadTexts(Element(list, "factors"), "factors");
  request.by = ReadTexts(Element(list, "by"), "by");
  request.source = ReadText(Element(list, "source"), "source");
  request.measure = ReadText(Element(list, "measure"), "measure");
  InR([&] {
    request.complete_years =
        FlagArgument(Element(list, "complete_years"), "complete_years");
    request.interactions =
        FlagArgument(Element(list, "interactions"), "interactions");
    request.over_years =
        FlagArgument(Element(list, "over_years"), "over_years");
    return R_NilValue;
  });
  SEXP values = Element(list, "values");
  std::vector<std::vector<std::string>> columns;
  // The shape of `values` is checked again in each step before it is indexed; with no factors
  // there is no check, and each file's row stays empty.
  for (std::size_t f = 0; f < request.factors.size(); ++f) {
    SEXP column = R_NilValue;
    InR([&] {
      if (TYPEOF(values) != VECSXP ||
          XLENGTH(values) != static_cast<R_xlen_t>(request.factors.size())) {
        BadArgument("values", "a list of one vector per factor");
      }
      column = VECTOR_ELT(values, static_cast<R_xlen_t>(f));
      return R_NilValue;
    });
    columns.push_back(ReadTexts(column, "values"));
    // Each factor must give one text per file, or the rows built below would index past a column.
    if (columns.back().size() != files) {
      throw TError("internal error: a factor's values are not one per file",
                   TError::Kind::kInternal);
    }
  }
  // Columns are transposed into rows: factors A and B with values (a1, a2) and (b1, b2) over 2
  // files give the rows {a1, b1} and {a2, b2}.
  request.rows.assign(files, std::vector<std::string>());
  for (std::size_t r = 0; r < files; ++r) {
    for (const auto& column : columns) request.rows[r].push_back(column[r]);
  }
  return request;
}

}  // namespace table_arguments
