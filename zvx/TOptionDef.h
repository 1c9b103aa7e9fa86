#ifndef ZELVATRIX_ZVX_TOPTIONDEF_H_
#define ZELVATRIX_ZVX_TOPTIONDEF_H_

#include <string>
#include <vector>

struct TZvxOptions;

// One option of zvx's command line as the subcommands declare it: its
// name, its value's placeholder (none for a flag), one line of help with
// its default, how its value is read into the options, and the options it
// cannot go without. The same declaration makes the parser, --help and the
// OPTIONS section of the manual page.
struct TOptionDef {
  // Another option that must be given beside this one, and why.
  struct Need {
    const char* option;
    const char* reason;
  };
  const char* name;
  const char* value;
  const char* help;
  // Reads the value (empty for a flag) into `options`; throws TError of
  // kind kUsage naming the option and the value as typed.
  void (*apply)(const std::string& value, TZvxOptions* options);
  // A short spelling, such as -q; none when null.
  const char* alias = nullptr;
  Need needs[2] = {};
};

// Options that belong together (the range edges, the output, ...), under
// a heading in --help and in the manual page.
struct TOptionGroup {
  const char* title;
  std::vector<const TOptionDef*> options;
};

// An option a subcommand does not take, with why, for the message that
// refuses it; the others are refused without a reason.
struct TRefusal {
  const char* option;
  const char* reason;
};

// What a subcommand takes: its options in groups, in the order --help
// lists them, and the reasons given when some others are refused.
struct TOptionDeclaration {
  std::vector<TOptionGroup> groups;
  std::vector<TRefusal> refusals = {};
};

// The options of zvx, shared by the subcommands that declare them
// (ZvxOptionTable.cpp). Where two subcommands read an option differently
// (--output a table or a picture), each has its own declaration under the
// one name.
namespace zvx_option {
extern const TOptionDef kFilesFrom, kDesign, kStartYear, kResolution,
    kOccupiedAbove, kClean, kAxis, kShare, kEdgeRule, kWeighted, kYDown,
    kBurnIn, kSmooth, kEnsemble, kGroupBy, kGroupByColours, kCompleteYears,
    kOutput, kNoHeader, kPicture, kPlotWidth, kPlotHeight, kMapWidth,
    kMapHeight, kDpi, kJobs, kQuiet, kHelp, kLevel, kFit, kTable, kRisk,
    kAooCell, kTitle, kYear, kBaseline, kPairBy, kBy, kMeasure, kInteractions,
    kOverYears, kFrom, kTableGroupBy, kTableCompleteYears, kGenerationLength,
    kAssessmentYear, kMatureShare, kLocations, kFragmented, kRedlistTable, kCrs,
    kOrigin, kLayers, kExportYear, kGisOutput;
// The pictures' own options.
extern const TOptionDef kPanel, kNorthArrow, kPartitionPlot, kPlotMeasure,
    kRedlistPlot;
}  // namespace zvx_option

#endif  // ZELVATRIX_ZVX_TOPTIONDEF_H_
