#include "settings/steam_libraries.h"

#include "platform/game_places.h"
#include "platform/text.h"

#include <algorithm>
#include <utility>

namespace lintara {

namespace {

bool IsNumber(std::string_view key) {
    return !key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos;
}

// Reads a KeyValues text from start to end, and gathers the library paths it lists on the way.
class LibraryFoldersReader {
public:
    explicit LibraryFoldersReader(std::string_view text) : text_(text) {}

    // False when the text does not parse; `paths` then holds what was gathered before.
    bool Read(std::vector<std::string>& paths) {
        paths_ = &paths;
        if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        return text_.find('\0') == std::string_view::npos && Pairs();
    }

private:
    // The keys and values up to the brace that closes the current one, or up to the end at the top.
    bool Pairs() {
        for (;;) {
            SkipBlanks();
            if (at_ == text_.size()) return keys_.empty();
            if (text_[at_] == '}') {
                if (keys_.empty()) return false;
                ++at_;
                keys_.pop_back();
                return true;
            }
            std::optional<std::string> key = Quoted();
            if (!key) return false;
            SkipBlanks();
            if (at_ == text_.size()) return false;
            if (text_[at_] == '{') {
                if (keys_.size() >= kDeepestLibraryFoldersNesting) return false;
                ++at_;
                Enter(std::move(*key));
                if (!Pairs()) return false;
            } else {
                std::optional<std::string> value = Quoted();
                if (!value) return false;
                Take(*key, std::move(*value));
            }
        }
    }

    void Enter(std::string key) {
        keys_.push_back(std::move(key));
        if (keys_.size() == 2) entryGavePath_ = false;
    }

    // A key and its value, within the braces of keys_.
    void Take(const std::string& key, std::string value) {
        if (keys_.empty() || !SameIgnoringAsciiCase(keys_[0], "libraryfolders")) return;
        if (keys_.size() == 1 && IsNumber(key)) {
            paths_->push_back(std::move(value));
        } else if (keys_.size() == 2 && IsNumber(keys_[1]) && SameIgnoringAsciiCase(key, "path") && !entryGavePath_) {
            paths_->push_back(std::move(value));
            entryGavePath_ = true;
        }
    }

    void SkipBlanks() {
        for (;;) {
            at_ = std::min(text_.find_first_not_of(" \t\r\n\v\f", at_), text_.size());
            if (!text_.substr(at_).starts_with("//")) return;
            at_ = std::min(text_.find('\n', at_), text_.size());
        }
    }

    // The quoted text that begins here, escapes undone; empty when none does or it is not closed.
    std::optional<std::string> Quoted() {
        if (at_ == text_.size() || text_[at_] != '"') return std::nullopt;
        std::string text;
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return text;
            }
            if (c != '\\') {
                text += c;
                continue;
            }
            if (++at_ == text_.size()) break;
            switch (const char escaped = text_[at_]) {
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            case 'r': text += '\r'; break;
            case 'v': text += '\v'; break;
            case 'f': text += '\f'; break;
            case 'b': text += '\b'; break;
            case 'a': text += '\a'; break;
            case '\\':
            case '"':
            case '\'':
            case '?': text += escaped; break;
            default: // a backslash of its own, such as one of a path written by hand
                text += '\\';
                --at_;
            }
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<std::string> keys_; // of the braces the reader is in, the outermost first
    bool entryGavePath_ = false;
    std::vector<std::string>* paths_ = nullptr;
};

} // namespace

std::optional<std::vector<std::string>> ReadLibraryFolders(std::string_view text) {
    std::vector<std::string> paths;
    if (!LibraryFoldersReader(text).Read(paths)) return std::nullopt;
    return paths;
}

std::vector<std::string> SteamLibraries(const std::string& steamFolder) {
    std::vector<std::string> libraries{steamFolder};
    const std::optional<std::string> text =
        ReadSmallFile(PathBelow(steamFolder, "steamapps/libraryfolders.vdf"), kLargestLibraryFoldersFile);
    if (!text) return libraries;
    if (const auto listed = ReadLibraryFolders(*text)) {
        for (const std::string& path : *listed) {
            if (libraries.size() > kMostSteamLibraries) break;
            if (IsAbsolutePath(path)) libraries.push_back(path);
        }
    }
    return libraries;
}

} // namespace lintara
