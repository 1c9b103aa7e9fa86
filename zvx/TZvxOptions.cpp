#include "TZvxOptions.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include "TError.h"
#include "TFigureLayout.h"
#include "TLineReader.h"
#include "TText.h"
#include "TPatch.h"

namespace {

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

// "--share 1.5: must be ..." with the value as typed.
[[noreturn]] void BadValue(const std::string& option, const std::string& value,
                           const std::string& requirement) {
  Usage(option + " '" + value + "': " + requirement);
}

// The whole text as a decimal integer in [low, high].
int64_t StrictInteger(const std::string& option, const std::string& text,
                      int64_t low, int64_t high,
                      const std::string& requirement) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  int64_t value = 0;
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (first == last || result.ptr != last || result.ec != std::errc() ||
      value < low || value > high) {
    BadValue(option, text, requirement);
  }
  return value;
}

// The whole text as a finite decimal number.
double StrictDecimal(const std::string& option, const std::string& text,
                     const std::string& requirement) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  double value = 0.0;
  const std::from_chars_result result =
      std::from_chars(first, last, value, std::chars_format::general);
  if (first == last || result.ptr != last || result.ec != std::errc() ||
      !std::isfinite(value)) {
    BadValue(option, text, requirement);
  }
  return value;
}

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// A printed size in mm from `low` to `high`.
// The smallest side of a map's page in mm: one panel and its scale bar.
constexpr double kMinMapMm = 40.0;

double PictureSize(const std::string& option, const std::string& text,
                   double low, double high) {
  const std::string requirement =
      "expected a number of mm from " + std::to_string(static_cast<int>(low)) +
      " to " + std::to_string(static_cast<int>(high));
  const double mm = StrictDecimal(option, text, requirement);
  if (!(mm >= low && mm <= high)) BadValue(option, text, requirement);
  return mm;
}

void ReadSmoothing(const std::string& option, const std::string& value,
                   TRunSettings* run) {
  const std::string requirement =
      "expected sma:W, exp:W or median:W with a whole window W of at least 1";
  if (value == "none") {
    run->smoothing = TSmoothing::kNone;
    return;
  }
  const std::size_t colon = value.find(':');
  if (colon == std::string::npos) BadValue(option, value, requirement);
  const std::string kind = value.substr(0, colon);
  if (kind == "sma") {
    run->smoothing = TSmoothing::kMovingAverage;
  } else if (kind == "exp") {
    run->smoothing = TSmoothing::kExponential;
  } else if (kind == "median") {
    run->smoothing = TSmoothing::kMedian;
  } else {
    BadValue(option, value, requirement);
  }
  const std::string window = value.substr(colon + 1);
  const char* first = window.data();
  const char* last = first + window.size();
  int64_t w = 0;
  const std::from_chars_result result = std::from_chars(first, last, w);
  if (first == last || result.ptr != last || result.ec != std::errc() ||
      w < 1 || w > kInt32Max) {
    BadValue(option, value, requirement);
  }
  run->window = static_cast<int32_t>(w);
}

// Reads one line of a file list into `line`, without its line feed; false
// at the end of the list. A line longer than an MP file's longest allowed
// line is refused before it is held whole, so that a list without line
// feeds (/dev/zero) cannot take the memory.
bool ReadListLine(std::istream& source, const std::string& list, int64_t number,
                  std::string* line) {
  line->clear();
  std::streambuf* buffer = source.rdbuf();
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      source.setstate(std::ios::eofbit);
      return !line->empty();
    }
    if (c == '\n') return true;
    if (line->size() >= TLineReader::kMaxLineLength) {
      Usage("--files-from '" + list + "': line " + std::to_string(number) +
            " is longer than " + std::to_string(TLineReader::kMaxLineLength) +
            " bytes; is this a list of file names?");
    }
    line->push_back(static_cast<char>(c));
  }
}

void ReadFileList(const std::string& list, std::istream& in,
                  std::vector<std::string>* files) {
  std::ifstream file;
  std::istream* source = &in;
  if (list != "-") {
    file.open(list, std::ios::binary);
    if (!file) Usage("--files-from '" + list + "': cannot open the list");
    source = &file;
  }
  std::string line;
  for (int64_t number = 1; ReadListLine(*source, list, number, &line);
       ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The name would be cut at the NUL when the file is opened: another
    // file than the one the table would name.
    if (line.find('\0') != std::string::npos) {
      Usage("--files-from '" + list + "': line " + std::to_string(number) +
            " holds a NUL byte, which no file name can hold");
    }
    if (!line.empty()) files->push_back(line);
  }
  if (source->bad()) Usage("--files-from '" + list + "': cannot read the list");
}

// The column names of "a,b,c"; an empty name is refused.
std::vector<std::string> SplitColumns(const std::string& option,
                                      const std::string& value) {
  std::vector<std::string> names;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = value.find(',', begin);
    const std::string name = value.substr(begin, comma - begin);
    if (name.empty()) {
      BadValue(option, value, "expected column names separated by commas");
    }
    names.push_back(name);
    if (comma == std::string::npos) return names;
    begin = comma + 1;
  }
}

// The checks of --group-by and --complete-years that need no design.
void CheckGroupOptions(const std::string& command, const TZvxOptions& o) {
  const bool summarises = command == "edges" || command == "years" ||
                          command == "rates" || command == "risk";
  // summarise groups by the factor columns of its table, checked once the
  // table is read, and keeps the complete years of an edges or years table.
  if (command == "summarise") return;
  if (!o.group_by.empty()) {
    if (!summarises && command != "plot") {
      Usage("option '--group-by' is not available for zvx " + command);
    }
    // Without --ensemble, plot colours each file by its group.
    if (!o.ensemble && command != "plot") {
      Usage("option '--group-by' needs --ensemble: it groups the summary");
    }
    if (o.design_path.empty()) {
      Usage("option '--group-by' needs --design: the groups are its columns");
    }
  }
  if (o.complete_years) {
    if (command == "rates" || command == "risk") {
      Usage("option '--complete-years' is not available for zvx " + command +
            ": its --ensemble table has no years");
    }
    if (command != "edges" && command != "years" && command != "plot") {
      Usage("option '--complete-years' is not available for zvx " + command);
    }
    if (!o.ensemble) {
      Usage(
          "option '--complete-years' needs --ensemble: it chooses the "
          "years summarised");
    }
  }
}

// The groups of --group-by over the rows of the loaded design.
std::shared_ptr<const TGroups> MakeGroups(const TZvxOptions& o) {
  if (o.group_by.empty()) return nullptr;
  std::vector<std::vector<std::string>> values;
  for (const std::string& file : o.design->Files()) {
    values.push_back(o.design->ValuesOf(file));
  }
  const std::string joined = TText::Joined(o.group_by, ",");
  for (const std::string& name : o.group_by) {
    if (name == "file") {
      Usage("--group-by '" + joined +
            "': the column 'file' names each file, not a group; group by "
            "the factor columns of the design '" +
            o.design_path + "'");
    }
  }
  try {
    return std::make_shared<const TGroups>(
        TGroups::Make(o.design->Factors(), values, o.group_by,
                      "the design '" + o.design_path + "'"));
  } catch (const TError& error) {
    throw error.WithMessage("--group-by '" + joined + "': " + error.what());
  }
}

// The years of map: whole calendar years separated by commas, each once.
void ReadYears(const std::string& value, TZvxOptions* options) {
  const std::string requirement =
      "expected whole calendar years separated by commas, such as "
      "2030,2060,2090";
  std::vector<int32_t> years;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    const std::string item = value.substr(
        start, comma == std::string::npos ? std::string::npos : comma - start);
    if (item.empty()) BadValue("--year", value, requirement);
    int32_t year = 0;
    try {
      year = static_cast<int32_t>(
          StrictInteger("--year", item, 1, kInt32Max, requirement));
    } catch (const TError&) {
      BadValue("--year", value,
               "'" + item + "' is not a whole calendar year of 1 or more; " +
                   requirement);
    }
    for (int32_t known : years) {
      if (known == year) {
        BadValue("--year", value, "the year " + item + " is named twice");
      }
    }
    years.push_back(year);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  constexpr std::size_t kMostYears = 24;
  if (years.size() > kMostYears) {
    BadValue(
        "--year", value,
        "at most " + std::to_string(kMostYears) + " years fit on one picture");
  }
  options->map_years = years;
  options->map_years_given = true;
}

// --width-mm and --height-mm within the sizes the command lays out: plot's
// panels, axes and legend need more room than map's panels.
void ReadPictureSize(const std::string& command, TZvxOptions* o) {
  if (o->width_mm_given.empty() && o->height_mm_given.empty()) return;
  if (command != "plot" && command != "map") {
    Usage("option '" + (o->width_mm_given.empty() ? std::string("--height-mm")
                                                  : std::string("--width-mm")) +
          "' is not available for zvx " + command);
  }
  const bool plot = command == "plot";
  if (!o->width_mm_given.empty()) {
    o->width_mm = PictureSize(
        "--width-mm", o->width_mm_given,
        plot ? TFigureLayout::kMinWidthMm : kMinMapMm, TFigureLayout::kMaxWidthMm);
  }
  if (!o->height_mm_given.empty()) {
    o->height_mm = PictureSize(
        "--height-mm", o->height_mm_given,
        plot ? TFigureLayout::kMinHeightMm : kMinMapMm,
        TFigureLayout::kMaxHeightMm);
  }
}

struct OptionDefinition {
  const char* name;
  const char* value;  // nullptr for a flag
  const char* help;
  std::function<void(const std::string& value, TZvxOptions* options)> apply;
};

const std::vector<OptionDefinition>& Definitions() {
  static const std::vector<OptionDefinition> definitions = {
      {"--start-year", "Y",
       "calendar year of the first simulated year, 1 to 99999999 (default 1)",
       [](const std::string& v, TZvxOptions* o) {
         o->settings.run.start_year = static_cast<int32_t>(
             StrictInteger("--start-year", v, 1, TPatch::kNoMinYear,
                           "expected a whole year from 1 to 99999999"));
       }},
      {"--axis", "x|y", "the ordinate, either case (default y)",
       [](const std::string& v, TZvxOptions* o) {
         if (v == "x" || v == "X") {
           o->settings.run.axis = 'X';
         } else if (v == "y" || v == "Y") {
           o->settings.run.axis = 'Y';
         } else {
           BadValue("--axis", v, "expected x or y");
         }
       }},
      {"--share", "S",
       "population share of each edge, above 0 and at most 1 (default 0.1)",
       [](const std::string& v, TZvxOptions* o) {
         const std::string requirement =
             "expected a number above 0 and at most 1";
         const double share = StrictDecimal("--share", v, requirement);
         if (!(share > 0.0 && share <= 1.0)) {
           BadValue("--share", v, requirement);
         }
         o->settings.run.share = share;
       }},
      {"--burn-in", "B", "leading years not reported (default 0)",
       [](const std::string& v, TZvxOptions* o) {
         o->settings.run.burn_in = static_cast<int32_t>(
             StrictInteger("--burn-in", v, 0, kInt32Max,
                           "expected a whole number of years, 0 or more"));
       }},
      {"--clean", "T",
       "first drop the patches without T consecutive occupied years; 0: no "
       "cleaning (default 0)",
       [](const std::string& v, TZvxOptions* o) {
         o->settings.run.clean_threshold = static_cast<int32_t>(
             StrictInteger("--clean", v, 0, kInt32Max,
                           "expected a whole number of years, 0 or more"));
       }},
      {"--smooth", "KIND:W",
       "sma:W, exp:W (factor 2 / (W + 1)) or median:W (default none)",
       [](const std::string& v, TZvxOptions* o) {
         ReadSmoothing("--smooth", v, &o->settings.run);
       }},
      {"--weighted", nullptr,
       "edge centroids weighted by what each patch contributes",
       [](const std::string&, TZvxOptions* o) {
         o->settings.run.weighted = true;
       }},
      {"--edge-rule", "RULE",
       "centroid: the centroid of the patches holding the share at each "
       "end; quantile: the position where the cumulative share along the "
       "axis reaches it (default centroid)",
       [](const std::string& v, TZvxOptions* o) {
         if (v == "centroid") {
           o->settings.run.edge_rule = TEdgeRule::kCentroid;
         } else if (v == "quantile") {
           o->settings.run.edge_rule = TEdgeRule::kQuantile;
         } else {
           BadValue("--edge-rule", v, "expected centroid or quantile");
         }
       }},
      {"--occupied-above", "N",
       "a population at or below N counts as absent in every analysis "
       "(default 0: nothing changes)",
       [](const std::string& v, TZvxOptions* o) {
         const std::string requirement = "expected a number, 0 or more";
         const double n = StrictDecimal("--occupied-above", v, requirement);
         if (!(n >= 0.0)) BadValue("--occupied-above", v, requirement);
         o->settings.run.occupied_above = n == 0.0 ? 0.0 : n;
       }},
      {"--level", "L",
       "confidence level of the rates' intervals, above 0 and below 1 "
       "(default 0.95; rates only)",
       [](const std::string& v, TZvxOptions* o) {
         const std::string requirement =
             "expected a number above 0 and below 1";
         const double level = StrictDecimal("--level", v, requirement);
         if (!(level > 0.0 && level < 1.0)) {
           BadValue("--level", v, requirement);
         }
         o->level = level;
         o->level_given = true;
       }},
      {"--table", "T",
       "risk only: summary, curves, time or occupancy (default summary)",
       [](const std::string& v, TZvxOptions* o) {
         if (v != "summary" && v != "curves" && v != "time" &&
             v != "occupancy") {
           BadValue("--table", v,
                    "expected summary, curves, time or occupancy");
         }
         o->risk_table = v;
         o->risk_table_given = true;
       }},
      {"--risk", nullptr,
       "plot only: the interval-risk curves of the viability results instead "
       "of the edges and the area",
       [](const std::string&, TZvxOptions* o) { o->risk_plot = true; }},
      {"--aoo-cell", "G",
       "side in km of the cells the area of occupancy is counted on, "
       "above 0 (default 2; years only)",
       [](const std::string& v, TZvxOptions* o) {
         const std::string requirement = "expected a number of km above 0";
         const double g = StrictDecimal("--aoo-cell", v, requirement);
         if (!(g > 0.0)) BadValue("--aoo-cell", v, requirement);
         o->settings.aoo_cell_km = g;
         o->aoo_cell_given = true;
       }},
      {"--y-down", nullptr,
       "the map's y grows southwards: the edge at the largest y is the south",
       [](const std::string&, TZvxOptions* o) { o->settings.y_down = true; }},
      {"--resolution", "R", "kilometres per map unit, overriding the file's",
       [](const std::string& v, TZvxOptions* o) {
         const std::string requirement = "expected a number above 0";
         const double r = StrictDecimal("--resolution", v, requirement);
         if (!(r > 0.0)) BadValue("--resolution", v, requirement);
         o->settings.has_resolution = true;
         o->settings.resolution = r;
       }},
      {"--jobs", "N", "files analysed at once (default: all hardware threads)",
       [](const std::string& v, TZvxOptions* o) {
         o->jobs = static_cast<std::size_t>(StrictInteger(
             "--jobs", v, 1, 1024, "expected a whole number from 1 to 1024"));
       }},
      {"--files-from", "LIST",
       "more file names, one per line (-: standard input)", nullptr},
      {"--design", "CSV",
       "the files from a design table (a column file and factor columns), "
       "its factors beside every row",
       [](const std::string& v, TZvxOptions* o) {
         if (v.empty()) BadValue("--design", v, "expected a file name");
         o->design_path = v;
       }},
      {"--baseline", "COL=VALUE",
       "compare --design only: each file against the file whose COL is "
       "VALUE and whose other factors (--pair-by) equal its own",
       [](const std::string& v, TZvxOptions* o) {
         const std::size_t equals = v.find('=');
         if (equals == std::string::npos || equals == 0 ||
             equals + 1 == v.size()) {
           BadValue("--baseline", v,
                    "expected COL=VALUE, a factor column of the design and "
                    "the value of its baseline files");
         }
         o->baseline = v;
         o->baseline_column = v.substr(0, equals);
         o->baseline_value = v.substr(equals + 1);
       }},
      {"--pair-by", "COL,...",
       "compare --design only: the factors a file and its baseline share "
       "(default: every factor but the --baseline column)",
       [](const std::string& v, TZvxOptions* o) {
         o->pair_by_given = v;
         o->pair_by = SplitColumns("--pair-by", v);
       }},
      {"--by", "COL,...",
       "partition only: the factors whose shares are reported, in this order",
       [](const std::string& v, TZvxOptions* o) {
         o->by_given = v;
         o->by = SplitColumns("--by", v);
       }},
      {"--measure", "M",
       "partition only: slope_km_decade, slope, displacement_km or "
       "final_along_km (default slope_km_decade)",
       [](const std::string& v, TZvxOptions* o) {
         if (v != "slope_km_decade" && v != "slope" && v != "displacement_km" &&
             v != "final_along_km") {
           BadValue("--measure", v,
                    "expected slope_km_decade, slope, displacement_km or "
                    "final_along_km");
         }
         o->measure = v;
         o->measure_given = true;
       }},
      {"--from", "TABLE",
       "partition only: the files' rows of a table zvx wrote (rates; edges "
       "for final_along_km) instead of the files of --design",
       [](const std::string& v, TZvxOptions* o) {
         if (v.empty()) BadValue("--from", v, "expected a file name");
         o->from = v;
       }},
      {"--no-header", nullptr, "no header row",
       [](const std::string&, TZvxOptions* o) { o->header = false; }},
      {"--output", "PATH",
       "write the table there, whole or not at all (-: standard output)",
       [](const std::string& v, TZvxOptions* o) {
         if (v.empty()) BadValue("--output", v, "expected a file name");
         o->output = v;
       }},
      // The pictures of plot and map.
      {"--dpi", "N",
       "plot and map, with --output FILE.png only: dots per inch, 30 to "
       "2400 (default 300)",
       [](const std::string& v, TZvxOptions* o) {
         o->dpi = static_cast<int>(StrictInteger(
             "--dpi", v, 30, 2400, "expected a whole number from 30 to 2400"));
         o->dpi_given = true;
       }},
      {"--year", "Y[,Y...]",
       "map only: the calendar years drawn, one panel each, at most 24",
       [](const std::string& v, TZvxOptions* o) { ReadYears(v, o); }},
      {"--ensemble", nullptr,
       "per year (and edge) the files' median and 2.5 % and 97.5 % "
       "quantiles instead of rows per file (edges, years, plot, rates, risk)",
       [](const std::string&, TZvxOptions* o) { o->ensemble = true; }},
      {"--group-by", "COL[,COL...]",
       "with --design: one summary per group of files with equal values in "
       "these design columns, the columns first (with --ensemble; plot also "
       "without, one colour per group)",
       [](const std::string& v, TZvxOptions* o) {
         o->group_by = SplitColumns("--group-by", v);
       }},
      {"--complete-years", nullptr,
       "with --ensemble (edges, years, plot): only the years in which every "
       "file of the group has a value",
       [](const std::string&, TZvxOptions* o) { o->complete_years = true; }},
      {"--quiet", nullptr, "no progress line (also -q)",
       [](const std::string&, TZvxOptions* o) { o->quiet = true; }},
      {"--width-mm", "W",
       "plot and map: the picture's printed width in mm (default 170, a "
       "journal's full width; 85 for a column)",
       [](const std::string& v, TZvxOptions* o) {
         if (v.empty()) BadValue("--width-mm", v, "expected a number of mm");
         o->width_mm_given = v;
       }},
      {"--height-mm", "H",
       "plot and map: the picture's printed height in mm (default: plot "
       "120, map from the landscape's shape)",
       [](const std::string& v, TZvxOptions* o) {
         if (v.empty()) BadValue("--height-mm", v, "expected a number of mm");
         o->height_mm_given = v;
       }},
      {"--title", "TEXT",
       "plot only: a title above the panels (default none: the options go "
       "into the picture's metadata)",
       [](const std::string& v, TZvxOptions* o) {
         o->title = v;
         o->plot_options.push_back("--title");
       }},
      {"--help", nullptr, "this help",
       [](const std::string&, TZvxOptions* o) { o->help = true; }},
  };
  return definitions;
}

const OptionDefinition* Find(const std::string& name) {
  for (const OptionDefinition& option : Definitions()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// compare's paired baselines and partition's factors: the options that
// only those commands take, and only with a design.
void CheckPairingAndPartition(const std::string& command,
                              const TZvxOptions& options) {
  const bool design = !options.design_path.empty();
  const struct {
    bool given;
    const char* name;
    const char* owner;
  } owned[] = {
      {!options.baseline.empty(), "--baseline", "compare"},
      {!options.pair_by_given.empty() || !options.pair_by.empty(), "--pair-by",
       "compare"},
      {!options.by.empty(), "--by", "partition"},
      {options.measure_given, "--measure", "partition"},
  };
  if (!options.from.empty()) {
    if (command != "partition") {
      Usage("option '--from' is not available for zvx " + command);
    }
    if (options.by.empty()) {
      Usage(
          "zvx partition needs --by COL[,COL...]: the factors to share "
          "the variance among");
    }
    return;
  }
  if (command == "partition") {
    if (!design) {
      Usage("zvx partition needs --design: the factors come from it");
    }
    if (options.by.empty()) {
      Usage(
          "zvx partition needs --by COL[,COL...]: the factors to share "
          "the variance among");
    }
    // The measures are those of rates, fitted to unsmoothed positions.
    if (options.settings.run.smoothing != TSmoothing::kNone) {
      Usage(
          "option '--smooth' is not available for zvx partition: its "
          "measures are fitted to the unsmoothed positions");
    }
  }
  for (const auto& option : owned) {
    if (!option.given) continue;
    if (command != option.owner) {
      Usage(std::string("option '") + option.name +
            "' is not available for zvx " + command);
    }
    if (!design) {
      Usage(std::string("option '") + option.name +
            "' needs --design: it names factor columns of a design table");
    }
  }
  if (command == "compare" && design && options.baseline.empty()) {
    Usage(
        "zvx compare --design needs --baseline COL=VALUE: the factor column "
        "and value of the baseline files");
  }
}

// summarise and partition --from read a table whose rows were made with
// the run's own settings: an option that would shape rows again would be
// silently ignored, so it is refused.
void RefuseTableShaping(const std::string& command, const TZvxOptions& o) {
  const bool summarise = command == "summarise";
  if (!summarise && o.from.empty()) return;
  const std::vector<std::string> allowed =
      summarise ? std::vector<std::string>{"--group-by", "--complete-years"}
                : std::vector<std::string>{"--from", "--by", "--measure"};
  for (const std::string& given : o.given) {
    const std::string name = given.substr(0, given.find('='));
    bool known = name == "--output" || name == "--no-header" ||
                 name == "--quiet" || name == "--jobs";
    for (const std::string& other : allowed) known = known || name == other;
    if (!known) {
      Usage("option '" + name + "' is not available for zvx " +
            (summarise ? std::string("summarise") : "partition --from") +
            ": the table's rows were made with the settings of the run that "
            "wrote it");
    }
  }
}

}  // namespace

void TZvxOptions::CheckByColumns(const std::vector<std::string>& factors,
                                 const std::string& source) const {
  for (std::size_t i = 0; i < by.size(); ++i) {
    const std::string& column = by[i];
    bool known = false;
    for (const std::string& factor : factors) known = known || factor == column;
    if (!known) {
      BadValue("--by", by_given,
               "'" + column + "' is not a factor column of " + source + " (" +
                   TText::Joined(factors, ", ") + ")");
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (by[j] == column) {
        BadValue("--by", by_given, "'" + column + "' is named twice");
      }
    }
    // Its row could not be told from the residual's.
    if (column == "residual") {
      BadValue("--by", by_given,
               "a factor named 'residual' cannot be told from the residual "
               "row; rename the column");
    }
  }
}

TZvxOptions TZvxOptions::Parse(const std::string& command,
                               const std::vector<std::string>& args,
                               std::istream& in) {
  TZvxOptions options;
  const unsigned threads = std::thread::hardware_concurrency();
  options.jobs = threads > 0 ? threads : 1;
  TSettingNames& names = options.settings.names;
  names.start_year = "--start-year";
  names.clean_threshold = "--clean";
  names.burn_in = "--burn-in";
  names.window = "--smooth window";
  // Help wins over everything else on the line, wrong values included.
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help") {
      options.help = true;
      return options;
    }
  }
  std::vector<std::string>& lists = options.lists;
  bool only_files = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_files || arg.size() < 2 || arg[0] != '-') {
      options.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_files = true;
      continue;
    }
    const std::string name =
        arg == "-q" ? "--quiet" : arg.substr(0, arg.find('='));
    const OptionDefinition* option = Find(name);
    if (option == nullptr) Usage("unknown option '" + arg + "'");
    const bool inline_value = arg.find('=') != std::string::npos;
    std::string value;
    if (option->value == nullptr) {
      if (inline_value) Usage("option '" + name + "' takes no value");
    } else if (inline_value) {
      value = arg.substr(arg.find('=') + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      Usage("option '" + name + "' needs a value " + option->value);
    }
    options.given.push_back(option->value == nullptr ? name
                                                     : name + "=" + value);
    if (name == "--files-from") {
      lists.push_back(value);
    } else {
      option->apply(value, &options);
    }
  }
  if (options.help) return options;
  RefuseTableShaping(command, options);
  if (options.ensemble && command != "edges" && command != "years" &&
      command != "plot" && command != "rates" && command != "risk") {
    Usage("option '--ensemble' is not available for zvx " + command);
  }
  if (options.risk_table_given && command != "risk") {
    Usage("option '--table' is not available for zvx " + command);
  }
  if (options.risk_plot && command != "plot") {
    Usage("option '--risk' is not available for zvx " + command);
  }
  if (options.level_given && command != "rates") {
    Usage("option '--level' is not available for zvx " + command);
  }
  // The cells only count in the years table; elsewhere the option would
  // change nothing, silently.
  if (options.aoo_cell_given && command != "years") {
    Usage("option '--aoo-cell' is not available for zvx " + command);
  }
  if (options.dpi_given && command != "plot" && command != "map") {
    Usage("option '--dpi' is not available for zvx " + command);
  }
  if (options.map_years_given && command != "map") {
    Usage("option '--year' is not available for zvx " + command);
  }
  ReadPictureSize(command, &options);
  if (command == "rates" &&
      options.settings.run.smoothing != TSmoothing::kNone) {
    Usage(
        "option '--smooth' is not available for zvx rates: rates are "
        "fitted to the unsmoothed positions");
  }
  if (options.settings.run.weighted &&
      options.settings.run.edge_rule == TEdgeRule::kQuantile) {
    Usage(
        "option '--weighted' weighs edge centroids; it does not apply to "
        "--edge-rule quantile");
  }
  CheckGroupOptions(command, options);
  // The picture's options change nothing elsewhere: refused rather than
  // silently ignored.
  if (command != "plot" && !options.plot_options.empty()) {
    Usage("option '" + options.plot_options.front() +
          "' is not available for zvx " + command);
  }
  CheckPairingAndPartition(command, options);
  if (!options.design_path.empty()) {
    if (!options.files.empty() || !lists.empty()) {
      Usage(
          "option '--design' names the files: it cannot be combined with "
          "FILE arguments or --files-from");
    }
    options.design =
        std::make_shared<const TDesign>(TDesign::Load(options.design_path));
    options.CheckByColumns(options.design->Factors(),
                           "--design '" + options.design_path + "'");
    options.files = options.design->Files();
    options.groups = MakeGroups(options);
    return options;
  }
  for (const std::string& list : lists) ReadFileList(list, in, &options.files);
  return options;
}

std::string TZvxOptions::Help() {
  std::string help;
  for (const OptionDefinition& option : Definitions()) {
    std::string left = std::string("  ") + option.name;
    if (option.value != nullptr) left += std::string(" ") + option.value;
    if (left.size() < 24)
      left.resize(24, ' ');
    else
      left += "  ";
    help += left + option.help + "\n";
  }
  return help;
}
