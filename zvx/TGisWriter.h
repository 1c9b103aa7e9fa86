#ifndef ZELVATRIX_ZVX_TGISWRITER_H_
#define ZELVATRIX_ZVX_TGISWRITER_H_

#include <string>
#include <vector>

#include "TRangeLayers.h"

// Writes the range's layers (TRangeLayers) as a GeoPackage or a GeoJSON
// file through GDAL, the library GIS programs read and write with. zvx is
// built with or without GDAL; without it every operation but FormatOf
// throws a TError of kind kUsage naming the missing library and the CMake
// option. The only part of Zelvatrix that calls GDAL. All operations are
// static; call them from one thread at a time.
class TGisWriter {
 public:
  TGisWriter() = delete;

  enum class Format { kGeoPackage, kGeoJson };

  // True when this zvx was built with GDAL.
  static bool Available();
  // Throws the TError of a build without GDAL; returns when built with it.
  static void Require();
  // The format of `path` (--output as typed) by its extension, in any case:
  // .gpkg or .geojson (.json too). Throws TError of kind kUsage naming the
  // path otherwise.
  static Format FormatOf(const std::string& path);
  // The units per kilometre of the projected reference system `crs` (as
  // GDAL's SetFromUserInput reads it: EPSG:3035, WKT, PROJ), 1000 for
  // metres. Throws TError of kind kUsage naming --crs and its value when
  // GDAL cannot read it or it is not projected (degrees have no fixed
  // length).
  static double UnitsPerKm(const std::string& crs);
  // The file's bytes: `layers` in `format`, each layer with `description`
  // (GeoJSON: the one layer, in RFC 7946 longitude and latitude on WGS 84,
  // reprojected from `crs` by GDAL), the coordinates in `crs` (empty: an
  // undefined Cartesian system). Columns become fields (text, 64-bit
  // integer, real; NaN a null field), and a layer with a year column gets
  // the field date, 1 January of that year (null after 9999). Throws
  // TError of kind kInput with GDAL's message when GDAL fails, kind kUsage
  // when a column is named date.
  static std::string Write(const std::vector<TLayer>& layers, Format format,
                           const std::string& crs,
                           const std::string& description);
};

#endif  // ZELVATRIX_ZVX_TGISWRITER_H_
