#include "TPalette.h"

const char* TPalette::Colour(std::size_t index) {
  static const char* const kOkabeIto[kColours] = {
      "#0072B2", "#D55E00", "#009E73", "#CC79A7",
      "#E69F00", "#56B4E9", "#000000", "#F0E442"};
  return kOkabeIto[index % kColours];
}

const char* TPalette::Dash(std::size_t index) {
  // Long enough to be seen at 1 pt wide, short enough that a year's step
  // on a narrow figure still shows one.
  static const char* const kDashes[] = {"", "4 2", "1 1.5", "4 1.5 1 1.5"};
  return kDashes[index % 4];
}
