/*
 * Puts the separator only between neighbouring parts; no parts give an empty string.
 */
#include "TText.h"

std::string TText::Joined(const std::vector<std::string>& parts,
                          const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}
