// The options that one subcommand alone takes: compare's pairing,
// partition's model, redlist's assessment, summarise's table and export's
// placing. Declared like the shared ones (ZvxOptionTable.cpp) and read by
// the same parser, --help and manual pages.

#include <algorithm>
#include <cstdint>
#include <string>

#include "TError.h"
#include "TOptionDef.h"
#include "TOptionValues.h"
#include "TPatch.h"
#include "TRangeLayers.h"
#include "TZvxOptions.h"

namespace {

using V = TOptionValues;

// The largest int32_t value, used as the upper bound of --locations.
constexpr int64_t kInt32Max = 2147483647;

}  // namespace

namespace zvx_option {

// Needs --design: given without it, the parser refuses it with "option '--baseline' needs
// --design: it names factor columns of a design table".
const TOptionDef kBaseline = {
    "--baseline",
    "COL=VALUE",
    "with --design: each file against the file whose COL is VALUE and whose "
    "other factors (--pair-by) equal its own",
    [](const std::string& v, TZvxOptions* o) {
      const std::size_t equals = v.find('=');
      // Splits at the first '=': "=x" (no column) and "COL=" (no value) are refused, while "a=b=c"
      // gives column "a" and value "b=c".
      if (equals == std::string::npos || equals == 0 ||
          equals + 1 == v.size()) {
        V::BadValue("--baseline", v,
                    "expected COL=VALUE, a factor column of the design and "
                    "the value of its baseline files");
      }
      // Kept as typed alongside its two parts.
      o->baseline = v;
      o->baseline_column = v.substr(0, equals);
      o->baseline_value = v.substr(equals + 1);
    },
    nullptr,
    {{"--design", "it names factor columns of a design table"}}};

const TOptionDef kPairBy = {
    "--pair-by",
    "COL,...",
    "the factors a file and its baseline share (default: every factor but "
    "the --baseline column)",
    [](const std::string& v, TZvxOptions* o) {
      // The text as typed is kept beside the split columns.
      o->pair_by_text = v;
      o->pair_by = V::Columns("--pair-by", v);
    },
    nullptr,
    {{"--design", "it names factor columns of a design table"}}};

const TOptionDef kBy = {
    "--by", "COL,...",
    "the factors whose shares are reported, in this order (required)",
    [](const std::string& v, TZvxOptions* o) {
      o->by_text = v;
      o->by = V::Columns("--by", v);
    }};

const TOptionDef kMeasure = {
    "--measure", "M",
    "slope_km_decade, slope, displacement_km or final_along_km (default "
    "slope_km_decade); with --over-years, along_km or along (default "
    "along_km)",
    [](const std::string& v, TZvxOptions* o) {
      // Only these six names are accepted; any other value is refused before the field changes.
      if (v != "slope_km_decade" && v != "slope" && v != "displacement_km" &&
          v != "final_along_km" && v != "along_km" && v != "along") {
        V::BadValue("--measure", v,
                    "expected slope_km_decade, slope, displacement_km, "
                    "final_along_km, along_km or along");
      }
      o->measure = v;
    }};

const TOptionDef kGenerationLength = {
    "--generation-length", "G",
    "the generation length in years, above 0 (required): the periods of "
    "A, C and E are min(100, ceil(max(years, generations x G)))",
    [](const std::string& v, TZvxOptions* o) {
      const std::string requirement = "expected a number of years above 0";
      const double g = V::Decimal("--generation-length", v, requirement);
      // Written as !(g > 0.0) so that a NaN, which fails every comparison, would be refused along
      // with 0 and negative values.
      if (!(g > 0.0)) V::BadValue("--generation-length", v, requirement);
      o->redlist.generation_length = g;
    }};

const TOptionDef kAssessmentYear = {
    "--assessment-year", "Y",
    "the calendar year assessed (default: each file's first simulated "
    "year)",
    [](const std::string& v, TZvxOptions* o) {
      // The flag tells a given year apart from the default of each file's first simulated year.
      // The value's upper bound is TPatch::kNoMinYear.
      o->redlist.has_assessment_year = true;
      o->redlist.assessment_year = static_cast<int32_t>(
          V::Integer("--assessment-year", v, 1, TPatch::kNoMinYear,
                     "expected a whole year from 1 to 99999999"));
    }};

const TOptionDef kMatureShare = {
    "--mature-share", "F",
    "the share of the file's abundances that are mature individuals, above "
    "0 and at most 1 (default 1)",
    [](const std::string& v, TZvxOptions* o) {
      const std::string requirement = "expected a number above 0 and at most 1";
      const double f = V::Decimal("--mature-share", v, requirement);
      // Range (0, 1]: 0 is refused and 1 is accepted, and the negated test refuses a NaN too.
      if (!(f > 0.0 && f <= 1.0)) V::BadValue("--mature-share", v, requirement);
      o->redlist.mature_share = f;
    }};

const TOptionDef kLocations = {
    "--locations", "N",
    "the number of locations, 1 or more (default unknown: (a) of B not met "
    "by them)",
    [](const std::string& v, TZvxOptions* o) {
      // Whole numbers from 1 to the int32_t maximum; 0 is refused.
      o->redlist.locations =
          V::Integer("--locations", v, 1, kInt32Max,
                     "expected a whole number of locations, 1 or more");
    }};

const TOptionDef kFragmented = {
    "--fragmented", "yes|no",
    "whether the population is severely fragmented (default unknown: not "
    "met)",
    [](const std::string& v, TZvxOptions* o) {
      // Exactly "yes" or "no", case-sensitive, so "Yes" is refused and the setting keeps its
      // earlier value.
      if (v == "yes") {
        o->redlist.fragmented = TRedlistSettings::Fragmented::kYes;
      } else if (v == "no") {
        o->redlist.fragmented = TRedlistSettings::Fragmented::kNo;
      } else {
        V::BadValue("--fragmented", v, "expected yes or no");
      }
    }};

const TOptionDef kRedlistTable = {
    "--table", "T",
    "criteria (one row per criterion) or summary (one row per file; "
    "default)",
    [](const std::string& v, TZvxOptions* o) {
      // Checked before assigning, so a refused value leaves the default "summary" in place.
      if (v != "criteria" && v != "summary") {
        V::BadValue("--table", v, "expected criteria or summary");
      }
      o->redlist_table = v;
    }};

// A flag: the parser refuses a joined value and passes an empty one, which the lambda ignores.
const TOptionDef kInteractions = {
    "--interactions", nullptr,
    "every interaction of the --by factors too, as R's y ~ a * b * ...: "
    "rows a:b, ... after the factors",
    [](const std::string&, TZvxOptions* o) { o->interactions = true; }};

const TOptionDef kOverYears = {
    "--over-years", nullptr,
    "one partition per edge and calendar year of the edge's move (along_km "
    "or along), over the years in which every file has one",
    [](const std::string&, TZvxOptions* o) { o->over_years = true; }};

const TOptionDef kFrom = {
    "--from", "TABLE",
    "instead of --design: the files' rows of a per-file table zvx wrote with "
    "the design's factor columns (rates; edges for final_along_km)",
    [](const std::string& v, TZvxOptions* o) {
      // Refuses an empty name such as "--from=".
      if (v.empty()) V::BadValue("--from", v, "expected a file name");
      o->from = v;
    }};

// summarise: the groups and years of the table read, whose factor columns
// are its design's.
const TOptionDef kTableGroupBy = {
    "--group-by", "COL[,COL...]",
    "one summary per group of files with equal values in these factor "
    "columns of TABLE, the columns first",
    [](const std::string& v, TZvxOptions* o) {
      // A repeated --group-by replaces the earlier columns.
      o->group_by = V::Columns("--group-by", v);
    }};

const TOptionDef kTableCompleteYears = {
    "--complete-years", nullptr,
    "edges and years tables: only the years in which every file of the "
    "group has a value",
    [](const std::string&, TZvxOptions* o) { o->complete_years = true; }};

// export: where the map lies, and what is written.
const TOptionDef kCrs = {
    "--crs", "CRS",
    "the projected reference system of --origin, as GDAL reads it: "
    "EPSG:3035, WKT or PROJ (default none: map units)",
    [](const std::string& v, TZvxOptions* o) {
      // Refuses an empty reference system such as "--crs=".
      if (v.empty()) V::BadValue("--crs", v, "expected a reference system");
      o->crs = v;
    }};

// Needs --crs: given without it, the parser refuses it with "option '--origin' needs --crs: the
// origin is in its unit".
const TOptionDef kOrigin = {
    "--origin",
    "X,Y",
    "the coordinates in the --crs's unit of map point (0, 0) (default 0,0)",
    [](const std::string& v, TZvxOptions* o) {
      const std::string requirement = "expected two numbers X,Y";
      // Splits at the first comma: "10.5,-3" gives x 10.5 and y -3. With "1,2,3", the whole text
      // "2,3" goes to Decimal for y.
      const std::size_t comma = v.find(',');
      if (comma == std::string::npos) V::BadValue("--origin", v, requirement);
      o->origin_x = V::Decimal("--origin", v.substr(0, comma), requirement);
      o->origin_y = V::Decimal("--origin", v.substr(comma + 1), requirement);
      // Set only after both numbers are read.
      o->has_origin = true;
    },
    nullptr,
    {{"--crs", "the origin is in its unit"}}};

const TOptionDef kLayers = {
    "--layers", "NAME[,NAME...]",
    "the layers written, among patches, edges, edge_members, hull and "
    "aoo_cells (default all; .geojson: exactly one)",
    [](const std::string& v, TZvxOptions* o) {
      // Cleared first, so a repeated --layers replaces the earlier list instead of adding to it.
      o->layers.clear();
      for (const std::string& name : V::Columns("--layers", v)) {
        const auto& names = TRangeLayers::Names();
        if (std::find(names.begin(), names.end(), name) == names.end()) {
          V::BadValue("--layers", v,
                      "'" + name +
                          "' is no layer; expected patches, edges, "
                          "edge_members, hull or aoo_cells");
        }
        // A layer named twice, as in "patches,patches", is refused instead of being written twice.
        if (std::find(o->layers.begin(), o->layers.end(), name) !=
            o->layers.end()) {
          V::BadValue("--layers", v, "the layer " + name + " is named twice");
        }
        o->layers.push_back(name);
      }
    }};

const TOptionDef kExportYear = {
    "--year", "Y[,Y...]", "only these calendar years (default all)",
    [](const std::string& v, TZvxOptions* o) {
      // A repeated --year replaces the earlier list.
      o->export_years = V::Years("--year", v, 100000);
    }};

}  // namespace zvx_option
