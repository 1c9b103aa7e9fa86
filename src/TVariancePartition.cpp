#include "TVariancePartition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "TError.h"

namespace {

// The design matrix, column-major, n rows by p columns, with the factor
// that owns each column (-1 for the intercept).
struct Design {
  std::size_t n = 0;
  std::size_t p = 0;
  std::vector<double> cells;
  std::vector<int> owner;
  double* Column(std::size_t j) { return cells.data() + j * n; }
};

// A million runs of 16 levels, or 4,096 runs of as many levels, still fit
// (128 MB, and a minute of reflections at most). Beyond, a factor has
// nearly one level per run, which leaves no residual to share anyway, and
// the matrix and the n p^2 work of its reduction would grow without bound.
constexpr std::size_t kMaxCells = std::size_t{1} << 24;

// Every interaction of 16 factors is 65,535 terms; of more, the list alone
// would not fit.
constexpr std::size_t kMostCrossed = 16;

Design DummyCoding(std::size_t n,
                   const std::vector<std::vector<std::string>>& factors,
                   const std::vector<TVariancePartition::Term>& terms) {
  Design design;
  design.n = n;
  // Each factor's levels by first appearance, its first level the one left
  // out: the column spaces, and so the sums of squares, are those of any
  // other choice.
  std::vector<std::vector<std::size_t>> level_of(factors.size());
  std::vector<std::size_t> levels(factors.size(), 0);
  for (std::size_t f = 0; f < factors.size(); ++f) {
    std::map<std::string, std::size_t> index;
    for (const std::string& level : factors[f]) {
      const auto found = index.emplace(level, index.size()).first;
      level_of[f].push_back(found->second);
    }
    levels[f] = index.size();
  }
  // A term has the product of its factors' levels but one as columns;
  // counted with a guard, as a product of many factors can overflow.
  design.p = 1;
  std::vector<std::size_t> columns_of(terms.size(), 1);
  for (std::size_t t = 0; t < terms.size(); ++t) {
    if (terms[t].empty()) {
      throw TError("a term of the model names no factor",
                   TError::Kind::kInternal);
    }
    for (const std::size_t f : terms[t]) {
      if (f >= factors.size()) {
        throw TError("a term of the model names factor " + std::to_string(f) +
                         " of " + std::to_string(factors.size()),
                     TError::Kind::kInternal);
      }
      const std::size_t count = levels[f] - 1;
      if (count > 0 && columns_of[t] > kMaxCells / count) {
        columns_of[t] = kMaxCells;
      } else {
        columns_of[t] *= count;
      }
    }
    design.p = std::min(design.p + columns_of[t], kMaxCells + 1);
  }
  if (design.p > kMaxCells / n) {
    throw TError("the model has " + std::to_string(design.p - 1) +
                     " columns beyond the intercept over " + std::to_string(n) +
                     " runs: too many to partition",
                 TError::Kind::kUsage);
  }
  design.cells.assign(n * design.p, 0.0);
  design.owner.assign(design.p, -1);
  for (std::size_t i = 0; i < n; ++i) design.cells[i] = 1.0;
  std::size_t column = 1;
  for (std::size_t t = 0; t < terms.size(); ++t) {
    // The columns of a term are the products of one dummy column of each of
    // its factors, every combination once: run i is 1 in the column of its
    // own levels when none of them is a first level.
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t offset = 0;
      bool in_term = true;
      for (const std::size_t f : terms[t]) {
        const std::size_t level = level_of[f][i];
        if (level == 0) {
          in_term = false;
          break;
        }
        offset = offset * (levels[f] - 1) + level - 1;
      }
      if (in_term) design.Column(column + offset)[i] = 1.0;
    }
    for (std::size_t c = 0; c < columns_of[t]; ++c) {
      design.owner[column + c] = static_cast<int>(t);
    }
    column += columns_of[t];
  }
  return design;
}

double SumOfSquares(const double* x, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) sum += x[i] * x[i];
  return sum;
}

// Every combination of levels holds the same number of runs.
bool IsBalanced(std::size_t n,
                const std::vector<std::vector<std::string>>& factors) {
  std::map<std::vector<std::string>, std::size_t> cells;
  std::size_t crossed = 1;
  for (const auto& levels : factors) {
    const std::size_t count =
        std::set<std::string>(levels.begin(), levels.end()).size();
    // Beyond n combinations some must be empty.
    if (count > n / crossed) return false;
    crossed *= count;
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::string> key;
    for (const auto& levels : factors) key.push_back(levels[i]);
    ++cells[key];
  }
  if (cells.size() != crossed) return false;
  for (const auto& cell : cells) {
    if (cell.second != cells.begin()->second) return false;
  }
  return true;
}

}  // namespace

TVariancePartition::Result TVariancePartition::Compute(
    const std::vector<double>& responses,
    const std::vector<std::vector<std::string>>& factors) {
  return ComputeTerms(responses, factors, Terms(factors.size(), false));
}

std::vector<TVariancePartition::Term> TVariancePartition::Terms(
    std::size_t count, bool interactions) {
  std::vector<Term> terms;
  if (!interactions) {
    for (std::size_t f = 0; f < count; ++f) terms.push_back({f});
    return terms;
  }
  if (count > kMostCrossed) {
    throw TError("every interaction of " + std::to_string(count) +
                     " factors: more than " + std::to_string(kMostCrossed) +
                     " cannot be crossed",
                 TError::Kind::kUsage);
  }
  // R expands a * b * c as a, b, a:b, c, a:c, b:c, a:b:c (the subsets as
  // binary numbers counting up), then orders the terms by their number of
  // factors, keeping that order among terms of as many.
  for (std::size_t order = 1; order <= count; ++order) {
    for (std::size_t mask = 1; mask < (std::size_t{1} << count); ++mask) {
      Term term;
      for (std::size_t f = 0; f < count; ++f) {
        if (mask & (std::size_t{1} << f)) term.push_back(f);
      }
      if (term.size() == order) terms.push_back(term);
    }
  }
  return terms;
}

TVariancePartition::Result TVariancePartition::ComputeTerms(
    const std::vector<double>& responses,
    const std::vector<std::vector<std::string>>& factors,
    const std::vector<Term>& terms) {
  const std::size_t n = responses.size();
  if (n == 0) {
    throw TError("no response to partition", TError::Kind::kInternal);
  }
  for (const auto& levels : factors) {
    if (levels.size() != n) {
      throw TError("a factor has " + std::to_string(levels.size()) +
                       " levels for " + std::to_string(n) + " responses",
                   TError::Kind::kInternal);
    }
  }
  bool all_equal = true;
  for (const double y : responses) {
    if (!std::isfinite(y)) {
      throw TError("a response to partition is not finite",
                   TError::Kind::kInternal);
    }
    if (y != responses.front()) all_equal = false;
  }
  Result result;
  result.factors.resize(terms.size());
  result.balanced = IsBalanced(n, factors);

  Design design = DummyCoding(n, factors, terms);
  // The intercept absorbs any constant: centred measures leave the
  // rounding of a large common offset (positions of 1e6 km) out of the
  // small effects.
  double mean = 0.0;
  for (const double y : responses) mean += y;
  mean /= static_cast<double>(n);
  std::vector<double> effects;
  for (const double y : responses) effects.push_back(y - mean);
  std::size_t rank = 0;
  for (std::size_t j = 0; j < design.p; ++j) {
    double* column = design.Column(j);
    // Every earlier reflection was applied to this column as it was made,
    // so rows rank.. hold what the kept columns do not explain; being
    // orthogonal, they kept the whole column's norm.
    const double initial = std::sqrt(SumOfSquares(column, n));
    const double remaining =
        rank < n ? std::sqrt(SumOfSquares(column + rank, n - rank)) : 0.0;
    if (!(remaining >= kTolerance * initial) || initial == 0.0) continue;
    const int owner = design.owner[j];
    if (owner >= 0) ++result.factors[static_cast<std::size_t>(owner)].df;
    if (rank + 1 < n) {
      // The reflection H = I - 2 v v' / v'v that maps rows rank.. of the
      // column onto (alpha, 0, ..., 0), alpha of the sign that avoids
      // cancellation in v's first element.
      std::vector<double> v(column + rank, column + n);
      const double alpha = v[0] >= 0.0 ? -remaining : remaining;
      v[0] -= alpha;
      const double vv = SumOfSquares(v.data(), v.size());
      const auto reflect = [&](double* x) {
        double dot = 0.0;
        for (std::size_t i = 0; i < v.size(); ++i) dot += v[i] * x[rank + i];
        const double scale = 2.0 * dot / vv;
        for (std::size_t i = 0; i < v.size(); ++i) x[rank + i] -= scale * v[i];
      };
      for (std::size_t k = j + 1; k < design.p; ++k) {
        reflect(design.Column(k));
      }
      reflect(effects.data());
    }
    if (owner >= 0) {
      result.factors[static_cast<std::size_t>(owner)].sum_sq +=
          effects[rank] * effects[rank];
    }
    ++rank;
  }
  result.residual.df = static_cast<int64_t>(n - rank);
  result.residual.sum_sq = SumOfSquares(effects.data() + rank, n - rank);
  if (all_equal) {
    // Equal measures lie in the intercept's space exactly; what the
    // reflections leave beyond it is rounding, not variance.
    for (Source& source : result.factors) source.sum_sq = 0.0;
    result.residual.sum_sq = 0.0;
  }
  double total = result.residual.sum_sq;
  for (const Source& source : result.factors) total += source.sum_sq;
  result.total_sum_sq = total;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (Source& source : result.factors) {
    source.share = total > 0.0 ? source.sum_sq / total : nan;
  }
  result.residual.share = total > 0.0 ? result.residual.sum_sq / total : nan;
  return result;
}
