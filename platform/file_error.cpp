/*
 * Builds the what() text of a FileError from the operation and the system's message, and keeps
 * both apart for callers to read.
 */
#include "platform/file_error.h"

#include <utility>

namespace lintara {

namespace {

std::string Describe(FileError::Operation operation, const std::string& osMessage) {
    // Any operation other than Seek is reported as a read.
    return std::string(operation == FileError::Operation::Seek ? "seek failed: " : "read failed: ") + osMessage;
}

} // namespace

FileError::FileError(Operation operation, std::string osMessage)
    : std::runtime_error(Describe(operation, osMessage)), operation_(operation), osMessage_(std::move(osMessage)) {}

} // namespace lintara
