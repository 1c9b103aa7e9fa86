#ifndef ZELVATRIX_ZVX_TZVXOPTIONS_H_
#define ZELVATRIX_ZVX_TZVXOPTIONS_H_

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "TDesign.h"
#include "TGroups.h"
#include "TOptionDef.h"
#include "TRangeTables.h"
#include "TRedlistCriteria.h"

struct TZvxCommand;

// The command line of a zvx subcommand, read strictly: the subcommand
// takes exactly the options it declares (Commands.cpp); a value that is not
// wholly a valid number in range, another option or a missing value is an
// error (TError of kind kUsage) whose message names the option and the
// value as typed. Options take "--name VALUE" and "--name=VALUE" and may
// stand before, between or after the files; "--" ends the options.
struct TZvxOptions {
  TTableSettings settings;
  // Files analysed at once.
  std::size_t jobs = 1;
  // The files: those named on the command line, then those of --files-from.
  std::vector<std::string> files;
  // The --design table as given (empty without one) and its content; its
  // files are `files`.
  std::string design_path;
  std::shared_ptr<const TDesign> design;
  // The --files-from lists as given, "-" for standard input.
  std::vector<std::string> lists;
  bool header = true;
  // The output file as given; empty or "-" for standard output.
  std::string output;
  bool quiet = false;
  // Per year (and edge) the spread across the files instead of one row per
  // file.
  bool ensemble = false;
  // The confidence level of the rates' intervals.
  double level = 0.95;
  // Which table of the viability results risk writes.
  std::string risk_table = "summary";
  // redlist: what the assessor gives beyond the files, and which table.
  TRedlistSettings redlist;
  std::string redlist_table = "summary";
  // plot draws the interval-risk curves of the viability results instead
  // of the edges and the area.
  bool risk_plot = false;
  // plot draws the partition over the years (--by, --measure,
  // --interactions) instead.
  bool partition_plot = false;
  // plot draws the shares of the Red List categories per group instead.
  bool redlist_plot = false;
  // --group-by as given (the columns, in order) and the groups it makes of
  // the design's files; without it, groups is null and --ensemble
  // summarises the files as one group.
  std::vector<std::string> group_by;
  std::shared_ptr<const TGroups> groups;
  // Summarise only the years in which every file of the group has a value.
  bool complete_years = false;
  // The printed size of the picture of plot and map in mm. A height of 0
  // is the command's own: plot's 120 mm, or map's from the landscape's
  // shape.
  double width_mm = 170.0;
  double height_mm = 0.0;
  // A title drawn above plot's panels (none when empty).
  std::string title;
  // The pictures of plot and map: dots per inch of a .png output.
  int dpi = 300;
  // The calendar years map draws, in the order given.
  std::vector<int32_t> map_years;
  // map draws an arrow pointing north in its legend.
  bool north_arrow = false;
  // What plot's lower panel draws per year: area, aoo, eoo, total or
  // occupied; empty: the area, or the total population when every file's
  // patches lie on one line (their polygon has no area).
  std::string plot_panel;
  // --help was given: the other options are not checked.
  bool help = false;
  // compare --design: the baseline as given (COL=VALUE), split into its
  // factor column and value, and the --pair-by columns as typed and split
  // (empty: every other factor).
  std::string baseline;
  std::string baseline_column;
  std::string baseline_value;
  std::string pair_by_text;
  std::vector<std::string> pair_by;
  // partition: the --by factor columns as typed and split, and the measure
  // partitioned (a column of the rates table, or final_along_km; along or
  // along_km over the years).
  std::string by_text;
  std::vector<std::string> by;
  std::string measure = "slope_km_decade";
  // partition: every interaction of the --by factors in the model, and one
  // partition per edge and calendar year of its positions.
  bool interactions = false;
  bool over_years = false;
  // partition --from: a per-file table zvx wrote (rates, or edges for
  // final_along_km) whose rows stand for the files; empty without it.
  std::string from;
  // export: the reference system as given (empty: map units), the
  // projected coordinates of map point (0, 0), the layers chosen (empty:
  // all) and the calendar years kept (empty: all).
  std::string crs;
  bool has_origin = false;
  double origin_x = 0.0;
  double origin_y = 0.0;
  std::vector<std::string> layers;
  std::vector<int32_t> export_years;
  // The options given, by name, in the order given.
  std::vector<std::string> given;
  // The same with their values, "--name=VALUE" or "--name", by the long
  // name whichever way each was typed (-o FILE, --output FILE): the
  // command line a provenance record names.
  std::vector<std::string> command_line;

  // Whether option `name` (such as "--dpi") was given.
  bool Given(const std::string& name) const;

  // Reads the options of subcommand `command` from `args` (the arguments
  // after the subcommand's name). Reads --files-from - from `in`. Throws
  // TError of kind kUsage for an option the subcommand does not declare
  // (naming the subcommand), a wrong value, an option given without one it
  // needs (--group-by without --design, ...), --weighted with the quantile
  // rule, --design with FILE arguments or --files-from, and a --group-by
  // column the design lacks.
  static TZvxOptions Parse(const TZvxCommand& command,
                           const std::vector<std::string>& args,
                           std::istream& in);
};

#endif  // ZELVATRIX_ZVX_TZVXOPTIONS_H_
