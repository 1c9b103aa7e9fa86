// zvx export: the range as GIS layers, a GeoPackage or a GeoJSON file,
// placed in a projected reference system by --crs and --origin. The
// layers are computed by the library (TRangeLayers); GDAL writes them.

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Commands.h"
#include "TError.h"
#include "TGisWriter.h"
#include "TNumberFormat.h"
#include "TRangeLayers.h"

namespace {

// A number as a reader writes it: whole numbers of metres in full
// (500000, not 5e+05), others in their shortest exact form.
std::string Plain(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return TNumberFormat::Integer(static_cast<int64_t>(value));
  }
  return TNumberFormat::Shortest(value);
}

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

std::string Describe(const TCommandContext& context,
                     const TLayerSettings& settings) {
  const TRunSettings& run = settings.table.run;
  std::string text =
      "zvx export of " +
      TNumberFormat::Integer(
          static_cast<int64_t>(context.options.files.size())) +
      (context.options.files.size() == 1 ? " file" : " files") + "; axis " +
      (run.axis == 'X' ? "x" : "y") + ", share " +
      TNumberFormat::Shortest(run.share) + ", edge rule " +
      (run.edge_rule == TEdgeRule::kQuantile ? "quantile" : "centroid") +
      ", burn-in " + TNumberFormat::Integer(run.burn_in) + ", cleaning " +
      TNumberFormat::Integer(run.clean_threshold) + ", occupied above " +
      TNumberFormat::Shortest(run.occupied_above) + ". ";
  if (!settings.projected) {
    return text +
           "Coordinates are the files' map units in an undefined Cartesian "
           "system (no --crs).";
  }
  return text + "A map point (x, y) lies at (" + Plain(settings.origin_x) +
         " + x * r * " + Plain(settings.units_per_km) + ", " +
         Plain(settings.origin_y) + (settings.table.y_down ? " - " : " + ") +
         "y * r * " + Plain(settings.units_per_km) + ") in " +
         context.options.crs + ", r the file's kilometres per map unit.";
}

}  // namespace

int RunExportCommand(TCommandContext& context) {
  const TZvxOptions& options = context.options;
  if (options.output.empty() || options.output == "-") {
    Usage(
        "--output FILE.gpkg or FILE.geojson is required: the layers go to "
        "a file");
  }
  if (options.files.empty()) Usage("no FILE given");
  const TGisWriter::Format format = TGisWriter::FormatOf(options.output);
  const bool json = format == TGisWriter::Format::kGeoJson;
  if (json && options.crs.empty()) {
    Usage("--output " + options.output +
          ": GeoJSON (RFC 7946) is in longitude and latitude, so it needs "
          "--crs, the reference system of the map's place");
  }
  if (json && options.layers.size() != 1) {
    Usage("--output " + options.output +
          ": a GeoJSON file holds one layer; name it with --layers (patches, "
          "edges, edge_members, hull or aoo_cells)");
  }
  // Before any file is read: a build without GDAL, or a reference system
  // GDAL cannot read, costs no analysis.
  TLayerSettings settings;
  settings.table = options.settings;
  settings.layers =
      options.layers.empty() ? TRangeLayers::Names() : options.layers;
  settings.years = options.export_years;
  if (!options.crs.empty()) {
    settings.projected = true;
    settings.units_per_km = TGisWriter::UnitsPerKm(options.crs);
    settings.origin_x = options.origin_x;
    settings.origin_y = options.origin_y;
  } else {
    TGisWriter::Require();
    context.err << "zvx export: no --crs: the coordinates are map units in "
                   "an undefined Cartesian system\n";
  }

  TOutputFile output(context.command, "GIS file", options.output, context.out);
  const TDesign* design = options.design.get();
  std::vector<TLayer> all = TRangeLayers::Columns(settings);
  if (design != nullptr) {
    for (TLayer& layer : all) {
      layer.attributes = design->WithFactorColumns(layer.attributes);
    }
  }
  // Each file's layers, kept until its turn in file order comes; a file
  // named twice is analysed twice and kept once per turn.
  std::mutex mutex;
  std::multimap<std::string, std::vector<TLayer>> done;
  const int status = TEnsembleCommand::GatherEach(
      context, options.files,
      [&](const std::string& file) {
        TLayerSettings own = settings;
        own.table = TEnsembleCommand::SettingsFor(context, file);
        // Placed in a reference system, a file without a resolution fails
        // with its own message; in map units its km are NA, as counted.
        const auto patches =
            settings.projected
                ? TRangeTables::Prepare(file, own.table,
                                        TRangeLayers::UseFor(settings))
                : TEnsembleCommand::Prepare(context, file,
                                            TRangeLayers::UseFor(settings));
        std::vector<TLayer> layers = TRangeLayers::Make(file, *patches, own);
        if (design != nullptr) {
          for (TLayer& layer : layers) {
            layer.attributes = design->WithFactors(layer.attributes, file);
          }
        }
        const std::lock_guard<std::mutex> lock(mutex);
        done.emplace(file, std::move(layers));
        return TTable(std::vector<TTable::Column>{});
      },
      [&](std::size_t index, const TTable&) {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = done.find(options.files[index]);
        for (std::size_t l = 0; l < all.size(); ++l) {
          all[l].attributes.Append(found->second[l].attributes);
          all[l].shapes.insert(all[l].shapes.end(),
                               found->second[l].shapes.begin(),
                               found->second[l].shapes.end());
        }
        done.erase(found);
      },
      [&]() {
        // A GeoJSON file holds the one layer chosen, without the
        // populations table that goes with the patches.
        if (json) all.resize(1);
        const std::string bytes = TGisWriter::Write(
            all, format, options.crs, Describe(context, settings));
        output.Write([&bytes](std::ostream& out) { out << bytes; });
      });
  return TEnsembleCommand::Conclude(output, status);
}
