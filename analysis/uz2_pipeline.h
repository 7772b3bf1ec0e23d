#pragma once

// The pipeline under the .uz2 codec's passes: blocks read in file order on the pass's own thread,
// worked on by a few threads at once in batches, and handed on in file order again. Memory stays
// that of a few batches a thread.

#include "analysis/uz2_block.h"
#include "analysis/uz2_codec.h"
#include "platform/file_error.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace lintara::uz2 {

// One block on its way: what was read of it, and what was made of it.
struct PipelineBlock {
    std::uint64_t number = 0; // from 1
    BlockHeader header;
    std::uint8_t sizes[kBlockHeaderSize] = {}; // as read, for a .uz2
    std::uint8_t* in = nullptr;                // room for kLargestCompressedBlock bytes
    std::size_t inSize = 0;
    std::uint8_t* out = nullptr; // room for kBlockHeaderSize + kLargestCompressedBlock bytes
    std::size_t outSize = 0;
    std::uint32_t inCrc = 0, outCrc = 0; // of the bytes read and made, where the worker keeps them
};

// How blocks go to the workers: a few at a time where each is quick to make, so that a thread is
// woken once for a few of them; one at a time where each takes long, so that the last blocks of
// a file are shared out evenly. Either way a few batches a thread are on their way.
struct PipelineShape {
    unsigned blocksPerBatch = 1; // at most kLargestBatch
    unsigned batchesPerThread = 4;
    std::uint64_t blocksExpected = 0; // in the file as it was when the pass began
};
inline constexpr unsigned kLargestBatch = 4;

struct PipelineBatch {
    enum class State { Free, Ready, Taken, Done };
    explicit PipelineBatch(unsigned blocks)
        : in(new std::uint8_t[blocks * kLargestCompressedBlock]),
          out(new std::uint8_t[blocks * (kBlockHeaderSize + kLargestCompressedBlock)]) {}

    State state = State::Free;
    std::uint64_t order = 0;
    unsigned count = 0; // blocks read into it
    unsigned made = 0;  // blocks made, in order, before a bad one
    std::string whyNot; // a bad block's, after the `made` ones: the pass ends with it
    std::array<PipelineBlock, kLargestBatch> blocks;
    std::unique_ptr<std::uint8_t[]> in;
    std::unique_ptr<std::uint8_t[]> out;
};

// Runs a pass: `read(block, whyNot)` fills the next block and is false at the end (a block that
// it finds bad, setting whyNot, is the last); a `Worker` made once for each thread makes each
// block's output with `Process(block, whyNot)` (false for a bad block); `consume(block)` takes the
// blocks made, in file order, and is false to stop. A read that fails throws FileError, which
// ends the pass as ReadFailed. A small file gets no more batches and threads than its blocks need;
// a file that grows meanwhile still goes through, on those.
template <typename Worker, typename Read, typename Consume>
PassOutcome RunPipeline(unsigned threads, PipelineShape shape, Read&& read, Consume&& consume) {
    const unsigned perBatch = std::clamp(shape.blocksPerBatch, 1u, kLargestBatch);
    const std::uint64_t batchesNeeded = std::max<std::uint64_t>((shape.blocksExpected + perBatch - 1) / perBatch, 1);
    const auto batchCount = static_cast<unsigned>(
        std::min<std::uint64_t>(batchesNeeded, std::max(threads, 1u) * std::max(shape.batchesPerThread, 1u)));
    threads = std::clamp(threads, 1u, batchCount);
    std::vector<PipelineBatch> batches;
    for (unsigned i = 0; i < batchCount; ++i) batches.emplace_back(perBatch);
    std::mutex mutex;
    std::condition_variable readyToWork, workDone;
    bool stop = false;

    const auto work = [&] {
        std::unique_ptr<Worker> worker;
        std::unique_lock lock(mutex);
        for (;;) {
            PipelineBatch* next = nullptr;
            readyToWork.wait(lock, [&] {
                for (PipelineBatch& batch : batches)
                    if (batch.state == PipelineBatch::State::Ready && (!next || batch.order < next->order)) next = &batch;
                return stop || next;
            });
            if (stop) return;
            next->state = PipelineBatch::State::Taken;
            lock.unlock();
            std::string whyNot;
            unsigned made = 0;
            try {
                if (!worker) worker = std::make_unique<Worker>();
                while (made < next->count && worker->Process(next->blocks[made], &whyNot)) ++made;
            } catch (const std::bad_alloc&) {
                whyNot = "out of memory";
            }
            lock.lock();
            next->made = made;
            if (made < next->count) next->whyNot = whyNot; // before the one found while reading
            next->state = PipelineBatch::State::Done;
            workDone.notify_one();
        }
    };
    std::vector<std::thread> workers;
    const auto finish = [&] {
        {
            std::lock_guard guard(mutex);
            stop = true;
        }
        readyToWork.notify_all();
        for (std::thread& t : workers) t.join();
    };
    struct Joiner {
        decltype(finish)& f;
        ~Joiner() { f(); }
    } joiner{finish};
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work);

    PassOutcome outcome;
    std::uint64_t nextRead = 0, nextOut = 0, number = 0;
    bool atEnd = false;
    try {
        for (;;) {
            while (!atEnd && nextRead - nextOut < batches.size()) {
                PipelineBatch& batch = batches[nextRead % batches.size()];
                batch.order = nextRead;
                batch.count = batch.made = 0;
                batch.whyNot.clear();
                while (!atEnd && batch.count < perBatch) {
                    PipelineBlock& block = batch.blocks[batch.count];
                    block.number = ++number;
                    block.in = batch.in.get() + batch.count * kLargestCompressedBlock;
                    block.out = batch.out.get() + batch.count * (kBlockHeaderSize + kLargestCompressedBlock);
                    atEnd = !read(block, &batch.whyNot) || !batch.whyNot.empty();
                    if (!atEnd) ++batch.count;
                }
                if (batch.count == 0 && batch.whyNot.empty()) break;
                ++nextRead;
                std::lock_guard guard(mutex);
                batch.state = PipelineBatch::State::Ready;
                readyToWork.notify_one();
            }
            if (nextOut == nextRead) break;
            PipelineBatch& batch = batches[nextOut % batches.size()];
            {
                std::unique_lock lock(mutex);
                workDone.wait(lock, [&] { return batch.state == PipelineBatch::State::Done; });
                batch.state = PipelineBatch::State::Free;
            }
            ++nextOut;
            for (unsigned i = 0; i < batch.made; ++i) {
                if (!consume(batch.blocks[i])) return outcome.kind = PassOutcome::Kind::Stopped, outcome;
                outcome.bytesOut += batch.blocks[i].outSize;
            }
            if (!batch.whyNot.empty()) {
                outcome.kind = PassOutcome::Kind::BadInput;
                outcome.message = batch.whyNot;
                break;
            }
        }
    } catch (const FileError& error) {
        outcome.kind = PassOutcome::Kind::ReadFailed;
        outcome.message = error.what();
    }
    return outcome;
}

} // namespace lintara::uz2
