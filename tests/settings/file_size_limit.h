#pragma once

#ifndef _WIN32

namespace lintara::testing {

// While it lives, writing a regular file beyond `bytes` fails (with EFBIG), as on a full disk.
// This holds for root too, for whom permissions do not stop a write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long previousSoft_ = 0;
    void (*previousHandler_)(int) = nullptr;
};

} // namespace lintara::testing

#endif
