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
#include "TRangeTables.h"

// The command line of a zvx subcommand, read strictly: a value that is not
// wholly a valid number in range, an unknown option or a missing value is
// an error (TError of kind kUsage) whose message names the option and the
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
  // file; only for the subcommands that summarise (edges, years, plot,
  // rates).
  bool ensemble = false;
  // The confidence level of the rates' intervals; only for rates.
  double level = 0.95;
  bool level_given = false;
  // Which table of the viability results; only for risk.
  std::string risk_table = "summary";
  bool risk_table_given = false;
  // Draw the interval-risk curves of the viability results instead of the
  // edges and the area; only for plot.
  bool risk_plot = false;
  // --aoo-cell was given (its value is in settings); only for years.
  bool aoo_cell_given = false;
  // --group-by as given (the columns, in order) and the groups it makes of
  // the design's files; without it, groups is null and --ensemble
  // summarises the files as one group. Only with --design and --ensemble.
  std::vector<std::string> group_by;
  std::shared_ptr<const TGroups> groups;
  // Summarise only the years in which every file of the group has a value;
  // only with --ensemble of edges and years.
  bool complete_years = false;
  // The printed size of the picture of plot and map in mm, and the values
  // of --width-mm and --height-mm as typed (empty when not given). A
  // height of 0 is the command's own: plot's 120 mm, or map's from the
  // landscape's shape.
  double width_mm = 170.0;
  double height_mm = 0.0;
  std::string width_mm_given;
  std::string height_mm_given;
  // A title drawn above plot's panels (none when empty).
  std::string title;
  // The options given that only plot takes, in the order given.
  std::vector<std::string> plot_options;
  // The pictures of plot and map: dots per inch of a .png output.
  int dpi = 300;
  bool dpi_given = false;
  // The calendar years map draws, in the order given; only for map.
  std::vector<int32_t> map_years;
  bool map_years_given = false;
  // --help was given: the other options are not checked.
  bool help = false;
  // compare --design: the baseline as given (COL=VALUE), split into its
  // factor column and value, and the --pair-by columns as given (empty:
  // every other factor).
  std::string baseline;
  std::string baseline_column;
  std::string baseline_value;
  std::string pair_by_given;
  std::vector<std::string> pair_by;
  // partition: the --by factor columns as given and split, and the measure
  // partitioned (a column of the rates table, or final_along_km).
  std::string by_given;
  std::vector<std::string> by;
  std::string measure = "slope_km_decade";
  bool measure_given = false;
  // partition --from: a per-file table written by zvx (rates, or edges for
  // final_along_km) whose rows stand for the files; empty without it.
  std::string from;
  // Every option given, in order, as "--name=VALUE" or "--name" (-q as
  // --quiet), whichever way it was typed: the command line a provenance
  // record names.
  std::vector<std::string> given;

  // Reads the options of subcommand `command` from `args` (the arguments
  // after the subcommand's name). Reads --files-from - from `in`. Throws
  // TError of kind kUsage, also for --ensemble with a subcommand other than
  // edges, years, plot, rates and risk, --level with one other than rates,
  // --table with one other than risk, --risk with one other than plot,
  // --aoo-cell with one other than years, --smooth with rates, and
  // --weighted with the quantile rule, and --design with FILE arguments
  // or --files-from; --group-by without --design or naming a column the
  // design lacks, --group-by without --ensemble (but for plot, which then
  // colours each file by its group), --complete-years without --ensemble
  // or with rates or risk (their tables have no years); --title with one
  // other than plot, --width-mm and --height-mm with one other than plot
  // and map or outside the sizes it lays out, --dpi with one other than
  // plot and map, --year with one other than map; --baseline and --pair-by
  // with a command other than compare or without --design, compare
  // --design without --baseline; --by and --measure with a command other
  // than partition, partition without --design or --by, with --smooth, or
  // with a --by column that is not a factor of the design (or is named
  // twice); --from with a command other than partition or with --design;
  // for summarise and partition --from, an option that shapes the rows of
  // a table (the table read was made with its own), and summarise without
  // one TABLE.
  static TZvxOptions Parse(const std::string& command,
                           const std::vector<std::string>& args,
                           std::istream& in);
  // Checks the --by columns of partition against `factors`, the factor
  // columns of `source` (the design or table, as messages name it): each
  // must be one of them, named once, and not "residual". Throws TError of
  // kind kUsage naming the column.
  void CheckByColumns(const std::vector<std::string>& factors,
                      const std::string& source) const;
  // The options' help, one line each, for COMMAND --help.
  static std::string Help();
};

#endif  // ZELVATRIX_ZVX_TZVXOPTIONS_H_
