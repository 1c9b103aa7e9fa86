#ifndef ZELVATRIX_ZVX_TFIGUREFILE_H_
#define ZELVATRIX_ZVX_TFIGUREFILE_H_

#include <string>

#include "TOutputFile.h"

struct TZvxOptions;

// Writes a picture, drawn as SVG text, in the format that --output's name
// asks for: .svg as it is, .pdf (vector) and .png (at --dpi) drawn from the
// SVG by librsvg onto a cairo surface. zvx is built with or without that
// library; without it .pdf and .png are refused. The output goes through
// TOutputFile, so a picture that fails half way never looks complete.
// All operations are static and safe to call from several threads at once.
class TFigureFile {
 public:
  TFigureFile() = delete;

  enum class Format { kSvg, kPdf, kPng };

  // Dots per inch of a .png when --dpi is not given, and the range allowed.
  static constexpr int kDefaultDpi = 300;
  static constexpr int kMinDpi = 30;
  static constexpr int kMaxDpi = 2400;

  // True when this zvx was built with librsvg and cairo.
  static bool CanRender();
  // The format of `path` (--output as typed) by its extension, in any case:
  // standard output ("-") is SVG. Checks the combination with --dpi and that
  // the format can be written by this build. Throws TError of kind kUsage
  // naming the extension (or the missing library) otherwise. Call before
  // any file is read, so that a wrong command line costs no analysis.
  static Format Check(const TZvxOptions& options);
  // Writes `svg`, a whole SVG document whose width and height are in
  // millimetres (or pixels), to `output` as `format`: a PDF page and a PNG
  // image of the size the SVG states, the PNG at `dpi` dots per inch.
  // Throws TError of kind kInput when the SVG cannot be drawn or the output
  // cannot be written.
  static void Write(TOutputFile& output, const std::string& svg, Format format,
                    int dpi);
};

#endif  // ZELVATRIX_ZVX_TFIGUREFILE_H_
