#include "tests/support/program_run.h"

#include <sstream>

namespace lintara::fixtures {

RunResult RunInProcess(ProgramEntry program, const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.status = program(arguments, out, err, false);
    result.out = out.str();
    result.rawOut = result.out;
    result.err = err.str();
    return result;
}

} // namespace lintara::fixtures
