#include "TMPResults.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <string_view>

#include "TDecimalReader.h"
#include "TError.h"
#include "TLineReader.h"
#include "TMPParser.h"

namespace {

constexpr std::string_view kOccupancy = "Occupancy";
constexpr std::string_view kLocalOccupancy = "Local Occupancy";
constexpr std::string_view kMinMaxTer = "Min.  Max.  Ter.";
constexpr std::string_view kTimeToCross = "Time to cross";

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The pieces of a line split at spaces and tabs, empty ones left out.
std::vector<std::string_view> Pieces(std::string_view line) {
  std::vector<std::string_view> pieces;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > at) pieces.push_back(line.substr(at, end - at));
    at = end;
  }
  return pieces;
}

// The numbers of a line split at spaces and tabs, as many as lead it, each
// read leniently.
std::vector<double> LeadingNumbers(std::string_view line) {
  std::vector<double> numbers;
  for (std::string_view piece : Pieces(line)) {
    double value = 0.0;
    if (!TDecimalReader::Parse(piece, &value)) break;
    numbers.push_back(value);
  }
  return numbers;
}

// Whether the line's first piece is a number of any kind, "nan" and "inf"
// included: a value line of a section, though the lenient reading takes
// no number from it.
bool BeginsWithNumber(std::string_view line) {
  if (!LeadingNumbers(line).empty()) return true;
  const std::vector<std::string_view> pieces = Pieces(line);
  if (pieces.empty()) return false;
  double value = 0.0;
  const char* const end = pieces[0].data() + pieces[0].size();
  const std::from_chars_result result =
      std::from_chars(pieces[0].data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// Every piece of a line as a whole number text (no junk after it); false
// when a piece is not one.
bool AllNumbers(std::string_view line, std::vector<double>* numbers) {
  numbers->clear();
  for (std::string_view piece : Pieces(line)) {
    double value = 0.0;
    const char* const end = piece.data() + piece.size();
    const std::from_chars_result result =
        std::from_chars(piece.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return false;
    numbers->push_back(value);
  }
  return true;
}

// One pass over the file, from the management actions down to "Time to
// cross"; every count is checked against the figures read above it.
class ResultsScanner {
 public:
  explicit ResultsScanner(std::istream& in) : lines_(in) {}

  // Thrown instead of the error of a missing section when the results may
  // be absent.
  struct Absent {};
  // A section that is not there at all throws Absent.
  void AllowAbsent() { allow_absent_ = true; }

  TViability Run() {
    ReadThresholds();
    ReadReplications();
    ReadPopulationBlocks();
    for (const auto& row :
         Section(kOccupancy, results_.duration, 4, "one per time step")) {
      results_.occupancy.push_back({row[0], row[1], row[2], row[3]});
    }
    Section(kLocalOccupancy, populations_, 4, "one per population");
    for (const auto& row :
         Section(kMinMaxTer, results_.replications, 3, "one per replication")) {
      results_.minimum.push_back(row[0]);
      results_.maximum.push_back(row[1]);
      results_.terminal.push_back(row[2]);
    }
    const int64_t intervals =
        (results_.duration + results_.step - 1) / results_.step;
    ReadTimeToCross(intervals);
    return std::move(results_);
  }

 private:
  bool Next(std::string_view* line) {
    if (pending_) {
      pending_ = false;
      *line = held_;
      return true;
    }
    if (!lines_.Next(line)) return false;
    ++number_;
    return true;
  }
  // The line just read comes again at the next Next.
  void PutBack(std::string_view line) {
    held_ = std::string(line);
    pending_ = true;
  }
  [[noreturn]] void Fail(const std::string& message) const {
    throw TError("line " + std::to_string(number_) + ": " + message);
  }
  [[noreturn]] void Missing(std::string_view what) const {
    if (allow_absent_) throw Absent();
    throw TError(std::string("no ") + std::string(what) +
                 ": the file holds no simulation results of the population "
                 "model, or not all of them");
  }

  // "K (pop mgmnt)", K lines of management actions, then the
  // quasi-extinction threshold, the explosion threshold and the step.
  void ReadThresholds() {
    std::string_view line;
    while (Next(&line)) {
      if (line.find("(pop mgmnt)") == std::string_view::npos) continue;
      const int64_t actions = TDecimalReader::ParseInteger(line);
      if (actions < 0) Fail("a negative number of management actions");
      for (int64_t k = 0; k < actions; ++k) {
        if (!Next(&line)) Fail("the file ends among the management actions");
      }
      results_.quasi_threshold = Threshold("the quasi-extinction threshold");
      results_.explosion_threshold = Threshold("the explosion threshold");
      if (!Next(&line))
        Fail("the file ends before the step of \"Time to cross\"");
      results_.step =
          WholeCount(line,
                     "the step of \"Time to cross\" must be a whole number of "
                     "time steps from 1 to 2147483647");
      return;
    }
    Missing("\"(pop mgmnt)\" line with the thresholds below it");
  }

  // The first number of `line` as a whole number from 1 to 2^31 - 1, else
  // Fail(`message`). The range is checked first: converting a double
  // beyond int64 is undefined.
  int64_t WholeCount(std::string_view line, const char* message) const {
    const std::vector<double> number = LeadingNumbers(line);
    if (number.empty() || !(number[0] >= 1 && number[0] <= 2147483647.0) ||
        number[0] != std::floor(number[0])) {
      Fail(message);
    }
    return static_cast<int64_t>(number[0]);
  }

  double Threshold(const char* what) {
    std::string_view line;
    if (!Next(&line)) Fail(std::string("the file ends before ") + what);
    const std::vector<double> value = LeadingNumbers(line);
    if (value.empty()) Fail(std::string(what) + " is not a number");
    return value[0];
  }

  // "Simulation results ..." and the line "N replications" after it.
  void ReadReplications() {
    std::string_view line;
    while (Next(&line)) {
      if (!StartsWith(line, "Simulation results")) continue;
      if (!Next(&line) || line.find("replications") == std::string_view::npos) {
        Fail("\"N replications\" must follow \"Simulation results\"");
      }
      results_.replications =
          WholeCount(line,
                     "the replications must be a whole number from 1 to "
                     "2147483647");
      return;
    }
    Missing("\"Simulation results\" section");
  }

  // "Pop. ALL" gives the duration; the blocks "Pop. 1" ... after it, the
  // number of populations. Ends at "Occupancy", which is put back. A
  // negative population in a block fails the file, as it fails every table
  // of the populations: the results of such a file are not to be trusted
  // either.
  void ReadPopulationBlocks() {
    std::string_view line;
    bool in_all = false;
    bool in_block = false;
    while (Next(&line)) {
      const std::string_view text = TrimRight(line);
      if (text == kOccupancy) {
        if (results_.duration == 0) Fail("no \"Pop. ALL\" block before it");
        PutBack(line);
        return;
      }
      if (text == "Pop. ALL") {
        in_all = true;
      } else if (StartsWith(text, "Pop.")) {
        in_all = false;
        in_block = true;
        ++populations_;
      } else if (in_all) {
        ++results_.duration;
      } else if (in_block) {
        double population = 0.0;
        if (TDecimalReader::Parse(line, &population) && population < 0.0) {
          Fail("the population \"" +
               std::string(TDecimalReader::FirstWord(line)) +
               "\" is negative; a population counts individuals, 0 or more");
        }
      }
    }
    Missing("\"Occupancy\" section");
  }

  // A section: its header line exactly, as the next line, then value lines of
  // `fields` numbers up to the next line that does not begin with a number;
  // there must be `expected` of them, as `why` says.
  std::vector<std::vector<double>> Section(std::string_view name,
                                           int64_t expected, std::size_t fields,
                                           const char* why) {
    std::string_view line;
    if (!Next(&line)) Missing("\"" + std::string(name) + "\" section");
    if (TrimRight(line) != name) {
      Fail("\"" + std::string(name) + "\" expected here, found \"" +
           std::string(line.substr(0, 40)) + "\"");
    }
    const int64_t header = number_;
    std::vector<std::vector<double>> rows;
    std::vector<double> numbers;
    while (Next(&line)) {
      if (!BeginsWithNumber(line)) {
        PutBack(line);
        break;
      }
      if (!AllNumbers(line, &numbers) || numbers.size() != fields) {
        Fail("a line of \"" + std::string(name) + "\" must hold " +
             std::to_string(fields) + " numbers and nothing else, not \"" +
             std::string(line.substr(0, 60)) + "\"");
      }
      const std::vector<std::string_view> pieces = Pieces(line);
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Counts and abundances: never below 0, never beyond the doubles.
        const double value = numbers[i];
        if (!(value >= 0.0 && value <= std::numeric_limits<double>::max())) {
          Fail("a line of \"" + std::string(name) +
               "\" holds a number below 0 or not finite: \"" +
               std::string(pieces[i]) + "\"");
        }
      }
      rows.push_back(numbers);
    }
    if (static_cast<int64_t>(rows.size()) != expected) {
      throw TError("line " + std::to_string(header) + ": the \"" +
                   std::string(name) + "\" section has " +
                   std::to_string(rows.size()) + " lines; it needs " +
                   std::to_string(expected) + ", " + why);
    }
    return rows;
  }

  void ReadTimeToCross(int64_t intervals) {
    const std::string why =
        "one per interval of " + std::to_string(results_.step) + " time steps";
    const auto rows = Section(kTimeToCross, intervals, 2, why.c_str());
    double fallen = 0.0;
    double risen = 0.0;
    const double replications = static_cast<double>(results_.replications);
    for (const auto& row : rows) {
      if (row[0] != std::floor(row[0]) || row[1] != std::floor(row[1])) {
        throw TError(
            "the \"Time to cross\" section holds a count that is "
            "not a whole number");
      }
      fallen += row[0];
      risen += row[1];
      results_.time_to_cross.push_back({row[0], row[1]});
    }
    // Each replication first crosses a threshold at most once.
    if (fallen > replications || risen > replications) {
      throw TError("the \"Time to cross\" counts add up to more than the " +
                   std::to_string(results_.replications) + " replications");
    }
  }

  TLineReader lines_;
  int64_t number_ = 0;
  std::string held_;
  bool pending_ = false;
  int64_t populations_ = 0;
  TViability results_;
  bool allow_absent_ = false;
};

}  // namespace

TViability TMPResults::Load(const std::string& filename) {
  std::ifstream file;
  TMPParser::OpenMP(filename, file);
  try {
    return Load(file);
  } catch (const TError& error) {
    throw error.WithMessage(filename + ": " + error.what());
  }
}

std::optional<TViability> TMPResults::LoadIfPresent(
    const std::string& filename) {
  std::ifstream file;
  TMPParser::OpenMP(filename, file);
  try {
    ResultsScanner scanner(file);
    scanner.AllowAbsent();
    return scanner.Run();
  } catch (const ResultsScanner::Absent&) {
    return std::nullopt;
  } catch (const TError& error) {
    throw error.WithMessage(filename + ": " + error.what());
  }
}

TViability TMPResults::Load(std::istream& stream) {
  return ResultsScanner(stream).Run();
}
