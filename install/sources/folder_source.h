#pragma once

#include "install/sources/source.h"

#include <memory>
#include <string>

namespace lintara {

class ReadOnlyFile;

// A folder on disk as a download: every file below it, each folder's names in byte order, its
// folders after its files. A link below it is an entry of its own and never followed; so is a
// folder more than kDeepest levels down, which is named as too deep.
class FolderSource final : public Source {
public:
    static constexpr int kDeepest = 32;

    explicit FolderSource(std::string path) : path_(std::move(path)) {}

    bool Walk(const Visit& visit, std::string* whyNot) override;
    std::uint64_t BytesRead() const override { return read_; }

private:
    std::string path_;
    std::uint64_t read_ = 0;
};

// A single file as a download of one entry, named as the file is.
class FileSource final : public Source {
public:
    FileSource(std::string path, std::string name) : path_(std::move(path)), name_(std::move(name)) {}

    bool Walk(const Visit& visit, std::string* whyNot) override;
    std::uint64_t BytesRead() const override { return read_; }

private:
    std::string path_;
    std::string name_;
    std::uint64_t read_ = 0;
};

} // namespace lintara
