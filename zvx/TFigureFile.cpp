#include "TFigureFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>

#include "TError.h"
#include "TSvgText.h"
#include "TZvxOptions.h"

#ifdef ZELVATRIX_WITH_RSVG
#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

namespace {

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

// The extension of the file name in `path`, with its dot, as typed; empty
// when the name has none.
std::string Extension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name =
      slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
}

std::string Lower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

#ifdef ZELVATRIX_WITH_RSVG

// Owners of the library's objects, so that every path out of Write frees
// them.
struct HandleFree {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
  }
};
struct ContextFree {
  void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleFree>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

[[noreturn]] void Fail(const std::string& what) {
  throw TError("cannot draw the picture: " + what, TError::Kind::kInput);
}

// Takes a GError's message and frees it.
std::string Message(GError* error) {
  if (error == nullptr) return "unknown error";
  std::string text = error->message != nullptr ? error->message : "";
  g_error_free(error);
  return text;
}

cairo_status_t Append(void* closure, const unsigned char* data,
                      unsigned int length) {
  static_cast<std::string*>(closure)->append(
      reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The SVG read at `dpi`: a length in mm then measures mm / 25.4 * dpi
// device units, points for a PDF (72) and pixels for a PNG. Lengths in px
// stay as they are.
Handle Load(const std::string& svg, double dpi, double* width, double* height) {
  GError* error = nullptr;
  Handle handle(rsvg_handle_new_from_data(
      reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) Fail(Message(error));
  rsvg_handle_set_dpi(handle.get(), dpi);
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), width, height) ||
      !(*width > 0.0 && *height > 0.0)) {
    Fail("the SVG states no width and height");
  }
  return handle;
}

void Render(RsvgHandle* handle, cairo_surface_t* surface, double width,
            double height, bool white) {
  Context cairo(cairo_create(surface));
  if (white) {
    // A PNG on white, as on paper: transparent pixels print black in some
    // journals' systems.
    cairo_set_source_rgb(cairo.get(), 1.0, 1.0, 1.0);
    cairo_paint(cairo.get());
  }
  const RsvgRectangle viewport{0.0, 0.0, width, height};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(handle, cairo.get(), &viewport, &error)) {
    Fail(Message(error));
  }
  if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS) {
    Fail(cairo_status_to_string(cairo_status(cairo.get())));
  }
}

std::string Pdf(const std::string& svg, const TFigureProvenance& provenance) {
  double width = 0.0;
  double height = 0.0;
  const Handle handle = Load(svg, 72.0, &width, &height);
  std::string bytes;
  Surface surface(
      cairo_pdf_surface_create_for_stream(Append, &bytes, width, height));
  const std::pair<cairo_pdf_metadata_t, const std::string*> info[] = {
      {CAIRO_PDF_METADATA_TITLE, &provenance.title},
      {CAIRO_PDF_METADATA_SUBJECT, &provenance.subject},
      {CAIRO_PDF_METADATA_KEYWORDS, &provenance.keywords},
      {CAIRO_PDF_METADATA_CREATOR, &provenance.creator}};
  for (const auto& entry : info) {
    if (!entry.second->empty()) {
      cairo_pdf_surface_set_metadata(surface.get(), entry.first,
                                     entry.second->c_str());
    }
  }
  Render(handle.get(), surface.get(), width, height, false);
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    Fail(cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  return bytes;
}

std::string Png(const std::string& svg, int dpi) {
  double width = 0.0;
  double height = 0.0;
  const Handle handle = Load(svg, dpi, &width, &height);
  // Cairo's images end at 32767 pixels a side; a larger one would fail
  // deep inside the library instead of here, naming the option.
  const double pixels_wide = std::round(width);
  const double pixels_high = std::round(height);
  if (!(pixels_wide <= 32767.0 && pixels_high <= 32767.0)) {
    Usage("--dpi " + std::to_string(dpi) + ": the picture would be " +
          std::to_string(static_cast<long long>(std::min(pixels_wide, 1e15))) +
          " x " +
          std::to_string(static_cast<long long>(std::min(pixels_high, 1e15))) +
          " pixels, more than the 32767 a side a PNG is drawn at; choose a "
          "lower --dpi or a smaller size");
  }
  Surface surface(cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(std::max(pixels_wide, 1.0)),
      static_cast<int>(std::max(pixels_high, 1.0))));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    Fail(cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  Render(handle.get(), surface.get(), pixels_wide, pixels_high, true);
  std::string bytes;
  const cairo_status_t status =
      cairo_surface_write_to_png_stream(surface.get(), Append, &bytes);
  if (status != CAIRO_STATUS_SUCCESS) Fail(cairo_status_to_string(status));
  return bytes;
}

#endif  // ZELVATRIX_WITH_RSVG

}  // namespace

bool TFigureFile::CanRender() {
#ifdef ZELVATRIX_WITH_RSVG
  return true;
#else
  return false;
#endif
}

TFigureFile::Format TFigureFile::Check(const TZvxOptions& options) {
  const std::string& path = options.output;
  Format format = Format::kSvg;
  if (!path.empty() && path != "-") {
    const std::string extension = Extension(path);
    const std::string lower = Lower(extension);
    if (lower == ".svg") {
      format = Format::kSvg;
    } else if (lower == ".pdf") {
      format = Format::kPdf;
    } else if (lower == ".png") {
      format = Format::kPng;
    } else {
      Usage("--output '" + path + "': " +
            (extension.empty() ? std::string("the name has no extension")
                               : "the extension '" + extension +
                                     "' is not a picture format") +
            "; expected .svg, .pdf or .png");
    }
  }
  if (options.Given("--dpi") && format != Format::kPng) {
    Usage("option '--dpi' sets the resolution of a .png; --output '" + path +
          "' is not one");
  }
  if (format != Format::kSvg && !CanRender()) {
    Usage("--output '" + path +
          "': this zvx was built without librsvg and cairo, which draw "
          ".pdf and .png; write .svg, or rebuild zvx with librsvg2-dev and "
          "libcairo2-dev installed");
  }
  return format;
}

namespace {

// The CRC of PNG chunks (ISO 3309, the polynomial 0xEDB88320 reflected).
uint32_t Crc(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return crc ^ 0xFFFFFFFFu;
}

std::string BigEndian(uint32_t value) {
  std::string out(4, '\0');
  for (int k = 0; k < 4; ++k) {
    out[k] = static_cast<char>((value >> (24 - 8 * k)) & 0xFF);
  }
  return out;
}

}  // namespace

std::string TFigureFile::WithText(
    const std::string& png,
    const std::vector<std::pair<std::string, std::string>>& entries) {
  // The signature (8 bytes), then IHDR: 4 length, 4 type, 13 data, 4 CRC.
  const std::size_t header_end = 8 + 4 + 4 + 13 + 4;
  if (png.size() < header_end || png.compare(12, 4, "IHDR") != 0) return png;
  std::string chunks;
  for (const auto& entry : entries) {
    if (entry.second.empty()) continue;
    // Keyword, then no compression, no language and no translated keyword,
    // then the UTF-8 text.
    std::string data = "iTXt" + entry.first;
    data += std::string("\0\0\0", 3) + std::string("\0\0", 2) + entry.second;
    chunks += BigEndian(static_cast<uint32_t>(data.size() - 4)) + data +
              BigEndian(Crc(data));
  }
  return png.substr(0, header_end) + chunks + png.substr(header_end);
}

void TFigureFile::Write(TOutputFile& output, const std::string& svg,
                        Format format, int dpi,
                        const TFigureProvenance& given) {
  std::string bytes;
#ifdef ZELVATRIX_WITH_RSVG
  // PDF strings and PNG iTXt chunks must be UTF-8, and a --title may hold
  // any bytes: those that are not UTF-8 become U+FFFD, as in the SVG.
  const auto utf8 = [](const std::string& text) {
    return TSvgText::FromCodePoints(TSvgText::CodePoints(text));
  };
  TFigureProvenance provenance;
  provenance.title = utf8(given.title);
  provenance.subject = utf8(given.subject);
  provenance.keywords = utf8(given.keywords);
  provenance.creator = utf8(given.creator);
  try {
    if (format == Format::kPdf) bytes = Pdf(svg, provenance);
    if (format == Format::kPng) {
      bytes = WithText(Png(svg, dpi), {{"Title", provenance.title},
                                       {"Description", provenance.subject},
                                       {"Comment", provenance.keywords},
                                       {"Software", provenance.creator}});
    }
  } catch (const TError& error) {
    // The library's reason alone (out of memory) does not say which run
    // and which picture it stopped.
    if (error.GetKind() != TError::Kind::kInput) throw;
    throw TError("zvx " + output.GetCommand() + ": " + output.GetName() + ": " +
                     error.what(),
                 TError::Kind::kInput);
  }
#else
  (void)dpi;
  (void)given;
  if (format != Format::kSvg) {
    Usage(
        "this zvx was built without librsvg and cairo, which draw .pdf "
        "and .png");
  }
#endif
  const std::string& text = format == Format::kSvg ? svg : bytes;
  output.Write([&text](std::ostream& out) { out << text; });
}
