#pragma once

#include <stdexcept>
#include <string>

namespace lintara {

// The one error that reading a package can raise besides std::bad_alloc: the operating system
// refused a seek or failed a read. It carries what failed and the system's text, but no file
// name; what() is "seek failed: TEXT" or "read failed: TEXT".
class FileError : public std::runtime_error {
public:
    enum class Operation { Seek, Read };

    FileError(Operation operation, std::string osMessage);

    Operation operation() const { return operation_; }
    // The operating system's own text, e.g. "Input/output error".
    const std::string& osMessage() const { return osMessage_; }

private:
    Operation operation_;
    std::string osMessage_;
};

// The error with which this platform refuses a seek to a negative position, for inputs that are
// not files to refuse it alike.
FileError RefusedNegativeSeek();

} // namespace lintara
