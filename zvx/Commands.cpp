/*
 * Defines the zvx subcommands as one table. Each entry gives a command's name, a one-line summary,
 * its usage, the function that runs it and an optional longer description. It also lists the
 * option groups the command accepts, and some entries add options paired with a sentence on why
 * they do not apply to that command. Groups that several commands share come from small functions
 * in the anonymous namespace, each keeping its group in a function-local static. Options that only
 * one command takes are written as an inline group in that entry. ZvxCommands builds the table
 * once, on its first call, and returns the same reference after that.
 */
#include "Commands.h"

namespace {

namespace o = zvx_option;

// The shared groups of options; a subcommand takes those it uses.
const TOptionGroup& FilesGroup() {
  // The group is built on the first call rather than at load time, so any caller, another static
  // initialiser included, gets a fully constructed group. C++ makes that first construction
  // thread-safe. The pair is a title and the list of options it gathers, held as pointers to the
  // option objects.
  static const TOptionGroup group = {"Files", {&o::kFilesFrom, &o::kDesign}};
  // The static lives until the program ends, so callers may keep this reference.
  return group;
}
// How a file is read: its start year, its resolution, the occupancy threshold and cleaning. Risk
// takes only --start-year of these, in an inline group with the same title, instead of this group.
const TOptionGroup& ReadingGroup() {
  static const TOptionGroup group = {
      "Reading the files",
      {&o::kStartYear, &o::kResolution, &o::kOccupiedAbove, &o::kClean}};
  // Returns the same group object on every call.
  return group;
}
// The edge options are taken whole by eight commands: edges, members, rates, compare, plot,
// partition, export and map. A command line written for one of them therefore parses for the
// others too.
const TOptionGroup& EdgesGroup() {
  static const TOptionGroup group = {
      "Range edges",
      {&o::kAxis, &o::kShare, &o::kEdgeRule, &o::kWeighted, &o::kYDown}};
  // Returns the same group object on every call.
  return group;
}
// --smooth sits here beside --burn-in. Only edges and plot take this group, so only they accept
// smoothing.
const TOptionGroup& SeriesGroup() {
  static const TOptionGroup group = {"Edge series", {&o::kBurnIn, &o::kSmooth}};
  return group;
}
// The edge series that are never smoothed: compare, rates and partition.
const TOptionGroup& BurnInGroup() {
  // The title matches SeriesGroup's, so the heading reads the same whichever of the two a command
  // takes. Besides the commands named above, export takes this group as well. Rates, partition and
  // export each add --smooth to their list of options that do not apply, with the reason.
  static const TOptionGroup group = {"Edge series", {&o::kBurnIn}};
  return group;
}
// The ensemble options for summaries that run over years, taken by edges and years.
// --complete-years keeps only the years that every file of a group has. Plot builds its own
// variant under the same title, with kGroupByColours in place of kGroupBy.
const TOptionGroup& EnsembleGroup() {
  static const TOptionGroup group = {
      "Ensemble summaries", {&o::kEnsemble, &o::kGroupBy, &o::kCompleteYears}};
  // Returns the same group object on every call.
  return group;
}
// The summaries that have no years: rates and risk.
const TOptionGroup& YearlessEnsembleGroup() {
  // EnsembleGroup without --complete-years, under the same title. Rates, risk and redlist take it,
  // and each of them lists --complete-years among the options that do not apply.
  static const TOptionGroup group = {"Ensemble summaries",
                                     {&o::kEnsemble, &o::kGroupBy}};
  // Returns the same group object on every call.
  return group;
}
// The table output options. Plot, export and map take none of this group, since they write a
// picture or GIS layers to an output named in their own groups or usage.
const TOptionGroup& TableGroup() {
  static const TOptionGroup group = {"Output", {&o::kOutput, &o::kNoHeader}};
  return group;
}
// --jobs and --quiet. Every command except map takes this group; map takes only --quiet, in an
// inline group with the same title.
const TOptionGroup& RunGroup() {
  static const TOptionGroup group = {"Running", {&o::kJobs, &o::kQuiet}};
  return group;
}

// The reason given by rates and risk for --complete-years. Redlist writes the same sentence as its
// own literal.
const char* const kNoYears = "its --ensemble table has no years";

}  // namespace

// Returns the twelve commands in this order: edges, members, years, rates, risk, redlist, compare,
// plot, partition, summarise, export and map.
const std::vector<TZvxCommand>& ZvxCommands() {
  // Each entry holds, in order, the name, the summary, and the usage that follows the command's
  // name. A continuation starting "   or: zvx" gives a second form. Next come the run function and
  // the long description, which is nullptr for members only. A final brace holds the option groups
  // and, in some entries, the option and reason pairs. Partition puts its own group first and
  // replaces FilesGroup with it. Summarise reads a table rather than files, so it takes neither
  // FilesGroup nor ReadingGroup. Export also leads with its own group.
  static const std::vector<TZvxCommand> commands = {
      {"edges",
       "the range edges' centroids, shifts and steps per year",
       "[options] FILE...",
       RunEdgesCommand,
       "With --ensemble, one row per year and edge, year,edge,n,median,lower,\n"
       "upper: of the files with a value that year (n), the median and the\n"
       "2.5 % and 97.5 % quantiles (as R's quantile type 7) of the edge\n"
       "centroid's ordinate in map units; with --smooth, the reference\n"
       "position minus the smoothed shift.\n"
       "With --design and --group-by COL[,COL...], one summary per group of\n"
       "files, its columns first, groups in the order of the design.\n"
       "--complete-years keeps the years in which every file of the group\n"
       "has a value.\n",
       {{FilesGroup(), ReadingGroup(), EdgesGroup(), SeriesGroup(),
         EnsembleGroup(), TableGroup(), RunGroup()}}},
      {"members",
       "the patches that form each edge subpopulation per year",
       "[options] FILE...",
       RunMembersCommand,
       nullptr,
       // --weighted changes no member, but the edge options are taken
       // whole, so that members is run with those of edges, plot and map.
       {{FilesGroup(), ReadingGroup(), EdgesGroup(), TableGroup(),
         RunGroup()}}},
      {"years",
       "total, occupied patches, centroids and occupied area per year",
       "[options] FILE...",
       RunYearsCommand,
       "The last two columns, aoo_km2 and eoo_km2, are the area of occupancy\n"
       "on cells of --aoo-cell km (the fewest occupied cells over 16 grid\n"
       "origins, times the cell's area) and the extent of occurrence "
       "(area_km2,\n"
       "raised to aoo_km2 when smaller); NA when the resolution is unknown or\n"
       "no patch is occupied. Both are projections of the model, not\n"
       "observations of the species.\n"
       "With --ensemble, one row per year and measure,\n"
       "year,measure,n,median,lower,upper, for total, occupied,\n"
       "effective_patches, area_km2, aoo_km2 and eoo_km2 in that order: of\n"
       "the files with a value (n), the median and the 2.5 % and 97.5 %\n"
       "quantiles (as R's quantile type 7); the km2 measures are NA when the\n"
       "resolution is unknown: give --resolution. With --design and\n"
       "--group-by COL[,COL...], one summary per group of files, its columns\n"
       "first, groups in the order of the design. --complete-years keeps a\n"
       "year of a measure when every file of the group has a value of it.\n",
       {{FilesGroup(),
         ReadingGroup(),
         {"Options of zvx years", {&o::kAooCell}},
         EnsembleGroup(),
         TableGroup(),
         RunGroup()}}},
      {"rates",
       "how fast each edge and the centre move, with intervals",
       "[options] FILE...",
       RunRatesCommand,
       "One row per file and series (the two edges, then centre, the\n"
       "population-weighted centroid): the slope of the position along the\n"
       "axis on the calendar year, positive towards the north (east), from\n"
       "--burn-in on, never smoothed, fitted as --fit says (ar1: a line\n"
       "with AR(1) deviations by REML, as R's nlme::gls with corAR1; ols:\n"
       "least squares); its standard error and --level interval (Student's\n"
       "t, n - 2 df), r squared, the Theil-Sen slope, the displacement, and\n"
       "the same in km per decade (NA when the resolution is unknown); the\n"
       "share of the years in which the edge holds the landscape's last\n"
       "patch; the fit, its phi and the lag-1 autocorrelation of the\n"
       "least-squares residuals. With --ensemble, per series and measure\n"
       "edge,measure,n,median,lower,upper,positive,negative across the\n"
       "files.\n"
       "With --design and --group-by COL[,COL...], one summary per group of\n"
       "files, its columns first, groups in the order of the design.\n",
       {{FilesGroup(),
         ReadingGroup(),
         EdgesGroup(),
         BurnInGroup(),
         {"Options of zvx rates", {&o::kFit, &o::kLevel}},
         YearlessEnsembleGroup(),
         TableGroup(),
         RunGroup()},
        {{"--smooth", "rates are fitted to the unsmoothed positions"},
         {"--complete-years", kNoYears}}}},
      {"risk",
       "the population model's viability results of every file",
       "[options] FILE...",
       RunRiskCommand,
       "--table summary (default): one row per file: EMA, the risks of\n"
       "extinction, quasi-extinction and explosion, terminal abundance, the\n"
       "median year of quasi-extinction; curves: the empirical risk curves;\n"
       "time: the shares that first cross each threshold per interval;\n"
       "occupancy: occupied populations per year. With --ensemble (summary\n"
       "and curves), their median and 2.5 % and 97.5 % quantiles across the\n"
       "files.\n"
       "With --design and --group-by COL[,COL...], one summary per group of\n"
       "files, its columns first, groups in the order of the design.\n",
       {{FilesGroup(),
         {"Reading the files", {&o::kStartYear}},
         {"Options of zvx risk", {&o::kTable}},
         YearlessEnsembleGroup(),
         TableGroup(),
         RunGroup()},
        {{"--complete-years", kNoYears}}}},
      {"redlist",
       "the IUCN Red List criteria A to E applied to every run",
       "[options] --generation-length G FILE...",
       RunRedlistCommand,
       "--table summary (default): one row per file, file,category,criteria:\n"
       "the highest category met (CR, EN, VU; LC/NT when none; NA when every\n"
       "criterion is NA) and the IUCN string of the criteria met.\n"
       "--table criteria: one row per file and criterion (A2, A3, A4, B1, B2,\n"
       "C1, C2, D, D2, E), criterion,value,unit,window_start,window_end,\n"
       "category,code,note. N is the total abundance times --mature-share;\n"
       "a window the file does not cover is NA, never a shorter one; B needs\n"
       "the resolution; E reads the file's \"Time to cross\" from its first\n"
       "simulated year. With --ensemble, per group n, the share of files in\n"
       "each category and the median, lower and upper category (R's\n"
       "quantile type 1 at 0.5, 0.025, 0.975 on LC/NT < VU < EN < CR, NA\n"
       "left out).\n"
       "With --design and --group-by COL[,COL...], one summary per group of\n"
       "files, its columns first, groups in the order of the design.\n",
       {{FilesGroup(),
         ReadingGroup(),
         {"The assessment",
          {&o::kGenerationLength, &o::kAssessmentYear, &o::kMatureShare,
           &o::kLocations, &o::kFragmented, &o::kAooCell, &o::kRedlistTable}},
         YearlessEnsembleGroup(),
         TableGroup(),
         RunGroup()},
        {{"--complete-years", "its --ensemble table has no years"}}}},
      {"compare",
       "every FILE's edges against those of a BASELINE scenario",
       "[options] BASELINE FILE...\n"
       "   or: zvx compare [options] --design CSV --baseline COL=VALUE "
       "[--pair-by COL,...]",
       RunCompareCommand,
       "With --design, every file whose factor COL is not VALUE is compared\n"
       "with its partner: the one file whose COL is VALUE and whose --pair-by\n"
       "factors (default: all the others) equal its own. A file with no\n"
       "partner or several fails, named with its factors; the others go on.\n"
       "The baseline column holds each file's partner.\n",
       {{FilesGroup(),
         ReadingGroup(),
         EdgesGroup(),
         BurnInGroup(),
         {"Pairs from a design", {&o::kBaseline, &o::kPairBy}},
         TableGroup(),
         RunGroup()}}},
      {"plot",
       "the edges' ordinates and the occupied area per year as a picture",
       "[options] --output FILE.svg FILE...",
       RunPlotCommand,
       "Writes one SVG picture to --output (required): above, the edge\n"
       "centroids' ordinate per year, one line per file and edge; below, the\n"
       "occupied area per year (or what --panel names). With --ensemble, per\n"
       "edge the median line and\n"
       "the band from the 2.5 % to the 97.5 % quantile across the files, the\n"
       "numbers of zvx edges --ensemble and zvx years --ensemble. A year\n"
       "without a value leaves a gap in its line. With --risk, the\n"
       "interval-risk curves of the viability results instead, one step\n"
       "line per file (or the median and band, per group with --group-by),\n"
       "the quasi-extinction thresholds dashed. With --partition, --design\n"
       "and --by, the partition of zvx partition --over-years: per edge a\n"
       "panel of each term's share stacked from 0 to 1 against the year,\n"
       "the residual last. With --redlist and --generation-length, the\n"
       "shares of zvx redlist --ensemble: one bar per group (--design,\n"
       "--group-by) of the files in each Red List category, CR red, EN\n"
       "orange, VU yellow, LC/NT green and NA grey, n beside each bar.\n",
       {{FilesGroup(),
         ReadingGroup(),
         EdgesGroup(),
         SeriesGroup(),
         {"Ensemble summaries",
          {&o::kEnsemble, &o::kGroupByColours, &o::kCompleteYears}},
         {"Picture",
          {&o::kPicture, &o::kRisk, &o::kPanel, &o::kTitle, &o::kPlotWidth,
           &o::kPlotHeight, &o::kDpi}},
         {"Partition over the years",
          {&o::kPartitionPlot, &o::kBy, &o::kPlotMeasure, &o::kInteractions}},
         {"Red List categories",
          {&o::kRedlistPlot, &o::kGenerationLength, &o::kAssessmentYear,
           &o::kMatureShare, &o::kLocations, &o::kFragmented, &o::kAooCell}},
         RunGroup()}}},
      {"partition",
       "the share of the spread of a rate each factor explains",
       "[options] --design CSV --by COL[,COL...] [--measure M]\n"
       "   or: zvx partition [options] --from TABLE --by COL[,COL...] "
       "[--measure M]",
       RunPartitionCommand,
       "Per series of rates (the two edges, then centre), the analysis of\n"
       "variance of the files' measure on the --by factors, as R's\n"
       "anova(lm(measure ~ f1 + f2 + ...)): edge,source,df,sum_sq,share, one\n"
       "row per factor (sequential sums of squares, in --by order), then\n"
       "residual (the rest, interactions included); shares sum to 1, NA when\n"
       "every file has the same measure. A file whose measure is NA is left\n"
       "out of that series, said on standard error; so is a design that is\n"
       "not balanced, whose shares depend on the order of --by. The km\n"
       "measures need the resolution: a file without one fails (give\n"
       "--resolution, or --measure slope).\n"
       "--interactions: the model is R's measure ~ f1 * f2 * ...: after the\n"
       "factors, each interaction (f1:f2, f1:f3, f2:f3, f1:f2:f3, ...: by\n"
       "the number of factors, then in R's order), its sequential sum of\n"
       "squares; the residual is then the spread within the cells.\n"
       "--over-years: per edge and calendar year, the partition of the\n"
       "files' move along the axis that year (--measure along_km, the\n"
       "default, or along; unsmoothed): columns edge,year, then the others.\n"
       "Only the years in which every file has a value; the years left out\n"
       "are named on standard error.\n"
       "--from TABLE instead of --design: the files' rows of a per-file\n"
       "table zvx wrote with its design's factor columns, a rates table (an\n"
       "edges table written without --smooth for final_along_km, whose\n"
       "partition then has the two edges only: the edges table has no\n"
       "centre); with --over-years, an edges table written without\n"
       "--smooth. The same partition as over the files, byte for byte. It\n"
       "takes only --by, --measure, --interactions, --over-years and the\n"
       "output and running options.\n",
       {{{"Options of zvx partition",
          {&o::kDesign, &o::kFrom, &o::kBy, &o::kMeasure, &o::kInteractions,
           &o::kOverYears, &o::kFit}},
         ReadingGroup(),
         EdgesGroup(),
         BurnInGroup(),
         TableGroup(),
         RunGroup()},
        {{"--smooth", "its measures are fitted to the unsmoothed positions"}}}},
      {"summarise",
       "the --ensemble table of a per-file table zvx wrote",
       "[options] TABLE",
       RunSummariseCommand,
       "TABLE is a per-file table of zvx edges, years, rates or risk (--table\n"
       "summary or curves), from one run or merged from the parts of a\n"
       "cluster run, with the factor columns of its --design: its header\n"
       "says which. Writes the table that command gives with --ensemble over\n"
       "the same files, byte for byte, from the rows instead of the files.\n"
       "--group-by groups by factor columns of TABLE; --complete-years is\n"
       "for edges and years tables. An edges table written with --smooth is\n"
       "refused: its rows no longer hold the positions summarised.\n",
       {{{"Options of zvx summarise",
          {&o::kTableGroupBy, &o::kTableCompleteYears}},
         TableGroup(),
         RunGroup()},
        {{"--level", "the --ensemble table of rates does not depend on it"},
         {"--fit",
          "the rows of a rates table hold the fit they were made "
          "with"},
         {"--ensemble", "it always writes the --ensemble table"},
         {"--design", "TABLE holds the design's factor columns"}}}},
      {"export",
       "the range as GIS layers: a GeoPackage or GeoJSON file",
       "[options] --output FILE.gpkg|FILE.geojson FILE...",
       RunExportCommand,
       "Writes the layers patches (a point per patch, and the table\n"
       "populations: patch, year, population, occupied), edges (per edge and\n"
       "year from the burn-in on, never smoothed, the edge centroid as a\n"
       "point, or with --edge-rule quantile a line across the landscape at\n"
       "the edge's position; along, along_km), edge_members (a point per\n"
       "member patch and year, as zvx members lists them; population,\n"
       "taken), hull (the convex hull of the occupied patches per year, a\n"
       "polygon, or a point or line with fewer than three corners;\n"
       "occupied, area_km2, aoo_km2, eoo_km2) and aoo_cells (the occupied\n"
       "cells of --aoo-cell km on the grid origin with the smallest count, as\n"
       "zvx years counts aoo_km2), each with file, the --design factors, and\n"
       "for every layer with a year the field date, 1 January of that year.\n"
       "A map point (x, y) lies at (X + x*r*k, Y + y*r*k) with --origin X,Y,\n"
       "r the file's km per map unit and k the --crs's units per km (1000\n"
       "for metres); with --y-down at Y - y*r*k. Without --crs, map units in\n"
       "an undefined Cartesian system. A .geojson file is RFC 7946\n"
       "(longitude and latitude on WGS 84, reprojected by GDAL): it needs\n"
       "--crs and one layer. Needs zvx built with GDAL.\n",
       {{{"Options of zvx export",
          {&o::kCrs, &o::kOrigin, &o::kLayers, &o::kExportYear, &o::kAooCell}},
         FilesGroup(),
         ReadingGroup(),
         EdgesGroup(),
         BurnInGroup(),
         {"Output", {&o::kGisOutput}},
         RunGroup()},
        {{"--smooth",
          "the layers place the edges where they were, never "
          "smoothed"},
         {"--ensemble", "every file's layers are written, with its factors"},
         {"--group-by", "every factor of the --design is a field"}}}},
      {"map",
       "the landscape of one file in chosen years, edges marked",
       "[options] --year Y[,Y...] --output FILE FILE",
       RunMapCommand,
       "Draws one picture of FILE's patches, one panel per --year (calendar\n"
       "years, at most 24) on one scale, equal on x and y, north up (also\n"
       "with --y-down): each patch a circle of area proportional to its\n"
       "population (a hollow point when empty), the members of each edge as\n"
       "zvx members lists them filled in the edge's colour (north or east\n"
       "blue, south or west vermillion), the others grey; each edge's\n"
       "centroid as a diamond and its track over all years (or with\n"
       "--edge-rule quantile its position as a dashed line); the minimum\n"
       "convex polygon of the occupied patches dashed; a scale bar in km (map\n"
       "units when the resolution is unknown). --width-mm (default 170) and\n"
       "--height-mm set the size. The format follows --output's extension:\n"
       ".svg, .pdf or .png (--dpi, default 300), the last two only when zvx\n"
       "was built with librsvg and cairo. Exit status 0, 1 when FILE cannot\n"
       "be read, 2 for a wrong command line (a year outside the file's span\n"
       "included).\n",
       // One file: nothing to run in parallel; --quiet is taken, as by
       // every command, for scripts that pass it to each. A design of one
       // row gives the file its start year and resolution.
       {{{"Options of zvx map", {&o::kYear, &o::kDesign}},
         ReadingGroup(),
         EdgesGroup(),
         {"Picture",
          {&o::kPicture, &o::kNorthArrow, &o::kMapWidth, &o::kMapHeight,
           &o::kDpi}},
         {"Running", {&o::kQuiet}}}}},
  };
  // The table is const and lives until the program exits, so the returned reference stays valid
  // and its entries never change after the first call.
  return commands;
}
