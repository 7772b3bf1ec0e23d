/*
 * Lowers the soft RLIMIT_FSIZE to a given size for the object's lifetime and puts back the
 * previous soft limit and SIGXFSZ handler on destruction.
 */
#include "tests/settings/file_size_limit.h"

#ifndef _WIN32

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

namespace lintara::testing {

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    // SIGXFSZ is ignored first: its default action ends the process, while ignored the oversized
    // write just fails with EFBIG.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previousSoft_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot limit the file size");
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousSoft_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

} // namespace lintara::testing

#endif
