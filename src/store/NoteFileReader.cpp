#include "NoteFileReader.h"

#include "platform/PropertyList.h"

#include <algorithm>
#include <atomic>
#include <thread>

std::vector<std::optional<QVariantMap>> NoteFileReader::readAll(const QStringList &paths)
{
    std::vector<std::optional<QVariantMap>> records(static_cast<size_t>(paths.size()));
    // Below this many files per thread, starting a thread costs more than it saves.
    constexpr qsizetype filesPerThread = 64;
    const qsizetype threads = std::clamp<qsizetype>(
        paths.size() / filesPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    // Files are taken in listing order, so the first ones are ready first.
    std::atomic<qsizetype> next{0};
    const auto readFiles = [&] {
        for (qsizetype index = next++; index < paths.size(); index = next++)
            records[static_cast<size_t>(index)] =
                PropertyList::dictionaryWithContentsOfFile(paths.at(index));
    };
    {
        std::vector<std::jthread> workers;
        for (qsizetype worker = 1; worker < threads; ++worker)
            workers.emplace_back(readFiles);
        readFiles();
    }
    return records;
}
