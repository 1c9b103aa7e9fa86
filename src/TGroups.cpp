/*
 * Splits members, which are rows of values under named columns, into groups by their values in the
 * chosen grouping columns. Groups are numbered in the order their keys first appear. GroupOf, Key
 * and Members then answer questions about that split. Single puts every member into one group with
 * an empty key. WithGroupColumns and WithGroup put the grouping columns, as text, in front of a
 * summary table's columns, and WithGroup fills them with one group's key.
 */
#include "TGroups.h"

#include <algorithm>
#include <map>

#include "TError.h"
#include "TText.h"

namespace {

// Mistakes in the columns a user names are usage errors. A member whose width does not match the
// columns is an internal error instead.
[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

}  // namespace

TGroups TGroups::Make(const std::vector<std::string>& columns,
                      const std::vector<std::vector<std::string>>& values,
                      const std::vector<std::string>& by,
                      const std::string& source) {
  if (by.empty()) Usage("no column to group " + source + " by");
  std::vector<std::size_t> positions;
  for (const std::string& name : by) {
    // Counting each name across the whole list takes time quadratic in the number of grouping
    // columns, which are few.
    if (std::count(by.begin(), by.end(), name) > 1) {
      Usage("the column '" + name + "' of " + source +
            " is named twice among the grouping columns");
    }
    const auto found = std::find(columns.begin(), columns.end(), name);
    if (found == columns.end()) {
      Usage(source + " has no column '" + name +
            "' (its columns: " + TText::Joined(columns, ", ") + ")");
    }
    // Positions follow the order of `by`, so each key lists its values in that order.
    positions.push_back(static_cast<std::size_t>(found - columns.begin()));
  }
  TGroups groups;
  groups.source_ = source;
  groups.by_ = by;
  // A map from key to group number finds each member's group in log time,
  // while the numbers themselves follow the members' order.
  std::map<std::vector<std::string>, std::size_t> number;
  for (const std::vector<std::string>& member : values) {
    if (member.size() != columns.size()) {
      throw TError("a member of " + source + " has " +
                       std::to_string(member.size()) + " values for " +
                       std::to_string(columns.size()) + " columns",
                   TError::Kind::kInternal);
    }
    std::vector<std::string> key;
    for (std::size_t position : positions) key.push_back(member[position]);
    // emplace keeps an existing entry, and a new key gets the next number, keys_.size(). Keys a,
    // b, a give the groups 0, 1, 0.
    const auto [at, added] = number.emplace(key, groups.keys_.size());
    if (added) groups.keys_.push_back(key);
    groups.group_of_.push_back(at->second);
  }
  return groups;
}

TGroups TGroups::Single(std::size_t members) {
  TGroups groups;
  // With no members there is no group at all, so Key(0) throws.
  if (members > 0) groups.keys_.push_back({});
  groups.group_of_.assign(members, 0);
  return groups;
}

const std::vector<std::string>& TGroups::Key(std::size_t group) const {
  if (group >= keys_.size()) {
    throw TError("no group " + std::to_string(group), TError::Kind::kInternal);
  }
  return keys_[group];
}

std::size_t TGroups::GroupOf(std::size_t member) const {
  if (member >= group_of_.size()) {
    throw TError("no member " + std::to_string(member),
                 TError::Kind::kInternal);
  }
  return group_of_[member];
}

std::vector<std::size_t> TGroups::Members(std::size_t group) const {
  std::vector<std::size_t> members;
  // Scans every member on each call. The result is in ascending member order.
  for (std::size_t m = 0; m < group_of_.size(); ++m) {
    if (group_of_[m] == group) members.push_back(m);
  }
  return members;
}

TTable TGroups::WithGroupColumns(const TTable& columns) const {
  std::vector<TTable::Column> with;
  for (const std::string& name : by_) {
    for (const TTable::Column& column : columns.GetColumns()) {
      // Allowing this clash would give the table two columns with one name.
      if (column.name == name) {
        Usage("the column '" + name + "' of " + source_ +
              " is named like a column of the summary table; rename it");
      }
    }
    // Grouping columns are always text, because keys hold strings whatever the source column's
    // type.
    with.push_back({name, TTable::Type::kText});
  }
  for (const TTable::Column& column : columns.GetColumns()) {
    with.push_back(column);
  }
  return TTable(with);
}

TTable TGroups::WithGroup(const TTable& table, std::size_t group) const {
  TTable with = WithGroupColumns(table);
  const std::vector<std::string>& key = Key(group);
  const auto& columns = table.GetColumns();
  for (std::size_t row = 0; row < table.GetNumRows(); ++row) {
    // The key values come first, which matches the column order that WithGroupColumns builds.
    std::vector<TTable::Value> cells(key.begin(), key.end());
    for (std::size_t c = 0; c < columns.size(); ++c) {
      cells.push_back(table.GetValue(c, row));
    }
    with.AddRow(cells);
  }
  return with;
}
