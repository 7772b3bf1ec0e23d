/*
 * Test helpers around the package reader. ReadAll and ReadFromBytes run the real reader over a
 * file or a byte string and record every consumer call, together with the name table, in a
 * ReadLog. ModelRead builds the same kind of ReadLog independently by decoding the header, the
 * name table and the import table field by field, so tests can compare the two logs. The rest
 * covers platform differences (error texts, the negative-seek code, a check that reading left
 * nothing open) and builds small package files.
 */
#include "tests/support/test_support.h"

#include "tests/support/package_writer.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include "platform/system_error.h"

#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace lintara {

void PrintTo(const ImportEntry& entry, std::ostream* out) {
    *out << "{" << entry.classPackage << ", " << entry.className << ", " << entry.outer << ", " << entry.objectName << "}";
}

} // namespace lintara

namespace lintara::fixtures {

// Prints the entry and then its count, for example "{1, 2, 0, 3} x4".
void PrintTo(const ImportCall& call, std::ostream* out) {
    PrintTo(call.entry, out);
    *out << " x" << call.repeat;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    // Each int is narrowed to char, so values above 255 keep only their low byte.
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

std::vector<ImportEntry> ReadLog::Expanded() const {
    std::vector<ImportEntry> entries;
    // The counted insert adds repeat copies in a row, so a call with repeat 0 adds nothing.
    for (const auto& call : calls) entries.insert(entries.end(), call.repeat, call.entry);
    return entries;
}

namespace {

// A consumer that writes what it is handed into the log.
auto Logger(ReadLog& log) {
    // The lambda holds the log by reference, so the log must outlive the read. ReadAll and
    // ReadFromBytes meet this by passing a local that they return afterwards.
    return [&log](const ImportEntry& entry, std::uint32_t repeat, const NameTable& names) {
        // Only the first call records the name table. If the consumer is never called, nameCount,
        // namesInFile and names stay zero and empty.
        if (log.calls.empty()) {
            log.nameCount = names.Count();
            log.namesInFile = names.StoredCount();
            // Names beyond those stored in the file, or beyond kNamesKept, are not copied. For
            // example, Count 5000 with 4500 stored gives 4096, and Count 10 with 7 stored gives 7.
            const std::uint32_t kept = std::min({names.Count(), ReadLog::kNamesKept, names.StoredCount()});
            log.names.reserve(kept);
            // After the copy, trailing empty texts are dropped so that this log matches
            // ModelRead's trimming.
            for (std::uint32_t i = 0; i < kept; ++i) log.names.emplace_back(names.Text(i));
            while (!log.names.empty() && log.names.back().empty()) log.names.pop_back();
        }
        log.calls.push_back({entry, repeat});
    };
}

} // namespace

ReadLog ReadAll(const std::string& path) {
    ReadLog log;
    // The consumer fills the log during the read. The outcome's kind is stored afterwards and
    // replaces the default Read.
    log.kind = ReadPackageFile(path, Logger(log)).kind;
    return log;
}

ReadLog ReadFromBytes(std::string_view bytes) {
    ReadLog log;
    BytesInput input(bytes);
    log.kind = ReadPackage(input, Logger(log)).kind;
    return log;
}

namespace {

struct Model {
    std::string_view file;
    std::uint64_t at = 0;

    // A read past the end yields 0 but still advances at, so the offsets that follow keep counting
    // as if the file went on.
    std::uint8_t Byte() {
        const std::uint8_t byte = at < file.size() ? static_cast<std::uint8_t>(file[at]) : 0;
        ++at;
        return byte;
    }
    std::uint32_t UInt32() {
        std::uint32_t value = 0;
        // The bytes are little-endian: 01 02 03 04 give 0x04030201.
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{Byte()} << (8 * i);
        return value;
    }
    // In the first byte, bit 7 is the sign, bit 6 says more follows and bits 0-5 hold the value.
    // Each following byte adds 7 bits at shifts 6, 13 and 20. For example, Bytes({0x40, 0x01})
    // reads 0x40 (value 0, more set) and then 0x01 << 6, giving 64.
    std::int32_t Compact() {
        std::uint32_t value = 0;
        const std::uint8_t first = Byte();
        const bool negative = first & 0x80;
        value = first & 0x3F;
        bool more = first & 0x40;
        for (int i = 1; more && i < 4; ++i) {
            const std::uint8_t byte = Byte();
            value |= std::uint32_t{byte & 0x7Fu} << (6 + 7 * (i - 1));
            more = byte & 0x80;
        }
        // A fifth byte adds only its low 5 bits at shift 27, which fills 6 + 7*3 + 5 = 32 bits.
        if (more) value |= std::uint32_t{Byte() & 0x1Fu} << 27;
        // The negation is done on the unsigned value and the result is then cast. For example,
        // byte 0x81 gives value 1 and returns -1.
        return static_cast<std::int32_t>(negative ? 0u - value : value);
    }
    std::string Name(std::uint32_t version) {
        std::string text;
        // The low 16 bits of the version choose the layout. From 64 up, a length byte comes before
        // the text. Below 64, the text runs to a zero byte.
        if ((version & 0xFFFF) >= 64) {
            const std::uint8_t length = Byte();
            bool ended = false;
            for (int i = 0; i < length; ++i) {
                const std::uint8_t byte = Byte();
                // Every counted byte is consumed even after a zero, so the next field starts right
                // after the counted length. Bytes after the first zero are left out of the text.
                ended = ended || byte == 0;
                if (!ended) text += static_cast<char>(byte);
            }
        } else {
            // If the terminator is missing, the loop stops at the end without consuming it, so at
            // stays at the file size.
            while (at < file.size()) {
                const std::uint8_t byte = Byte();
                if (byte == 0) break;
                text += static_cast<char>(byte);
            }
        }
        return text;
    }
};

} // namespace

ReadLog ModelRead(std::string_view file) {
    ReadLog log;
    // 36 bytes is exactly the nine 32-bit header fields read below.
    if (file.size() < 36) {
        log.kind = ReadOutcome::Kind::TooShort;
        return log;
    }
    Model model{file};
    std::uint32_t header[9];
    for (auto& field : header) field = model.UInt32();
    // Fields 1, 3, 4, 7 and 8 are the only header fields the model uses after the tag in field 0.
    const std::uint32_t version = header[1], nameCount = header[3], nameOffset = header[4];
    const std::uint32_t importCount = header[7], importOffset = header[8];
    if (header[0] != 0x9E2A83C1) {
        log.kind = ReadOutcome::Kind::WrongTag;
        return log;
    }
    // A zero count in either table ends the read with NoTables, with nameCount still 0 and no
    // calls.
    if (nameCount == 0 || importCount == 0) {
        log.kind = ReadOutcome::Kind::NoTables;
        return log;
    }
    // The model handles no offsets from 0x80000000 up. It throws, so a test given such a file
    // fails instead of comparing against a wrong log.
    if (nameOffset >= 0x80000000u || importOffset >= 0x80000000u) throw std::logic_error("the model reads no such file");
    log.nameCount = nameCount;
    model.at = nameOffset;
    // The names that start at or beyond the end are all empty.
    for (std::uint32_t i = 0; i < nameCount && model.at < file.size(); ++i) {
        // Only the first kNamesKept texts are kept, but every name is still read so that at moves
        // past it.
        if (i < ReadLog::kNamesKept) {
            log.names.push_back(model.Name(version));
        } else {
            model.Name(version);
        }
        // Each name is followed by a 32-bit field that the log does not keep.
        model.UInt32();
        // namesInFile counts only the names that start before the end, because the loop stops at
        // the first name at or past it.
        ++log.namesInFile;
    }
    while (!log.names.empty() && log.names.back().empty()) log.names.pop_back();
    model.at = importOffset;
    for (std::uint32_t i = 0; i < importCount; ++i) {
        // Once at reaches the end, every remaining entry reads as all zeros, so they go in as one
        // call. For example, 10 imports with 7 in the file give 7 calls and then one call of
        // repeat 3.
        if (model.at >= file.size()) {
            log.calls.push_back({ImportEntry{}, importCount - i});
            break;
        }
        ImportEntry entry;
        entry.classPackage = model.Compact();
        entry.className = model.Compact();
        // outer is a plain 32-bit field, unlike the three compact indexes around it.
        entry.outer = static_cast<std::int32_t>(model.UInt32());
        entry.objectName = model.Compact();
        log.calls.push_back({entry, 1});
    }
    return log;
}

#ifdef _WIN32

std::string OsErrorText(int error) { return SystemErrorText(static_cast<unsigned long>(error)); }

int NegativeSeekError() { return ERROR_NEGATIVE_SEEK; }

OpenFileWatch::OpenFileWatch() = default;

bool OpenFileWatch::NothingLeftOpen(const std::string& path) const {
    // Share mode 0 makes the open fail while any other handle holds the file.
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr); // a folder opens too
    // Any failure, including a missing file, is reported as something left open.
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

#else

std::string OsErrorText(int error) { return std::strerror(error); }

int NegativeSeekError() { return EINVAL; }

namespace {

// The directory_iterator's own descriptor is among the entries at both counts, so it cancels out
// of the comparison.
int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

} // namespace

// The count is taken at construction, so the watch must be made before the read it checks.
OpenFileWatch::OpenFileWatch() : descriptors_(OpenDescriptorCount()) {}

// The path is ignored here. Any descriptor opened and not closed since construction, for any file,
// changes the count.
bool OpenFileWatch::NothingLeftOpen(const std::string&) const { return OpenDescriptorCount() == descriptors_; }

#endif

std::string PackageImporting(const std::vector<std::string>& names) {
    PackageWriter writer;
    for (const std::string& name : names) writer.AddPackageImport(name);
    return writer.Bytes();
}

std::string AddPackage(const TempTree& tree, std::string_view relative, const std::vector<std::string>& names) {
    // The path comes back through TreePath's string(), which on Windows is in the ANSI code page.
    return tree.AddFile(relative, PackageImporting(names)).string();
}

#ifdef _WIN32
std::string NoSuchFileText() { return SystemErrorText(ERROR_FILE_NOT_FOUND); }
std::string IsAFolderText() { return "Is a folder"; }
std::string SeekRefusedText() { return SystemErrorText(ERROR_NEGATIVE_SEEK); }
#else
std::string NoSuchFileText() { return "No such file or directory"; }
std::string IsAFolderText() { return "Is a directory"; }
std::string SeekRefusedText() { return "Invalid argument"; }
#endif
// No separator is inserted: "a/" with "b" gives "a/b", but "a" with "b" gives "ab".
std::string Below(const std::string& folder, std::string_view relative) { return folder + std::string(relative); }

} // namespace lintara::fixtures
