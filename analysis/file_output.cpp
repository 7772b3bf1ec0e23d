#include "analysis/file_output.h"

#include "analysis/crc32.h"
#include "analysis/package_file.h"
#include "analysis/package_reader.h"
#include "analysis/uz2_block.h"
#include "platform/file_error.h"
#include "platform/file_name.h"
#include "platform/text.h"

#include <functional>
#include <memory>
#include <new>

namespace lintara {

namespace {

using Kind = FileResult::Kind;
using uz2::PassOutcome;

constexpr std::size_t kCopyBuffer = 1024 * 1024;

// Hands the input's bytes to the sink as they are, from its start.
PassOutcome CopyPass(ReadOnlyFile& input, const uz2::Sink& sink) {
    PassOutcome outcome;
    const auto buffer = std::make_unique<std::uint8_t[]>(kCopyBuffer);
    try {
        input.Seek(0);
        for (std::size_t n; (n = input.Read(buffer.get(), kCopyBuffer)) > 0;) {
            outcome.bytesIn += n;
            if (!sink(buffer.get(), n)) return outcome.kind = PassOutcome::Kind::Stopped, outcome;
            outcome.bytesOut += n;
        }
    } catch (const FileError& error) {
        outcome.kind = PassOutcome::Kind::ReadFailed;
        outcome.message = error.what();
    }
    return outcome;
}

PassOutcome Run(const OutputRequest& request, ReadOnlyFile& input, const uz2::Sink& sink) {
    switch (request.transform) {
    case Transform::Copy: return CopyPass(input, sink);
    case Transform::Compress: {
        const Place place(request.compressionPlaces);
        return uz2::Compress(input, sink, request.threads, request.level);
    }
    case Transform::Decompress: return uz2::Decompress(input, sink, request.threads);
    }
    return {};
}

// The result of a pass that did not get through for a reason of the input's.
FileResult InputFailure(FileResult result, const PassOutcome& outcome) {
    result.kind = outcome.kind == PassOutcome::Kind::ReadFailed ? Kind::ReadFailed : Kind::BadInput;
    result.detail = outcome.message;
    return result;
}

// Whether the output may be written there: no name in other letter case (unless the system keeps
// them apart), and no link, folder or device under the name. Written when it may; *exists tells
// whether a file has the name.
FileResult CheckTarget(FileResult result, const OutputRequest& request, const TargetFolder& folder, bool* exists) {
    std::string whyNot;
    if (!request.otherCaseIsOther) {
        if (std::optional<std::string> other = folder.NameInOtherCase(request.name, &whyNot)) {
            result.kind = Kind::OtherCase;
            result.other = *other;
            return result;
        }
        if (!whyNot.empty()) return result.kind = Kind::CannotLook, result.detail = whyNot, result;
    }
    const TargetFolder::Entry entry = folder.Look(request.name);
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

// Whether the existing output is a package of the input's GUID: both headers read (a .uz2's of
// the package it holds).
bool SameGuid(const OutputRequest& request, const FileResult& result) {
    const ReadOutcome input = ReadHeaderOf(request.input);
    const ReadOutcome existing = ReadHeaderOf(result.output);
    return input.IsPackage() && existing.IsPackage() && input.header.hasGuid && existing.header.hasGuid &&
           GuidTextOf(input.header) == GuidTextOf(existing.header);
}

// Compares the existing output with what the input gives: Unchanged when they are the same,
// Written when they differ and it may be replaced, else why not. An existing .uz2 is the same when
// it holds the input's bytes: the bytes of a .uz2 depend on the level, and the program, that
// compressed it.
FileResult CompareWithExisting(FileResult result, const OutputRequest& request, ReadOnlyFile& input,
                               const TargetFolder& folder) {
    std::optional<ReadOnlyFile> existing = folder.OpenFile(request.name, &result.detail);
    if (!existing) return result.kind = Kind::CannotLook, result;
    bool same = false;
    if (request.transform == Transform::Compress) {
        input.Seek(0);
        uz2::Comparison comparison(input);
        const PassOutcome outcome = uz2::Decompress(*existing, std::ref(comparison), request.threads);
        same = outcome.kind == PassOutcome::Kind::Done && comparison.Same();
        if (!comparison.ReadFailure().empty())
            return result.kind = Kind::ReadFailed, result.detail = comparison.ReadFailure(), result;
        // An existing file that is no sound .uz2 differs.
        if (outcome.kind == PassOutcome::Kind::ReadFailed)
            return result.kind = Kind::CannotLook, result.detail = outcome.message, result;
    } else {
        uz2::Comparison comparison(*existing);
        const PassOutcome outcome = Run(request, input, std::ref(comparison));
        if (outcome.kind == PassOutcome::Kind::BadInput || outcome.kind == PassOutcome::Kind::ReadFailed)
            return InputFailure(result, outcome);
        same = outcome.kind == PassOutcome::Kind::Done && comparison.Same();
        if (!same && !comparison.ReadFailure().empty())
            return result.kind = Kind::CannotLook, result.detail = comparison.ReadFailure(), result;
    }
    if (same) return result.kind = Kind::Unchanged, result;
    if (!request.replace) return result.kind = Kind::Exists, result;
    if (folder.Look(request.name).readOnly) return result.kind = Kind::TargetReadOnly, result;
    return result;
}

// Whether what was written holds what the input holds, both read again from the start. Empty
// when it does; else what went wrong, or "" when the input is not what it was.
// - A copy is compared with the input, byte for byte.
// - A .uz2 written is inflated anew and compared with the input: its bytes are the input's.
// - A file written from a .uz2 is not inflated twice: its bytes and the .uz2's bytes are each
//   read again and their CRC-32 compared with those of the bytes written and read the first
//   time, which each block's own check (its Adler-32) tied to each other.
std::optional<std::string> Difference(Transform transform, ReadOnlyFile& input, ReadOnlyFile& written,
                                      const PassOutcome& writing, unsigned threads) {
    if (transform == Transform::Decompress) {
        const Checksum inputSum = ChecksumOf(input);
        const Checksum writtenSum = ChecksumOf(written);
        if (inputSum != Checksum{writing.bytesIn, writing.inCrc}) return "";
        if (writtenSum != Checksum{writing.bytesOut, writing.outCrc}) return "it reads back otherwise than it was written";
        return std::nullopt;
    }
    input.Seek(0);
    uz2::Comparison comparison(input);
    const PassOutcome outcome = transform == Transform::Copy ? CopyPass(written, std::ref(comparison))
                                                             : uz2::Decompress(written, std::ref(comparison), threads);
    if (outcome.kind == PassOutcome::Kind::Done && comparison.Same()) return std::nullopt;
    return outcome.kind == PassOutcome::Kind::Stopped || outcome.kind == PassOutcome::Kind::Done ? comparison.ReadFailure()
                                                                                                 : outcome.message;
}

// Writes the output under a temporary name, checks it and gives it its name.
FileResult Write(FileResult result, const OutputRequest& request, ReadOnlyFile& input, const TargetFolder& folder,
                 bool existed) {
    std::optional<NewFile> file = folder.Create(request.name, &result.detail);
    if (!file) return result.kind = Kind::WriteFailed, result;
    std::uint64_t written = 0;
    const PassOutcome outcome = Run(request, input, [&](const std::uint8_t* data, std::size_t size) {
        written += size;
        if (request.transform == Transform::Compress && written > uz2::kLargestFile) {
            result.detail = "compressed, it would be larger than 2 GiB";
            return false;
        }
        return file->Write(data, size, &result.detail);
    });
    if (outcome.kind == PassOutcome::Kind::BadInput || outcome.kind == PassOutcome::Kind::ReadFailed)
        return InputFailure(result, outcome);
    // A file goes to the disk before it takes its name, but one inflated from a .uz2: flushing each
    // of many small files takes several times as long as inflating them.
    const NewFile::Flush flush = request.transform == Transform::Decompress ? NewFile::Flush::No : NewFile::Flush::ToDisk;
    if (outcome.kind == PassOutcome::Kind::Stopped || !file->Finish(flush, &result.detail))
        return result.kind = Kind::WriteFailed, result;
    {
        std::optional<ReadOnlyFile> back = file->ReadBack(&result.detail);
        if (!back) return result.kind = Kind::WriteFailed, result;
        if (std::optional<std::string> difference = Difference(request.transform, input, *back, outcome, request.threads))
            return result.kind = Kind::Changed, result.detail = *difference, result;
    } // closed before the rename, which Windows needs
    switch (file->Commit(request.replace, &result.detail)) {
    case NewFile::Committed::Done: result.kind = existed ? Kind::Replaced : Kind::Written; break;
    case NewFile::Committed::Exists: result.kind = Kind::AppearedMeanwhile; break;
    case NewFile::Committed::Failed: result.kind = Kind::WriteFailed; break;
    }
    return result;
}

} // namespace

FileResult WriteOutput(const TargetFolder& folder, const OutputRequest& request) {
    FileResult result;
    result.input = request.input;
    result.folder = folder.Path();
    result.output = PathInFolder(folder.Path(), request.name);
    if (!IsSafeFileName(request.name, &result.detail)) return result.kind = Kind::UnsafeName, result;
    try {
        bool exists = false;
        result = CheckTarget(std::move(result), request, folder, &exists);
        if (result.kind != Kind::Written) return result;
        // Told from both headers before the input is opened for the writing, which on Windows
        // nobody may open meanwhile: the output there may be the input itself.
        if (exists && request.sameGuidIsSame && SameGuid(request, result)) return result.kind = Kind::Unchanged, result;
        std::optional<ReadOnlyFile> input = ReadOnlyFile::Open(request.input, &result.detail);
        if (!input) return result.kind = Kind::CannotOpen, result;
        if (exists) {
            result = CompareWithExisting(std::move(result), request, *input, folder);
            if (result.kind != Kind::Written) return result;
        }
        result.detail.clear();
        return Write(std::move(result), request, *input, folder, exists);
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

FileResult WriteOutputBelow(const TargetFolder& root, std::string_view relative, const OutputRequest& request) {
    std::optional<TargetFolder> below;
    const TargetFolder* folder = &root;
    for (const std::string_view part : Split(relative, "/")) {
        if (part.empty()) continue;
        std::string whyNot;
        std::optional<TargetFolder> next = folder->Subfolder(std::string(part), true, &whyNot);
        if (!next) {
            FileResult result;
            result.input = request.input;
            result.folder = PathInFolder(folder->Path(), part);
            result.output = PathInFolder(result.folder, request.name);
            result.kind = Kind::FolderUnusable;
            result.detail = whyNot;
            return result;
        }
        below = std::move(next);
        folder = &*below;
    }
    return WriteOutput(*folder, request);
}

} // namespace lintara
