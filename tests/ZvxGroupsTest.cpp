// zvx --ensemble --group-by and --complete-years: one summary per group of
// a design's files, and only the years every file of the group reached.
// The hand-worked tables are in ZvxGoldenTest; here each grouped table is
// held to the plain --ensemble of each group's files on its own, failed
// files are held out of their group, and the misuses are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TError.h"
#include "TGroups.h"
#include "TestSupport.h"
#include "ZvxSupport.h"

namespace fs = std::filesystem;

namespace {

// The fixture folder. Member paths are built from it as absolute paths, so a design written under
// the temporary folder still reaches these files.
const std::string kData = std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx";

// One row of a design table: a file path and its factor values, kept in the order of kFactors.
struct Member {
  std::string file;
  std::vector<std::string> values;  // scenario, gcm, replicate
};

// The `by` vectors hold positions into this list, and WriteDesign writes the columns in this
// order, so every Member's values must follow it.
const std::vector<std::string> kFactors = {"scenario", "gcm", "replicate"};

// The files of tests/data/zvx/design/design.csv, by absolute path.
std::vector<Member> FixtureMembers() {
  std::vector<Member> members;
  std::ifstream design(kData + "/design/design.csv");
  std::string line;
  // The first getline takes the header row, so only the rows after it become members.
  std::getline(design, line);
  while (std::getline(design, line)) {
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, ',');) {
      fields.push_back(field);
    }
    // fields[0] is the file's name relative to the design's folder and is made absolute here. Only
    // the first four fields are read, so each row must hold at least four.
    members.push_back(
        {kData + "/design/" + fields[0], {fields[1], fields[2], fields[3]}});
  }
  return members;
}

// Writes a design table of `members` under the test's temporary folder.
std::string WriteDesign(const std::string& name,
                        const std::vector<Member>& members) {
  // The file name comes only from `name`, so a second call with the same name overwrites the first
  // design.
  const fs::path path =
      fs::path(testing::TempDir()) / ("groups-" + name + ".csv");
  std::ofstream out(path, std::ios::binary);
  // These column names are those of kFactors, so --group-by can name any of them.
  out << "file,scenario,gcm,replicate\n";
  for (const Member& m : members) {
    out << m.file << ',' << m.values[0] << ',' << m.values[1] << ','
        << m.values[2] << '\n';
  }
  return path.string();
}

// Splits at newlines. A final newline gives no empty last entry, because getline stops at the end
// of the input.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The grouped table expected from `args` over `members` by the factors
// `by` (positions into kFactors): per group, in order of its first member,
// the plain --ensemble table of the group's files alone with the group's
// values in front.
std::string ExpectedGrouped(const std::vector<std::string>& args,
                            const std::vector<Member>& members,
                            const std::vector<std::size_t>& by,
                            const std::string& name) {
  // keys[i] and groups[i] stay parallel. The linear search keeps groups in order of first
  // appearance: values B, A, B give group 0 for B (members one and three) and group 1 for A.
  std::vector<std::vector<std::string>> keys;
  std::vector<std::vector<Member>> groups;
  for (const Member& m : members) {
    std::vector<std::string> key;
    for (std::size_t b : by) key.push_back(m.values[b]);
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) {
      keys.push_back(key);
      groups.push_back({m});
    } else {
      groups[found - keys.begin()].push_back(m);
    }
  }
  std::string header;
  for (std::size_t b : by) header += kFactors[b] + ",";
  std::string expected;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // The same arguments without --group-by, over a design holding only this group's files, give
    // that group's ungrouped --ensemble table.
    std::vector<std::string> plain = args;
    plain.insert(plain.end(),
                 {"-q", "--design",
                  WriteDesign(name + "-" + std::to_string(g), groups[g])});
    const RunResult result = RunZvxInProcess(plain);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // The header is taken from the first group only, with the factor names in front. Every group's
    // plain table must therefore share one header line. at(0) throws if a run printed nothing.
    if (g == 0) expected += header + lines.at(0) + "\n";
    std::string prefix;
    for (const std::string& value : keys[g]) prefix += value + ",";
    // Lines after the header are data rows. Each is prefixed with the group's values in the order
    // of `by`: with by {1, 2} and key g1, 2 the prefix is "g1,2,".
    for (std::size_t i = 1; i < lines.size(); ++i) {
      expected += prefix + lines[i] + "\n";
    }
  }
  return expected;
}

}  // namespace

TEST(ZvxGroupsTest, EachGroupIsSummarisedAsItsFilesAlone) {
  const std::vector<Member> fixture = FixtureMembers();
  // risk.mp and a copy whose viability results differ, alternating between
  // the scenarios so that a group's files are not neighbours.
  const fs::path folder = fs::path(testing::TempDir()) / "groups-risk";
  fs::create_directories(folder);
  std::ifstream risk_in(kData + "/risk.mp", std::ios::binary);
  std::stringstream risk;
  risk << risk_in.rdbuf();
  std::string other = risk.str();
  const std::string results = "0 60 0\n5 90 8\n12 120 30\n20 150 55\n";
  // Checked first, because find would otherwise return npos and replace would then throw.
  ASSERT_NE(other.find(results), std::string::npos);
  other.replace(other.find(results), results.size(),
                "2 40 0\n3 70 9\n15 140 31\n25 180 60\n");
  // a and d hold the original results, b and c the altered ones. Scenario Y is then {a, c}, X is
  // {b, d}, g1 is {a, b} and g2 is {c, d}: every group mixes one original and one altered file.
  std::ofstream(folder / "a.mp", std::ios::binary) << risk.str();
  std::ofstream(folder / "b.mp", std::ios::binary) << other;
  std::ofstream(folder / "c.mp", std::ios::binary) << other;
  std::ofstream(folder / "d.mp", std::ios::binary) << risk.str();
  const std::string f = folder.string() + "/";
  const std::vector<Member> risks = {{f + "a.mp", {"Y", "g1", "1"}},
                                     {f + "b.mp", {"X", "g1", "1"}},
                                     {f + "c.mp", {"Y", "g2", "1"}},
                                     {f + "d.mp", {"X", "g2", "1"}}};
  // `members` is a reference into fixture or risks, both of which outlive the loop.
  const struct {
    std::vector<std::string> args;
    const std::vector<Member>& members;
    std::vector<std::size_t> by;
  } cases[] = {
      {{"edges", "--ensemble"}, fixture, {0}},
      {{"edges", "--ensemble", "--complete-years"}, fixture, {1, 2}},
      {{"edges", "--ensemble", "--share", "0.5", "--complete-years"},
       fixture,
       {2, 0, 1}},
      {{"years", "--ensemble"}, fixture, {2}},
      {{"years", "--ensemble", "--complete-years"}, fixture, {0, 1}},
      {{"rates", "--ensemble"}, fixture, {1}},
      {{"rates", "--ensemble", "--burn-in", "1"}, fixture, {0, 2}},
      {{"risk", "--ensemble"}, risks, {0}},
      {{"risk", "--ensemble", "--table", "curves"}, risks, {0}},
      {{"risk", "--ensemble", "--table", "curves"}, risks, {1, 0}},
  };
  int number = 0;
  for (const auto& c : cases) {
    const std::string name = "case" + std::to_string(number++);
    std::string by;
    // Joins the factor names with commas in the order of `by`, so {2, 0, 1} gives
    // "replicate,scenario,gcm" and tests that the column order follows the option.
    for (std::size_t b : c.by) by += (by.empty() ? "" : ",") + kFactors[b];
    std::vector<std::string> args = c.args;
    // ExpectedGrouped appends -q and --design the same way, but without --group-by, so the two
    // runs differ only in grouping.
    args.insert(args.end(), {"-q", "--group-by", by, "--design",
                             WriteDesign(name, c.members)});
    const RunResult grouped = RunZvxInProcess(args);
    EXPECT_EQ(grouped.status, 0) << name << ": " << grouped.err;
    EXPECT_EQ(grouped.err, "") << name;
    EXPECT_EQ(grouped.out, ExpectedGrouped(c.args, c.members, c.by, name))
        << name << " by " << by;
  }
}

TEST(ZvxGroupsTest, AFileThatFailedIsNoFileOfItsGroup) {
  // A file of scenario A that cannot be read, and scenario C whose only
  // file cannot: A's complete years and n are those of its four readable
  // files, exactly as in the golden table, and C has no row; the failures
  // are on standard error and the run ends with 1.
  std::vector<Member> members = FixtureMembers();
  members.insert(members.begin() + 3,
                 {kData + "/design/missing.mp", {"A", "g1", "3"}});
  // Together with the insert this adds two unreadable files. The "2 of 10" message below then
  // implies eight readable fixture files.
  members.push_back({kData + "/design/also-missing.mp", {"C", "g1", "1"}});
  const std::string design = WriteDesign("failed", members);
  std::ifstream golden_in(kData + "/design/edges_by_scenario_complete.csv");
  std::stringstream golden;
  golden << golden_in.rdbuf();
  // One job and four jobs must give the same table, whatever order the failing files are met in.
  for (const char* jobs : {"1", "4"}) {
    const RunResult result = RunZvxInProcess(
        {"edges", "-q", "--jobs", jobs, "--ensemble", "--group-by", "scenario",
         "--complete-years", "--design", design});
    // Failed files end the run with status 1, apart from the usage errors' status 2 in the next
    // test. The table is still written.
    EXPECT_EQ(result.status, 1);
    // The golden table is the one computed from the readable files alone, so A's n and complete
    // years ignore missing.mp, and C, which has no readable file, gets no row.
    EXPECT_EQ(result.out, golden.str());
    EXPECT_NE(result.err.find("missing.mp"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("also-missing.mp"), std::string::npos);
    EXPECT_NE(result.err.find("2 of 10 files failed"), std::string::npos);
  }
}

TEST(ZvxGroupsTest, MisusesAreUsageErrorsNamingTheOption) {
  const std::string design = WriteDesign("usage", FixtureMembers());
  // A design whose only factor column is named 'median', which the rates --ensemble table also
  // uses as a column name.
  const fs::path clash_path = fs::path(testing::TempDir()) / "groups-clash.csv";
  std::ofstream(clash_path, std::ios::binary)
      << "file,median\n"
      << kData << "/design/A_g1_1.mp,m\n";
  const std::string clash = clash_path.string();
  const std::string one_file = kData + "/design/A_g1_1.mp";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"edges", "--ensemble", "--group-by", "scenario", one_file},
       "option '--group-by' needs --design"},
      {{"edges", "--group-by", "scenario", "--design", design},
       "option '--group-by' needs --ensemble"},
      {{"members", "--group-by", "scenario", "--design", design},
       "option '--group-by' is not available for zvx members"},
      {{"compare", "--group-by", "scenario", "--design", design},
       "option '--group-by' is not available for zvx compare"},
      {{"years", "--ensemble", "--group-by", "scenario,climate", "--design",
        design},
       "--group-by 'scenario,climate': the design '" + design +
           "' has no column 'climate' (its columns: scenario, gcm, "
           "replicate)"},
      {{"years", "--ensemble", "--group-by", "gcm,scenario,gcm", "--design",
        design},
       "--group-by 'gcm,scenario,gcm': the column 'gcm' of the design '" +
           design + "' is named twice"},
      {{"years", "--ensemble", "--group-by", "scenario,", "--design", design},
       "--group-by 'scenario,': expected column names separated by commas"},
      {{"years", "--ensemble", "--group-by", "", "--design", design},
       "--group-by '': expected column names"},
      {{"years", "--ensemble", "--group-by", "file", "--design", design},
       "--group-by 'file': the column 'file' names each file"},
      {{"rates", "--ensemble", "--group-by", "median", "--design", clash},
       "the column 'median' of the design '" + clash +
           "' is named like a column of the summary table"},
      {{"edges", "--complete-years", "--design", design},
       "option '--complete-years' needs --ensemble"},
      {{"rates", "--ensemble", "--complete-years", "--design", design},
       "option '--complete-years' is not available for zvx rates: its "
       "--ensemble table has no years"},
      {{"risk", "--ensemble", "--complete-years", one_file},
       "option '--complete-years' is not available for zvx risk"},
      {{"members", "--complete-years", one_file},
       "option '--complete-years' is not available for zvx members"},
      {{"plot", "--complete-years", "--output", "x.svg", one_file},
       "option '--complete-years' needs --ensemble"},
  };
  // Every misuse exits with 2 and prints no table. The message is matched as a substring because
  // standard error carries more text around it.
  for (const auto& c : cases) {
    const RunResult result = RunZvxInProcess(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos)
        << c.message << "\n"
        << result.err;
  }
}

TEST(ZvxGroupsTest, GroupsNumberedInOrderOfTheirFirstMember) {
  // The library's grouping, as plot and the R package call it.
  const std::vector<std::string> columns = {"scenario", "gcm"};
  // Rows 0 to 4. By scenario, B first appears at row 0 and A at row 1, which fixes the group
  // numbers checked below.
  const std::vector<std::vector<std::string>> values = {
      {"B", "g2"}, {"A", "g2"}, {"B", "g1"}, {"A", "g2"}, {"B", "g2"}};
  const TGroups by_scenario =
      TGroups::Make(columns, values, {"scenario"}, "the test design");
  ASSERT_EQ(by_scenario.Count(), 2u);
  EXPECT_EQ(by_scenario.Key(0), std::vector<std::string>{"B"});
  EXPECT_EQ(by_scenario.Members(0), (std::vector<std::size_t>{0, 2, 4}));
  EXPECT_EQ(by_scenario.Members(1), (std::vector<std::size_t>{1, 3}));
  // A key's values follow the requested column order, gcm then scenario: (g2, B) is group 0, (g2,
  // A) group 1 and (g1, B) group 2, so row 4 falls in group 0 and row 3 in group 1.
  const TGroups by_both =
      TGroups::Make(columns, values, {"gcm", "scenario"}, "the test design");
  ASSERT_EQ(by_both.Count(), 3u);
  EXPECT_EQ(by_both.Key(2), (std::vector<std::string>{"g1", "B"}));
  EXPECT_EQ(by_both.GroupOf(4), 0u);
  EXPECT_EQ(by_both.GroupOf(3), 1u);
  // Single(n) makes one group of rows 0 to n-1, and for n equal to zero it makes no group at all.
  const TGroups single = TGroups::Single(3);
  EXPECT_EQ(single.Count(), 1u);
  EXPECT_EQ(single.Members(0), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(TGroups::Single(0).Count(), 0u);
  try {
    // An empty list of columns is refused as a usage error rather than giving a single group.
    TGroups::Make(columns, values, {}, "the test design");
    ADD_FAILURE() << "grouped by nothing";
  } catch (const TError& error) {
    EXPECT_EQ(error.GetKind(), TError::Kind::kUsage);
  }
}
