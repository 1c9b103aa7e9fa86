#ifndef ZELVATRIX_ZVX_TFIGUREFILE_H_
#define ZELVATRIX_ZVX_TFIGUREFILE_H_

#include <string>
#include <utility>
#include <vector>

#include "TOutputFile.h"

struct TZvxOptions;

// What made a picture, written into its file beside the drawing: a PDF's
// document information (Title, Subject, Keywords, Creator) and a PNG's
// international text chunks (Title, Description, Comment, Software). An
// SVG carries the same in its own <metadata> or <desc>.
struct TFigureProvenance {
  std::string title;     // the picture's title, or what it is
  std::string subject;   // what it draws
  std::string keywords;  // the options it was drawn with, as given
  std::string creator;   // the program and its version
};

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
  // `provenance` goes into a PDF's document information and a PNG's text
  // chunks, bytes that are not UTF-8 as U+FFFD. Throws TError of kind kInput
  // when the SVG cannot be drawn or the output cannot be written.
  static void Write(TOutputFile& output, const std::string& svg, Format format,
                    int dpi, const TFigureProvenance& provenance = {});
  // `png` (a whole PNG file) with an iTXt chunk (UTF-8 text) of each
  // non-empty entry after its header chunk; `png` unchanged when it holds
  // no header chunk.
  static std::string WithText(
      const std::string& png,
      const std::vector<std::pair<std::string, std::string>>& entries);
};

#endif  // ZELVATRIX_ZVX_TFIGUREFILE_H_
