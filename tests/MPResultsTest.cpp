// The population model's viability results below the population blocks.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TError.h"
#include "TMPResults.h"
#include "TestSupport.h"

namespace {

std::string Fixture() {
  std::ifstream in(
      std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx/risk.mp",
      std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string Replace(std::string text, const std::string& from,
                    const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos)
    ADD_FAILURE() << "no '" << from << "'";
  else
    text.replace(at, from.size(), to);
  return text;
}

TViability LoadText(const std::string& text) {
  std::istringstream in(text);
  return TMPResults::Load(in);
}

}  // namespace

TEST(MPResultsTest, ReadsTheSectionsOfTheHandWrittenFixture) {
  const TViability v = LoadText(Fixture());
  EXPECT_EQ(v.replications, 4);
  EXPECT_EQ(v.duration, 5);
  EXPECT_EQ(v.step, 2);
  EXPECT_EQ(v.quasi_threshold, 10);
  EXPECT_EQ(v.explosion_threshold, 100);
  EXPECT_EQ(v.occupancy.size(), 5u);
  EXPECT_EQ(v.occupancy[2][1], 0.5774);
  EXPECT_EQ(v.minimum, (std::vector<double>{0, 5, 12, 20}));
  EXPECT_EQ(v.maximum, (std::vector<double>{60, 90, 120, 150}));
  EXPECT_EQ(v.terminal, (std::vector<double>{0, 8, 30, 55}));
  ASSERT_EQ(v.time_to_cross.size(), 3u);
  EXPECT_EQ(v.time_to_cross[1][1], 1);
  // CRLF line ends read alike.
  std::string crlf;
  for (char c : Fixture()) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(LoadText(crlf).terminal, v.terminal);
}

TEST(MPResultsTest, BrokenSectionsFailNamingTheSectionAndLine) {
  const std::string good = Fixture();
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {Replace(good, "1 (pop mgmnt)", "1 (management)"),
       "no \"(pop mgmnt)\" line"},
      {good.substr(0, good.find("Simulation results")),
       "no \"Simulation results\" section"},
      {Replace(good, "4 replications", "5 replications"),
       "line 41: the \"Min.  Max.  Ter.\" section has 4 lines; it needs 5, "
       "one per replication"},
      {Replace(good, "20 150 55\n", ""),
       "line 41: the \"Min.  Max.  Ter.\" section has 3 lines; it needs 4, "
       "one per replication"},
      {Replace(good, "0 1\nFinal", "0 1\n0 0\nFinal"),
       "line 46: the \"Time to cross\" section has 4 lines; it needs 3, one "
       "per interval of 2 time steps"},
      {Replace(good, "\n2\nSimulation", "\n1\nSimulation"),
       "the \"Time to cross\" section has 3 lines; it needs 5, one per "
       "interval of 1 time steps"},
      {Replace(good, "\n2\nSimulation", "\n0\nSimulation"),
       "line 10: the step of \"Time to cross\" must be a whole number"},
      // Each column of "Time to cross" counts replications, each at most
      // once: its sum is at most 4, and its counts are whole numbers. The
      // fixture's columns sum to 2 and 2.
      {Replace(good, "1 0\n1 1\n", "4 0\n1 1\n"),
       "the \"Time to cross\" counts add up to more than the 4 replications"},
      // 0 + 1 + 5 = 6 explosions: an explosion_risk of 1.5.
      {Replace(good, "0 1\nFinal", "0 5\nFinal"),
       "the \"Time to cross\" counts add up to more than the 4 replications"},
      // 0.5 + 1 + 1: an explosion_risk of 0.625.
      {Replace(good, "1 0\n1 1\n", "1 0.5\n1 1\n"),
       "holds a count that is not a whole number"},
      {Replace(good, "5 90 8", "5 90"),
       "line 43: a line of \"Min.  Max.  Ter.\" must hold 3 numbers and "
       "nothing else"},
      // Numbers the population model never writes are refused, not read
      // leniently: junk after a number, an extra column, a negative or
      // infinite abundance, a fractional count or replication number.
      {Replace(good, "5 90 8", "5 90 8 7"),
       "line 43: a line of \"Min.  Max.  Ter.\" must hold 3 numbers"},
      {Replace(good, "5 90 8", "5 90 8junk"),
       "line 43: a line of \"Min.  Max.  Ter.\" must hold 3 numbers"},
      {Replace(good, "5 90 8", "-5 90 8"),
       "line 43: a line of \"Min.  Max.  Ter.\" holds a number below 0 or "
       "not finite"},
      {Replace(good, "5 90 8", "5 1e999 8"),
       "line 43: a line of \"Min.  Max.  Ter.\" must hold 3 numbers and "
       "nothing else, not \"5 1e999 8\""},
      // A line that begins with nan or inf is a value line, not the end of
      // its section (which would then be counted short).
      {Replace(good, "5 90 8", "nan 90 8"),
       "line 43: a line of \"Min.  Max.  Ter.\" holds a number below 0 or "
       "not finite: \"nan\""},
      {Replace(good, "1 0\n1 1\n", "1 0\nnan 1\n"),
       "line 48: a line of \"Time to cross\" holds a number below 0 or not "
       "finite: \"nan\""},
      {Replace(good, "1.75 0.5 1 2", "-inf 0.5 1 2"),
       "line 34: a line of \"Occupancy\" holds a number below 0 or not "
       "finite: \"-inf\""},
      // Populations are counts of individuals in the results as elsewhere.
      {Replace(good, "Pop. 2\n20 0 0 0", "Pop. 2\n-20 0 0 0"),
       "line 27: the population \"-20\" is negative"},
      {Replace(good, "1 0\n1 1\n", "0.5 0\n1 1\n"),
       "holds a count that is not a whole number"},
      {Replace(good, "4 replications", "4.5 replications"),
       "line 12: the replications must be a whole number from 1 to "
       "2147483647"},
      {Replace(good, "4 replications", "4000000000 replications"),
       "line 12: the replications must be a whole number"},
      {Replace(good, "\n2\nSimulation", "\n4000000000\nSimulation"),
       "line 10: the step of \"Time to cross\" must be a whole number of "
       "time steps from 1 to 2147483647"},
      {Replace(good, "0.75 0.5 0 1\n", ""),
       "the \"Occupancy\" section has 4 lines; it needs 5, one per time "
       "step"},
      {Replace(good, "3.25 0.9574 2 4\n", ""),
       "the \"Local Occupancy\" section has 1 lines; it needs 2, one per "
       "population"},
      {Replace(good, "Time to cross", "Time to cross over"),
       "\"Time to cross\" expected here"},
      {good.substr(0, good.find("Time to cross")),
       "no \"Time to cross\" section"},
  };
  for (const auto& c : cases) {
    try {
      LoadText(c.text);
      ADD_FAILURE() << "no error; expected: " << c.message;
    } catch (const TError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << error.what();
    }
  }
}

TEST(MPResultsTest, RealFileOfOneReplication) {
  // ferret_example_1pop.mp, read by hand: 1 replication, 10 steps, step 1,
  // thresholds 10 and 1000; "Min.  Max.  Ter." 114 244 222; no crossing.
  if (RealMpPath("").empty()) GTEST_SKIP() << "real MP files not available";
  const TViability v = TMPResults::Load(RealMpPath("ferret_example_1pop.mp"));
  EXPECT_EQ(v.replications, 1);
  EXPECT_EQ(v.duration, 10);
  EXPECT_EQ(v.step, 1);
  EXPECT_EQ(v.quasi_threshold, 10);
  EXPECT_EQ(v.explosion_threshold, 1000);
  EXPECT_EQ(v.minimum, std::vector<double>{114});
  EXPECT_EQ(v.maximum, std::vector<double>{244});
  EXPECT_EQ(v.terminal, std::vector<double>{222});
  EXPECT_EQ(v.time_to_cross.size(), 10u);
  EXPECT_EQ(v.occupancy.size(), 10u);
  // A file without results says so.
  try {
    TMPResults::Load(RealMpPath("flsnpl_2m_hi_3pops_noresults.mp"));
    ADD_FAILURE() << "no error";
  } catch (const TError& error) {
    EXPECT_NE(std::string(error.what()).find("no \"Simulation results\""),
              std::string::npos)
        << error.what();
  }
}
