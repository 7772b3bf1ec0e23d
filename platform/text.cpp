/*
 * Plain-text helpers built on string_view: case-blind comparison through AsciiLower, trimming of
 * spaces and tabs, splitting and joining, path joining, and a bounded whole-file read through
 * ReadOnlyFile. Split and Trimmed return views into the caller's text, so that text must outlive
 * them. ReadSmallFile turns a failed open, an oversized file, a FileError or a bad_alloc into an
 * empty result with a reason in *whyNot.
 */
#include "platform/text.h"

#include "platform/file_error.h"
#include "platform/read_only_file.h"

#include <new>

namespace lintara {

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot be npos here, because first already found a non-blank: "  ab " gives
    // first 2 and last 3, so substr(2, 2) is "ab".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        // One separator is the common case, found far faster by find() than by find_first_of().
        const std::size_t end =
            separators.size() == 1 ? text.find(separators.front(), start) : text.find_first_of(separators, start);
        // When no separator is left, the last piece runs to the end of the text. "a,b" gives "a"
        // (end 1), then start 2 finds npos and takes "b". A trailing separator leaves a final
        // empty piece.
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

std::string Joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (const std::string& piece : pieces) {
        // Addresses are compared, not contents, so the separator goes before every piece but the
        // first even when pieces repeat.
        if (&piece != &pieces.front()) text += separator;
        text += piece;
    }
    return text;
}

std::string JoinPath(std::string_view folder, std::string_view relative) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += relative;
    return path;
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::uint64_t largest, std::string* whyNot) {
    std::string why;
    try {
        std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path, &why);
        if (!file) {
            why = "cannot open: " + why;
        } else if (file->Size() > largest) {
            // The limit is shown in whole MiB, rounded down: 16777216 bytes gives "over 16 MiB".
            why = "over " + std::to_string(largest / (1024 * 1024)) + " MiB: not read";
        } else {
            std::string text(static_cast<std::size_t>(file->Size()), '\0');
            // The text is shrunk to the count Read reports, so a short read returns fewer bytes
            // rather than trailing zeros.
            text.resize(file->Read(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
            return text;
        }
    } catch (const FileError& error) {
        why = error.what();
    } catch (const std::bad_alloc&) {
        why = "out of memory while reading";
    }
    // whyNot may be null, and the reason is then dropped.
    if (whyNot) *whyNot = why;
    return std::nullopt;
}

} // namespace lintara
