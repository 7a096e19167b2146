#include "NoteFileReader.h"

#include "platform/PropertyList.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Slot {
    std::optional<QVariantMap> record;
    std::atomic<bool> ready{false};
};

} // namespace

void NoteFileReader::readInOrder(const QStringList &paths, const Taker &take,
                                 const std::optional<PropertyList::Selection> &selection)
{
    const qsizetype count = paths.size();
    // Below this many files per thread, starting a thread costs more than it saves.
    constexpr qsizetype filesPerThread = 64;
    const qsizetype threads = std::clamp<qsizetype>(
        count / filesPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    const auto pending = std::make_unique<Slot[]>(static_cast<size_t>(count));
    // Files are claimed in listing order, so the first ones are ready first.
    std::atomic<qsizetype> next{0};
    const auto readOne = [&](qsizetype index) {
        Slot &slot = pending[static_cast<size_t>(index)];
        slot.record = PropertyList::dictionaryWithContentsOfFile(paths.at(index), selection);
        slot.ready.store(true, std::memory_order_release);
        slot.ready.notify_one();
    };
    std::vector<std::jthread> workers;
    for (qsizetype worker = 1; worker < threads; ++worker) {
        workers.emplace_back([&] {
            for (qsizetype index = next++; index < count; index = next++)
                readOne(index);
        });
    }
    for (qsizetype taken = 0; taken < count; ++taken) {
        Slot &slot = pending[static_cast<size_t>(taken)];
        // While the record due next is still being read, this thread reads a later one
        // rather than wait.
        while (!slot.ready.load(std::memory_order_acquire)) {
            if (const qsizetype index = next++; index < count)
                readOne(index);
            else
                slot.ready.wait(false, std::memory_order_acquire);
        }
        // Taken records leave at once: a folder of closed notes never sits in memory whole.
        std::optional<QVariantMap> record = std::move(slot.record);
        slot.record.reset();
        take(taken, std::move(record));
    }
}
