#include "analysis/uz2_codec.h"

#include "analysis/uz2_block.h"
#include "platform/file_error.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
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
    std::uint8_t sizes[kBlockHeaderSize] = {}; // as read, for a .uz2
    std::size_t inSize = 0;
    std::size_t outSize = 0;
    std::uint32_t inCrc = 0, outCrc = 0; // of the bytes read (sizes and data) and made, for a .uz2
    std::string whyNot;                  // set when the block is bad: the pass ends with it
    std::unique_ptr<std::uint8_t[]> in{new std::uint8_t[kLargestCompressedBlock]};
    std::unique_ptr<std::uint8_t[]> out{new std::uint8_t[kBlockHeaderSize + kLargestCompressedBlock]};
};

constexpr unsigned kSlotsPerThread = 4;
constexpr std::size_t kChecksumBuffer = 256 * 1024;

// The ordered pipeline: `read` fills a slot with the next block (false at the end; a slot it
// marks bad is the last), a worker of type `Worker` (made once for each thread) makes its
// output, and `consume` takes the slots in order (false stops the pass).
template <typename Worker, typename Read, typename Consume>
PassOutcome RunPass(unsigned threads, Read&& read, Consume&& consume) {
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
                if (atEnd)
                    workDone.notify_one();
                else
                    readyToWork.notify_one();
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
            if (!consume(slot)) {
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
        const BlockHeader header{
            deflater.Deflate(slot.in.get(), static_cast<std::uint32_t>(slot.inSize), slot.out.get() + kBlockHeaderSize),
            static_cast<std::uint32_t>(slot.inSize)};
        EncodeBlockHeader(header, slot.out.get());
        slot.outSize = kBlockHeaderSize + header.compressed;
    }
};

struct DecompressWorker {
    BlockInflater inflater;
    void Process(Slot& slot) {
        const auto crc = [](std::uint32_t start, const std::uint8_t* data, std::size_t size) {
            return static_cast<std::uint32_t>(::crc32(start, data, static_cast<uInt>(size)));
        };
        slot.inCrc = crc(crc(0, slot.sizes, sizeof slot.sizes), slot.in.get(), slot.inSize);
        if (inflater.Inflate(slot.in.get(), slot.header, slot.out.get(), slot.number, &slot.whyNot)) {
            slot.outSize = slot.header.uncompressed;
            slot.outCrc = crc(0, slot.out.get(), slot.outSize);
        }
    }
};

std::string LargerThanTheLimit() { return "larger than 2 GiB"; }

// The CRC-32 of bytes A then B, from those of A and of B.
std::uint32_t Combined(std::uint32_t a, std::uint32_t b, std::size_t sizeOfB) {
    return static_cast<std::uint32_t>(::crc32_combine(a, b, static_cast<z_off_t>(sizeOfB)));
}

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
        [&](const Slot& slot) { return sink(slot.out.get(), slot.outSize); });
    outcome.bytesIn = read;
    return outcome;
}

namespace {

// Walks the block headers of a .uz2 from its start, each block's data skipped: empty when every
// block is within the limits and the file, and the whole within kLargestFile; else what is wrong.
std::optional<std::string> ScanBlocks(ReadOnlyFile& uz2) {
    const std::uint64_t size = uz2.Size();
    if (size > kLargestFile) return LargerThanTheLimit();
    std::uint64_t at = 0, held = 0;
    for (std::uint64_t number = 1; at < size; ++number) {
        std::uint8_t sizes[kBlockHeaderSize];
        uz2.Seek(static_cast<std::int32_t>(at));
        if (size - at < sizeof sizes || uz2.Read(sizes, sizeof sizes) != sizeof sizes) return CutOffInItsSizes(number);
        const BlockHeader header = DecodeBlockHeader(sizes);
        std::string whyNot;
        if (!WithinLimits(header, number, &whyNot)) return whyNot;
        at += sizeof sizes + header.compressed;
        if (at > size) return CutOff(number);
        held += header.uncompressed;
        if (held > kLargestFile) return std::string("it holds more than 2 GiB");
    }
    return std::nullopt;
}

} // namespace

PassOutcome Decompress(ReadOnlyFile& uz2, const Sink& sink, unsigned threads) {
    try {
        if (std::optional<std::string> wrong = ScanBlocks(uz2)) return {PassOutcome::Kind::BadInput, *wrong};
    } catch (const FileError& error) {
        return {PassOutcome::Kind::ReadFailed, error.what()};
    }
    std::uint64_t read = 0;
    PassOutcome checked;
    uz2.Seek(0);
    PassOutcome outcome = RunPass<DecompressWorker>(
        threads,
        [&](Slot& slot) {
            // The sizes were checked by the scan; a file that changed since is cut off where it ends.
            const std::size_t got = uz2.Read(slot.sizes, sizeof slot.sizes);
            read += got;
            if (got == 0) return false;
            slot.header = DecodeBlockHeader(slot.sizes);
            if (got < sizeof slot.sizes)
                slot.whyNot = CutOffInItsSizes(slot.number);
            else if (WithinLimits(slot.header, slot.number, &slot.whyNot)) {
                slot.inSize = uz2.Read(slot.in.get(), slot.header.compressed);
                read += slot.inSize;
                if (slot.inSize < slot.header.compressed)
                    slot.whyNot = CutOff(slot.number);
                else if (read > kLargestFile)
                    slot.whyNot = LargerThanTheLimit();
            }
            return true;
        },
        [&](const Slot& slot) {
            if (!sink(slot.out.get(), slot.outSize)) return false;
            checked.inCrc = Combined(checked.inCrc, slot.inCrc, kBlockHeaderSize + slot.inSize);
            checked.outCrc = Combined(checked.outCrc, slot.outCrc, slot.outSize);
            return true;
        });
    outcome.bytesIn = read;
    outcome.inCrc = checked.inCrc;
    outcome.outCrc = checked.outCrc;
    return outcome;
}

Checksum ChecksumOf(ReadOnlyFile& file) {
    Checksum sum;
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kChecksumBuffer]);
    file.Seek(0);
    while (const std::size_t n = file.Read(buffer.get(), kChecksumBuffer)) {
        sum.crc = static_cast<std::uint32_t>(::crc32(sum.crc, buffer.get(), static_cast<uInt>(n)));
        sum.size += n;
    }
    return sum;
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
