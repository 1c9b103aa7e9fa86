// Every option of zvx, declared once. The subcommands take them in groups
// (Commands.cpp); the parser, --help and the manual pages read these
// declarations.

#include <thread>

#include "TError.h"
#include "TFigureLayout.h"
#include "TOptionDef.h"
#include "TOptionValues.h"
#include "TPatch.h"
#include "TZvxOptions.h"

namespace {

using V = TOptionValues;

// The upper bound handed to V::Integer for the fields narrowed to int32_t below, 2147483647 (2^31
// - 1), so that the static_cast on the result cannot exceed what int32_t holds.
constexpr int64_t kInt32Max = 2147483647;
// The smallest side of a map's page in mm: one panel and its scale bar.
constexpr double kMinMapMm = 40.0;
// The most years map draws on one picture.
constexpr std::size_t kMostMapYears = 24;

// This setter is shared by --output for tables, pictures and GIS layers. An empty value is
// reported through V::BadValue, while "-" and every other non-empty name are stored as given.
void Output(const std::string& v, TZvxOptions* o) {
  if (v.empty()) V::BadValue("--output", v, "expected a file name");
  o->output = v;
}

// kGroupBy and kGroupByColours both use this setter, so the same COL[,COL...] syntax is parsed by
// V::Columns whichever help text a subcommand shows.
void GroupBy(const std::string& v, TZvxOptions* o) {
  o->group_by = V::Columns("--group-by", v);
}

}  // namespace

namespace zvx_option {

// Each occurrence appends to lists, so repeated --files-from options add up. The options below
// that assign a field keep only the last value given.
const TOptionDef kFilesFrom = {
    "--files-from", "LIST", "more file names, one per line (-: standard input)",
    [](const std::string& v, TZvxOptions* o) { o->lists.push_back(v); }};

const TOptionDef kDesign = {
    "--design", "CSV",
    "the files from a design table (a column file and factor columns), its "
    "factors beside every row",
    [](const std::string& v, TZvxOptions* o) {
      // An empty name is reported before design_path is set, so a lone "--design=" is not taken as
      // a file.
      if (v.empty()) V::BadValue("--design", v, "expected a file name");
      o->design_path = v;
    }};

const TOptionDef kStartYear = {
    "--start-year", "Y",
    "calendar year of the first simulated year, 1 to 99999999 (default 1)",
    [](const std::string& v, TZvxOptions* o) {
      // The range is 1 to TPatch::kNoMinYear. The narrowing cast to int32_t relies on that bound.
      o->settings.run.start_year = static_cast<int32_t>(
          V::Integer("--start-year", v, 1, TPatch::kNoMinYear,
                     "expected a whole year from 1 to 99999999"));
    }};

const TOptionDef kResolution = {
    "--resolution", "R", "kilometres per map unit, overriding the file's",
    [](const std::string& v, TZvxOptions* o) {
      // The same text is passed to Decimal and to BadValue, so a value that does not parse and one
      // that parses but is out of range report the same requirement.
      const std::string requirement = "expected a number above 0";
      const double r = V::Decimal("--resolution", v, requirement);
      // The test is written as !(r > 0.0) so that a NaN is rejected too. Every comparison with NaN
      // is false, so r <= 0.0 would let it through.
      if (!(r > 0.0)) V::BadValue("--resolution", v, requirement);
      // has_resolution records that the value was given, so a resolution of any positive size
      // overrides the file's.
      o->settings.has_resolution = true;
      o->settings.resolution = r;
    }};

const TOptionDef kOccupiedAbove = {
    "--occupied-above", "N",
    "a population at or below N counts as absent in every analysis "
    "(default 0: nothing changes)",
    [](const std::string& v, TZvxOptions* o) {
      const std::string requirement = "expected a number, 0 or more";
      const double n = V::Decimal("--occupied-above", v, requirement);
      // -0.0 passes this check, because -0.0 >= 0.0 is true.
      if (!(n >= 0.0)) V::BadValue("--occupied-above", v, requirement);
      // The ternary turns -0.0 into +0.0. For example, "-0" parses to -0.0, which compares equal
      // to 0.0, so 0.0 is stored and nothing downstream sees a negative zero.
      o->settings.run.occupied_above = n == 0.0 ? 0.0 : n;
    }};

const TOptionDef kClean = {
    "--clean", "T",
    "first drop the patches without T consecutive occupied years; 0: no "
    "cleaning (default 0)",
    [](const std::string& v, TZvxOptions* o) {
      // 0 is allowed and the help text gives it as the no-cleaning value. The upper bound
      // kInt32Max keeps the cast in range.
      o->settings.run.clean_threshold = static_cast<int32_t>(
          V::Integer("--clean", v, 0, kInt32Max,
                     "expected a whole number of years, 0 or more"));
    }};

const TOptionDef kAxis = {"--axis", "x|y",
                          "the ordinate, either case (default y)",
                          [](const std::string& v, TZvxOptions* o) {
                            // Either case is accepted, but the value is stored as upper-case 'X'
                            // or 'Y', so readers of run.axis compare against one case only.
                            if (v == "x" || v == "X") {
                              o->settings.run.axis = 'X';
                            } else if (v == "y" || v == "Y") {
                              o->settings.run.axis = 'Y';
                            } else {
                              V::BadValue("--axis", v, "expected x or y");
                            }
                          }};

const TOptionDef kShare = {
    "--share", "S",
    "population share of each edge, above 0 and at most 1 (default 0.1)",
    [](const std::string& v, TZvxOptions* o) {
      const std::string requirement = "expected a number above 0 and at most 1";
      const double share = V::Decimal("--share", v, requirement);
      // The interval is half-open: 0 is rejected and 1 is accepted. A NaN fails both comparisons
      // and is rejected as well.
      if (!(share > 0.0 && share <= 1.0)) {
        V::BadValue("--share", v, requirement);
      }
      o->settings.run.share = share;
    }};

const TOptionDef kEdgeRule = {
    "--edge-rule", "RULE",
    "centroid: the centroid of the patches holding the share at each end; "
    "quantile: the position where the cumulative share along the axis "
    "reaches it (default centroid)",
    [](const std::string& v, TZvxOptions* o) {
      // Only the two exact lower-case words are accepted. Unlike --axis, "Centroid" is reported as
      // bad.
      if (v == "centroid") {
        o->settings.run.edge_rule = TEdgeRule::kCentroid;
      } else if (v == "quantile") {
        o->settings.run.edge_rule = TEdgeRule::kQuantile;
      } else {
        V::BadValue("--edge-rule", v, "expected centroid or quantile");
      }
    }};

// Flag options give nullptr as the value name, and their setters ignore the string argument.
const TOptionDef kWeighted = {
    "--weighted", nullptr,
    "edge centroids weighted by what each patch contributes",
    [](const std::string&, TZvxOptions* o) {
      o->settings.run.weighted = true;
    }};

const TOptionDef kYDown = {
    "--y-down", nullptr,
    "the map's y grows southwards: the edge at the largest y is the south",
    [](const std::string&, TZvxOptions* o) { o->settings.y_down = true; }};

const TOptionDef kBurnIn = {
    "--burn-in", "B", "leading years not reported (default 0)",
    [](const std::string& v, TZvxOptions* o) {
      o->settings.run.burn_in = static_cast<int32_t>(
          V::Integer("--burn-in", v, 0, kInt32Max,
                     "expected a whole number of years, 0 or more"));
    }};

const TOptionDef kSmooth = {
    "--smooth", "KIND:W",
    "sma:W, exp:W (factor 2 / (W + 1)) or median:W (default none)",
    [](const std::string& v, TZvxOptions* o) {
      // Both the KIND and the width W are parsed and checked by V::Smoothing, which writes its
      // result into settings.run directly.
      V::Smoothing("--smooth", v, &o->settings.run);
    }};

const TOptionDef kEnsemble = {
    "--ensemble", nullptr,
    "the files' median and 2.5 % and 97.5 % quantiles instead of rows per "
    "file",
    [](const std::string&, TZvxOptions* o) { o->ensemble = true; }};

// After the setter come the short alias (none here) and pairs of another option's name with a
// phrase that the help text can show beside it.
const TOptionDef kGroupBy = {
    "--group-by",
    "COL[,COL...]",
    "one summary per group of files with equal values in these design "
    "columns, the columns first",
    GroupBy,
    nullptr,
    {{"--ensemble", "it groups the summary"},
     {"--design", "the groups are its columns"}}};

// This definition has the same name and setter as kGroupBy. Only the help text differs, and only
// --design is paired with it, since the colour grouping also works without --ensemble.
const TOptionDef kGroupByColours = {
    "--group-by",
    "COL[,COL...]",
    "one colour per group of files with equal values in these design "
    "columns; with --ensemble, one median and band per group",
    GroupBy,
    nullptr,
    {{"--design", "the groups are its columns"}}};

// This flag is paired with --ensemble, whose summary it restricts to the years where every file
// has a value.
const TOptionDef kCompleteYears = {
    "--complete-years",
    nullptr,
    "only the years in which every file of the group has a value",
    [](const std::string&, TZvxOptions* o) { o->complete_years = true; },
    nullptr,
    {{"--ensemble", "it chooses the years summarised"}}};

// The short alias -o is accepted in place of --output.
const TOptionDef kOutput = {
    "--output", "PATH",
    "write the table there, whole or not at all (-: standard output)", Output,
    "-o"};

// header starts from a default set elsewhere, and this flag can only clear it.
const TOptionDef kNoHeader = {
    "--no-header", nullptr, "no header row",
    [](const std::string&, TZvxOptions* o) { o->header = false; }};

// A third definition of --output, using the same Output setter. Only the value name and the text
// naming the picture formats differ from kOutput.
const TOptionDef kPicture = {
    "--output", "FILE",
    "the picture, .svg, .pdf or .png by its extension (required; -: SVG on "
    "standard output)",
    Output, "-o"};

const TOptionDef kPlotWidth = {
    "--width-mm", "W",
    "the picture's printed width in mm, 60 to 1000 (default 170, a "
    "journal's full width; 85 for a column)",
    [](const std::string& v, TZvxOptions* o) {
      // The limits come from TFigureLayout, so the help text's "60 to 1000" must be kept in step
      // with those constants by hand.
      o->width_mm = V::PictureSize("--width-mm", v, TFigureLayout::kMinWidthMm,
                                   TFigureLayout::kMaxWidthMm);
    }};

const TOptionDef kPlotHeight = {
    "--height-mm", "H",
    "the picture's printed height in mm, 50 to 1000 (default 120)",
    [](const std::string& v, TZvxOptions* o) {
      o->height_mm =
          V::PictureSize("--height-mm", v, TFigureLayout::kMinHeightMm,
                         TFigureLayout::kMaxHeightMm);
    }};

const TOptionDef kMapWidth = {
    "--width-mm", "W",
    "the picture's printed width in mm, 40 to 1000 (default 170, a "
    "journal's full width; 85 for a column)",
    [](const std::string& v, TZvxOptions* o) {
      // Maps use kMinMapMm (40 mm) as their lower limit instead of the plot minimum. The upper
      // limit is still TFigureLayout's.
      o->width_mm = V::PictureSize("--width-mm", v, kMinMapMm,
                                   TFigureLayout::kMaxWidthMm);
    }};

const TOptionDef kMapHeight = {
    "--height-mm", "H",
    "the picture's printed height in mm, 40 to 1000 (default: from the "
    "landscape's shape)",
    [](const std::string& v, TZvxOptions* o) {
      o->height_mm = V::PictureSize("--height-mm", v, kMinMapMm,
                                    TFigureLayout::kMaxHeightMm);
    }};

const TOptionDef kDpi = {
    "--dpi", "N",
    "with --output FILE.png only: dots per inch, 30 to 2400 (default 300)",
    [](const std::string& v, TZvxOptions* o) {
      // The range 30 to 2400 is checked before the cast, so the value always fits in an int.
      o->dpi = static_cast<int>(V::Integer(
          "--dpi", v, 30, 2400, "expected a whole number from 30 to 2400"));
    }};

const TOptionDef kJobs = {
    "--jobs", "N", "files analysed at once (default: all hardware threads)",
    [](const std::string& v, TZvxOptions* o) {
      // The value is bounded to 1 through 1024, so zero jobs cannot be requested. The default of
      // all hardware threads is not set in this setter.
      o->jobs = static_cast<std::size_t>(V::Integer(
          "--jobs", v, 1, 1024, "expected a whole number from 1 to 1024"));
    },
    "-j"};

const TOptionDef kQuiet = {
    "--quiet", nullptr, "no progress line",
    [](const std::string&, TZvxOptions* o) { o->quiet = true; }, "-q"};

const TOptionDef kHelp = {
    "--help", nullptr, "this help",
    [](const std::string&, TZvxOptions* o) { o->help = true; }};

const TOptionDef kLevel = {
    "--level", "L",
    "confidence level of the rates' intervals, above 0 and below 1 (default "
    "0.95)",
    [](const std::string& v, TZvxOptions* o) {
      const std::string requirement = "expected a number above 0 and below 1";
      const double level = V::Decimal("--level", v, requirement);
      // The interval is open: both 0 and 1 are rejected, and so is NaN.
      if (!(level > 0.0 && level < 1.0)) V::BadValue("--level", v, requirement);
      o->level = level;
    }};

const TOptionDef kFit = {
    "--fit", "ar1|ols",
    "the line fitted to each series: ar1, deviations correlated from year to "
    "year (REML); ols, taken as independent (default ar1)",
    [](const std::string& v, TZvxOptions* o) {
      if (v == "ar1") {
        // ar1 and ols map to TTrendFit values. Any other word, including upper-case forms, is
        // reported.
        o->settings.fit = TTrendFit::kAr1;
      } else if (v == "ols") {
        o->settings.fit = TTrendFit::kOls;
      } else {
        V::BadValue("--fit", v, "expected ar1 or ols");
      }
    }};

const TOptionDef kTable = {
    "--table", "T", "summary, curves, time or occupancy (default summary)",
    [](const std::string& v, TZvxOptions* o) {
      // The list of accepted names appears both here and in the message. Adding a table means
      // extending both. The string is then stored unchanged for later dispatch.
      if (v != "summary" && v != "curves" && v != "time" && v != "occupancy") {
        V::BadValue("--table", v,
                    "expected summary, curves, time or occupancy");
      }
      o->risk_table = v;
    }};

const TOptionDef kRisk = {
    "--risk", nullptr,
    "the interval-risk curves of the viability results instead of the edges "
    "and the area",
    [](const std::string&, TZvxOptions* o) { o->risk_plot = true; }};

const TOptionDef kPartitionPlot = {
    "--partition",
    nullptr,
    "with --design and --by: the partition over the years instead, per edge "
    "the shares of each term stacked from 0 to 1 against the year",
    [](const std::string&, TZvxOptions* o) { o->partition_plot = true; },
    nullptr,
    {{"--design", "the factors come from it"},
     {"--by", "it names the factors to share the variance among"}}};

const TOptionDef kRedlistPlot = {
    "--redlist",
    nullptr,
    "with --generation-length: the Red List categories instead, one bar per "
    "group of the shares of the files in each category",
    [](const std::string&, TZvxOptions* o) { o->redlist_plot = true; },
    nullptr,
    {{"--generation-length",
      "the periods of criteria A, C and E are counted in generations"}}};

const TOptionDef kPlotMeasure = {
    "--measure",
    "M",
    "with --partition: the move partitioned each year, along_km or along "
    "(default along_km)",
    [](const std::string& v, TZvxOptions* o) {
      // The same pattern as --table: the check and the message list the same two names, and the
      // raw string is kept.
      if (v != "along_km" && v != "along") {
        V::BadValue("--measure", v, "expected along_km or along");
      }
      o->measure = v;
    },
    nullptr,
    {{"--partition", "it chooses what the partition shares"}}};

const TOptionDef kAooCell = {
    "--aoo-cell", "G",
    "side in km of the cells the area of occupancy is counted on, above 0 "
    "(default 2)",
    [](const std::string& v, TZvxOptions* o) {
      const std::string requirement = "expected a number of km above 0";
      const double g = V::Decimal("--aoo-cell", v, requirement);
      // Like --resolution, the negated test rejects zero, negative values and NaN.
      if (!(g > 0.0)) V::BadValue("--aoo-cell", v, requirement);
      o->settings.aoo_cell_km = g;
    }};

const TOptionDef kTitle = {
    "--title", "TEXT",
    "a title above the panels (default none: the options go into the "
    "picture's metadata)",
    [](const std::string& v, TZvxOptions* o) { o->title = v; }};

const TOptionDef kPanel = {
    "--panel", "P",
    "what the lower panel draws per year: area (the minimum convex "
    "polygon's), aoo, eoo, total (population) or occupied (patches); "
    "default area, or total when every file's patches lie on one line",
    [](const std::string& v, TZvxOptions* o) {
      // Five names are accepted. The rule that switches to total when the patches lie on one line
      // is not applied here: this setter only records an explicit choice.
      if (v != "area" && v != "aoo" && v != "eoo" && v != "total" &&
          v != "occupied") {
        V::BadValue("--panel", v, "expected area, aoo, eoo, total or occupied");
      }
      o->plot_panel = v;
    }};

const TOptionDef kNorthArrow = {
    "--north-arrow", nullptr, "an arrow pointing north in the legend",
    [](const std::string&, TZvxOptions* o) { o->north_arrow = true; }};

const TOptionDef kYear = {
    "--year", "Y[,Y...]",
    "the calendar years drawn, one panel each, at most 24 (required)",
    [](const std::string& v, TZvxOptions* o) {
      // kMostMapYears caps the list at 24 years. V::Years receives the cap and parses the
      // comma-separated list.
      o->map_years = V::Years("--year", v, kMostMapYears);
    }};

const TOptionDef kGisOutput = {
    "--output", "FILE",
    "the layers, a GeoPackage (.gpkg) or GeoJSON (.geojson) by the extension "
    "(required)",
    Output, "-o"};

}  // namespace zvx_option
