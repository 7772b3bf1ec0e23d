#pragma once

#include "analysis/uz2_codec.h"

#include <optional>
#include <string>

namespace lintara::uz2 {

// What lintara-uz2 does with one file given to it: FILE compressed into FILE.uz2, or FILE.uz2
// inflated into FILE, beside it or in a folder given, as gzip does it, but safely:
// - the input is only ever read;
// - the output is written under a temporary name in its folder (TargetFolder and NewFile), read
//   back and checked against the input read again (see Difference in the .cpp), and only then
//   given its name; on any failure nothing is left, neither the temporary file nor a part under
//   the final name;
// - nothing is written through a link, under a name that is no plain file name, or beside a name
//   that differs from it only in letter case;
// - an output that exists is left as it is when it holds what would be written, and otherwise
//   replaced only when forced (never when it is read-only).

enum class Direction { Compress, Decompress };

struct FileRequest {
    std::string input;
    std::optional<std::string> toFolder; // the output's folder; without it, the input's
    Direction direction = Direction::Compress;
    bool force = false; // an existing output that differs is replaced
    unsigned threads = DefaultThreads();
};

// What became of one file: the fact, and the names and the detail that tell it.
struct FileResult {
    enum class Kind {
        Written,           // the output is new
        Replaced,          // the output replaced a file that differed, as forced
        Unchanged,         // the output held what would have been written: left as it was
        Exists,            // the output exists and differs: not replaced without force
        AppearedMeanwhile, // a file of the output's name appeared while it was written: not replaced
        NoSuffix,          // decompressing: the input's name does not end in ".uz2"
        HasSuffix,         // compressing: the input's name ends in ".uz2" already
        UnsafeName,        // the output's name is no plain file name; detail: why (IsSafeFileName)
        OtherCase,         // the folder holds `other`, the output's name in other letter case
        FolderUnusable,    // the output's folder (`folder`) cannot be written into; detail: why
        TargetIsLink,      // the output's name is a symbolic link
        TargetNotAFile,    // the output's name is a folder, or no regular file
        TargetReadOnly,    // forced, but the output is read-only
        CannotLook,        // the output, or its folder, cannot be looked at or read; detail: why
        CannotOpen,        // the input cannot be opened; detail: the system's text
        BadInput,          // the input cannot be compressed, or is no sound .uz2; detail: what is wrong
        ReadFailed,        // reading the input failed; detail: the system's text
        WriteFailed,       // writing the output failed; detail: the step and the system's text
        Changed,           // what was written does not read back as the input holds it; detail: what went
                           // wrong, or "" when the input is not what it was (it changed meanwhile)
    };
    Kind kind = Kind::Written;
    std::string input;  // as given
    std::string output; // the output's path: its folder, as given, and its name
    std::string folder; // the output's folder, as given ("" for the current one)
    std::string other;  // for OtherCase
    std::string detail;

    // Whether the file went as asked: written, or already there as it would have been.
    bool Succeeded() const { return kind == Kind::Written || kind == Kind::Replaced || kind == Kind::Unchanged; }
};

FileResult ProcessFile(const FileRequest& request);

} // namespace lintara::uz2
