/*
 * Builds the error box's text by operation: a seek gets a fixed sentence, and any other operation
 * gets the system's text.
 */
#include "ui/command_error.h"

namespace lintara {

std::string CommandErrorText(const FileError& error) {
    if (error.operation() == FileError::Operation::Seek) return "Seek failed on an unnamed file.";
    return error.osMessage() + " while reading an unnamed file.";
}

} // namespace lintara
