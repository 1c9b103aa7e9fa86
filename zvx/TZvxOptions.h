#ifndef ZELVATRIX_ZVX_TZVXOPTIONS_H_
#define ZELVATRIX_ZVX_TZVXOPTIONS_H_

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "TDesign.h"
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
  // The pictures of plot and map: dots per inch of a .png output.
  int dpi = 300;
  bool dpi_given = false;
  // The size of map's picture in millimetres; a height of 0 follows from
  // the landscape's shape.
  double width_mm = 170.0;
  double height_mm = 0.0;
  bool size_given = false;
  // The calendar years map draws, in the order given; only for map.
  std::vector<int32_t> map_years;
  bool map_years_given = false;
  // --help was given: the other options are not checked.
  bool help = false;

  // Reads the options of subcommand `command` from `args` (the arguments
  // after the subcommand's name). Reads --files-from - from `in`. Throws
  // TError of kind kUsage, also for --ensemble with a subcommand other than
  // edges, years, plot, rates and risk, --level with one other than rates,
  // --table with one other than risk, --risk with one other than plot,
  // --aoo-cell with one other than years, --smooth with rates, and
  // --weighted with the quantile rule, and --design with FILE arguments,
  // --files-from or compare; --dpi with other than plot and map,
  // --year, --width-mm and --height-mm with other than map.
  static TZvxOptions Parse(const std::string& command,
                           const std::vector<std::string>& args,
                           std::istream& in);
  // The options' help, one line each, for COMMAND --help.
  static std::string Help();
};

#endif  // ZELVATRIX_ZVX_TZVXOPTIONS_H_
