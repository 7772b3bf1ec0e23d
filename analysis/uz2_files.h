#pragma once

#include "analysis/file_output.h"

#include <optional>
#include <string>

namespace lintara::uz2 {

// What lintara-uz2 does with one file given to it: FILE compressed into FILE.uz2, or FILE.uz2
// inflated into FILE, beside it or in a folder given, as gzip does it, but safely (WriteOutput):
// nothing is written through a link, under a name that is no plain file name, or beside a name
// that differs from it only in letter case, and an output that exists is left as it is when it
// holds what would be written, and otherwise replaced only when forced.

enum class Direction { Compress, Decompress };

struct FileRequest {
    std::string input;
    std::optional<std::string> toFolder; // the output's folder, made when it is not there; without it, the input's
    Direction direction = Direction::Compress;
    bool force = false; // an existing output that differs is replaced
    unsigned threads = DefaultThreads();
};

FileResult ProcessFile(const FileRequest& request);

} // namespace lintara::uz2
