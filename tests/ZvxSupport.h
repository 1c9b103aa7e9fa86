#ifndef ZELVATRIX_TESTS_ZVXSUPPORT_H_
#define ZELVATRIX_TESTS_ZVXSUPPORT_H_

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "Zvx.h"

// Runs zvx in-process on `args` with `input` as standard input; standard
// error is not a terminal, so no progress line is drawn.
inline RunResult RunZvxInProcess(const std::vector<std::string>& args,
                                 const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunZvx(args, in, out, err, false);
  return {status, out.str(), err.str()};
}

#endif  // ZELVATRIX_TESTS_ZVXSUPPORT_H_
