// The round lengths of zvx map's legend and scale bar, and the picture
// format that --output's name chooses.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "TError.h"
#include "TFigureFile.h"
#include "TOutputFile.h"
#include "TSvgMap.h"
#include "TZvxOptions.h"
#include "Zvx.h"

namespace {

// The cases trace a 1, 2, 5 series: 4.999 gives 2, 7 gives 5, 19.9 gives 10 and 0.07 gives 0.05,
// each the largest such number times a power of ten not above the value.
TEST(ZvxMapTest, RoundDownGivesTheLargestRoundNumberAtOrBelow) {
  // One step below 1000 must give 500, not 1000, so the power of ten is never rounded up past the
  // value.
  const double below_1000 = std::nextafter(1000.0, 0.0);
  const struct {
    double value;
    double expected;
  } cases[] = {
      {1.0, 1.0},
      {1.99, 1.0},
      {2.0, 2.0},
      {4.999, 2.0},
      {7.0, 5.0},
      {19.9, 10.0},
      {250.0, 200.0},
      {below_1000, 500.0},
      {0.07, 0.05},
      {0.0123, 0.01},
      {3e-5, 2e-5},
      {1.7e308, 1e308},
      {std::numeric_limits<double>::max(), 1e308},
      // Below the smallest normal power of ten the value itself.
      {std::numeric_limits<double>::denorm_min(),
       std::numeric_limits<double>::denorm_min()},
  };
  for (const auto& c : cases) {
    const double got = TSvgMap::RoundDown(c.value);
    EXPECT_EQ(got, c.expected) << c.value;
    // Whatever the case, the result may never exceed its input.
    EXPECT_LE(got, c.value) << c.value;
  }
}

TEST(ZvxMapTest, TheOutputsExtensionChoosesTheFormat) {
  using Format = TFigureFile::Format;
  const bool render = TFigureFile::CanRender();
  const struct {
    std::string output;
    bool dpi;
    bool ok;  // with a renderer
    Format format;
    std::string message;
  } cases[] = {
      {"a.svg", false, true, Format::kSvg, ""},
      {"dir.png/A.SVG", false, true, Format::kSvg, ""},
      {"-", false, true, Format::kSvg, ""},
      {"a.pdf", false, true, Format::kPdf, ""},
      {"a.Png", true, true, Format::kPng, ""},
      {"a.txt", false, false, Format::kSvg, "the extension '.txt'"},
      {"dir.svg/a", false, false, Format::kSvg, "the name has no extension"},
      {".png", false, false, Format::kSvg, "the name has no extension"},
      {"a.svg", true, false, Format::kSvg, "option '--dpi'"},
      {"-", true, false, Format::kSvg, "option '--dpi'"},
  };
  for (const auto& c : cases) {
    TZvxOptions options;
    options.output = c.output;
    if (c.dpi) options.given.push_back("--dpi");
    // SVG is written without a renderer; PNG and PDF need one. A case marked ok but not drawable
    // must fail with the build message instead.
    const bool drawn = c.format == Format::kSvg || render;
    if (c.ok && drawn) {
      EXPECT_EQ(TFigureFile::Check(options), c.format) << c.output;
      continue;
    }
    try {
      TFigureFile::Check(options);
      ADD_FAILURE() << c.output << " was accepted";
    } catch (const TError& error) {
      EXPECT_EQ(error.GetKind(), TError::Kind::kUsage) << c.output;
      const std::string expected =
          c.ok ? "built without librsvg and cairo" : c.message;
      EXPECT_NE(std::string(error.what()).find(expected), std::string::npos)
          << c.output << ": " << error.what();
    }
  }
}

TEST(ZvxMapTest, APictureThatCannotBeDrawnNamesTheRunAndTheOutput) {
  if (!TFigureFile::CanRender()) GTEST_SKIP() << "built without librsvg";
  for (const char* name : {"undrawable.png", "undrawable.pdf"}) {
    const std::string path = ::testing::TempDir() + name;
    const TFigureFile::Format format =
        std::string(name).find(".png") != std::string::npos
            ? TFigureFile::Format::kPng
            : TFigureFile::Format::kPdf;
    std::ostringstream unused;
    try {
      TOutputFile output("map", "picture", path, unused);
      // An unclosed document, so the renderer fails on it.
      TFigureFile::Write(output, "<svg not closed", format, 300);
      ADD_FAILURE() << name << " was drawn";
    } catch (const TError& error) {
      EXPECT_EQ(error.GetKind(), TError::Kind::kInput) << name;
      const std::string expected =
          "zvx map: " + path + ": cannot draw the picture: ";
      // rfind at position 0 tests for a prefix: the message must begin with the command and the
      // output's path.
      EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u)
          << error.what();
    }
    // After a failed drawing no partial file may remain at the path.
    EXPECT_FALSE(std::ifstream(path).good()) << name << " was left behind";
  }
}

}  // namespace
