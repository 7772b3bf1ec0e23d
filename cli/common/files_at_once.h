#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace lintara::cli {

// How many files a program that writes many writes at once. Each spends most of its time waiting
// for the disk, which takes its data and then its name before it is done; the disk takes the
// waits of several files together nearly as fast as one.
inline constexpr std::size_t kFilesAtOnce = 8;

// Whether two of the names differ only in the letter case of A to Z (or not at all): files under
// such names are written one after the other, so that which one a system that takes them for one
// file keeps is the same every run.
bool NamesMeetInLetterCase(const std::vector<std::string>& names);

// What writing one file says on the program's output and error streams; true when it worked.
using FileWork = std::function<bool(std::size_t index, std::ostream& out, std::ostream& err)>;

// Does `work` for the files 0 to count - 1, up to `atOnce` of them at the same time, and prints
// what each said on `out` and `err` in the files' order, each as soon as it and those before it
// are done; false when one failed. A `work` that throws counts as failed after the line `failed`
// gives for the file, on `err`.
bool WriteFilesAtOnce(std::size_t count, std::size_t atOnce, const FileWork& work,
                      const std::function<void(std::size_t index, std::ostream& err)>& failed, std::ostream& out,
                      std::ostream& err);

} // namespace lintara::cli
