// zvx summarise and partition --from, the reduce step of an ensemble run
// in parts: from the per-file table a subcommand wrote, the table that
// subcommand gives with --ensemble (or partition gives) over the same
// files, byte for byte. Held to the runs over the files on random
// ensembles of the test files, with random settings, factors and groups,
// so that every summary table meets numbers that only round-trip when the
// per-file table prints them exactly; then the misuses are refused. The
// provenance record that zvx --output writes beside a table, and the
// SHA-256 it names the bytes by, are checked here too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TProvenanceRecord.h"
#include "TSha256.h"
#include "TestSupport.h"
#include "ZvxSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = ZELVATRIX_SOURCE_DIR;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every MP file of the tests and examples, and the real files beside the
// project when they are there (most with viability results), by absolute
// path.
std::vector<std::string> AllMpFiles() {
  std::vector<std::string> files;
  for (const char* folder : {"/tests/data", "/tests/data/zvx", "/examples",
                             "/../shared/data/real-mp"}) {
    if (!fs::is_directory(kSource + folder)) continue;
    for (const auto& entry : fs::directory_iterator(kSource + folder)) {
      if (entry.path().extension() == ".mp") {
        files.push_back(fs::canonical(entry.path()).string());
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// One summary table and how it is asked for over the files.
struct Case {
  std::string command;                // edges, years, rates, risk
  std::vector<std::string> settings;  // options shaping the rows
};

std::vector<std::string> RandomSettings(const std::string& command,
                                        std::mt19937* random) {
  auto pick = [&](int n) {
    return static_cast<int>(
        std::uniform_int_distribution<int>(0, n - 1)(*random));
  };
  std::vector<std::string> settings;
  if (command == "risk") {
    if (pick(2) == 0) settings.push_back("--start-year=2001");
    return settings;
  }
  // The range edges: edges and rates only.
  if (command != "years") {
    if (pick(2) == 0) settings.push_back("--axis=x");
    if (pick(2) == 0) settings.push_back("--y-down");
    const char* shares[] = {"0.1", "0.25", "0.5", "1"};
    settings.push_back(std::string("--share=") + shares[pick(4)]);
    if (pick(3) == 0) settings.push_back("--burn-in=1");
    if (pick(3) == 0) {
      settings.push_back("--edge-rule=quantile");
    } else if (pick(2) == 0) {
      settings.push_back("--weighted");
    }
  } else if (pick(2) == 0) {
    settings.push_back("--aoo-cell=0.7");
  }
  // Resolutions whose products with the map units are seldom exact.
  const char* resolutions[] = {"", "0.3", "1.7", "1e-3"};
  const std::string resolution = resolutions[pick(4)];
  if (!resolution.empty()) settings.push_back("--resolution=" + resolution);
  if (pick(4) == 0) settings.push_back("--occupied-above=0.5");
  if (pick(4) == 0) settings.push_back("--clean=2");
  return settings;
}

std::vector<std::string> Joined(std::vector<std::string> a,
                                const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SummariseRandomTest : public ::testing::Test {
 protected:
  fs::path folder_ =
      fs::path(testing::TempDir()) /
      ("summarise-" +
       std::string(
           ::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override { fs::create_directories(folder_); }
};

TEST_F(SummariseRandomTest, EqualsTheRunOverTheFiles) {
  const std::vector<std::string> pool = AllMpFiles();
  ASSERT_GE(pool.size(), 10u);
  std::mt19937 random(20240611);
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"edges", ""},
      {"years", ""},
      {"rates", ""},
      {"risk", "--table=summary"},
      {"risk", "--table=curves"}};
  int compared = 0;
  for (int round = 0; round < 40; ++round) {
    const auto& [command, table] = kinds[round % kinds.size()];
    std::vector<std::string> settings = RandomSettings(command, &random);
    if (!table.empty()) settings.push_back(table);
    SCOPED_TRACE("round " + std::to_string(round) + ": zvx " + command + " " +
                 ::testing::PrintToString(settings));
    // The files this command reads with these settings: a file that fails
    // is in no table, and so in no group a table can tell.
    std::vector<std::string> usable;
    for (const std::string& file : pool) {
      if (RunZvxInProcess(Joined({command, "-q", file}, settings)).status ==
          0) {
        usable.push_back(file);
      }
    }
    if (usable.size() < 2) continue;
    std::shuffle(usable.begin(), usable.end(), random);
    usable.resize(std::min<std::size_t>(
        usable.size(), 2 + std::uniform_int_distribution<std::size_t>(
                               0, usable.size() - 2)(random)));
    // Two factors of random levels; their groups come in the design's
    // order, not in the levels' order.
    const fs::path design =
        folder_ / ("design" + std::to_string(round) + ".csv");
    {
      std::ofstream out(design, std::ios::binary);
      out << "scenario,file,gcm\n";
      for (const std::string& file : usable) {
        out << "s" << random() % 2 << ",\"" << file << "\",g" << random() % 3
            << '\n';
      }
    }
    const std::string per_file =
        (folder_ / ("table" + std::to_string(round) + ".csv")).string();
    ASSERT_EQ(
        RunZvxInProcess(Joined({command, "-q", "--design=" + design.string(),
                                "--output=" + per_file},
                               settings))
            .status,
        0);
    std::vector<std::vector<std::string>> shapes = {
        {}, {"--group-by=gcm"}, {"--group-by=gcm,scenario"}};
    if (command == "edges" || command == "years") {
      shapes.push_back({"--complete-years"});
      shapes.push_back({"--group-by=scenario", "--complete-years"});
    }
    for (const std::vector<std::string>& shape : shapes) {
      SCOPED_TRACE(::testing::PrintToString(shape));
      const RunResult over_files = RunZvxInProcess(Joined(
          Joined({command, "-q", "--ensemble", "--design=" + design.string()},
                 settings),
          shape));
      const RunResult from_table =
          RunZvxInProcess(Joined({"summarise", "-q", per_file}, shape));
      ASSERT_EQ(over_files.status, 0) << over_files.err;
      ASSERT_EQ(from_table.status, 0) << from_table.err;
      EXPECT_EQ(from_table.out, over_files.out);
      ++compared;
    }
    // The partition, from the rates (its measures) or the edges
    // (final_along_km, whose table has no centre).
    if (command == "rates" || command == "edges") {
      std::vector<std::string> partition_settings;
      bool known_resolution = false;
      for (const std::string& setting : settings) {
        known_resolution |= setting.rfind("--resolution", 0) == 0;
        partition_settings.push_back(setting);
      }
      std::vector<std::string> measures = {"slope"};
      if (known_resolution) {
        measures = command == "edges"
                       ? std::vector<std::string>{"final_along_km"}
                       : std::vector<std::string>{"slope_km_decade",
                                                  "displacement_km"};
      } else if (command == "edges") {
        measures.clear();
      }
      for (const std::string& measure : measures) {
        SCOPED_TRACE("partition --measure " + measure);
        const RunResult over_files = RunZvxInProcess(
            Joined({"partition", "-q", "--design=" + design.string(),
                    "--by=scenario,gcm", "--measure=" + measure},
                   partition_settings));
        const RunResult from_table =
            RunZvxInProcess({"partition", "-q", "--from=" + per_file,
                             "--by=scenario,gcm", "--measure=" + measure});
        ASSERT_EQ(over_files.status, 0) << over_files.err;
        ASSERT_EQ(from_table.status, 0) << from_table.err;
        std::string expected;
        std::istringstream lines(over_files.out);
        for (std::string line; std::getline(lines, line);) {
          if (command == "edges" && line.rfind("centre,", 0) == 0) continue;
          expected += line + "\n";
        }
        EXPECT_EQ(from_table.out, expected);
        ++compared;
      }
    }
  }
  // Enough tables met for the comparison to mean something.
  EXPECT_GE(compared, 100);
}

// Without a design a file may be named twice, and even twice in a row:
// each naming is a file of the summary, as in the run over the files.
TEST_F(SummariseRandomTest, AFileNamedTwiceInARowCountsTwice) {
  const std::string drift = kSource + "/tests/data/zvx/drift.mp";
  const std::string band = kSource + "/tests/data/zvx/band2.mp";
  for (const std::string command : {"edges", "years", "rates"}) {
    const std::vector<std::string> files = {drift, drift, band, drift};
    const std::string per_file = (folder_ / (command + ".csv")).string();
    ASSERT_EQ(
        RunZvxInProcess(Joined({command, "-q", "--output=" + per_file}, files))
            .status,
        0);
    const RunResult over_files =
        RunZvxInProcess(Joined({command, "-q", "--ensemble"}, files));
    for (const std::vector<std::string>& shape :
         {std::vector<std::string>{},
          std::vector<std::string>{"--complete-years"}}) {
      if (command == "rates" && !shape.empty()) continue;
      const RunResult expected = RunZvxInProcess(
          Joined(Joined({command, "-q", "--ensemble"}, shape), files));
      const RunResult from_table =
          RunZvxInProcess(Joined({"summarise", per_file}, shape));
      EXPECT_EQ(from_table.status, 0) << from_table.err;
      EXPECT_EQ(from_table.out, expected.out) << command;
    }
    EXPECT_EQ(over_files.status, 0);
  }
}

TEST_F(SummariseRandomTest, RefusesWhatItCannotSummarise) {
  const std::string risk = kSource + "/tests/data/zvx/risk.mp";
  const std::string drift = kSource + "/tests/data/zvx/drift.mp";
  const auto table = [&](const std::string& name,
                         const std::vector<std::string>& args) {
    const std::string path = (folder_ / name).string();
    EXPECT_EQ(RunZvxInProcess(Joined(args, {"-q", "--output=" + path})).status,
              0);
    return path;
  };
  const std::string time = table("time.csv", {"risk", "--table=time", risk});
  const std::string rates = table("rates.csv", {"rates", drift});
  const std::string smoothed =
      table("smoothed.csv", {"edges", "--smooth=sma:3", drift});
  const std::string ensemble =
      table("ensemble.csv", {"rates", "--ensemble", drift});
  const std::string bare = table("bare.csv", {"rates", "--no-header", drift});
  struct Refusal {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Refusal> refusals = {
      // Tables --ensemble does not summarise, or that are no per-file table.
      {{"summarise", time}, 1, "which --ensemble does not summarise"},
      {{"summarise", ensemble}, 1, "not the header of a per-file table"},
      {{"summarise", bare}, 1, "written with --no-header"},
      {{"summarise", smoothed}, 1, "were smoothed"},
      {{"summarise", kSource + "/no-such-table.csv"}, 1, "cannot open"},
      // A summary that has no years; groups the table lacks.
      {{"summarise", rates, "--complete-years"}, 2, "has no years"},
      {{"summarise", rates, "--group-by=scenario"}, 2, "--group-by 'scenario'"},
      // Settings the table's rows were made with, and the table count.
      {{"summarise", rates, "--axis=x"}, 2, "'--axis' is not available"},
      {{"summarise", rates, "--level=0.9"}, 2, "'--level' is not available"},
      {{"summarise", rates, "--ensemble"}, 2, "'--ensemble' is not available"},
      {{"summarise"}, 2, "needs one TABLE"},
      {{"summarise", rates, rates}, 2, "needs one TABLE"},
      // partition --from: the right table for the measure, its factors.
      {{"partition", "--from=" + rates, "--by=scenario"},
       2,
       "is not a factor column of --from"},
      {{"partition", "--from=" + smoothed, "--by=x",
        "--measure=final_along_km"},
       2,
       "is not a factor column"},
      {{"partition", "--from=" + rates, "--by=x", "--measure=final_along_km"},
       2,
       "is read from a table of zvx edges"},
      {{"partition", "--from=" + rates, "--by=x", "--resolution=2"},
       2,
       "'--resolution' is not available for zvx partition --from"},
      {{"partition", "--from=" + rates, "--by=x",
        "--design=" + kSource + "/tests/data/zvx/partition_design.csv"},
       2,
       "cannot be combined with --design"},
      {{"rates", "--from=" + rates, drift}, 2, "'--from' is not available"},
  };
  for (const Refusal& refusal : refusals) {
    const RunResult result = RunZvxInProcess(refusal.args);
    EXPECT_EQ(result.status, refusal.status)
        << ::testing::PrintToString(refusal.args) << "\n"
        << result.err;
    EXPECT_NE(result.err.find(refusal.message), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// FIPS 180-4's examples and lengths around a block's padding boundary,
// fed whole and byte by byte, against digests of sha256sum.
TEST(Sha256Test, KnownDigests) {
  const struct {
    std::string text;
    std::string digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // 55, 56 and 64 bytes: the length fits the last block, then not.
      {std::string(55, 'a'),
       "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'),
       "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'),
       "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    TSha256 whole;
    whole.Update(c.text.data(), c.text.size());
    EXPECT_EQ(whole.HexDigest(), c.digest) << c.text.size() << " bytes";
    if (c.text.size() > 1000) continue;
    TSha256 pieces;
    for (char byte : c.text) pieces.Update(&byte, 1);
    EXPECT_EQ(pieces.HexDigest(), c.digest) << c.text.size() << " bytes";
  }
}

// The record of a table: the command line as given (each option as
// --name=VALUE, whichever way it was typed), the inputs' sizes and
// digests, the rows (a quoted line end in the header not counted as one)
// and the table's own digest; rewritten whole by the next run, and not
// written for standard output.
TEST(ProvenanceRecordTest, NamesTheRunAndTheBytes) {
  const fs::path folder = fs::path(testing::TempDir()) / "provenance";
  fs::create_directories(folder);
  const std::string drift = kSource + "/tests/data/zvx/drift.mp";
  const fs::path design = folder / "design.csv";
  {
    std::ofstream out(design, std::ios::binary);
    out << "file,\"gcm\nmodel\"\n" << drift << ",g\\1\n";
  }
  const std::string table = (folder / "rates.csv").string();
  ASSERT_EQ(RunZvxInProcess({"rates", "--level", "0.9", "-q", "--design",
                             design.string(), "--output", table})
                .status,
            0);
  std::string hex;
  uint64_t size = 0;
  ASSERT_TRUE(TSha256::OfFile(drift, &hex, &size));
  std::string table_hex;
  uint64_t table_size = 0;
  ASSERT_TRUE(TSha256::OfFile(table, &table_hex, &table_size));
  std::string design_hex;
  uint64_t design_size = 0;
  ASSERT_TRUE(TSha256::OfFile(design.string(), &design_hex, &design_size));
  const std::string expected =
      "zvx-provenance 1\nversion " + std::string(ZELVATRIX_VERSION_FOR_TESTS) +
      "\ncommand rates\noption --level=0.9\noption --quiet\n"
      "option --design=" +
      design.string() + "\noption --output=" + table + "\ndesign " +
      std::to_string(design_size) + " " + design_hex + " " + design.string() +
      "\ninput " + std::to_string(size) + " " + hex + " " + drift +
      "\nrows 3\ntable " + std::to_string(table_size) + " " + table_hex +
      "\nend\n";
  EXPECT_EQ(ReadAll(TProvenanceRecord::PathFor(table)), expected);
  // Paths escaped so that one record line holds one path.
  EXPECT_EQ(TProvenanceRecord::Escape("a\\b\nc\rd e"), "a\\\\b\\nc\\rd e");
  // Standard output has no record; a FILE's record follows its table.
  fs::remove(TProvenanceRecord::PathFor(table));
  ASSERT_EQ(RunZvxInProcess({"rates", "-q", drift}).status, 0);
  EXPECT_FALSE(fs::exists(folder / "-.provenance"));
  ASSERT_EQ(RunZvxInProcess({"years", "-q", drift, "--output=" + table}).status,
            0);
  EXPECT_NE(ReadAll(TProvenanceRecord::PathFor(table)).find("command years"),
            std::string::npos);
}

}  // namespace
