#include "analysis/uz2_files.h"

#include "analysis/package_file.h"
#include "analysis/uz2_block.h"
#include "platform/file_error.h"
#include "platform/file_name.h"
#include "platform/new_file.h"

#include <functional>
#include <future>

namespace lintara::uz2 {

namespace {

using Kind = FileResult::Kind;

PassOutcome Run(Direction direction, ReadOnlyFile& input, const Sink& sink, unsigned threads) {
    return direction == Direction::Compress ? Compress(input, sink, threads) : Decompress(input, sink, threads);
}

// The result of a pass that did not get through for a reason of the input's.
FileResult InputFailure(FileResult result, const PassOutcome& outcome) {
    result.kind = outcome.kind == PassOutcome::Kind::ReadFailed ? Kind::ReadFailed : Kind::BadInput;
    result.detail = outcome.message;
    return result;
}

// Works out the output's name, folder and path; Written when they are sound.
FileResult Plan(const FileRequest& request) {
    FileResult result;
    result.input = request.input;
    const std::size_t nameStart = FileNameStart(request.input);
    const std::string inputName = request.input.substr(nameStart);
    const bool compressed = IsCompressedPackagePath(inputName);
    std::string name;
    if (request.direction == Direction::Compress) {
        if (compressed) return result.kind = Kind::HasSuffix, result;
        name = inputName + ".uz2";
    } else {
        if (!compressed) return result.kind = Kind::NoSuffix, result;
        name = inputName.substr(0, inputName.size() - 4);
    }
    result.folder = request.toFolder ? *request.toFolder : request.input.substr(0, nameStart);
    result.output = PathInFolder(result.folder, name);
    if (!IsSafeFileName(name, &result.detail)) result.kind = Kind::UnsafeName;
    return result;
}

// The output's name, from its path.
std::string NameOf(const FileResult& result) { return result.output.substr(FileNameStart(result.output)); }

// Whether the output may be written there: a folder that is no link, no name in other letter case,
// and no link, folder or device under the name. Written when it may; *exists tells whether a file
// has the name.
FileResult CheckTarget(FileResult result, const TargetFolder& folder, bool* exists) {
    const std::string name = NameOf(result);
    std::string whyNot;
    if (std::optional<std::string> other = folder.NameInOtherCase(name, &whyNot)) {
        result.kind = Kind::OtherCase;
        result.other = *other;
        return result;
    }
    if (!whyNot.empty()) return result.kind = Kind::CannotLook, result.detail = whyNot, result;
    const TargetFolder::Entry entry = folder.Look(name);
    *exists = entry.kind == TargetFolder::Entry::Kind::File;
    switch (entry.kind) {
    case TargetFolder::Entry::Kind::Absent:
    case TargetFolder::Entry::Kind::File: break;
    case TargetFolder::Entry::Kind::Link: result.kind = Kind::TargetIsLink; break;
    case TargetFolder::Entry::Kind::Other: result.kind = Kind::TargetNotAFile; break;
    case TargetFolder::Entry::Kind::Unknown: result.kind = Kind::CannotLook, result.detail = entry.whyUnknown; break;
    }
    return result;
}

// Compares the existing output with what the input gives: Unchanged when they are the same,
// Written when they differ and it may be replaced, else why not.
FileResult CompareWithExisting(FileResult result, const FileRequest& request, ReadOnlyFile& input,
                               const TargetFolder& folder) {
    const std::string name = NameOf(result);
    std::optional<ReadOnlyFile> existing = folder.OpenFile(name, &result.detail);
    if (!existing) return result.kind = Kind::CannotLook, result;
    Comparison comparison(*existing);
    const PassOutcome outcome = Run(request.direction, input, std::ref(comparison), request.threads);
    if (outcome.kind == PassOutcome::Kind::BadInput || outcome.kind == PassOutcome::Kind::ReadFailed)
        return InputFailure(result, outcome);
    if (outcome.kind == PassOutcome::Kind::Done && comparison.Same()) return result.kind = Kind::Unchanged, result;
    if (!comparison.ReadFailure().empty())
        return result.kind = Kind::CannotLook, result.detail = comparison.ReadFailure(), result;
    if (!request.force) return result.kind = Kind::Exists, result;
    if (folder.Look(name).readOnly) return result.kind = Kind::TargetReadOnly, result;
    return result;
}

// Whether what was written holds what the input holds, both read again from the start. Empty
// when it does; else what went wrong, or "" when the input is not what it was.
// - A .uz2 written is inflated anew and compared with the input: its bytes are the input's.
// - A file written from a .uz2 is not inflated twice: its bytes and the .uz2's bytes are each
//   read again and their CRC-32 compared with those of the bytes written and read the first
//   time, which zlib's own check of each block tied to each other.
std::optional<std::string> Difference(Direction direction, ReadOnlyFile& input, ReadOnlyFile& written,
                                      const PassOutcome& writing, unsigned threads) {
    if (direction == Direction::Decompress) {
        // The two files are read at once, each on a thread of its own.
        std::future<Checksum> inputSum = std::async(std::launch::async, [&input] { return ChecksumOf(input); });
        const Checksum writtenSum = ChecksumOf(written);
        if (inputSum.get() != Checksum{writing.bytesIn, writing.inCrc}) return "";
        if (writtenSum != Checksum{writing.bytesOut, writing.outCrc}) return "it reads back otherwise than it was written";
        return std::nullopt;
    }
    input.Seek(0);
    Comparison comparison(input);
    const PassOutcome outcome = Decompress(written, std::ref(comparison), threads);
    if (outcome.kind == PassOutcome::Kind::Done && comparison.Same()) return std::nullopt;
    return outcome.kind == PassOutcome::Kind::Stopped || outcome.kind == PassOutcome::Kind::Done
               ? comparison.ReadFailure()
               : outcome.message;
}

// Writes the output under a temporary name, checks it and gives it its name.
FileResult Write(FileResult result, const FileRequest& request, ReadOnlyFile& input, const TargetFolder& folder,
                 bool existed) {
    std::optional<NewFile> file = folder.Create(NameOf(result), &result.detail);
    if (!file) return result.kind = Kind::WriteFailed, result;
    std::uint64_t written = 0;
    const PassOutcome outcome = Run(
        request.direction, input,
        [&](const std::uint8_t* data, std::size_t size) {
            written += size;
            if (request.direction == Direction::Compress && written > kLargestFile) {
                result.detail = "compressed, it would be larger than 2 GiB";
                return false;
            }
            return file->Write(data, size, &result.detail);
        },
        request.threads);
    if (outcome.kind == PassOutcome::Kind::BadInput || outcome.kind == PassOutcome::Kind::ReadFailed)
        return InputFailure(result, outcome);
    // A .uz2 goes to the disk before it takes its name. A file inflated from one does not: flushing
    // each of many small files takes several times as long as inflating them.
    const NewFile::Flush flush = request.direction == Direction::Compress ? NewFile::Flush::ToDisk : NewFile::Flush::No;
    if (outcome.kind == PassOutcome::Kind::Stopped || !file->Finish(flush, &result.detail))
        return result.kind = Kind::WriteFailed, result;
    {
        std::optional<ReadOnlyFile> back = file->ReadBack(&result.detail);
        if (!back) return result.kind = Kind::WriteFailed, result;
        if (std::optional<std::string> difference =
                Difference(request.direction, input, *back, outcome, request.threads))
            return result.kind = Kind::Changed, result.detail = *difference, result;
    } // closed before the rename, which Windows needs
    switch (file->Commit(request.force, &result.detail)) {
    case NewFile::Committed::Done: result.kind = existed ? Kind::Replaced : Kind::Written; break;
    case NewFile::Committed::Exists: result.kind = Kind::AppearedMeanwhile; break;
    case NewFile::Committed::Failed: result.kind = Kind::WriteFailed; break;
    }
    return result;
}

} // namespace

FileResult ProcessFile(const FileRequest& request) {
    FileResult result = Plan(request);
    if (result.kind != Kind::Written) return result;
    try {
        std::optional<ReadOnlyFile> input = ReadOnlyFile::Open(request.input, &result.detail);
        if (!input) return result.kind = Kind::CannotOpen, result;
        std::optional<TargetFolder> folder = TargetFolder::Open(result.folder, &result.detail);
        if (!folder) return result.kind = Kind::FolderUnusable, result;
        bool exists = false;
        result = CheckTarget(std::move(result), *folder, &exists);
        if (result.kind != Kind::Written) return result;
        if (exists) {
            result = CompareWithExisting(std::move(result), request, *input, *folder);
            if (result.kind != Kind::Written) return result;
        }
        result.detail.clear();
        return Write(std::move(result), request, *input, *folder, exists);
    } catch (const FileError& error) {
        // A seek to the start of a file that was read a moment ago failed.
        result.kind = Kind::ReadFailed;
        result.detail = error.what();
    } catch (const std::bad_alloc&) {
        result.kind = Kind::ReadFailed;
        result.detail = "out of memory";
    }
    return result;
}

} // namespace lintara::uz2
