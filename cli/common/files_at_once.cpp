#include "cli/common/files_at_once.h"

#include "platform/text.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace lintara::cli {

namespace {

// What one file's work said, and whether it worked.
struct Said {
    std::ostringstream out, err;
    bool ok = false;
    bool done = false;
};

} // namespace

bool NamesMeetInLetterCase(const std::vector<std::string>& names) {
    std::set<std::string> folded;
    for (std::string name : names) {
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return AsciiLower(c); });
        if (!folded.insert(std::move(name)).second) return true;
    }
    return false;
}

bool WriteFilesAtOnce(std::size_t count, std::size_t atOnce, const FileWork& work,
                      const std::function<void(std::size_t index, std::ostream& err)>& failed, std::ostream& out,
                      std::ostream& err) {
    std::vector<Said> said(count);
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t next = 0;
    const auto worker = [&] {
        for (;;) {
            std::size_t i;
            {
                const std::lock_guard lock(mutex);
                if (next == count) return;
                i = next++;
            }
            bool ok = false;
            try {
                ok = work(i, said[i].out, said[i].err);
            } catch (const std::exception&) {
                failed(i, said[i].err);
            }
            const std::lock_guard lock(mutex);
            said[i].ok = ok;
            said[i].done = true;
            finished.notify_all();
        }
    };
    std::vector<std::jthread> workers;
    for (std::size_t i = 0; i < std::min(std::max<std::size_t>(atOnce, 1), count); ++i) workers.emplace_back(worker);
    bool allDone = true;
    for (Said& one : said) {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&one] { return one.done; });
        lock.unlock();
        out << one.out.str();
        err << one.err.str();
        allDone = allDone && one.ok;
    }
    return allDone;
}

} // namespace lintara::cli
