/*
 * Pairs the rows of a factorial design with baseline rows. A row whose value in the chosen factor
 * column equals the baseline value is a baseline. Every other row is matched to the baselines that
 * agree with it on the pair-by columns. Pair checks the row widths, the column and the pair-by
 * list, then indexes the baselines by their pairing values so that each other row needs one map
 * look-up. Mistakes in the options throw TError of kind kUsage; a row of the wrong width throws
 * kInternal.
 */
#include "TBaselinePairs.h"

#include <map>

#include "TError.h"
#include "TText.h"

namespace {

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

// Linear search that returns factors.size() as the "not found" value, which every caller tests
// against.
std::size_t IndexOf(const std::vector<std::string>& factors,
                    const std::string& name) {
  for (std::size_t f = 0; f < factors.size(); ++f) {
    if (factors[f] == name) return f;
  }
  return factors.size();
}

}  // namespace

std::vector<std::string> TBaselinePairs::DefaultPairBy(
    const std::vector<std::string>& factors, const std::string& column) {
  std::vector<std::string> pair_by;
  for (const std::string& factor : factors) {
    if (factor != column) pair_by.push_back(factor);
  }
  return pair_by;
}

std::string TBaselinePairs::Describe(const std::vector<std::string>& factors,
                                     const std::vector<std::string>& row,
                                     const std::vector<std::string>& columns) {
  std::string text;
  for (const std::string& column : columns) {
    const std::size_t f = IndexOf(factors, column);
    // A column that is not a factor gets index factors.size(), which a full row cannot reach, so
    // it is skipped: factors {site, dose}, row {A, 5}, columns {dose, x} gives "dose=5".
    if (f >= row.size()) continue;
    text += (text.empty() ? "" : ", ") + column + "=" + row[f];
  }
  return text;
}

void TBaselinePairs::CheckPairBy(const std::vector<std::string>& factors,
                                 const std::string& column,
                                 const std::vector<std::string>& pair_by) {
  for (std::size_t i = 0; i < pair_by.size(); ++i) {
    const std::string& name = pair_by[i];
    if (name == column) {
      Usage("'" + name +
            "' is the baseline's column: files are paired across its values, "
            "not by them");
    }
    if (IndexOf(factors, name) == factors.size()) {
      Usage("'" + name + "' is not a factor column of the design (" +
            TText::Joined(factors, ", ") + ")");
    }
    // Compares only with earlier names, so a duplicate is reported where it occurs the second
    // time.
    for (std::size_t j = 0; j < i; ++j) {
      if (pair_by[j] == name) Usage("'" + name + "' is named twice");
    }
  }
}

std::vector<TBaselinePairs::Pairing> TBaselinePairs::Pair(
    const std::vector<std::string>& factors,
    const std::vector<std::vector<std::string>>& rows,
    const std::string& column, const std::string& value,
    const std::vector<std::string>& pair_by) {
  // Checked first, because key_of and rows[r][at] index every row by factor position.
  for (const auto& row : rows) {
    if (row.size() != factors.size()) {
      throw TError("a design row has " + std::to_string(row.size()) +
                       " values for " + std::to_string(factors.size()) +
                       " factors",
                   TError::Kind::kInternal);
    }
  }
  const std::size_t at = IndexOf(factors, column);
  if (at == factors.size()) {
    Usage("'" + column + "' is not a factor column of the design (" +
          TText::Joined(factors, ", ") + ")");
  }
  CheckPairBy(factors, column, pair_by);
  std::vector<std::size_t> keys;
  for (const std::string& name : pair_by) {
    keys.push_back(IndexOf(factors, name));
  }
  // The baseline runs by their pairing values: one look-up per run.
  std::map<std::vector<std::string>, std::vector<std::size_t>> baselines;
  // An empty pair_by makes every key empty, so every compared row matches all baselines and gets
  // kSeveralPartners if there are two or more.
  const auto key_of = [&](const std::vector<std::string>& row) {
    std::vector<std::string> key;
    for (const std::size_t f : keys) key.push_back(row[f]);
    return key;
  };
  // With factors {site, dose}, column dose, value "0" and pair_by {site}, the rows (A,0), (A,5),
  // (B,5) give baselines {A: [0]}. Row 1 is then paired with row 0, and row 2 finds no partner.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r][at] == value) baselines[key_of(rows[r])].push_back(r);
  }
  if (baselines.empty()) {
    Usage("no file of the design has " + column + "=" + value);
  }
  std::vector<Pairing> pairings(rows.size());
  bool any_compared = false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Pairing& pairing = pairings[r];
    if (rows[r][at] == value) {
      pairing.kind = Pairing::Kind::kBaseline;
      continue;
    }
    any_compared = true;
    const auto found = baselines.find(key_of(rows[r]));
    if (found == baselines.end()) continue;  // kNoPartner
    pairing.partners = found->second;
    pairing.kind = pairing.partners.size() == 1
                       ? Pairing::Kind::kPaired
                       : Pairing::Kind::kSeveralPartners;
  }
  if (!any_compared) {
    Usage("every file of the design has " + column + "=" + value +
          ": none is left to compare with a baseline");
  }
  return pairings;
}
