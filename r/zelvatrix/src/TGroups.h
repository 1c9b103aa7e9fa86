#ifndef ZELVATRIX_TGROUPS_H_
#define ZELVATRIX_TGROUPS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "TTable.h"

// Which group each member of a designed ensemble belongs to, for one
// summary per group: the members (the rows of a design table, one MP file
// each) whose values in the grouping columns are equal form one group, and
// the groups are numbered in the order in which their first member comes.
// Plain data, shared by zvx and the R package so that both group alike.
// Immutable once made; safe to read from several threads at once.
class TGroups {
 public:
  // Groups the members `values` (each one's values in the order of
  // `columns`) by the columns `by`. `source` names the table in messages
  // ("the design 'study.csv'"). Throws TError of kind kUsage naming the
  // column when `by` is empty, names a column twice or names one that
  // `columns` lacks; of kind kInternal when a member has not one value per
  // column.
  static TGroups Make(const std::vector<std::string>& columns,
                      const std::vector<std::vector<std::string>>& values,
                      const std::vector<std::string>& by,
                      const std::string& source);
  // One group of `members` members and no grouping column: the whole
  // ensemble, as it is summarised without grouping.
  static TGroups Single(std::size_t members);

  // The grouping columns, in the order given.
  const std::vector<std::string>& By() const { return by_; }
  // The number of groups, at least 1 when there is a member.
  std::size_t Count() const { return keys_.size(); }
  // The number of members grouped.
  std::size_t MemberCount() const { return group_of_.size(); }
  // The values of group `group` (below Count()) in the grouping columns.
  const std::vector<std::string>& Key(std::size_t group) const;
  // The group of member `member` (below the number of members).
  std::size_t GroupOf(std::size_t member) const;
  // The members of group `group`, ascending.
  std::vector<std::size_t> Members(std::size_t group) const;

  // `columns` (a summary table, rows or not) with the grouping columns, as
  // text, in front. Throws TError of kind kUsage when a grouping column is
  // named like one of `columns`: the table would hold two of one name.
  TTable WithGroupColumns(const TTable& columns) const;
  // `table` with the grouping columns in front, every row carrying the
  // values of group `group`; the checks of WithGroupColumns.
  TTable WithGroup(const TTable& table, std::size_t group) const;

 private:
  std::string source_;
  std::vector<std::string> by_;
  std::vector<std::vector<std::string>> keys_;
  std::vector<std::size_t> group_of_;
};

#endif  // ZELVATRIX_TGROUPS_H_
