// zvx redlist on small hand-made runs: each case names what a criterion
// must show; the reasoning is in tests/data/zvx/README.md ("redlist/").

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ZvxSupport.h"

namespace {

// Every fixture named by a bare file name in the cases below is looked up in this folder.
const std::string kDir =
    std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx/redlist/";

// The fields of one CSV line; quoted fields may hold commas.
std::vector<std::string> Fields(const std::string& line) {
  // Starts with one empty field, so an empty line yields one empty field and a trailing comma
  // yields an empty last field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one literal quote, and the second one is skipped;
      // for example `""""` parses to the single field `"`.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        // A lone quote closes the quoted part and is not kept, so later characters up to the next
        // comma still join the same field.
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      // A quote outside quotes opens quoting wherever it appears, even mid-field, and is itself
      // dropped.
      quoted = true;
    } else if (c == ',') {
      // Only commas outside quotes split fields, so `a,"b, c"` gives the two fields `a` and `b,
      // c`.
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The rows of a --table criteria run by criterion, each its fields
// value, unit, window_start, window_end, category, code, note.
std::map<std::string, std::vector<std::string>> Criteria(
    const std::string& out) {
  // Keyed by criterion name, so a later line for the same criterion replaces an earlier one.
  std::map<std::string, std::vector<std::string>> rows;
  // Skips the header line; every following line is taken as one criterion row.
  std::size_t at = out.find('\n') + 1;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    const std::vector<std::string> fields = Fields(out.substr(at, end - at));
    // Field 1 is the criterion and the first two fields are dropped, so in the stored row index 0
    // is value, 2 and 3 the window, 4 the category and 5 the code.
    rows[fields[1]] =
        std::vector<std::string>(fields.begin() + 2, fields.end());
    at = end + 1;
  }
  return rows;
}

// One expected criteria row; "NA" marks a value or window that cannot be worked out, and an empty
// code means no criterion code was met.
struct Case {
  const char* shows;
  std::vector<std::string> args;
  const char* criterion;
  const char* value;
  const char* window_start;
  const char* window_end;
  const char* category;
  // Empty whenever the category is "none" or "NA".
  const char* code;
};

}  // namespace

TEST(ZvxRedlistTest, EachCriterionShowsWhatTheHandWorkedRunsGive) {
  // With G = 1 the window is ten years, shown as 1 to 11; with G = 3.4, 3G = 10.2, which rounds up
  // to 11 years, so the window ends at 12.
  const Case cases[] = {
      {"A3 at exactly a halving is EN",
       {"halves.mp"},
       "A3",
       "50",
       "1",
       "11",
       "EN",
       "A3"},
      {"A3 just below a halving is VU",
       {"below.mp"},
       "A3",
       "49.9",
       "1",
       "11",
       "VU",
       "A3"},
      {"A2 before the file is NA, not a shorter window",
       {"halves.mp"},
       "A2",
       "NA",
       "-9",
       "1",
       "NA",
       ""},
      {"A4 with Y the first year has no window",
       {"halves.mp"},
       "A4",
       "NA",
       "NA",
       "NA",
       "NA",
       ""},
      {"A4 takes the largest window that straddles Y",
       {"--assessment-year", "6", "halves.mp"},
       "A4",
       "50",
       "1",
       "11",
       "EN",
       "A4"},
      {"A3 past the file's end is NA",
       {"--assessment-year", "6", "halves.mp"},
       "A3",
       "NA",
       "6",
       "16",
       "NA",
       ""},
      {"L is ceil(3G) when 3G passes 10",
       {"--generation-length", "3.4", "halves.mp"},
       "A3",
       "51",
       "1",
       "12",
       "EN",
       "A3"},
      {"B2 with (b) alone is not met",
       {"halves.mp"},
       "B2",
       "4",
       "1",
       "11",
       "none",
       ""},
      {"B2 with (a) at one location and (b)",
       {"--locations", "1", "halves.mp"},
       "B2",
       "4",
       "1",
       "11",
       "CR",
       "B2ab(v)"},
      {"B2's (a) at 5 locations holds for EN only",
       {"--locations", "5", "halves.mp"},
       "B2",
       "4",
       "1",
       "11",
       "EN",
       "B2ab(v)"},
      {"B1 severely fragmented with (b)",
       {"--fragmented", "yes", "halves.mp"},
       "B1",
       "4",
       "1",
       "11",
       "CR",
       "B1ab(v)"},
      {"B2 with (b) and (c)",
       {"fluctuates.mp"},
       "B2",
       "4",
       "1",
       "11",
       "CR",
       "B2b(v)c(iv)"},
      {"B is NA without a resolution",
       {"c1_cr.mp"},
       "B1",
       "NA",
       "1",
       "11",
       "NA",
       ""},
      {"C1 at 25 % over 3 years",
       {"c1_cr.mp"},
       "C1",
       "25",
       "1",
       "4",
       "CR",
       "C1"},
      {"C1 at 20 % over 5 years",
       {"c1_en.mp"},
       "C1",
       "20",
       "1",
       "6",
       "EN",
       "C1"},
      {"C1 at 10 % over 10 years",
       {"c1_vu.mp"},
       "C1",
       "10",
       "1",
       "11",
       "VU",
       "C1"},
      {"C1 past the file's end is NA",
       {"d49.mp"},
       "C1",
       "NA",
       "1",
       "11",
       "NA",
       ""},
      {"the mature share lowers N: C1 CR",
       {"--mature-share", "0.2", "halves.mp"},
       "C1",
       "30",
       "1",
       "4",
       "CR",
       "C1"},
      {"C2a(ii): one patch holds all of N",
       {"halves.mp"},
       "C2",
       "1000",
       "1",
       "11",
       "EN",
       "C2a(ii)"},
      {"C2 with an extreme fluctuation",
       {"fluctuates.mp"},
       "C2",
       "1000",
       "1",
       "11",
       "EN",
       "C2a(ii)b"},
      {"D at 49", {"d49.mp"}, "D", "49", "1", "1", "CR", "D"},
      {"D at 50",
       {"--assessment-year", "2", "d49.mp"},
       "D",
       "50",
       "2",
       "2",
       "EN",
       "D"},
      {"D at 1000 is none", {"halves.mp"}, "D", "1000", "1", "1", "none", ""},
      {"D1 at 500 mature of 1000",
       {"--mature-share", "0.5", "halves.mp"},
       "D",
       "500",
       "1",
       "1",
       "VU",
       "D1"},
      {"D2 by the area of occupancy",
       {"halves.mp"},
       "D2",
       "4",
       "1",
       "1",
       "VU",
       "D2"},
      {"D2 unknown without a resolution",
       {"c1_cr.mp"},
       "D2",
       "NA",
       "1",
       "1",
       "NA",
       ""},
      {"D2 by 5 locations without a resolution",
       {"--locations", "5", "c1_cr.mp"},
       "D2",
       "NA",
       "1",
       "1",
       "VU",
       "D2"},
      {"E: a horizon past the end meets EN as a lower bound",
       {"e.mp"},
       "E",
       "60",
       "1",
       "20",
       "EN",
       "E"},
      {"E: a CR horizon of 3G = 12 years, exactly 50 %",
       {"--generation-length", "4", "e.mp"},
       "E",
       "50",
       "1",
       "12",
       "CR",
       "E"},
      {"E: a bound that meets nothing is NA",
       {"e_low.mp"},
       "E",
       "5",
       "1",
       "100",
       "NA",
       ""},
      {"E without viability results",
       {"halves.mp"},
       "E",
       "NA",
       "NA",
       "NA",
       "NA",
       ""},
      {"E from another assessment year",
       {"--assessment-year", "2", "e.mp"},
       "E",
       "NA",
       "NA",
       "NA",
       "NA",
       ""},
  };
  // Each case runs zvx separately, and SCOPED_TRACE tags any failure with the case's description.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    std::vector<std::string> args = {"redlist", "--table", "criteria"};
    // A default generation length of 1 is added only when the case does not set one, so that
    // option is never given twice.
    bool has_g = false;
    for (const std::string& arg : c.args) {
      has_g = has_g || arg == "--generation-length";
    }
    if (!has_g) args.insert(args.end(), {"--generation-length", "1"});
    for (const std::string& arg : c.args) {
      // Arguments ending in ".mp" are resolved against the fixture folder and every other argument
      // passes through unchanged; the size check keeps a bare ".mp" from being rewritten.
      args.push_back(arg.size() > 3 && arg.substr(arg.size() - 3) == ".mp"
                         ? kDir + arg
                         : arg);
    }
    const RunResult result = RunZvxInProcess(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto rows = Criteria(result.out);
    // Each run must report ten criterion rows, whichever criterion the case looks at.
    ASSERT_EQ(rows.size(), 10u);
    // at() throws when the criterion is missing, which fails the case instead of reading an empty
    // row.
    const std::vector<std::string>& row = rows.at(c.criterion);
    // The unit (row[1]) and the note (row[6]) are not compared.
    EXPECT_EQ(row[0], c.value);
    EXPECT_EQ(row[2], c.window_start);
    EXPECT_EQ(row[3], c.window_end);
    EXPECT_EQ(row[4], c.category);
    EXPECT_EQ(row[5], c.code);
  }
}

// The expected row gives the overall category and then the criteria met, grouped from the highest
// category down, with one criterion letter's subcriteria joined by "+".
TEST(ZvxRedlistTest, SummaryNamesEveryCriterionMetFromTheHighestDown) {
  const struct {
    std::vector<std::string> options;
    const char* file;
    const char* row;
  } cases[] = {
      {{}, "halves.mp", "EN,EN A3; C1+2a(ii); VU D2"},
      {{"--locations", "1"},
       "halves.mp",
       "CR,CR B1ab(v)+2ab(v); EN A3; C1+2a(ii); VU D2"},
      {{"--mature-share", "0.5"}, "halves.mp", "EN,EN A3; C1+2a(ii); VU D1+2"},
      {{}, "c1_vu.mp", "VU,VU C1+2a(ii)"},
      // Every category at once, A2+3 joined, C1 and C2 apart.
      {{"--mature-share", "0.5", "--assessment-year", "2"},
       "e_low.mp",
       "CR,CR C2a(ii); EN A3+4; C1; D; VU D2"},
      // Nothing met, something assessed: LC/NT.
      {{"--resolution", "1", "--aoo-cell", "50"}, "ens_B_g1_1.mp", "LC/NT,"},
  };
  for (const auto& c : cases) {
    // Every case uses G = 1 and its own options, and the file always comes last.
    std::vector<std::string> args = {"redlist", "--generation-length", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(kDir + c.file);
    const RunResult result = RunZvxInProcess(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "file,category,criteria\n" + kDir + c.file + "," + c.row + "\n");
  }
}

// Status 2 marks a refused command line and status 1 a file that cannot be assessed, as with year
// 13 in a file covering years 1 to 12.
TEST(ZvxRedlistTest, WrongCommandLinesAndFilesAreRefused) {
  // A fixture that is valid on its own, so each case is refused only because of its options or its
  // year.
  const std::string file = kDir + "halves.mp";
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"redlist", file}, 2, "--generation-length G is required"},
      {{"redlist", "--generation-length", "0", file}, 2, "'0'"},
      {{"redlist", "--generation-length", "1", "--mature-share", "1.5", file},
       2,
       "'1.5'"},
      {{"redlist", "--generation-length", "1", "--locations", "0", file},
       2,
       "--locations"},
      {{"redlist", "--generation-length", "1", "--fragmented", "maybe", file},
       2,
       "yes or no"},
      {{"redlist", "--generation-length", "1", "--ensemble", "--table",
        "criteria", file},
       2,
       "only summary"},
      {{"redlist", "--generation-length", "1", "--assessment-year", "13", file},
       1,
       "the assessment year 13 lies outside the file's years 1 to 12"},
  };
  for (const auto& c : cases) {
    // Only a part of the error text is matched, so the rest of the message may change without
    // failing the test.
    const RunResult result = RunZvxInProcess(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
}

// E comes from the model's extinction risks, which start at the first simulated year, so another
// assessment year makes E NA for every file that has such results.
TEST(ZvxRedlistTest, AnotherAssessmentYearMakesENaSaidOnce) {
  // halves.mp has no results: its E is NA whatever the year, and the note
  // does not count it.
  const RunResult result = RunZvxInProcess(
      {"redlist", "--generation-length", "1", "--assessment-year", "2",
       kDir + "e.mp", kDir + "e_low.mp", kDir + "halves.mp"});
  // The run still succeeds: an E that is NA is reported once on the error stream instead of
  // failing the run.
  ASSERT_EQ(result.status, 0) << result.err;
  // The count is 2 because only e.mp and e_low.mp have viability results, and the whole error
  // stream must be this single line.
  EXPECT_EQ(result.err,
            "zvx redlist: criterion E is NA in 2 files: the model's "
            "extinction risks run from the first simulated year, which is "
            "not the assessment year 2\n");
}
