// Fuzzes the MP file reader. Input: the start year as 4 bytes in the
// machine's byte order, then the file content. An input shorter than 4 bytes
// is all content, read with start year 0.
//
// A read either fails with TError or yields a collection in which every
// patch that received populations holds the same consecutive years from the
// start year: the reader gives all blocks the length of the "Pop. ALL"
// block. The same content is then read for its viability results, which
// either fail with TError or hold as many entries as their counts say, and
// the tables of zvx risk are made of them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "TError.h"
#include "TMPParser.h"
#include "TMPResults.h"
#include "TPatches.h"
#include "TRiskTables.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckYears(const TPatches& patches, int32_t startyear) {
  std::vector<int32_t> shared;
  for (const TPatch* patch : patches.GetPatchList()) {
    const std::vector<int32_t> years = patch->GetYearList();
    if (years.empty()) continue;
    if (shared.empty()) shared = years;
    Require(years == shared);
  }
  for (std::size_t k = 0; k < shared.size(); ++k) {
    Require(int64_t{shared[k]} == int64_t{startyear} + static_cast<int64_t>(k));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  int32_t startyear = 0;
  if (size >= sizeof startyear) {
    std::memcpy(&startyear, data, sizeof startyear);
    data += sizeof startyear;
    size -= sizeof startyear;
  }
  std::istringstream stream(
      std::string(reinterpret_cast<const char*>(data), size));
  try {
    CheckYears(*TMPParser::LoadMP(stream, startyear), startyear);
  } catch (const TError&) {
    // A rejected file is a correct outcome.
  }
  std::istringstream results_stream(
      std::string(reinterpret_cast<const char*>(data), size));
  try {
    const TViability results = TMPResults::Load(results_stream);
    const auto replications = static_cast<std::size_t>(results.replications);
    Require(results.minimum.size() == replications);
    Require(results.maximum.size() == replications);
    Require(results.terminal.size() == replications);
    Require(results.occupancy.size() ==
            static_cast<std::size_t>(results.duration));
    Require(results.step >= 1);
    TRiskTables::Summary("f", results, startyear);
    TRiskTables::Curves("f", results);
    TRiskTables::Time("f", results, startyear);
    TRiskTables::Occupancy("f", results, startyear);
  } catch (const TError&) {
    // A file without (whole) results is a correct outcome.
  }
  return 0;
}
