// zvx plot --redlist: the bars must carry the numbers of zvx redlist
// --ensemble on the same files and design, stacked in the category order
// and coloured as the IUCN colours them; wrong command lines are refused
// before any file is read.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TGroupLabel.h"
#include "TRedlistPlot.h"
#include "TTextMetrics.h"
#include "ZvxSupport.h"

namespace {

const std::string kDir =
    std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx/redlist/";

// The redlist options every run here shares: the 2 x 2 x 2 design whose
// categories tests/data/zvx/README.md works out.
std::vector<std::string> Assessment() {
  return {"--generation-length", "1",  "--resolution", "1",
          "--aoo-cell",          "50", "--design",     kDir + "design.csv"};
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Attribute(const std::string& element, const std::string& name) {
  const std::regex pattern(" " + name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(element, match, pattern) ? match[1].str() : "?";
}

// One bar as the picture writes it: the group's attributes, then per part
// category, share, from, to and fill.
struct DrawnBar {
  std::string group, n, median, lower, upper;
  std::vector<std::vector<std::string>> parts;
};

std::vector<DrawnBar> Bars(const std::string& svg) {
  std::vector<DrawnBar> bars;
  const std::regex element("<(g class=\"bar\"|rect class=\"bar-part\")[^>]*>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
       it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    if (tag.rfind("<g", 0) == 0) {
      bars.push_back({Attribute(tag, "data-group"),
                      Attribute(tag, "data-n"),
                      Attribute(tag, "data-median"),
                      Attribute(tag, "data-lower"),
                      Attribute(tag, "data-upper"),
                      {}});
    } else if (!bars.empty()) {
      bars.back().parts.push_back(
          {Attribute(tag, "data-category"), Attribute(tag, "data-share"),
           Attribute(tag, "data-from"), Attribute(tag, "data-to"),
           Attribute(tag, "fill")});
    }
  }
  return bars;
}

// The table's lines after the header, each split at its commas (the
// fixtures' group names hold none).
std::vector<std::vector<std::string>> Rows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) fields.push_back(cell);
    rows.push_back(fields);
  }
  return rows;
}

TEST(ZvxRedlistPlotTest, BarsCarryTheEnsembleTableStackedInCategoryOrder) {
  struct Grouping {
    std::vector<std::string> group_by;
    std::size_t factors;  // the group columns in front of n
  };
  const std::vector<Grouping> groupings = {{{}, 0},
                                           {{"--group-by", "scenario"}, 1},
                                           {{"--group-by", "scenario,gcm"}, 2},
                                           {{"--group-by", "gcm"}, 1}};
  const char* const colours[] = {"#D81E05", "#FC7F3F", "#F9E814", "#60C659",
                                 "#C1B5A5"};
  const char* const categories[] = {"CR", "EN", "VU", "LC/NT", "NA"};
  for (const Grouping& grouping : groupings) {
    SCOPED_TRACE(grouping.factors);
    std::vector<std::string> table = {"redlist", "--ensemble"};
    std::vector<std::string> plot = {"plot", "--redlist", "--output",
                                     WriteTempFile("redlist.svg", "")};
    for (auto* args : {&table, &plot}) {
      for (const std::string& a : Assessment()) args->push_back(a);
      for (const std::string& a : grouping.group_by) args->push_back(a);
    }
    const RunResult expected = RunZvxInProcess(table);
    ASSERT_EQ(expected.status, 0) << expected.err;
    std::remove(plot[3].c_str());
    const RunResult drawn = RunZvxInProcess(plot);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const std::vector<DrawnBar> bars = Bars(ReadFile(plot[3]));
    const auto rows = Rows(expected.out);
    ASSERT_EQ(bars.size(), rows.size());
    for (std::size_t b = 0; b < bars.size(); ++b) {
      const std::vector<std::string>& row = rows[b];
      const std::size_t k = grouping.factors;
      std::string name = k == 0 ? "all files" : row[0];
      if (k == 2) name += ", " + row[1];
      EXPECT_EQ(bars[b].group, name);
      EXPECT_EQ(bars[b].n, row[k]);
      EXPECT_EQ(bars[b].median, row[k + 6]);
      EXPECT_EQ(bars[b].lower, row[k + 7]);
      EXPECT_EQ(bars[b].upper, row[k + 8]);
      ASSERT_EQ(bars[b].parts.size(), 5u);
      double from = 0.0;
      for (std::size_t c = 0; c < 5; ++c) {
        const auto& part = bars[b].parts[c];
        EXPECT_EQ(part[0], categories[c]);
        EXPECT_EQ(part[1], row[k + 1 + c]);
        EXPECT_EQ(part[4], colours[c]);
        // Each part starts where the one before it ends.
        EXPECT_DOUBLE_EQ(std::stod(part[2]), from);
        from = std::stod(part[3]);
        EXPECT_DOUBLE_EQ(from - std::stod(part[2]), std::stod(part[1]));
      }
      EXPECT_DOUBLE_EQ(from, 1.0);
    }
  }
}

TEST(ZvxRedlistPlotTest, AGroupWithoutFilesIsDrawnEmptyAndTheRunFails) {
  // Group C's one file is not an MP file: it fails, named; its bar has
  // n = 0 and no shares, and the picture says one file failed.
  const std::string bad = WriteTempFile("not_an_mp.mp", "not an MP file\n");
  const std::string design = WriteTempFile(
      "redlist_failing.csv", "file,scenario\n" + kDir + "ens_A_g1_1.mp,A\n" +
                                 kDir + "ens_B_g1_1.mp,B\n" + bad + ",C\n");
  const std::string svg = WriteTempFile("redlist_failing.svg", "");
  std::remove(svg.c_str());
  const RunResult result = RunZvxInProcess(
      {"plot", "--redlist", "--generation-length", "1", "--design", design,
       "--group-by", "scenario", "--output", svg});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("not_an_mp.mp"), std::string::npos) << result.err;
  const std::string picture = ReadFile(svg);
  const std::vector<DrawnBar> bars = Bars(picture);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[2].group, "C");
  EXPECT_EQ(bars[2].n, "0");
  EXPECT_EQ(bars[2].median, "NA");
  for (const auto& part : bars[2].parts) EXPECT_EQ(part[1], "NA");
  EXPECT_NE(picture.find("&quot;failed&quot;: 1"), std::string::npos);
  EXPECT_NE(picture.find(">n = 0</text>"), std::string::npos);
}

TEST(ZvxRedlistPlotTest, WrongCommandLinesAreRefusedBeforeAnyFileIsRead) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string file = kDir + "halves.mp";
  const std::vector<Case> cases = {
      {{"--redlist", file}, "option '--redlist' needs --generation-length"},
      {{"--generation-length", "2", file},
       "option '--generation-length' needs --redlist"},
      {{"--locations", "3", "--risk", file},
       "option '--locations' needs --redlist"},
      {{"--redlist", "--generation-length", "2", "--risk", file},
       "option '--risk' is not available with --redlist"},
      {{"--redlist", "--generation-length", "2", "--panel", "total", file},
       "option '--panel' is not available with --redlist"},
      {{"--redlist", "--partition", "--generation-length", "2", "--design",
        kDir + "design.csv", "--by", "scenario"},
       "options '--partition' and '--redlist' draw different pictures"},
      {{"--redlist", "--generation-length", "0", file}, "--generation-length"},
      {{"--redlist", "--generation-length", "2", "--ensemble", file},
       "option '--ensemble' is not available with --redlist"},
      {{"--redlist", "--generation-length", "2", "--axis", "x", file},
       "option '--axis' is not available with --redlist"},
  };
  const std::string svg = WriteTempFile("redlist_refused.svg", "");
  std::remove(svg.c_str());
  for (const Case& c : cases) {
    std::vector<std::string> args = {"plot", "--output", svg};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult result = RunZvxInProcess(args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::ifstream(svg).good()) << "a refused run wrote " << svg;
  }
}

TEST(ZvxRedlistPlotTest, GroupsWithAlikeNamesHaveTheirOwnKeys) {
  // ("a, b", "c") and ("a", "b, c") are both named "a, b, c": the key
  // tells them apart, as the table's columns do.
  const std::string design = WriteTempFile(
      "redlist_alike.csv", "file,scenario,gcm\n" + kDir +
                               "ens_A_g1_1.mp,\"a, b\",c\n" + kDir +
                               "ens_B_g1_1.mp,a,\"b, c\"\n");
  const std::string svg = WriteTempFile("redlist_alike.svg", "");
  std::remove(svg.c_str());
  const RunResult result = RunZvxInProcess(
      {"plot", "--redlist", "--generation-length", "1", "--design", design,
       "--group-by", "scenario,gcm", "--output", svg});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string picture = ReadFile(svg);
  EXPECT_NE(picture.find("data-key=\"[&quot;a, b&quot;,&quot;c&quot;]\""),
            std::string::npos);
  EXPECT_NE(picture.find("data-key=\"[&quot;a&quot;,&quot;b, c&quot;]\""),
            std::string::npos);
}

TEST(TGroupLabelTest, LongNamesWrapThenKeepWhatTellsGroupsApart) {
  const std::string pathway = "SSP1-2.6 sustainability pathway";
  const std::string habitat = "current habitat with corridors restored";
  // Fits: one line, the values joined as the tables join them; too wide
  // for one line but not for two: wrapped at spaces, nothing lost.
  EXPECT_EQ(TGroupLabel::Lines({"low", "g1"}, 7.5, 100.0, 1),
            std::vector<std::string>{"low, g1"});
  EXPECT_EQ(TGroupLabel::Lines({pathway, "MPI-ESM1-2-HR"}, 7.5, 110.0, 2),
            (std::vector<std::string>{"SSP1-2.6 sustainability",
                                      "pathway, MPI-ESM1-2-HR"}));
  // One line only: each value is shortened in its own middle, keeping its
  // first and last characters, so that two groups differing in the
  // climate model alone still differ, within the width.
  std::vector<std::string> shown;
  for (const std::string gcm : {"MPI-ESM1-2-HR", "UKESM1-0-LL"}) {
    const std::vector<std::string> values = {pathway, gcm, habitat};
    const std::vector<std::string> lines =
        TGroupLabel::Lines(values, 7.5, 150.0, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(TTextMetrics::Width(lines[0], 7.5), 150.0);
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t comma;
         (comma = lines[0].find(", ", at)) != std::string::npos;
         at = comma + 2) {
      parts.push_back(lines[0].substr(at, comma - at));
    }
    parts.push_back(lines[0].substr(at));
    ASSERT_EQ(parts.size(), 3u) << lines[0];
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(parts[k].substr(0, 2), values[k].substr(0, 2)) << lines[0];
      EXPECT_EQ(parts[k].substr(parts[k].size() - 2),
                values[k].substr(values[k].size() - 2))
          << lines[0];
    }
    shown.push_back(lines[0]);
  }
  EXPECT_NE(shown[0], shown[1]);
  // With a line for each value but too few for the wrapped name (four
  // lines at 115 pt), each value keeps its own line.
  const std::vector<std::string> own =
      TGroupLabel::Lines({pathway, "UKESM1-0-LL", habitat}, 7.5, 115.0, 3);
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0].substr(0, 4) + own[0].back(), "SSP1,");
  EXPECT_EQ(own[1], "UKESM1-0-LL,");
  EXPECT_EQ(own[2].substr(own[2].size() - 8), "restored");
  for (const std::string& line : own) {
    EXPECT_LE(TTextMetrics::Width(line, 7.5), 115.0) << line;
  }
  // A lone value is shortened in its middle too.
  const std::vector<std::string> lone =
      TGroupLabel::Lines({habitat}, 7.5, 60.0, 1);
  ASSERT_EQ(lone.size(), 1u);
  EXPECT_NE(lone[0].find("\u2026"), std::string::npos);
  EXPECT_LE(TTextMetrics::Width(lone[0], 7.5), 60.0);
}

TEST(TRedlistPlotTest, EveryNameFitsAndLowPagesNameEveryFewBars) {
  // 60 groups with names of 200 characters: on a low page only every few
  // bars are named, each name shortened in its middle; every bar is drawn.
  TRedlistFigure figure;
  figure.width_mm = 85.0;
  figure.group_title = "scenario";
  for (int g = 0; g < 60; ++g) {
    TRedlistBar bar;
    bar.name = std::string(190, 'x') + " group " + std::to_string(g);
    bar.n = g;
    bar.shares = {0.1, 0.2, 0.3, 0.4, 0.0};
    figure.bars.push_back(bar);
  }
  for (double height : {50.0, TRedlistPlot::DefaultHeightMm(figure)}) {
    SCOPED_TRACE(height);
    figure.height_mm = height;
    const std::string svg = TRedlistPlot::Render(figure);
    EXPECT_EQ(Bars(svg).size(), 60u);
    const std::regex name("class=\"group-label\"[^>]*>([^<]*)</text>");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), name);
         it != std::sregex_iterator(); ++it) {
      names.push_back((*it)[1].str());
    }
    ASSERT_FALSE(names.empty());
    // The middle goes, the ends stay: each name still tells its group.
    EXPECT_NE(names[0].find("\u2026"), std::string::npos) << names[0];
    EXPECT_EQ(names[0].substr(names[0].size() - 7), "group 0");
    if (height == 50.0) {
      EXPECT_LT(names.size(), 60u);
    } else {
      EXPECT_EQ(names.size(), 60u);
    }
  }
  EXPECT_LE(TRedlistPlot::DefaultHeightMm(figure), 225.0);
}

}  // namespace
