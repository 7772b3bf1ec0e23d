#include "analysis/uz2_codec.h"

#include "analysis/uz2_block.h"
#include "platform/file_error.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace lintara::uz2 {

namespace {

// One block on its way through a pass: read on the pass's own thread, worked on by any worker,
// handed to the sink on the pass's thread again, in file order.
struct Slot {
    enum class State { Free, Ready, Taken, Done };
    State state = State::Free;
    std::uint64_t number = 0; // of the block, from 1
    BlockHeader header;
    std::size_t inSize = 0;
    std::size_t outSize = 0;
    std::string whyNot; // set when the block is bad: the pass ends with it
    std::unique_ptr<std::uint8_t[]> in{new std::uint8_t[kLargestCompressedBlock]};
    std::unique_ptr<std::uint8_t[]> out{new std::uint8_t[kBlockHeaderSize + kLargestCompressedBlock]};
};

constexpr unsigned kSlotsPerThread = 4;

// The ordered pipeline: `read` fills a slot with the next block (false at the end; a slot it
// marks bad is the last), a worker of type `Worker` (made once for each thread) makes its
// output, and the sink takes the outputs in order.
template <typename Worker, typename Read>
PassOutcome RunPass(unsigned threads, Read&& read, const Sink& sink) {
    threads = std::max(threads, 1u);
    std::vector<Slot> slots(threads * kSlotsPerThread);
    std::mutex mutex;
    std::condition_variable readyToWork, workDone;
    bool stop = false;

    const auto work = [&] {
        std::unique_ptr<Worker> worker;
        std::unique_lock lock(mutex);
        for (;;) {
            Slot* next = nullptr;
            readyToWork.wait(lock, [&] {
                for (Slot& slot : slots)
                    if (slot.state == Slot::State::Ready && (!next || slot.number < next->number)) next = &slot;
                return stop || next;
            });
            if (stop) return;
            next->state = Slot::State::Taken;
            lock.unlock();
            try {
                if (!worker) worker = std::make_unique<Worker>();
                worker->Process(*next);
            } catch (const std::bad_alloc&) {
                next->whyNot = "out of memory";
            }
            lock.lock();
            next->state = Slot::State::Done;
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
        workers.clear();
    };
    struct Joiner {
        decltype(finish)& f;
        ~Joiner() { f(); }
    } joiner{finish};
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work);

    PassOutcome outcome;
    std::uint64_t nextRead = 0, nextOut = 0;
    bool atEnd = false;
    try {
        for (;;) {
            while (!atEnd && nextRead - nextOut < slots.size()) {
                Slot& slot = slots[nextRead % slots.size()];
                slot.number = nextRead + 1;
                slot.whyNot.clear();
                if (!read(slot)) {
                    atEnd = true;
                    break;
                }
                ++nextRead;
                std::lock_guard guard(mutex);
                // A block found bad while it was read is done already, and the last.
                slot.state = slot.whyNot.empty() ? Slot::State::Ready : Slot::State::Done;
                atEnd = !slot.whyNot.empty();
                if (atEnd) workDone.notify_one();
                else readyToWork.notify_one();
            }
            if (nextOut == nextRead) break;
            Slot& slot = slots[nextOut % slots.size()];
            {
                std::unique_lock lock(mutex);
                workDone.wait(lock, [&] { return slot.state == Slot::State::Done; });
                slot.state = Slot::State::Free;
            }
            ++nextOut;
            if (!slot.whyNot.empty()) {
                outcome.kind = PassOutcome::Kind::BadInput;
                outcome.message = slot.whyNot;
                break;
            }
            if (!sink(slot.out.get(), slot.outSize)) {
                outcome.kind = PassOutcome::Kind::Stopped;
                break;
            }
            outcome.bytesOut += slot.outSize;
        }
    } catch (const FileError& error) {
        outcome.kind = PassOutcome::Kind::ReadFailed;
        outcome.message = error.what();
    }
    return outcome;
}

struct CompressWorker {
    BlockDeflater deflater;
    void Process(Slot& slot) {
        const BlockHeader header{deflater.Deflate(slot.in.get(), static_cast<std::uint32_t>(slot.inSize),
                                                  slot.out.get() + kBlockHeaderSize),
                                 static_cast<std::uint32_t>(slot.inSize)};
        EncodeBlockHeader(header, slot.out.get());
        slot.outSize = kBlockHeaderSize + header.compressed;
    }
};

struct DecompressWorker {
    BlockInflater inflater;
    void Process(Slot& slot) {
        if (inflater.Inflate(slot.in.get(), slot.header, slot.out.get(), slot.number, &slot.whyNot))
            slot.outSize = slot.header.uncompressed;
    }
};

std::string LargerThanTheLimit() { return "larger than 2 GiB"; }

} // namespace

unsigned DefaultThreads() { return std::max(std::thread::hardware_concurrency(), 1u); }

PassOutcome Compress(ReadOnlyFile& input, const Sink& sink, unsigned threads) {
    if (input.Size() > kLargestFile) return {PassOutcome::Kind::BadInput, LargerThanTheLimit()};
    std::uint64_t read = 0;
    bool lastRead = false;
    input.Seek(0);
    PassOutcome outcome = RunPass<CompressWorker>(
        threads,
        [&](Slot& slot) {
            if (lastRead) return false;
            slot.inSize = input.Read(slot.in.get(), kLargestUncompressedBlock);
            // A short block is the last; an empty one is none.
            lastRead = slot.inSize < kLargestUncompressedBlock;
            read += slot.inSize;
            if (read > kLargestFile) slot.whyNot = LargerThanTheLimit();
            return slot.inSize > 0;
        },
        sink);
    outcome.bytesIn = read;
    return outcome;
}

PassOutcome Decompress(ReadOnlyFile& uz2, const Sink& sink, unsigned threads) {
    if (uz2.Size() > kLargestFile) return {PassOutcome::Kind::BadInput, LargerThanTheLimit()};
    std::uint64_t read = 0, held = 0;
    uz2.Seek(0);
    PassOutcome outcome = RunPass<DecompressWorker>(
        threads,
        [&](Slot& slot) {
            std::uint8_t sizes[kBlockHeaderSize];
            const std::size_t got = uz2.Read(sizes, sizeof sizes);
            read += got;
            if (got == 0) return false;
            if (got < sizeof sizes) {
                slot.whyNot = CutOffInItsSizes(slot.number);
                return true;
            }
            slot.header = DecodeBlockHeader(sizes);
            if (!WithinLimits(slot.header, slot.number, &slot.whyNot)) return true;
            slot.inSize = uz2.Read(slot.in.get(), slot.header.compressed);
            read += slot.inSize;
            held += slot.header.uncompressed;
            if (slot.inSize < slot.header.compressed) slot.whyNot = CutOff(slot.number);
            else if (read > kLargestFile) slot.whyNot = LargerThanTheLimit();
            else if (held > kLargestFile) slot.whyNot = "it holds more than 2 GiB";
            return true;
        },
        sink);
    outcome.bytesIn = read;
    return outcome;
}

Comparison::Comparison(ReadOnlyFile& file) : file_(file), buffer_(new std::uint8_t[kLargestCompressedBlock]) {}

bool Comparison::operator()(const std::uint8_t* data, std::size_t size) {
    try {
        while (size > 0 && !differs_) {
            const std::size_t n = std::min<std::size_t>(size, kLargestCompressedBlock);
            differs_ = file_.Read(buffer_.get(), n) != n || std::memcmp(buffer_.get(), data, n) != 0;
            data += n;
            size -= n;
        }
    } catch (const FileError& error) {
        readFailure_ = error.what();
        differs_ = true;
    }
    return !differs_;
}

bool Comparison::Same() {
    if (differs_) return false;
    try {
        std::uint8_t more = 0;
        return file_.Read(&more, 1) == 0;
    } catch (const FileError& error) {
        readFailure_ = error.what();
        return false;
    }
}

} // namespace lintara::uz2
