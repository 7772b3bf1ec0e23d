/*
 * Returns the corpus folder's path once per program. Elsewhere it is the shared folder itself. On
 * Windows the shared folder is copied, on first call, into a temporary tree held in a static, and
 * the copy's path is returned.
 */
#include "tests/support/corpus.h"

#include "tests/support/temp_tree.h"

namespace lintara::fixtures {

const std::filesystem::path& Corpus() {
#ifdef _WIN32
    static const TempTree copy;
    static const std::filesystem::path corpus = [] {
        const std::filesystem::path shared = LINTARA_CORPUS_DIR;
        // When the shared folder is absent, its path is returned unchanged, so the tests' own
        // existence check still sees it missing.
        if (!std::filesystem::is_directory(shared)) return shared;
        const std::filesystem::path own = copy.Root() / "corpus";
        std::filesystem::copy(shared, own, std::filesystem::copy_options::recursive);
        return own;
    }();
#else
    static const std::filesystem::path corpus = LINTARA_CORPUS_DIR;
#endif
    return corpus;
}

} // namespace lintara::fixtures
