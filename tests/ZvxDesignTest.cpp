// zvx --design: the files of a study's design table, each row of every
// table carrying its file's factors right after the file; and the design
// tables that are refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZvxSupport.h"

namespace fs = std::filesystem;

namespace {

RunResult Zvx(const std::vector<std::string>& args) {
  return RunZvxInProcess(args);
}

const std::string kData = std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx";

// A folder holding a design table `text` beside copies of the fixtures
// rates.mp and rates_noisy.mp under runs/.
std::string DesignFolder(const std::string& name, const std::string& text) {
  const fs::path folder = fs::path(testing::TempDir()) / ("design-" + name);
  fs::create_directories(folder / "runs");
  for (const char* file : {"rates.mp", "rates_noisy.mp", "quantile.mp"}) {
    fs::copy_file(fs::path(kData) / file, folder / "runs" / file,
                  fs::copy_options::overwrite_existing);
  }
  std::ofstream(folder / "design.csv", std::ios::binary) << text;
  return (folder / "design.csv").string();
}

// `table` with `factors` (already CSV fields) inserted after its first
// field on every row, `header` after the first column name: the reference
// the design tables must equal.
std::string InsertAfterFile(const std::string& table, const std::string& header,
                            const std::vector<std::string>& factors) {
  std::istringstream lines(table);
  std::string line;
  std::string out;
  std::getline(lines, line);
  out += line.substr(0, line.find(',')) + "," + header +
         line.substr(line.find(',')) + "\n";
  std::size_t file = 0;
  std::string previous;
  while (std::getline(lines, line)) {
    const std::string name = line.substr(0, line.find(','));
    if (!previous.empty() && name != previous) ++file;
    previous = name;
    out += name + "," + factors.at(file) + line.substr(line.find(',')) + "\n";
  }
  return out;
}

}  // namespace

TEST(ZvxDesignTest, EveryRowCarriesItsFilesFactors) {
  // Relative names are taken from the design's folder; quoted fields may
  // hold commas and quotes; CRLF ends rows as LF does; a BOM is not a name;
  // blank lines after the last row hold no file.
  const std::string design =
      DesignFolder("good",
                   "\xEF\xBB\xBFscenario,file,gcm\r\n"
                   "\"warm, high\",runs/rates.mp,g1\r\n"
                   "cool,runs/rates_noisy.mp,\"g\"\"2\"\"\"\r\n"
                   "cool,runs/quantile.mp,g1\r\n\r\n\n");
  const fs::path runs = fs::path(design).parent_path() / "runs";
  const std::vector<std::string> factors = {"\"warm, high\",g1",
                                            "cool,\"g\"\"2\"\"\"", "cool,g1"};
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{
           {"rates"},
           {"edges", "--share", "0.25"},
           {"members", "--edge-rule", "quantile"},
           {"years"},
           {"risk", "--table", "occupancy"}}) {
    std::vector<std::string> with_design = command;
    with_design.insert(with_design.end(), {"-q", "--design", design});
    std::vector<std::string> plain = command;
    plain.push_back("-q");
    for (const char* file : {"rates.mp", "rates_noisy.mp", "quantile.mp"}) {
      plain.push_back((runs / file).string());
    }
    const RunResult reference = Zvx(plain);
    const RunResult result = Zvx(with_design);
    EXPECT_EQ(result.status, reference.status) << command[0];
    EXPECT_EQ(result.err, reference.err) << command[0];
    if (reference.status == 0) {
      EXPECT_EQ(result.out,
                InsertAfterFile(reference.out, "scenario,gcm", factors))
          << command[0];
    }
  }
  // One row worked out: rates.mp moves 2.5 a year (see rates_exact.csv).
  const RunResult rates = Zvx({"rates", "-q", "--design", design});
  EXPECT_NE(rates.out.find((runs / "rates.mp").string() +
                           ",\"warm, high\",g1,north,5,1,5,2.5,0,2.5,2.5,1,"
                           "2.5,10,50,50,50,50,20,0.2,ar1,NA,NA\n"),
            std::string::npos)
      << rates.out;
}

TEST(ZvxDesignTest, EveryRiskTableCarriesItsFilesFactors) {
  // The viability results: two runs with results (copies of risk.mp), so
  // that every table of risk has rows to carry the factors.
  const std::string design =
      DesignFolder("risk", "file,scenario\nruns/a.mp,A\nruns/b.mp,\"B,2\"\n");
  const fs::path runs = fs::path(design).parent_path() / "runs";
  for (const char* copy : {"a.mp", "b.mp"}) {
    fs::copy_file(fs::path(kData) / "risk.mp", runs / copy,
                  fs::copy_options::overwrite_existing);
  }
  for (const char* table : {"summary", "curves", "time", "occupancy"}) {
    const RunResult reference =
        Zvx({"risk", "-q", "--table", table, (runs / "a.mp").string(),
             (runs / "b.mp").string()});
    const RunResult result =
        Zvx({"risk", "-q", "--table", table, "--design", design});
    ASSERT_EQ(reference.status, 0) << table << reference.err;
    EXPECT_EQ(result.status, 0) << table;
    EXPECT_EQ(result.out,
              InsertAfterFile(reference.out, "scenario", {"A", "\"B,2\""}))
        << table;
  }
}

TEST(ZvxDesignTest, BadDesignsAreUsageErrorsNamingRowAndColumn) {
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"nofile", "scenario,path\nA,runs/rates.mp\n",
       "row 1 has no column 'file'"},
      {"nofactor", "file\nruns/rates.mp\n", "row 1 has no factor column"},
      {"twice", "file,a,a\nruns/rates.mp,1,2\n",
       "row 1 names the column 'a' twice"},
      {"ragged", "file,a\nruns/rates.mp,1\nruns/quantile.mp,1,2\n",
       "row 3 has 3 fields, the header 2"},
      {"blankmid", "file,a\nruns/rates.mp,1\n\nruns/quantile.mp,1\n",
       "row 3 has 1 fields, the header 2"},
      {"empty", "file,a\nruns/rates.mp,\n", "row 2, column 'a' is empty"},
      {"repeated", "file,a\nruns/rates.mp,1\nruns/rates.mp,2\n",
       "row 3, column 'file': 'runs/rates.mp' is in row 2 already"},
      {"respelled", "file,a\nruns/rates.mp,1\nruns/../runs/rates.mp,2\n",
       "row 3, column 'file': 'runs/../runs/rates.mp' is the file of row 2 "
       "under another name"},
      {"quote", "file,a\nruns/rates.mp,\"open\n", "row 2 has a quote"},
      {"blank", "", "the design table is empty"},
      {"norows", "file,a\n", "the design table lists no file"},
      {"clash", "file,year\nruns/rates.mp,1\n",
       "its column 'year' is named like a column of the table"},
      // --group-by a,b names two factors: "a,b" could never be chosen.
      {"comma", "file,gcm,\"a,b\"\nruns/rates.mp,g1,1\n",
       "row 1, column 3 names the factor 'a,b', which holds a comma"},
  };
  for (const auto& c : cases) {
    const std::string design = DesignFolder(c.name, c.text);
    const RunResult result = Zvx({"years", "-q", "--design", design});
    EXPECT_EQ(result.status, 2) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_NE(result.err.find("--design '" + design + "': " + c.message),
              std::string::npos)
        << result.err;
  }
  const std::string design = DesignFolder("other", "file,a\nruns/rates.mp,1\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } misuse[] = {
      {{"years", "--design", design, design}, "cannot be combined with FILE"},
      {{"years", "--design", design, "--files-from", design},
       "cannot be combined with FILE"},
      {{"compare", "--design", design},
       "zvx compare --design needs --baseline COL=VALUE"},
      {{"years", "--design", design + ".missing"},
       "cannot open the design table"},
      {{"years", "--design", "/dev/zero"}, "larger than 64 MiB"},
      {{"years", "--design", design, "--output", design},
       "is the same file as the --design table"},
  };
  for (const auto& c : misuse) {
    const RunResult result = Zvx(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}
