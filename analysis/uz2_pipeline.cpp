/*
 * Hands batches between the pass's thread and the worker threads under one mutex, each batch
 * cycling Free, Ready, Taken, Done and back to Free. Post and WaitDone run on the pass's thread;
 * Take and Done run on the workers. Take returns the Ready batch with the lowest order, so the
 * earliest part of the file is worked on first. PipelineWorkers starts the threads and, when it is
 * destroyed or fails to start one, stops the queue and joins every thread it started.
 */
#include "analysis/uz2_pipeline.h"

namespace lintara::uz2 {

PipelineQueue::PipelineQueue(unsigned batchCount, unsigned blocksPerBatch) {
    batches_.reserve(batchCount);
    for (unsigned i = 0; i < batchCount; ++i) batches_.emplace_back(blocksPerBatch);
}

void PipelineQueue::Post(PipelineBatch& batch) {
    {
        std::lock_guard lock(mutex_);
        batch.state = PipelineBatch::State::Ready;
    }
    readyToWork_.notify_one();
}

void PipelineQueue::WaitDone(PipelineBatch& batch) {
    std::unique_lock lock(mutex_);
    workDone_.wait(lock, [&] { return batch.state == PipelineBatch::State::Done; });
    // The pass's thread frees the batch under the lock, before it refills it.
    batch.state = PipelineBatch::State::Free;
}

PipelineBatch* PipelineQueue::Take() {
    std::unique_lock lock(mutex_);
    PipelineBatch* next = nullptr;
    readyToWork_.wait(lock, [&] {
        for (PipelineBatch& batch : batches_)
            if (batch.state == PipelineBatch::State::Ready && (!next || batch.order < next->order)) next = &batch;
        return stop_ || next;
    });
    // Once Stop has been called, a worker returns null even if batches are still Ready.
    if (stop_) return nullptr;
    next->state = PipelineBatch::State::Taken;
    return next;
}

void PipelineQueue::Done(PipelineBatch& batch, unsigned made, std::string whyNot) {
    {
        std::lock_guard lock(mutex_);
        batch.made = made;
        if (made < batch.count) batch.whyNot = std::move(whyNot); // before the one found while reading
        batch.state = PipelineBatch::State::Done;
    }
    workDone_.notify_one();
}

void PipelineQueue::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    readyToWork_.notify_all();
}

PipelineWorkers::PipelineWorkers(PipelineQueue& queue, unsigned threads, const std::function<void()>& body)
    : queue_(queue) {
    try {
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back(body);
    } catch (...) {
        // A throwing constructor never runs the destructor, so the threads already started are
        // stopped and joined here.
        StopAndJoin();
        throw;
    }
}

PipelineWorkers::~PipelineWorkers() { StopAndJoin(); }

void PipelineWorkers::StopAndJoin() {
    queue_.Stop();
    for (std::thread& t : threads_) t.join();
}

// For example, 10 expected blocks at 4 per batch need 3 batches; with 8 threads and 4 batches a
// thread the cap is 32, so 3 is returned. Zero expected blocks still get 1 batch.
unsigned BatchCount(unsigned threads, const PipelineShape& shape, unsigned blocksPerBatch) {
    const std::uint64_t needed =
        std::max<std::uint64_t>((shape.blocksExpected + blocksPerBatch - 1) / blocksPerBatch, 1);
    return static_cast<unsigned>(
        std::min<std::uint64_t>(needed, std::max(threads, 1u) * std::max(shape.batchesPerThread, 1u)));
}

} // namespace lintara::uz2
