#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

// Redirects a descriptor (standard error in the application) into a pipe whose reading end a
// thread of its own reads, in chunks of at most 4096 bytes. The chunks are handed to the main
// thread, several at a time when they come quickly. Every chunk is also written to where the
// descriptor pointed before, so the terminal or the journal still receives the process's log.
class StandardErrorPipe
{
public:
    using ChunkHandler = std::function<void(const QList<QByteArray> &chunks)>;

    static constexpr qsizetype chunkSize = 4096;
    // Chunks waiting for the main thread beyond this are dropped, oldest first, so a stalled
    // main thread cannot make memory grow without end.
    static constexpr qsizetype pendingLimit = 8 * 1024 * 1024;

    explicit StandardErrorPipe(int descriptor = STDERR_FILENO);
    // Points the descriptor back where it was and ends the reader.
    ~StandardErrorPipe();
    StandardErrorPipe(const StandardErrorPipe &) = delete;
    StandardErrorPipe &operator=(const StandardErrorPipe &) = delete;

    // Starts the redirection; the handler runs on the thread of `context`. false (and the
    // descriptor untouched) when no pipe can be made.
    bool start(QObject *context, ChunkHandler handler);
    bool isReading() const;
    // The bytes dropped because the main thread fell behind.
    qint64 droppedBytes() const;

private:
    void readLoop();
    void deliver(QByteArray chunk);
    void drain();
    void drainToOriginal() const;
    void writeToOriginal(const char *bytes, qsizetype length) const;

    int m_descriptor;
    int m_original = -1;
    int m_readEnd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    ChunkHandler m_handler;
    std::unique_ptr<QObject> m_receiver;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::deque<QByteArray> m_pending;
    qsizetype m_pendingBytes = 0;
    qint64 m_droppedBytes = 0;
    bool m_drainQueued = false;
    bool m_reading = false;
};
