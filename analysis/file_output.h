#pragma once

#include "analysis/places.h"
#include "analysis/uz2_codec.h"
#include "platform/new_file.h"

#include <string>

namespace lintara {

// How the bytes of an input file become those of the file written.
enum class Transform {
    Copy,       // as they are
    Compress,   // into a .uz2
    Decompress, // out of a .uz2
};

// One file written into a target folder from an input file, as every program of Lintara that
// writes does it:
// - the input is only ever read;
// - the output is written under a temporary name in the folder (TargetFolder and NewFile), read
//   back and checked against the input read again, and only then given its name; on any failure
//   nothing is left, neither the temporary file nor a part under the final name;
// - nothing is written through a link or under a name that is no plain file name;
// - an output that exists is left as it is when it holds what would be written, and otherwise
//   replaced only when asked (never when it is read-only).
struct OutputRequest {
    std::string input;
    std::string name; // the output's name in the folder
    Transform transform = Transform::Copy;
    bool replace = false; // an existing output that differs is replaced, in one step
    // An existing output holds what would be written when it is a package with the input's GUID
    // (its bytes are not compared): a package already there in this build.
    bool sameGuidIsSame = false;
    // A name of the folder that differs from the output's only in letter case refuses the output
    // (on Windows it is the same file), unless this is set: then the system decides, as it tells
    // whether the output's own name is there.
    bool otherCaseIsOther = false;
    unsigned threads = uz2::DefaultThreads();
    int level = uz2::kDefaultLevel; // compressing
    // Files written at once can share these places: a compression takes one for as long as it
    // runs, so that no more compressors (megabytes each at the higher levels) live at once than
    // there are places, while the other files wait for the disk. None: it takes none.
    Places* compressionPlaces = nullptr;
};

// What became of one file: the fact, and the names and the detail that tell it.
struct FileResult {
    enum class Kind {
        Written,           // the output is new
        Replaced,          // the output replaced a file that differed, as asked
        Unchanged,         // the output held what would have been written: left as it was
        Exists,            // the output exists and differs: not replaced without being asked
        AppearedMeanwhile, // a file of the output's name appeared while it was written: not replaced
        NoSuffix,          // decompressing: the input's name does not end in ".uz2"
        HasSuffix,         // compressing: the input's name ends in ".uz2" already
        UnsafeName,        // the output's name is no plain file name; detail: why (IsSafeFileName)
        OtherCase,         // the folder holds `other`, the output's name in other letter case
        FolderUnusable,    // the output's folder (`folder`) cannot be written into; detail: why
        TargetIsLink,      // the output's name is a symbolic link
        TargetNotAFile,    // the output's name is a folder, or no regular file
        TargetReadOnly,    // to be replaced, but the output is read-only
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

// Writes one file into the folder, as above.
FileResult WriteOutput(const TargetFolder& folder, const OutputRequest& request);

// The same into the folder at `relative` below `root` ("Maps", "Addons/Textures", "/" between
// its folders; empty for the root itself): each of its folders is made when it is not there, and
// none may be a link or a name that is no plain file name (so none climbs out of the root).
FileResult WriteOutputBelow(const TargetFolder& root, std::string_view relative, const OutputRequest& request);

} // namespace lintara
