// zvx export read back through GDAL's C API: every layer's geometry against
// the zvx tables of the same file placed by the coordinate rule, worked by
// hand, every polygon valid, the reference system as given.
//
// The fixture is tests/data/zvx/band2.mp (resolution 2 km; patches A (0,0),
// B (36,10), C (0,20), D (12,30); see tests/data/zvx/README.md), placed in
// EPSG:3035 (metres: k = 1000 units per km) with --origin 500000,6000000:
// a map point (x, y) lies at (500000 + 2000 x, 6000000 + 2000 y), or
// 6000000 - 2000 y with --y-down.

#include <cpl_conv.h>
#include <gdal.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZvxSupport.h"

namespace {

using ::testing::HasSubstr;

const std::string kBand =
    std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx/band2.mp";
const std::vector<std::string> kPlace = {
    "--crs", "EPSG:3035", "--origin", "500000,6000000", "--start-year", "2001"};

// One feature read back: its fields as GDAL prints them ("NA" when null)
// and its geometry's type, points (a polygon's exterior ring), validity
// and area.
struct Feature {
  std::map<std::string, std::string> fields;
  OGRwkbGeometryType type = wkbNone;
  std::vector<std::pair<double, double>> points;
  bool valid = false;
  double area = 0.0;
};

struct Layer {
  bool found = false;
  std::string srs_wkt;
  std::vector<Feature> features;
};

Layer ReadLayer(const std::string& path, const std::string& name) {
  Layer layer;
  GDALAllRegister();
  GDALDatasetH dataset =
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (dataset == nullptr) return layer;
  OGRLayerH handle = GDALDatasetGetLayerByName(dataset, name.c_str());
  if (handle != nullptr) {
    layer.found = true;
    OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(handle);
    if (srs != nullptr) {
      char* wkt = nullptr;
      OSRExportToWkt(srs, &wkt);
      layer.srs_wkt = wkt;
      CPLFree(wkt);
    }
    OGR_L_ResetReading(handle);
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(handle);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(handle)) {
      Feature read;
      for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i) {
        const std::string field =
            OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i));
        read.fields[field] = OGR_F_IsFieldSetAndNotNull(feature, i)
                                 ? OGR_F_GetFieldAsString(feature, i)
                                 : "NA";
      }
      OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
      if (geometry != nullptr) {
        read.type = wkbFlatten(OGR_G_GetGeometryType(geometry));
        read.valid = OGR_G_IsValid(geometry);
        OGRGeometryH points = geometry;
        if (read.type == wkbPolygon) {
          read.area = OGR_G_Area(geometry);
          points = OGR_G_GetGeometryRef(geometry, 0);
        }
        for (int p = 0; p < OGR_G_GetPointCount(points); ++p) {
          read.points.emplace_back(OGR_G_GetX(points, p),
                                   OGR_G_GetY(points, p));
        }
      }
      layer.features.push_back(read);
      OGR_F_Destroy(feature);
    }
  }
  GDALClose(dataset);
  return layer;
}

// A zvx table as rows of named cells (no quoted fields in these tables).
std::vector<std::map<std::string, std::string>> Table(
    const std::vector<std::string>& args) {
  const RunResult result = RunZvxInProcess(args);
  EXPECT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  std::string line;
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, ',')) cells.push_back(cell);
    if (header.empty()) {
      header = cells;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) {
      row[header[i]] = cells[i];
    }
    rows.push_back(row);
  }
  return rows;
}

double Number(const std::string& text) { return std::stod(text); }

// The coordinate rule of this fixture.
std::pair<double, double> Placed(double x, double y, bool y_down) {
  return {500000.0 + 2000.0 * x,
          y_down ? 6000000.0 - 2000.0 * y : 6000000.0 + 2000.0 * y};
}

std::string OutputPath(const std::string& name) {
  const auto folder =
      std::filesystem::temp_directory_path() / "zvx_export_test";
  std::filesystem::create_directories(folder);
  const auto path = folder / name;
  std::filesystem::remove(path);
  return path.string();
}

RunResult Export(const std::vector<std::string>& options,
                 const std::string& output, const std::string& file = kBand) {
  std::vector<std::string> args = {"export"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"--output", output, file});
  return RunZvxInProcess(args);
}

std::vector<std::string> With(std::vector<std::string> a,
                              const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool SameSrs(const std::string& wkt, const std::string& crs) {
  OGRSpatialReferenceH read = OSRNewSpatialReference(wkt.c_str());
  OGRSpatialReferenceH expected = OSRNewSpatialReference(nullptr);
  OSRSetFromUserInput(expected, crs.c_str());
  const bool same = OSRIsSame(read, expected);
  OSRDestroySpatialReference(read);
  OSRDestroySpatialReference(expected);
  return same;
}

class ExportPlacement : public ::testing::TestWithParam<bool> {};

// Every layer of the GeoPackage, north up and with --y-down.
TEST_P(ExportPlacement, EveryLayerLiesWhereTheTablesPlaceIt) {
  const bool y_down = GetParam();
  const std::vector<std::string> options =
      y_down ? With(kPlace, {"--y-down"}) : kPlace;
  const std::string gpkg = OutputPath(y_down ? "down.gpkg" : "up.gpkg");
  const RunResult run = Export(options, gpkg);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");

  // patches: by hand, A (0,0) at the origin, B (36,10) 72 km east and 20 km
  // north (south with --y-down), C (0,20), D (12,30).
  const Layer patches = ReadLayer(gpkg, "patches");
  ASSERT_TRUE(patches.found);
  EXPECT_TRUE(SameSrs(patches.srs_wkt, "EPSG:3035")) << patches.srs_wkt;
  const double s = y_down ? -1.0 : 1.0;
  const std::map<std::string, std::pair<double, double>> expected = {
      {"A", {500000, 6000000}},
      {"B", {572000, 6000000 + s * 20000}},
      {"C", {500000, 6000000 + s * 40000}},
      {"D", {524000, 6000000 + s * 60000}}};
  ASSERT_EQ(patches.features.size(), 4u);
  for (const Feature& f : patches.features) {
    EXPECT_EQ(f.type, wkbPoint);
    EXPECT_EQ(f.fields.at("file"), kBand);
    ASSERT_EQ(f.points.size(), 1u);
    EXPECT_EQ(f.points[0], expected.at(f.fields.at("patch")))
        << f.fields.at("patch");
  }
  // populations: the file's numbers, 4 patches x 5 years; C holds 20 in
  // 2002, D nothing.
  const Layer populations = ReadLayer(gpkg, "populations");
  ASSERT_EQ(populations.features.size(), 20u);
  for (const Feature& f : populations.features) {
    EXPECT_EQ(f.type, wkbNone);
    if (f.fields.at("year") == "2002" && f.fields.at("patch") == "C") {
      EXPECT_EQ(f.fields.at("population"), "20");
      EXPECT_EQ(f.fields.at("occupied"), "1");
      EXPECT_EQ(f.fields.at("date"), "2002/01/01");
    }
    if (f.fields.at("year") == "2002" && f.fields.at("patch") == "D") {
      EXPECT_EQ(f.fields.at("occupied"), "0");
    }
  }

  // edge_members: each row of zvx members, in order, placed.
  const std::vector<std::string> read = {"--start-year", "2001"};
  const auto down = y_down ? std::vector<std::string>{"--y-down"}
                           : std::vector<std::string>{};
  const auto members = Table(With(With({"members", kBand}, read), down));
  const Layer member_layer = ReadLayer(gpkg, "edge_members");
  ASSERT_EQ(member_layer.features.size(), members.size());
  ASSERT_FALSE(members.empty());
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Feature& f = member_layer.features[i];
    for (const char* field : {"edge", "year", "patch", "taken"}) {
      EXPECT_EQ(f.fields.at(field), members[i].at(field)) << i << field;
    }
    ASSERT_EQ(f.points.size(), 1u);
    EXPECT_EQ(f.points[0], Placed(Number(members[i].at("x")),
                                  Number(members[i].at("y")), y_down))
        << i;
  }

  // edges: each centroid of zvx edges, placed; along_km as there.
  const auto edges = Table(With(With({"edges", kBand}, read), down));
  const Layer edge_layer = ReadLayer(gpkg, "edges");
  ASSERT_EQ(edge_layer.features.size(), edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Feature& f = edge_layer.features[i];
    EXPECT_EQ(f.fields.at("edge"), edges[i].at("edge"));
    EXPECT_EQ(Number(f.fields.at("along_km")), Number(edges[i].at("along_km")));
    ASSERT_EQ(f.points.size(), 1u);
    EXPECT_EQ(f.points[0], Placed(Number(edges[i].at("x")),
                                  Number(edges[i].at("y")), y_down))
        << i;
  }

  // hull: valid polygons whose area is area_km2 of zvx years in m², by hand
  // 2400 km² in 2001 (A, B, D, C: 600 map units², 4 km² each) and
  // 1440 km² in 2002 (A, B, C: 360). The corners are occupied patches.
  const auto years = Table(With({"years", kBand}, read));
  const Layer hull = ReadLayer(gpkg, "hull");
  ASSERT_EQ(hull.features.size(), years.size());
  for (std::size_t i = 0; i < years.size(); ++i) {
    const Feature& f = hull.features[i];
    EXPECT_EQ(f.type, wkbPolygon);
    EXPECT_TRUE(f.valid) << i;
    EXPECT_DOUBLE_EQ(f.area, Number(years[i].at("area_km2")) * 1e6) << i;
    EXPECT_EQ(f.fields.at("eoo_km2"), years[i].at("eoo_km2"));
    for (const auto& corner : f.points) {
      bool is_patch = false;
      for (const auto& patch : expected) is_patch |= patch.second == corner;
      EXPECT_TRUE(is_patch);
    }
  }
  EXPECT_EQ(hull.features[0].area, 2400e6);
  EXPECT_EQ(hull.features[1].area, 1440e6);

  // aoo_cells: 2 km squares (4e6 m², valid), as many each year as zvx
  // years counts (aoo_km2 / 4), each occupied patch in one of them.
  const Layer cells = ReadLayer(gpkg, "aoo_cells");
  std::map<std::string, int> per_year;
  for (const Feature& f : cells.features) {
    EXPECT_EQ(f.type, wkbPolygon);
    EXPECT_TRUE(f.valid);
    EXPECT_EQ(f.area, 4e6);
    ++per_year[f.fields.at("year")];
  }
  for (const auto& row : years) {
    EXPECT_EQ(per_year[row.at("year")] * 4.0, Number(row.at("aoo_km2")));
  }
  for (const Feature& patch : patches.features) {
    const auto [px, py] = patch.points[0];
    int holding = 0;
    for (const Feature& f : cells.features) {
      if (f.fields.at("year") != "2001") continue;
      double low_x = 1e300, high_x = -1e300, low_y = 1e300, high_y = -1e300;
      for (const auto& [x, y] : f.points) {
        low_x = std::min(low_x, x);
        high_x = std::max(high_x, x);
        low_y = std::min(low_y, y);
        high_y = std::max(high_y, y);
      }
      holding += px >= low_x && px <= high_x && py >= low_y && py <= high_y;
    }
    EXPECT_EQ(holding, 1) << patch.fields.at("patch");
  }
}

INSTANTIATE_TEST_SUITE_P(NorthUpAndYDown, ExportPlacement,
                         ::testing::Values(false, true));

// With the quantile rule an edge is a line across the landscape (x from 0
// to 36, A to B) at the position zvx edges gives.
TEST(ZvxExportTest, QuantileEdgesAreLinesAcrossTheLandscape) {
  const std::string gpkg = OutputPath("quantile.gpkg");
  const RunResult run = Export(
      With(kPlace, {"--edge-rule", "quantile", "--layers", "edges"}), gpkg);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto edges = Table(
      {"edges", "--edge-rule", "quantile", "--start-year", "2001", kBand});
  const Layer layer = ReadLayer(gpkg, "edges");
  ASSERT_EQ(layer.features.size(), edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Feature& f = layer.features[i];
    EXPECT_EQ(f.type, wkbLineString);
    const double y = Number(edges[i].at("y"));
    ASSERT_EQ(f.points.size(), 2u);
    EXPECT_EQ(f.points[0], Placed(0, y, false));
    EXPECT_EQ(f.points[1], Placed(36, y, false));
  }
  EXPECT_FALSE(ReadLayer(gpkg, "hull").found);
}

// A hull of fewer than three corners is a point or a line, one of no
// patch has no geometry; --year keeps those years only; the design's
// factors are fields. The patches lie on one line, A (0,0), B (4,2),
// C (8,4), resolution 1 km: year 1 holds A alone, 2 A and B, 3 nothing,
// 4 all three (a line from A to C, B on it).
TEST(ZvxExportTest, SmallHullsYearsAndFactors) {
  const std::string mp = WriteTempFile(
      "line.mp",
      "Three patches on a line\nGrid 1 km\nA,0,0,a.KCH\nB,4,2,b.KCH\n"
      "C,8,4,c.KCH\nMigration\nPop. ALL\n10 0 0 0\n10 0 0 0\n0 0 0 0\n"
      "30 0 0 0\nPop. 1\n10 0 0 0\n5 0 0 0\n0 0 0 0\n10 0 0 0\nPop. 2\n"
      "0 0 0 0\n5 0 0 0\n0 0 0 0\n10 0 0 0\nPop. 3\n0 0 0 0\n0 0 0 0\n"
      "0 0 0 0\n10 0 0 0\nOccupancy\n");
  const std::string design =
      WriteTempFile("line_design.csv", "file,scenario\n" + mp + ",warm\n");
  const std::string gpkg = OutputPath("line.gpkg");
  const RunResult run =
      RunZvxInProcess({"export", "--crs", "EPSG:3035", "--origin", "100,200",
                       "--layers", "hull,aoo_cells", "--year", "1,2,3,4",
                       "--design", design, "--output", gpkg});
  ASSERT_EQ(run.status, 0) << run.err;
  const Layer hull = ReadLayer(gpkg, "hull");
  ASSERT_EQ(hull.features.size(), 4u);
  using P = std::pair<double, double>;
  EXPECT_EQ(hull.features[0].type, wkbPoint);
  EXPECT_EQ(hull.features[0].points, std::vector<P>({{100, 200}}));
  EXPECT_EQ(hull.features[1].type, wkbLineString);
  EXPECT_EQ(hull.features[1].points,
            std::vector<P>({{100, 200}, {4100, 2200}}));
  EXPECT_EQ(hull.features[2].type, wkbNone);
  EXPECT_EQ(hull.features[2].fields.at("occupied"), "0");
  EXPECT_EQ(hull.features[3].type, wkbLineString);
  EXPECT_EQ(hull.features[3].points,
            std::vector<P>({{100, 200}, {8100, 4200}}));
  for (const Feature& f : hull.features) {
    EXPECT_EQ(f.fields.at("scenario"), "warm");
    EXPECT_TRUE(f.type == wkbNone || f.valid);
  }
  // 2 km cells: in year 4, A (0,0) and B (4,2) and C (8,4) each in a cell
  // of its own at every origin; the first origin, (0,0), is taken.
  std::vector<std::vector<P>> year4;
  for (const Feature& f : ReadLayer(gpkg, "aoo_cells").features) {
    if (f.fields.at("year") == "4") year4.push_back(f.points);
  }
  ASSERT_EQ(year4.size(), 3u);
  EXPECT_EQ(year4[1], std::vector<P>({{4100, 2200},
                                      {6100, 2200},
                                      {6100, 4200},
                                      {4100, 4200},
                                      {4100, 2200}}));

  const RunResult outside = RunZvxInProcess(
      {"export", "--year", "7", "--output", OutputPath("none.gpkg"), mp});
  EXPECT_EQ(outside.status, 1);
  EXPECT_THAT(outside.err, HasSubstr("none of the years of --year lies in "
                                     "its span, 1 to 4"));
}

// RFC 7946 GeoJSON: one layer in longitude and latitude. EPSG:3035 is the
// Lambert azimuthal equal-area projection centred on 52 N, 10 E at
// (4321000, 3210000): patch A, at the map's origin placed there, lies at
// 10 E, 52 N; B, 72 km east and 20 km north, a little north-east of it.
TEST(ZvxExportTest, GeoJsonIsLongitudeAndLatitude) {
  const std::string json = OutputPath("patches.geojson");
  const RunResult run = Export({"--crs", "EPSG:3035", "--origin",
                                "4321000,3210000", "--layers", "patches"},
                               json);
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(json);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_THAT(text.str(), HasSubstr("\"type\": \"FeatureCollection\""));
  const Layer layer = ReadLayer(json, "patches");
  ASSERT_EQ(layer.features.size(), 4u);
  EXPECT_TRUE(SameSrs(layer.srs_wkt, "EPSG:4326"));
  for (const Feature& f : layer.features) {
    const auto [lon, lat] = f.points.at(0);
    if (f.fields.at("patch") == "A") {
      EXPECT_NEAR(lon, 10.0, 1e-6);
      EXPECT_NEAR(lat, 52.0, 1e-6);
    } else if (f.fields.at("patch") == "B") {
      // 72 km at 52 N is about 72 / (111.3 cos 52) = 1.05 degrees of
      // longitude; 20 km about 0.18 degrees of latitude.
      EXPECT_NEAR(lon, 11.05, 0.02);
      EXPECT_NEAR(lat, 52.18, 0.01);
    }
  }
}

// Without --crs: map units, said on standard error; no reference system.
TEST(ZvxExportTest, WithoutCrsMapUnitsAreWritten) {
  const std::string gpkg = OutputPath("units.gpkg");
  const RunResult run = Export({"--layers", "patches"}, gpkg);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("undefined Cartesian system"));
  const Layer layer = ReadLayer(gpkg, "patches");
  ASSERT_EQ(layer.features.size(), 4u);
  for (const Feature& f : layer.features) {
    if (f.fields.at("patch") == "B") {
      EXPECT_EQ(f.points[0], std::make_pair(36.0, 10.0));
    }
  }
  EXPECT_FALSE(ReadLayer(gpkg, "populations").features.empty());
}

// Wrong command lines, refused before any file is read, and a file that
// cannot be placed.
TEST(ZvxExportTest, RefusesWhatItCannotWrite) {
  const std::string json = OutputPath("refused.geojson");
  const std::string gpkg = OutputPath("refused.gpkg");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"export", "--layers", "hull", "--output", json, kBand},
       2,
       "needs --crs"},
      {{"export", "--crs", "EPSG:3035", "--output", json, kBand},
       2,
       "holds one layer"},
      {{"export", "--origin", "1,2", "--output", gpkg, kBand},
       2,
       "option '--origin' needs --crs"},
      {{"export", "--crs", "EPSG:99999999", "--output", gpkg, kBand},
       2,
       "--crs 'EPSG:99999999': GDAL cannot read it"},
      {{"export", "--crs", "EPSG:4326", "--output", gpkg, kBand},
       2,
       "not a projected reference system"},
      {{"export", "--output", OutputPath("out.shp"), kBand},
       2,
       "expected a name ending in .gpkg"},
      {{"export", kBand}, 2, "--output FILE.gpkg or FILE.geojson is required"},
      {{"export", "--layers", "hulls", "--output", gpkg, kBand},
       2,
       "'hulls' is no layer"},
      {{"export", "--output", kBand, kBand}, 2, "is the same file as"},
      {{"export", "--smooth", "sma:3", "--output", gpkg, kBand},
       2,
       "never smoothed"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunZvxInProcess(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[2] << result.err;
    EXPECT_THAT(result.err, HasSubstr(c.message)) << c.args[2];
    EXPECT_FALSE(std::filesystem::exists(json));
    EXPECT_FALSE(std::filesystem::exists(gpkg));
  }
}

}  // namespace
