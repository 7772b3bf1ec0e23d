#pragma once

namespace lintara::testing {

// While it lives, the disk is full for the code linked into this test program: write() on a
// regular file fails with ENOSPC, and so does fsync() of one; or only fsync() fails, as when the
// file system finds no room for data that write() took earlier. Other writes (pipes, terminals)
// go through. Works on programs linked with -Wl,--wrap=write,--wrap=fsync.
class FullDisk {
public:
    enum class Failing { WritesAndSyncs, SyncsOnly };
    explicit FullDisk(Failing failing = Failing::WritesAndSyncs);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // How many calls failed so far.
    int Refused() const;
};

} // namespace lintara::testing
