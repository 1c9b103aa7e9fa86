/*
 * Turns range layers into the bytes of a GeoPackage or GeoJSON file through GDAL's C API; in a
 * build without GDAL every entry but FormatOf throws the usage error from Missing. Write silences
 * GDAL with QuietGdal, creates a dataset under a fresh path in GDAL's memory file system and
 * writes every layer inside one transaction when the driver allows it. It then closes the dataset
 * and copies the bytes out. WriteLayer defines one field per attribute column, plus a date field
 * when there is a year column, then writes one feature per row with its shape. Dataset, MemoryFile
 * and Srs release their GDAL objects on every path, including when a Fail throws midway.
 */
#include "TGisWriter.h"

#include <cctype>

#include "TError.h"

#ifdef ZELVATRIX_WITH_GDAL
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#endif

namespace {

// Case-insensitive only on the path side: "Map.GPKG" matches ".gpkg", so extensions must be passed
// in lower case.
bool EndsWith(const std::string& path, const std::string& extension) {
  if (path.size() < extension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    const char c = path[path.size() - extension.size() + i];
    if (std::tolower(static_cast<unsigned char>(c)) != extension[i]) {
      return false;
    }
  }
  return true;
}

#ifndef ZELVATRIX_WITH_GDAL
// No return path: every call throws a usage error.
[[noreturn]] void Missing() {
  throw TError(
      "this zvx was built without GDAL, which writes GeoPackage and GeoJSON: "
      "install it (Debian: libgdal-dev) and configure with "
      "-DZELVATRIX_WITH_GDAL=ON",
      TError::Kind::kUsage);
}
#else

// GDAL's messages go to the TError thrown, not to standard error.
class QuietGdal {
 public:
  // Drivers are registered once per process; the handler pushed here is popped by the destructor,
  // so messages stay readable through CPLGetLastErrorMsg without reaching standard error. The
  // reset drops a message left by an earlier call.
  QuietGdal() {
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
  }
  ~QuietGdal() { CPLPopErrorHandler(); }
  QuietGdal(const QuietGdal&) = delete;
  QuietGdal& operator=(const QuietGdal&) = delete;
};

// Falls back to fixed text when GDAL set no message, so an error never ends in an empty reason.
std::string LastGdalError() {
  const char* message = CPLGetLastErrorMsg();
  return message != nullptr && *message != '\0' ? message
                                                : "GDAL gave no reason";
}

// Appends GDAL's last message, so it must be called right after the failing GDAL call.
[[noreturn]] void Fail(const std::string& what) {
  throw TError("zvx export: " + what + ": " + LastGdalError(),
               TError::Kind::kInput);
}

// The handle is an opaque pointer, held as void with this deleter so it is destroyed on every
// path.
struct SrsDeleter {
  void operator()(void* srs) const {
    OSRDestroySpatialReference(static_cast<OGRSpatialReferenceH>(srs));
  }
};
using Srs = std::unique_ptr<void, SrsDeleter>;

// The reference system `crs` in x = east, y = north order, whatever the
// order of its official axes (EPSG:3035 names northing first).
Srs ReadSrs(const std::string& crs) {
  Srs srs(OSRNewSpatialReference(nullptr));
  if (OSRSetFromUserInput(static_cast<OGRSpatialReferenceH>(srs.get()),
                          crs.c_str()) != OGRERR_NONE) {
    throw TError("--crs '" + crs + "': GDAL cannot read it (" +
                     LastGdalError() +
                     "); expected EPSG:CODE, WKT or a PROJ string",
                 TError::Kind::kUsage);
  }
  OSRSetAxisMappingStrategy(static_cast<OGRSpatialReferenceH>(srs.get()),
                            OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

// kAny maps to wkbUnknown, GDAL's type for a layer that accepts any geometry.
OGRwkbGeometryType GeometryType(TGeometryKind kind) {
  switch (kind) {
    case TGeometryKind::kNone:
      return wkbNone;
    case TGeometryKind::kPoint:
      return wkbPoint;
    case TGeometryKind::kLine:
      return wkbLineString;
    case TGeometryKind::kPolygon:
      return wkbPolygon;
    case TGeometryKind::kAny:
      break;
  }
  return wkbUnknown;
}

// The caller owns the result. For a polygon, AddGeometryDirectly hands the ring to the polygon, so
// only the polygon is freed later. kNone and kAny give nullptr, which the caller skips.
OGRGeometryH MakeGeometry(const TShape& shape) {
  switch (shape.kind) {
    case TGeometryKind::kPoint: {
      OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
      OGR_G_SetPoint_2D(point, 0, shape.points[0].X(), shape.points[0].Y());
      return point;
    }
    case TGeometryKind::kLine: {
      OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
      for (const TPoint& p : shape.points)
        OGR_G_AddPoint_2D(line, p.X(), p.Y());
      return line;
    }
    case TGeometryKind::kPolygon: {
      OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
      for (const TPoint& p : shape.points)
        OGR_G_AddPoint_2D(ring, p.X(), p.Y());
      OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
      OGR_G_AddGeometryDirectly(polygon, ring);
      return polygon;
    }
    case TGeometryKind::kNone:
    case TGeometryKind::kAny:
      break;
  }
  return nullptr;
}

// A dataset closed on every path; Close reports what closing found.
class Dataset {
 public:
  explicit Dataset(GDALDatasetH handle) : handle_(handle) {}
  ~Dataset() {
    if (handle_ != nullptr) GDALClose(handle_);
  }
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;
  GDALDatasetH Get() const { return handle_; }
  // The handle is cleared so the destructor does not close it twice; any failure while closing,
  // such as a final flush, shows only in the CPL error state, which is reset first so an older
  // error is not taken for it.
  void Close() {
    CPLErrorReset();
    GDALClose(handle_);
    handle_ = nullptr;
    if (CPLGetLastErrorType() >= CE_Failure) Fail("closing the file");
  }

 private:
  GDALDatasetH handle_;
};

// The in-memory file GDAL writes, removed on every path.
class MemoryFile {
 public:
  explicit MemoryFile(std::string path) : path_(std::move(path)) {}
  // Runs even when Write throws, so a failed export leaves nothing behind in the memory file
  // system.
  ~MemoryFile() { VSIUnlink(path_.c_str()); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::string& Path() const { return path_; }
  std::string Bytes() const {
    vsi_l_offset length = 0;
    // FALSE leaves the buffer owned by the memory file, so it is copied into the string before the
    // destructor unlinks it.
    GByte* data = VSIGetMemFileBuffer(path_.c_str(), &length, FALSE);
    if (data == nullptr) Fail("reading back the file written");
    return std::string(reinterpret_cast<const char*>(data),
                       static_cast<std::size_t>(length));
  }

 private:
  std::string path_;
};

void WriteLayer(GDALDatasetH dataset, const TLayer& layer,
                TGisWriter::Format format, OGRSpatialReferenceH srs,
                const std::string& description) {
  const TTable& table = layer.attributes;
  const auto& columns = table.GetColumns();
  // columns.size() means there is no year column; with several columns named year, the last one
  // wins.
  std::size_t year_column = columns.size();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // A date field is added after the columns whenever a year column exists, so a column of that
    // name would clash with it.
    if (columns[c].name == "date") {
      throw TError("zvx export: the layer " + layer.name +
                       " would hold two fields named date: a design factor "
                       "may not be named date",
                   TError::Kind::kUsage);
    }
    if (columns[c].name == "year") year_column = c;
  }
  const std::string described = "DESCRIPTION=" + description;
  const char* options_gpkg[] = {described.c_str(), nullptr};
  // Both arrays end in nullptr as GDAL expects. RFC7946=YES has GDAL write GeoJSON in WGS 84
  // longitude and latitude.
  const char* options_json[] = {"RFC7946=YES", described.c_str(), nullptr};
  // The cast only matches GDAL's non-const parameter type.
  char** options = const_cast<char**>(
      format == TGisWriter::Format::kGeoJson ? options_json : options_gpkg);
  const OGRwkbGeometryType type = GeometryType(layer.geometry);
  OGRLayerH handle =
      GDALDatasetCreateLayer(dataset, layer.name.c_str(),
                             type == wkbNone ? nullptr : srs, type, options);
  if (handle == nullptr) Fail("creating the layer " + layer.name);
  // Fields are created in column order, so field index i below equals column index c, and the date
  // field takes index columns.size().
  for (const TTable::Column& column : columns) {
    const OGRFieldType field_type =
        column.type == TTable::Type::kText      ? OFTString
        : column.type == TTable::Type::kInteger ? OFTInteger64
                                                : OFTReal;
    OGRFieldDefnH field = OGR_Fld_Create(column.name.c_str(), field_type);
    // TRUE lets the driver store the field in a close type when it lacks the exact one.
    const OGRErr error = OGR_L_CreateField(handle, field, TRUE);
    OGR_Fld_Destroy(field);
    if (error != OGRERR_NONE) {
      Fail("creating the field " + column.name + " of " + layer.name);
    }
  }
  const bool dated = year_column < columns.size();
  if (dated) {
    OGRFieldDefnH field = OGR_Fld_Create("date", OFTDate);
    const OGRErr error = OGR_L_CreateField(handle, field, TRUE);
    OGR_Fld_Destroy(field);
    if (error != OGRERR_NONE) Fail("creating the field date of " + layer.name);
  }
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(handle);
  for (std::size_t row = 0; row < table.GetNumRows(); ++row) {
    // Owning the feature this way destroys it when a Fail throws before the row is written.
    std::unique_ptr<void, void (*)(void*)> owned(
        OGR_F_Create(definition),
        [](void* f) { OGR_F_Destroy(static_cast<OGRFeatureH>(f)); });
    OGRFeatureH feature = static_cast<OGRFeatureH>(owned.get());
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const int i = static_cast<int>(c);
      switch (columns[c].type) {
        case TTable::Type::kText:
          OGR_F_SetFieldString(feature, i, table.GetTexts(c)[row].c_str());
          break;
        case TTable::Type::kInteger:
          OGR_F_SetFieldInteger64(feature, i, table.GetIntegers(c)[row]);
          break;
        case TTable::Type::kDouble: {
          const double value = table.GetDoubles(c)[row];
          // NaN, Inf and -Inf all become null fields.
          if (std::isfinite(value)) {
            OGR_F_SetFieldDouble(feature, i, value);
          } else {
            OGR_F_SetFieldNull(feature, i);
          }
          break;
        }
      }
    }
    if (dated) {
      // The year column must be of integer type. Year 2050 gives 2050-01-01; years past 9999 get a
      // null date.
      const int64_t year = table.GetIntegers(year_column)[row];
      const int date = static_cast<int>(columns.size());
      if (year <= 9999) {
        OGR_F_SetFieldDateTime(feature, date, static_cast<int>(year), 1, 1, 0,
                               0, 0, 0);
      } else {
        OGR_F_SetFieldNull(feature, date);
      }
    }
    if (type != wkbNone) {
      // Requires one shape per row whenever the layer has a geometry type; SetGeometryDirectly
      // hands the geometry to the feature.
      OGRGeometryH geometry = MakeGeometry(layer.shapes[row]);
      if (geometry != nullptr) OGR_F_SetGeometryDirectly(feature, geometry);
    }
    if (OGR_L_CreateFeature(handle, feature) != OGRERR_NONE) {
      Fail("writing a feature of the layer " + layer.name);
    }
  }
}

#endif  // ZELVATRIX_WITH_GDAL

}  // namespace

// Works in both builds, since it needs no GDAL; .json is taken as GeoJSON too.
TGisWriter::Format TGisWriter::FormatOf(const std::string& path) {
  if (EndsWith(path, ".gpkg")) return Format::kGeoPackage;
  if (EndsWith(path, ".geojson") || EndsWith(path, ".json")) {
    return Format::kGeoJson;
  }
  throw TError("--output '" + path +
                   "': expected a name ending in .gpkg (GeoPackage) or "
                   ".geojson (GeoJSON)",
               TError::Kind::kUsage);
}

#ifndef ZELVATRIX_WITH_GDAL

bool TGisWriter::Available() { return false; }

void TGisWriter::Require() { Missing(); }

// Missing never returns, so no return value is needed.
double TGisWriter::UnitsPerKm(const std::string&) { Missing(); }

std::string TGisWriter::Write(const std::vector<TLayer>&, Format,
                              const std::string&, const std::string&) {
  Missing();
}

#else

bool TGisWriter::Available() { return true; }

void TGisWriter::Require() {}

double TGisWriter::UnitsPerKm(const std::string& crs) {
  QuietGdal quiet;
  const Srs srs = ReadSrs(crs);
  auto handle = static_cast<OGRSpatialReferenceH>(srs.get());
  if (!OSRIsProjected(handle)) {
    throw TError("--crs '" + crs +
                     "': not a projected reference system; the map's "
                     "kilometres need one whose unit is a length (such as "
                     "EPSG:3035, metres)",
                 TError::Kind::kUsage);
  }
  // Metres per unit: 1.0 for metres gives 1000; a foot of 0.3048 m gives about 3280.8 units per
  // km.
  const double metres = OSRGetLinearUnits(handle, nullptr);
  // Written as a negation so that NaN is rejected as well.
  if (!(std::isfinite(metres) && metres > 0.0)) {
    throw TError("--crs '" + crs + "': its unit has no length GDAL knows",
                 TError::Kind::kUsage);
  }
  return 1000.0 / metres;
}

std::string TGisWriter::Write(const std::vector<TLayer>& layers, Format format,
                              const std::string& crs,
                              const std::string& description) {
  QuietGdal quiet;
  const bool json = format == Format::kGeoJson;
  GDALDriverH driver = GDALGetDriverByName(json ? "GeoJSON" : "GPKG");
  if (driver == nullptr) {
    Fail(std::string("this GDAL has no ") + (json ? "GeoJSON" : "GeoPackage") +
         " driver");
  }
  // A name of its own in GDAL's memory file system, so that GDAL never
  // writes the output in place; TOutputFile then writes it whole or not at
  // all.
  static std::atomic<unsigned> counter{0};
  // The counter is atomic, so each call in the process gets its own name; the first is
  // "/vsimem/zvx-export-1" plus the extension.
  MemoryFile file("/vsimem/zvx-export-" + std::to_string(++counter) +
                  (json ? ".geojson" : ".gpkg"));
  Srs srs;
  // An empty crs leaves srs null, and every layer is written without a reference system.
  if (!crs.empty()) srs = ReadSrs(crs);
  Dataset dataset(
      GDALCreate(driver, file.Path().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (dataset.Get() == nullptr) Fail("creating the file");
  // One transaction: a GeoPackage written row by row would commit each.
  const bool transaction =
      GDALDatasetStartTransaction(dataset.Get(), FALSE) == OGRERR_NONE;
  for (const TLayer& layer : layers) {
    WriteLayer(dataset.Get(), layer, format,
               static_cast<OGRSpatialReferenceH>(srs.get()), description);
  }
  if (transaction &&
      GDALDatasetCommitTransaction(dataset.Get()) != OGRERR_NONE) {
    Fail("committing the layers");
  }
  // Closing first flushes everything into the memory file before its bytes are read.
  dataset.Close();
  return file.Bytes();
}

#endif  // ZELVATRIX_WITH_GDAL
