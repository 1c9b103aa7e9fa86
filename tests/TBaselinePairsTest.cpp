// TBaselinePairs: each run of a design paired with the baseline run of the
// same climate model and replicate, and the designs that cannot be paired.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TBaselinePairs.h"
#include "TError.h"

namespace {

using Kind = TBaselinePairs::Pairing::Kind;
using Rows = std::vector<std::vector<std::string>>;

const std::vector<std::string> kFactors = {"scenario", "gcm", "replicate"};
const Rows kRows = {
    {"base", "g1", "1"},  // 0
    {"warm", "g1", "1"},  // 1 -> 0
    {"hot", "g1", "1"},   // 2 -> 0
    {"warm", "g2", "1"},  // 3: no base g2
    {"base", "g3", "1"},  // 4
    {"base", "g3", "2"},  // 5
    {"warm", "g3", "2"},  // 6 -> 5; with --pair-by gcm: 4 and 5
    {"base", "g1", "2"},  // 7
};

std::string KindsAndPartners(const std::vector<TBaselinePairs::Pairing>& all) {
  std::string text;
  for (const auto& pairing : all) {
    switch (pairing.kind) {
      case Kind::kBaseline:
        text += "B";
        break;
      case Kind::kPaired:
        text += "P";
        break;
      case Kind::kNoPartner:
        text += "N";
        break;
      case Kind::kSeveralPartners:
        text += "S";
        break;
    }
    for (const std::size_t partner : pairing.partners) {
      text += std::to_string(partner);
    }
    text += " ";
  }
  return text;
}

}  // namespace

TEST(TBaselinePairsTest, EachRunFindsTheBaselineWithItsPairingValues) {
  struct Case {
    std::string column, value;
    std::vector<std::string> pair_by;
    const char* expected;  // per run: kind letter, then its partners
  };
  const Case cases[] = {
      // Default: every other factor, here gcm and replicate.
      {"scenario", "base", TBaselinePairs::DefaultPairBy(kFactors, "scenario"),
       "B P0 P0 N B B P5 B "},
      // By climate model alone, g1 and g3 each have two baseline runs.
      {"scenario", "base", {"gcm"}, "B S07 S07 N B B S45 B "},
      // Another column as the baseline: replicate 1 is the reference.
      {"replicate", "1", {"scenario", "gcm"}, "B B B B B P4 N P0 "},
      // No pairing column: the one baseline run is everyone's partner.
      {"scenario", "hot", {}, "P2 P2 B P2 P2 P2 P2 P2 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindsAndPartners(TBaselinePairs::Pair(kFactors, kRows, c.column,
                                                    c.value, c.pair_by)),
              c.expected)
        << c.column << "=" << c.value;
  }
  EXPECT_EQ(TBaselinePairs::Describe(kFactors, kRows[3],
                                     {"scenario", "gcm", "replicate"}),
            "scenario=warm, gcm=g2, replicate=1");
  EXPECT_EQ(TBaselinePairs::Describe(kFactors, kRows[3], {"replicate", "gcm"}),
            "replicate=1, gcm=g2");
}

TEST(TBaselinePairsTest, RefusesWhatCannotBePaired) {
  struct Case {
    std::string column, value;
    std::vector<std::string> pair_by;
    const char* message;
  };
  const Case cases[] = {
      {"model",
       "base",
       {},
       "'model' is not a factor column of the design (scenario, gcm, "
       "replicate)"},
      {"file", "a.mp", {}, "'file' is not a factor column"},
      {"scenario", "bse", {"gcm"}, "no file of the design has scenario=bse"},
      {"scenario",
       "base",
       {"gcm", "scenario"},
       "'scenario' is the baseline's column"},
      {"scenario", "base", {"gcm", "rep"}, "'rep' is not a factor column"},
      {"scenario", "base", {"gcm", "gcm"}, "'gcm' is named twice"},
  };
  for (const Case& c : cases) {
    try {
      TBaselinePairs::Pair(kFactors, kRows, c.column, c.value, c.pair_by);
      ADD_FAILURE() << c.message << ": nothing thrown";
    } catch (const TError& error) {
      EXPECT_EQ(error.GetKind(), TError::Kind::kUsage) << c.message;
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << error.what();
    }
  }
  // Every run a baseline: nothing left to compare.
  try {
    TBaselinePairs::Pair({"scenario"}, {{"base"}, {"base"}}, "scenario", "base",
                         {});
    ADD_FAILURE() << "nothing thrown";
  } catch (const TError& error) {
    EXPECT_EQ(error.GetKind(), TError::Kind::kUsage);
  }
}
