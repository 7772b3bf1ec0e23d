#include "analysis/uz2_files.h"

#include "analysis/package_file.h"
#include "platform/file_name.h"
#include "platform/file_system.h"
#include "platform/read_only_file.h"

namespace lintara::uz2 {

FileResult ProcessFile(const FileRequest& request) {
    FileResult result;
    result.input = request.input;
    // A file that is not there is said so first, before anything about the name it would get (a
    // pattern that the shell left unexpanded names no file).
    if (KindOfPath(request.input).kind == PathKind::Kind::Absent && !ReadOnlyFile::Open(request.input, &result.detail))
        return result.kind = FileResult::Kind::CannotOpen, result;
    const std::size_t nameStart = FileNameStart(request.input);
    const std::string inputName = request.input.substr(nameStart);
    const bool compressed = IsCompressedPackagePath(inputName);
    OutputRequest output;
    output.input = request.input;
    output.replace = request.force;
    output.threads = request.threads;
    if (request.direction == Direction::Compress) {
        if (compressed) return result.kind = FileResult::Kind::HasSuffix, result;
        output.transform = Transform::Compress;
        output.name = inputName + ".uz2";
    } else {
        if (!compressed) return result.kind = FileResult::Kind::NoSuffix, result;
        output.transform = Transform::Decompress;
        output.name = inputName.substr(0, inputName.size() - 4);
    }
    result.folder = request.toFolder ? *request.toFolder : request.input.substr(0, nameStart);
    result.output = PathInFolder(result.folder, output.name);
    // A folder given is made when it is not there; the input's own is there.
    std::optional<TargetFolder> folder = request.toFolder ? TargetFolder::OpenOrMake(result.folder, &result.detail)
                                                          : TargetFolder::Open(result.folder, &result.detail);
    if (!folder) return result.kind = FileResult::Kind::FolderUnusable, result;
    return WriteOutput(*folder, output);
}

} // namespace lintara::uz2
