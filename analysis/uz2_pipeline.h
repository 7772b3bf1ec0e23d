#pragma once

// The pipeline under the .uz2 codec's passes: blocks read in file order on the pass's own thread,
// worked on by a few threads at once in batches, and handed on in file order again. Memory stays
// that of a few batches a thread.

#include "analysis/uz2_block.h"
#include "analysis/uz2_pass.h"
#include "platform/file_error.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <functional>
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

// The batches on their way, and the lock under which the pass's own thread and the workers hand
// them to each other: the pass fills a free batch and posts it, a worker takes the earliest one
// posted and marks it done, the pass waits for that and hands its blocks on.
class PipelineQueue {
public:
    PipelineQueue(unsigned batchCount, unsigned blocksPerBatch);

    std::size_t Size() const { return batches_.size(); }
    // The batch that the order-th one filled uses: each is used again once handed on.
    PipelineBatch& Slot(std::uint64_t order) { return batches_[order % batches_.size()]; }

    void Post(PipelineBatch& batch);
    void WaitDone(PipelineBatch& batch);
    // Null once Stop() has been called.
    PipelineBatch* Take();
    void Done(PipelineBatch& batch, unsigned made, std::string whyNot);
    void Stop();

private:
    std::vector<PipelineBatch> batches_;
    std::mutex mutex_;
    std::condition_variable readyToWork_, workDone_;
    bool stop_ = false;
};

// The worker threads of one pass, each running `body` until the queue stops; they are stopped and
// joined when this goes, however the pass ends.
class PipelineWorkers {
public:
    PipelineWorkers(PipelineQueue& queue, unsigned threads, const std::function<void()>& body);
    ~PipelineWorkers();
    PipelineWorkers(const PipelineWorkers&) = delete;
    PipelineWorkers& operator=(const PipelineWorkers&) = delete;

private:
    void StopAndJoin();
    PipelineQueue& queue_;
    std::vector<std::thread> threads_;
};

// How many batches a pass keeps on their way: a few a thread, no more than the file's blocks need.
unsigned BatchCount(unsigned threads, const PipelineShape& shape, unsigned blocksPerBatch);

// A worker thread: a worker, made once by `make` (a unique_ptr to it), makes each block of each
// batch taken until one is bad.
template <typename Make>
void WorkOn(PipelineQueue& queue, const Make& make) {
    decltype(make()) worker;
    while (PipelineBatch* batch = queue.Take()) {
        std::string whyNot;
        unsigned made = 0;
        try {
            if (!worker) worker = make();
            while (made < batch->count && worker->Process(batch->blocks[made], &whyNot)) ++made;
        } catch (const std::bad_alloc&) {
            whyNot = "out of memory";
        }
        queue.Done(*batch, made, std::move(whyNot));
    }
}

// Reads up to blocksPerBatch blocks into a free batch, numbering them on from *number; true when
// the input has ended (at its end, or at a bad block).
template <typename Read>
bool FillBatch(PipelineBatch& batch, std::uint64_t order, unsigned blocksPerBatch, std::uint64_t* number, Read& read) {
    batch.order = order;
    batch.count = batch.made = 0;
    batch.whyNot.clear();
    while (batch.count < blocksPerBatch) {
        PipelineBlock& block = batch.blocks[batch.count];
        block.number = ++*number;
        block.in = batch.in.get() + batch.count * kLargestCompressedBlock;
        block.out = batch.out.get() + batch.count * (kBlockHeaderSize + kLargestCompressedBlock);
        if (!read(block, &batch.whyNot) || !batch.whyNot.empty()) return true;
        ++batch.count;
    }
    return false;
}

// Hands a done batch's blocks on in order; false when the pass ends here (the consumer stopped it,
// or the batch holds a bad block), with *outcome saying so.
template <typename Consume>
bool HandOn(const PipelineBatch& batch, Consume& consume, PassOutcome* outcome) {
    for (unsigned i = 0; i < batch.made; ++i) {
        if (!consume(batch.blocks[i])) {
            outcome->kind = PassOutcome::Kind::Stopped;
            return false;
        }
        outcome->bytesOut += batch.blocks[i].outSize;
    }
    if (batch.whyNot.empty()) return true;
    outcome->kind = PassOutcome::Kind::BadInput;
    outcome->message = batch.whyNot;
    return false;
}

// Runs a pass: `read(block, whyNot)` fills the next block and is false at the end (a block that
// it finds bad, setting whyNot, is the last); a worker that `make` makes once for each thread makes
// each block's output with `Process(block, whyNot)` (false for a bad block); `consume(block)` takes
// the blocks made, in file order, and is false to stop. A read that fails throws FileError, which
// ends the pass as ReadFailed. A small file gets no more batches and threads than its blocks need;
// a file that grows meanwhile still goes through, on those.
template <typename Make, typename Read, typename Consume>
PassOutcome RunPipeline(unsigned threads, PipelineShape shape, const Make& make, Read&& read, Consume&& consume) {
    const unsigned perBatch = std::clamp(shape.blocksPerBatch, 1u, kLargestBatch);
    PipelineQueue queue(BatchCount(threads, shape, perBatch), perBatch);
    const PipelineWorkers workers(queue, std::clamp(threads, 1u, static_cast<unsigned>(queue.Size())),
                                  [&queue, &make] { WorkOn(queue, make); });
    PassOutcome outcome;
    std::uint64_t nextRead = 0, nextOut = 0, number = 0;
    bool atEnd = false;
    try {
        for (;;) {
            while (!atEnd && nextRead - nextOut < queue.Size()) {
                PipelineBatch& batch = queue.Slot(nextRead);
                atEnd = FillBatch(batch, nextRead, perBatch, &number, read);
                if (batch.count == 0 && batch.whyNot.empty()) break;
                ++nextRead;
                queue.Post(batch);
            }
            if (nextOut == nextRead) break;
            PipelineBatch& batch = queue.Slot(nextOut++);
            queue.WaitDone(batch);
            if (!HandOn(batch, consume, &outcome)) break;
        }
    } catch (const FileError& error) {
        outcome.kind = PassOutcome::Kind::ReadFailed;
        outcome.message = error.what();
    }
    return outcome;
}

} // namespace lintara::uz2
