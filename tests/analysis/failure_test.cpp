#include "analysis/dependency_extractor.h"
#include "analysis/package_file.h"
#include "analysis/package_reader.h"
#include "platform/file_error.h"
#include "tests/analysis/failure_injection.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace lintara {
namespace {

using fixtures::AllocationFailure;
using fixtures::OpenFileWatch;
using fixtures::PackageWriter;
using fixtures::TempTree;

PackageWriter Package() {
    PackageWriter w;
    w.AddPackageImport("Engine");
    w.AddPackageImport("Rocks");
    w.AddPackageImport("Stone");
    return w;
}

#ifndef _WIN32
using fixtures::ReadFailure;

// Read failures are injected into read(), which the POSIX reader calls.
TEST(ReadFailures, AReadErrorRaisesAFileErrorWithTheOsError) {
    TempTree tree;
    const auto path = Package().WriteTo(tree / "p.u");
    const OpenFileWatch open;
    ReadFailure failure(path, EIO);
    bool called = false;
    try {
        fixtures::ReadPackageFile(path, [&](auto&&...) { called = true; });
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation(), FileError::Operation::Read);
        EXPECT_EQ(error.osMessage(), std::strerror(EIO));
        EXPECT_EQ(std::string(error.what()), std::string("read failed: ") + std::strerror(EIO));
    }
    EXPECT_GE(failure.Injected(), 1);
    EXPECT_FALSE(called);
    EXPECT_TRUE(open.NothingLeftOpen(path));
}

// Reading a package by its path gives the failure as its outcome, with the system's text.
TEST(ReadFailures, AReadErrorIsTheOutcomeOfReadingByPath) {
    TempTree tree;
    const auto path = Package().WriteTo(tree / "p.u");
    ReadFailure failure(path, EIO);
    DependencySet set{"left from before"};
    const ReadOutcome outcome = ReadDependencies(path, set);
    EXPECT_EQ(outcome.kind, ReadOutcome::Kind::ReadFailed);
    EXPECT_EQ(Describe(outcome), std::string("read failed: ") + std::strerror(EIO));
    EXPECT_TRUE(set.empty());
}

TEST(ReadFailures, AnInterruptedReadIsRetried) {
    TempTree tree;
    const auto path = Package().WriteTo(tree / "p.u");
    DependencySet expected;
    ReadDependencies(path, expected);
    ReadFailure failure(path, EINTR, 3);
    DependencySet set;
    EXPECT_EQ(ReadDependencies(path, set).kind, ReadOutcome::Kind::Read);
    EXPECT_EQ(failure.Injected(), 3);
    EXPECT_EQ(set, expected);
    EXPECT_EQ(set, (DependencySet{"engine", "rocks", "stone"}));
}
#endif

// An input that delivers its bytes until a number of them has been read, then fails the read.
class FailingInput final : public PackageInput {
public:
    FailingInput(std::string bytes, std::size_t failAt) : bytes_(std::move(bytes)), inner_(bytes_), failAt_(failAt) {}
    std::uint64_t Size() const override { return inner_.Size(); }
    void Seek(std::int32_t position) override { inner_.Seek(position); }
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
        if (read_ >= failAt_) throw FileError(FileError::Operation::Read, "Input/output error");
        const std::size_t n = inner_.Read(buffer, std::min(size, failAt_ - read_));
        read_ += n;
        return n;
    }

private:
    std::string bytes_;
    BytesInput inner_;
    std::size_t failAt_;
    std::size_t read_ = 0;
};

// Wherever the input fails, the error leaves through the reader, and nothing from before is left.
TEST(ReadFailures, AFailingInputsErrorPassesThroughTheReader) {
    const std::string bytes = Package().Bytes();
    for (std::size_t failAt : {std::size_t{0}, std::size_t{36}, bytes.size() - 1}) {
        FailingInput input(bytes, failAt);
        DependencySet set{"left from before"};
        try {
            CollectDependencies(input, set);
            ADD_FAILURE() << "no error at " << failAt;
        } catch (const FileError& error) {
            EXPECT_EQ(error.operation(), FileError::Operation::Read) << failAt;
        }
        EXPECT_FALSE(set.contains("left from before")) << failAt;
    }
}

// Whatever allocation fails, the outcome says memory ran out and the file is closed; once enough
// allocations succeed the result is the whole one.
TEST(ReadFailures, ExhaustedMemoryIsTheOutcomeAndTheFileIsClosed) {
    TempTree tree;
    const std::string path = Package().WriteTo(tree / "p.u");
    DependencySet expected;
    ReadDependencies(path, expected);
    const OpenFileWatch open;
    bool completed = false;
    int failures = 0;
    for (std::size_t allowed = 0; !completed && allowed < 1000; ++allowed) {
        DependencySet set;
        ReadOutcome outcome;
        bool triggered = false;
        {
            AllocationFailure failure(allowed);
            outcome = ReadDependencies(path, set);
            triggered = failure.Triggered();
        }
        EXPECT_EQ(outcome.kind == ReadOutcome::Kind::OutOfMemory, triggered) << allowed;
        EXPECT_TRUE(open.NothingLeftOpen(path)) << allowed;
        if (triggered) {
            ++failures;
            EXPECT_TRUE(set.empty()) << allowed;
        } else {
            completed = true;
            EXPECT_EQ(set, expected);
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(failures, 0);
}

TEST(ReadFailures, TheFileIsClosedOnEveryPath) {
    TempTree tree;
    PackageWriter seek = Package();
    seek.importOffset = 0x80000000;
    PackageWriter wrongTag = Package();
    wrongTag.tag = 0;
    PackageWriter noImports;
    noImports.AddName("Core");
    const fixtures::TreePath files[] = {
        Package().WriteTo(tree / "good.u"), seek.WriteTo(tree / "seek.u"),   wrongTag.WriteTo(tree / "tag.u"),
        noImports.WriteTo(tree / "none.u"), tree.AddFile("short.u", "abc"), tree.AddFolder("folder"),
    };
    const OpenFileWatch open;
    for (const auto& file : files) {
        try {
            fixtures::ReadPackageFile(file, [](auto&&...) {});
        } catch (const FileError&) {
        }
        EXPECT_TRUE(open.NothingLeftOpen(file.string())) << file;
    }
    // A consumer that throws leaves through the reader too.
    EXPECT_THROW(fixtures::ReadPackageFile(files[0], [](auto&&...) { throw std::runtime_error("stop"); }), std::runtime_error);
    EXPECT_TRUE(open.NothingLeftOpen(files[0].string()));
#ifndef _WIN32
    {
        ReadFailure failure(files[0], EIO);
        EXPECT_THROW(fixtures::ReadPackageFile(files[0], [](auto&&...) {}), FileError);
    }
    EXPECT_TRUE(open.NothingLeftOpen(files[0].string()));
#endif
}

#ifndef _WIN32
// A file that shrinks while it is read: what it no longer delivers reads as 0, as at its end,
// so the result is that of the shorter file, whatever the reader's buffer held before.
TEST(ReadFailures, AFileThatShrinksWhileReadReadsAsTheShorterFile) {
    PackageWriter w;
    const std::int32_t package = w.Name("Package");
    const std::int32_t rocks = w.Name("Rocks");
    for (int i = 0; i < 20000; ++i) w.AddImport({rocks + 5, package, 0, rocks});
    const std::string bytes = w.Bytes();
    const std::size_t imports = w.ImportTableOffset();
    // Cut where the reader's second buffer of the import table would begin, and a little later.
    for (std::size_t cut : {imports + 64 * 1024, imports + 64 * 1024 + 3}) {
        TempTree tree;
        const auto path = tree.AddFile("shrinking.u", bytes);
        std::vector<ImportEntry> seen;
        fixtures::ReadPackageFile(path, [&](const ImportEntry& entry, std::uint32_t repeat, const NameTable&) {
            if (seen.empty()) std::filesystem::resize_file(path, cut);
            seen.insert(seen.end(), repeat, entry);
        });
        EXPECT_EQ(seen, fixtures::ModelRead(bytes.substr(0, cut)).Expanded()) << cut;
    }
}

#else
// On Windows the reader shares the file with nobody: while it reads, no other opener can change
// the file, or even open it.
TEST(ReadFailures, NoOtherOpenerCanChangeTheFileWhileItIsRead) {
    TempTree tree;
    const std::string path = Package().WriteTo(tree / "p.u");
    int calls = 0;
    fixtures::ReadPackageFile(path, [&](const ImportEntry&, std::uint32_t, const NameTable&) {
        ++calls;
        for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
            const HANDLE other = ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            EXPECT_EQ(other, INVALID_HANDLE_VALUE);
            EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
            if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
        }
    });
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(OpenFileWatch().NothingLeftOpen(path));
}
#endif

} // namespace
} // namespace lintara
