#include "TMPParser.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "TDecimalReader.h"
#include "TError.h"
#include "TLineReader.h"
#include "TNumberFormat.h"

namespace {

bool Contains(std::string_view line, std::string_view marker) {
  return line.find(marker) != std::string_view::npos;
}

// The piece of `text` that starts at or after `*pos`, as Tokenize splits it;
// empty when no piece is left. Advances `*pos` past the piece.
std::string_view NextPiece(std::string_view text, std::size_t* pos,
                           std::string_view delimiters) {
  const std::size_t start = text.find_first_not_of(delimiters, *pos);
  if (start == std::string_view::npos) {
    *pos = text.size();
    return {};
  }
  std::size_t end = text.find_first_of(delimiters, start);
  if (end == std::string_view::npos) end = text.size();
  *pos = end;
  return text.substr(start, end - start);
}

// A line as it may be shown in a message: at most 60 bytes, control bytes
// escaped, so that a binary file cannot garble the terminal.
std::string Quote(std::string_view line) {
  constexpr std::size_t kMaxShown = 60;
  std::string quoted = "\"";
  for (std::size_t i = 0; i < line.size() && i < kMaxShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      quoted += "\\x";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 0xf];
    } else {
      quoted += static_cast<char>(c);
    }
  }
  if (line.size() > kMaxShown) quoted += "...";
  quoted += "\"";
  return quoted;
}

// Value lines are read from the line reader's buffer, which must let the
// value reading look past a line's end.
static_assert(TLineReader::kReadAhead >= TDecimalReader::kReadAhead,
              "the line reader reads ahead less than the value reading needs");

// The population model writes its population list at a fixed place: lines
// 45 up to the line before the "Migration" line of its own files, which
// begin with this text.
constexpr std::string_view kModelHeader = "Metapopulation input file";
constexpr int64_t kModelFirstPatchLine = 45;

class Scanner {
 public:
  Scanner(std::istream& in, int32_t startyear, const TMPReadRules& rules)
      : reader_(in),
        startyear_(startyear),
        rules_(rules),
        patches_(std::make_unique<TPatches>()) {}

  std::unique_ptr<TPatches> Run();

 private:
  // Where the patch lines are found. kBefore, kOpen and kClosed follow the
  // markers; kLayout takes the model's fixed place for them instead.
  enum class Section { kBefore, kOpen, kClosed, kLayout };

  void ReadResolution(std::string_view line);
  void ScanPatchSection(std::string_view line, int64_t number);
  void KeepLayoutLine(std::string_view line, int64_t number);
  void FallBackToLayout(std::string_view line, int64_t number);
  void ReadPatchLine(std::string_view line, int64_t number);
  void AddPatch(std::unique_ptr<TPatch> patch, int64_t number);
  // Fails the file when two patch lines named the same patch.
  void CheckNamesDiffer() const;
  void ReadPopulationSection();
  void ReadBlock(std::string_view header, int64_t years);
  // Reports a file that ends where more lines must follow; `where` says
  // what was being read.
  [[noreturn]] void Truncated(const std::string& where) const;
  [[noreturn]] void Fail(const std::string& message) const;
  [[noreturn]] void FailAt(int64_t number, const std::string& message) const;
  [[noreturn]] void NegativePopulation(std::string_view line,
                                       const std::string& header,
                                       const TPatch& patch) const;

  TLineReader reader_;
  const int32_t startyear_;
  const TMPReadRules& rules_;
  std::unique_ptr<TPatches> patches_;
  bool resolution_found_ = false;
  Section section_ = Section::kBefore;
  // Whether line 1 says the population model wrote the file.
  bool model_file_ = false;
  // The line where the markers opened the patch section, 0 before.
  int64_t marker_start_ = 0;
  // The model's population list, lines 45 on, kept while reading by
  // markers might still fail and need it; it ends at its "Migration" line.
  std::vector<std::string> layout_lines_;
  bool layout_ended_ = false;
  // Patch ordinal k (from 1) names the patch at position k - 1. Blocks refer
  // to patches by ordinal, the collection by name.
  std::vector<std::string> ordinal_names_;
  // The patch of each ordinal: saves a search by name per block.
  std::vector<TPatch*> ordinal_patches_;
  // The file's line of each ordinal's patch line, for messages.
  std::vector<int64_t> ordinal_lines_;
  // The first patch line that repeated an earlier line's name, and that
  // earlier line; 0 while names differ. Reported once the patch lines are
  // known to be the population list (the layout may still replace them).
  int64_t repeated_line_ = 0;
  int64_t repeated_first_line_ = 0;
  std::string repeated_name_;
  // Which ordinals' blocks have been read.
  std::vector<bool> ordinal_read_;
};

std::unique_ptr<TPatches> Scanner::Run() {
  std::string_view line;
  // A last line without line feed is not examined by the scan.
  while (reader_.Next(&line) && reader_.LineEnded()) {
    const int64_t number = reader_.LineNumber();
    if (number == 1) {
      model_file_ = line.substr(0, kModelHeader.size()) == kModelHeader;
    }
    if (rules_.read_resolution && !resolution_found_ && Contains(line, "km")) {
      ReadResolution(line);
    }
    ScanPatchSection(line, number);
    if (model_file_) KeepLayoutLine(line, number);
    if (Contains(line, "Pop. ALL")) {
      ReadPopulationSection();
      break;
    }
  }
  CheckNamesDiffer();
  return std::move(patches_);
}

void Scanner::ScanPatchSection(std::string_view line, int64_t number) {
  if (section_ == Section::kLayout) {
    if (number < kModelFirstPatchLine) return;
    if (Contains(line, "Migration")) {
      section_ = Section::kClosed;
    } else {
      ReadPatchLine(line, number);
    }
    return;
  }
  if (section_ == Section::kOpen ||
      (section_ == Section::kBefore &&
       (Contains(line, ".KCH") || Contains(line, "Pop") ||
        Contains(line, ".DCH")))) {
    if (Contains(line, "Migration")) {
      section_ = Section::kClosed;
      return;
    }
    // Markers that first appear inside the model's list would pass over the
    // populations before them, and the blocks, which count from the first,
    // would fill the wrong patches.
    if (model_file_ && section_ == Section::kBefore &&
        number > kModelFirstPatchLine && !layout_ended_) {
      FallBackToLayout(line, number);
      return;
    }
    std::unique_ptr<TPatch> patch;
    try {
      patch = TMPParser::ParsePatchLine(line);
    } catch (const TError& error) {
      // The markers find the model's list only through the default names
      // "Pop 1", "Pop 2", ...; a list named otherwise, or a title such as
      // "Population model of ...", leads them to a line that is no patch
      // line. In the model's own files its fixed layout still tells.
      if (model_file_) {
        FallBackToLayout(line, number);
        return;
      }
      Fail(std::string(error.what()) +
           "; patch lines are recognised by \".KCH\", \"Pop\" or \".DCH\" "
           "and run up to the \"Migration\" line");
    }
    if (section_ == Section::kBefore) marker_start_ = number;
    AddPatch(std::move(patch), number);
    section_ = Section::kOpen;
  }
}

void Scanner::KeepLayoutLine(std::string_view line, int64_t number) {
  // Once the markers have closed the section, or found it right at line 45
  // (the list itself), the layout can no longer be needed.
  if (marker_start_ == kModelFirstPatchLine ||
      (section_ != Section::kBefore && section_ != Section::kOpen)) {
    layout_lines_.clear();
    return;
  }
  if (layout_ended_ || number < kModelFirstPatchLine) return;
  if (Contains(line, "Migration")) {
    layout_ended_ = true;
  } else {
    layout_lines_.emplace_back(line);
  }
}

void Scanner::FallBackToLayout(std::string_view line, int64_t number) {
  // Whatever the markers took so far is not the population list.
  const double resolution = patches_->GetResolution();
  const bool resolution_known = patches_->IsResolutionKnown();
  patches_ = std::make_unique<TPatches>();
  patches_->SetResolution(resolution);
  patches_->SetResolutionKnown(resolution_known);
  ordinal_names_.clear();
  ordinal_patches_.clear();
  ordinal_lines_.clear();
  repeated_line_ = 0;
  const std::vector<std::string> kept = std::move(layout_lines_);
  layout_lines_.clear();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    ReadPatchLine(kept[i], kModelFirstPatchLine + static_cast<int64_t>(i));
  }
  if (layout_ended_) {
    section_ = Section::kClosed;
    return;
  }
  section_ = Section::kLayout;
  if (number >= kModelFirstPatchLine) ReadPatchLine(line, number);
}

void Scanner::Fail(const std::string& message) const {
  FailAt(reader_.LineNumber(), message);
}

void Scanner::FailAt(int64_t number, const std::string& message) const {
  throw TError("line " + std::to_string(number) + ": " + message);
}

void Scanner::ReadResolution(std::string_view line) {
  // The number is the last word before the first "k" or "m": "Grid 2.5 km"
  // gives 2.5 (and "item 3 km" gives 0, its first piece being "ite").
  std::size_t pos = 0;
  const std::string_view first = NextPiece(line, &pos, "km");
  std::string_view last;
  pos = 0;
  for (std::string_view word = NextPiece(first, &pos, " "); !word.empty();
       word = NextPiece(first, &pos, " ")) {
    last = word;
  }
  const std::string rule =
      ": the first line containing \"km\" must give the kilometres per "
      "map unit before it, as in \"Grid 2.5 km\"";
  // A line that merely contains "km" (a title "Skinks of Parkmore reserve",
  // a patch "Bookmark") is taken for the resolution line too; it gives no
  // figure at all, or 0, and every kilometre would follow from it.
  const std::string instead =
      rules_.resolution_option.empty()
          ? std::string()
          : "; or give the kilometres per map unit with " +
                rules_.resolution_option + ", which leaves this line unread";
  if (last.empty())
    Fail("malformed resolution line " + Quote(line) + rule + instead);
  const double resolution = TMPParser::ReadDecimal(last);
  if (!(std::isfinite(resolution) && resolution > 0.0)) {
    Fail("the resolution line " + Quote(line) + " gives " +
         TNumberFormat::Shortest(resolution) +
         " km per map unit, which is not a positive number" + rule + instead);
  }
  patches_->SetResolution(resolution);
  patches_->SetResolutionKnown(true);
  resolution_found_ = true;
}

// A patch line of the model's layout, line `number` of the file.
void Scanner::ReadPatchLine(std::string_view line, int64_t number) {
  std::unique_ptr<TPatch> patch;
  try {
    patch = TMPParser::ParsePatchLine(line);
  } catch (const TError& error) {
    FailAt(number, std::string(error.what()) +
                       "; in a file of the population model the patch lines "
                       "are lines 45 up to the \"Migration\" line");
  }
  AddPatch(std::move(patch), number);
}

void Scanner::AddPatch(std::unique_ptr<TPatch> patch, int64_t number) {
  // Names are labels to the population model, but the collection is keyed
  // by them: a repeated name would replace the earlier patch, and a block
  // would go unread. The later patch is not added; the file fails once the
  // population list is known (CheckNamesDiffer).
  if (patches_->PatchExists(patch->GetName())) {
    if (repeated_line_ == 0) {
      const auto earlier = std::find(ordinal_names_.begin(),
                                     ordinal_names_.end(), patch->GetName());
      repeated_first_line_ = ordinal_lines_[static_cast<std::size_t>(
          earlier - ordinal_names_.begin())];
      repeated_line_ = number;
      repeated_name_ = patch->GetName();
    }
    ordinal_names_.push_back(patch->GetName());
    ordinal_patches_.push_back(nullptr);
    ordinal_lines_.push_back(number);
    return;
  }
  ordinal_names_.push_back(patch->GetName());
  ordinal_patches_.push_back(patch.get());
  ordinal_lines_.push_back(number);
  patches_->AddPatch(std::move(patch));
}

void Scanner::CheckNamesDiffer() const {
  if (repeated_line_ == 0) return;
  throw TError("lines " + std::to_string(repeated_first_line_) + " and " +
               std::to_string(repeated_line_) + " both name the patch " +
               Quote(repeated_name_) + "; patch names must differ");
}

void Scanner::NegativePopulation(std::string_view line,
                                 const std::string& header,
                                 const TPatch& patch) const {
  Fail("the population " + Quote(TDecimalReader::FirstWord(line)) +
       " of patch " + Quote(patch.GetName()) + " in block " + Quote(header) +
       " is negative; a population counts individuals, 0 or more");
}

void Scanner::Truncated(const std::string& where) const {
  throw TError("line " + std::to_string(reader_.LineNumber()) +
               ": the file is truncated: it ends " + where);
}

void Scanner::ReadPopulationSection() {
  // The all-patches block is only counted: its length is the number of
  // simulated years. Every line counts, empty ones included.
  int64_t years = 0;
  std::string_view line;
  for (;;) {
    if (!reader_.Next(&line)) {
      Truncated(
          "inside the \"Pop. ALL\" block, before the first block header "
          "\"Pop. 1\"");
    }
    if (Contains(line, "Pop.")) break;
    ++years;
  }
  CheckNamesDiffer();
  if (patches_->GetNumPatches() == 0) return;
  const int64_t last_year = int64_t{startyear_} + years - 1;
  if (years > 0 && last_year > std::numeric_limits<int32_t>::max()) {
    Fail("the " + std::to_string(years) + " simulated years from start year " +
         std::to_string(startyear_) + " run past year " +
         std::to_string(std::numeric_limits<int32_t>::max()) +
         ", the largest year this tool can count");
  }
  // As many blocks as there are patches, one per patch line.
  const std::size_t blocks = patches_->GetNumPatches();
  for (std::size_t block = 0; block < blocks; ++block) {
    ReadBlock(line, years);
    // What follows the last block (the occupancy results, ...) is not read,
    // and so cannot fail the file.
    if (block + 1 == blocks) break;
    if (!reader_.Next(&line)) {
      Truncated("after " + std::to_string(block + 1) + " of " +
                std::to_string(blocks) + " population blocks");
    }
  }
}

void Scanner::ReadBlock(std::string_view header, int64_t years) {
  const std::string header_text(header);
  // The first header is the line that ended the "Pop. ALL" block, so it
  // holds "Pop."; a later one that does not is a value line of a block that
  // was longer than the others, and taking its numbers as an ordinal would
  // file populations under the wrong patch.
  if (!Contains(header, "Pop.")) {
    Fail("expected a block header \"Pop. <k>\" after " + std::to_string(years) +
         " value lines, found " + Quote(header) +
         "; every population block must have as many value lines as the "
         "\"Pop. ALL\" block");
  }
  std::size_t pos = 0;
  NextPiece(header, &pos, ". ");
  const std::string_view number = NextPiece(header, &pos, ". ");
  if (number.empty()) {
    Fail("malformed block header " + Quote(header) +
         ": expected \"Pop. <k>\" with the patch ordinal k");
  }
  const int32_t ordinal = TMPParser::ReadInteger(number);
  if (ordinal < 1 ||
      static_cast<std::size_t>(ordinal) > ordinal_names_.size()) {
    Fail("Patch does not exist: block header " + Quote(header) +
         " names patch " + std::to_string(ordinal) + ", but the file has " +
         std::to_string(ordinal_names_.size()) + " patch lines");
  }
  // A second block for one ordinal would overwrite the first and leave
  // another patch, whose block it took the place of, without populations.
  if (ordinal_read_.empty()) ordinal_read_.resize(ordinal_names_.size(), false);
  if (ordinal_read_[ordinal - 1]) {
    Fail("block header " + Quote(header) + " repeats patch " +
         std::to_string(ordinal) +
         ", whose block was read before; every patch has one block");
  }
  ordinal_read_[ordinal - 1] = true;
  TPatch& patch = *ordinal_patches_[ordinal - 1];
  // The values are written by position, without a growth check per line,
  // into the list the patch then takes over. The count comes from the file,
  // so the list holds no more than a sane amount up front; a file that
  // claims more years must also hold their lines.
  std::vector<double> values(
      static_cast<std::size_t>(std::min<int64_t>(years, 1 << 16)));
  for (int64_t k = 0; k < years;) {
    if (static_cast<std::size_t>(k) == values.size()) {
      values.resize(static_cast<std::size_t>(std::min<int64_t>(years, 2 * k)));
    }
    // The lines already in the buffer, in one tight loop; a line that needs
    // more input or does not read as a number is left to the code below,
    // which reads it again and reports it.
    double* next = values.data() + k;
    const int64_t room =
        std::min<int64_t>(years - k, static_cast<int64_t>(values.size()) - k);
    const bool refuse_negative = rules_.refuse_negative;
    k += reader_.TakeLinesInBuffer(
        room, [&next, refuse_negative](std::string_view line) {
          if (line.size() < 2) return TLineReader::Verdict::kPassedOver;
          if (!TDecimalReader::ReadValue(line, next) ||
              (refuse_negative && *next < 0.0))
            return TLineReader::Verdict::kStop;
          ++next;
          return TLineReader::Verdict::kTaken;
        });
    if (k == years || static_cast<std::size_t>(k) == values.size()) continue;
    std::string_view line;
    if (!reader_.Next(&line)) {
      Truncated("inside the block " + Quote(header_text) + ", after " +
                std::to_string(k) + " of " + std::to_string(years) +
                " value lines");
    }
    // Lines shorter than two characters are passed over without counting.
    if (line.size() < 2) continue;
    double value;
    if (!TDecimalReader::ReadValue(line, &value)) {
      if (TDecimalReader::FirstWord(line).empty()) {
        Fail("malformed value line of block " + Quote(header_text) +
             ": it holds only spaces; expected \"mean sd min max\"");
      }
      // Typically the block is one line short and this is the next block's
      // header or, after the last block, the occupancy results: taken as a
      // population it would pass for data.
      Fail("value line " + Quote(line) + " of block " + Quote(header_text) +
           " does not begin with a number, after " + std::to_string(k) +
           " of its " + std::to_string(years) +
           " value lines; every population block must have as many value "
           "lines as the \"Pop. ALL\" block");
    }
    if (rules_.refuse_negative && value < 0.0) {
      NegativePopulation(line, header_text, patch);
    }
    values[static_cast<std::size_t>(k)] = value;
    ++k;
  }
  patch.SetYears(startyear_, std::move(values));
}

}  // namespace

void TMPParser::OpenMP(const std::string& filename, std::ifstream& file) {
  std::error_code status_error;
  if (std::filesystem::is_directory(filename, status_error)) {
    throw TError(filename + ": cannot read the MP file: it is a directory");
  }
  file.open(filename, std::ios::in | std::ios::binary);
  if (!file) {
    const int error = errno;
    throw TError(filename + ": cannot open the MP file: " +
                 (error != 0 ? std::strerror(error) : "unknown error"));
  }
}

std::unique_ptr<TPatches> TMPParser::LoadMP(const std::string& filename,
                                            int32_t startyear,
                                            const TMPReadRules& rules) {
  std::ifstream file;
  OpenMP(filename, file);
  try {
    return LoadMP(file, startyear, rules);
  } catch (const TError& error) {
    throw error.WithMessage(filename + ": " + error.what());
  }
}

std::unique_ptr<TPatches> TMPParser::LoadMP(std::istream& stream,
                                            int32_t startyear,
                                            const TMPReadRules& rules) {
  return Scanner(stream, startyear, rules).Run();
}

std::unique_ptr<TPatch> TMPParser::ParsePatchLine(std::string_view line) {
  // Fields are split at every comma, empty ones kept: skipping an empty
  // field would move the next one into its place, and "A,0,,77" would put
  // A at (0, 77).
  std::string_view fields[3];
  std::size_t count = 0;
  for (std::size_t start = 0; count < 3;) {
    const std::size_t comma = line.find(',', start);
    fields[count++] = line.substr(start, comma == std::string_view::npos
                                             ? std::string_view::npos
                                             : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count < 3) {
    throw TError("malformed patch line " + Quote(line) +
                 ": expected a name, x and y as its first three "
                 "comma-separated fields");
  }
  static const char* const kField[] = {"name", "x", "y"};
  for (std::size_t f = 0; f < 3; ++f) {
    // A name is kept as it is, spaces included; a coordinate of blanks
    // holds no number.
    const bool empty =
        f == 0 ? fields[f].empty()
               : fields[f].find_first_not_of(" \t") == std::string_view::npos;
    if (empty) {
      throw TError("malformed patch line " + Quote(line) + ": its " +
                   kField[f] + " field (field " + std::to_string(f + 1) +
                   ") is empty; a patch line gives a name, x and y as its "
                   "first three comma-separated fields");
    }
  }
  const std::string_view name = fields[0];
  const std::string_view x = fields[1];
  const std::string_view y = fields[2];
  return std::make_unique<TPatch>(std::string(name), std::string(),
                                  ReadDecimal(x), ReadDecimal(y));
}

void TMPParser::Tokenize(std::string_view text,
                         std::vector<std::string>& pieces,
                         std::string_view delimiters) {
  std::size_t pos = 0;
  for (std::string_view piece = NextPiece(text, &pos, delimiters);
       !piece.empty(); piece = NextPiece(text, &pos, delimiters)) {
    pieces.emplace_back(piece);
  }
}

double TMPParser::ReadDecimal(std::string_view text) {
  double value;
  TDecimalReader::Parse(text, &value);
  return value;
}

int32_t TMPParser::ReadInteger(std::string_view text) {
  return TDecimalReader::ParseInteger(text);
}
