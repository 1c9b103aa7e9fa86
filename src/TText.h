#ifndef ZELVATRIX_TTEXT_H_
#define ZELVATRIX_TTEXT_H_

#include <string>
#include <vector>

// Small operations on text that several tables and messages share. All are
// static and thread-safe.
class TText {
 public:
  // `parts` in order with `separator` between each two of them ("a, b, c");
  // empty for no parts.
  static std::string Joined(const std::vector<std::string>& parts,
                            const std::string& separator);
};

#endif  // ZELVATRIX_TTEXT_H_
