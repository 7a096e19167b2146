#include "StandardErrorPipe.h"

#include <QMetaObject>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>

namespace {

// Bytes handed to the main thread per turn of its event loop, so a flood leaves it time to
// paint and answer input between turns.
constexpr qsizetype drainBudget = 256 * 1024;

void closeIfOpen(int &descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

} // namespace

StandardErrorPipe::StandardErrorPipe(int descriptor) : m_descriptor(descriptor) {}

StandardErrorPipe::~StandardErrorPipe()
{
    if (m_original >= 0) {
        // The pipe's writing end goes with it; a writer that still holds a copy (a child
        // process) would keep the reader waiting, hence the wake-up pipe.
        ::dup2(m_original, m_descriptor);
    }
    if (m_wakeWrite >= 0) {
        const char byte = 0;
        while (::write(m_wakeWrite, &byte, 1) < 0 && errno == EINTR) {
        }
    }
    if (m_reader.joinable())
        m_reader.join();
    m_receiver.reset();
    closeIfOpen(m_original);
    closeIfOpen(m_readEnd);
    closeIfOpen(m_wakeRead);
    closeIfOpen(m_wakeWrite);
}

bool StandardErrorPipe::start(QObject *context, ChunkHandler handler)
{
    if (m_reader.joinable())
        return false;
    int ends[2];
    int wake[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    m_original = ::fcntl(m_descriptor, F_DUPFD_CLOEXEC, 0);
    if (m_original < 0 || ::dup2(ends[1], m_descriptor) < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        ::close(wake[0]);
        ::close(wake[1]);
        closeIfOpen(m_original);
        return false;
    }
    ::close(ends[1]);
    m_readEnd = ends[0];
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    m_handler = std::move(handler);
    m_receiver = std::make_unique<QObject>();
    m_receiver->moveToThread(context->thread());
    {
        const std::lock_guard lock(m_mutex);
        m_reading = true;
    }
    m_reader = std::thread([this] { readLoop(); });
    return true;
}

bool StandardErrorPipe::isReading() const
{
    const std::lock_guard lock(m_mutex);
    return m_reading;
}

qint64 StandardErrorPipe::droppedBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_droppedBytes;
}

void StandardErrorPipe::readLoop()
{
    // A closed terminal must end a write with an error, not the process with a signal.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);

    for (;;) {
        pollfd watched[2] = {{m_readEnd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[1].revents != 0) {
            // Lines written just before the end (the last save's) are still passed on.
            drainToOriginal();
            break;
        }
        QByteArray chunk(chunkSize, Qt::Uninitialized);
        ssize_t count;
        do {
            errno = 0;
            count = ::read(m_readEnd, chunk.data(), static_cast<size_t>(chunkSize));
        } while (count < 0 && errno == EINTR);
        // End of file: no writer is left, so nothing more can come. Any other error would
        // repeat at every turn.
        if (count <= 0)
            break;
        chunk.truncate(count);
        writeToOriginal(chunk.constData(), chunk.size());
        deliver(std::move(chunk));
    }
    const std::lock_guard lock(m_mutex);
    m_reading = false;
}

void StandardErrorPipe::drainToOriginal() const
{
    for (;;) {
        pollfd ready{m_readEnd, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN))
            return;
        char chunk[4096];
        const ssize_t count = ::read(m_readEnd, chunk, sizeof chunk);
        if (count <= 0)
            return;
        writeToOriginal(chunk, count);
    }
}

void StandardErrorPipe::writeToOriginal(const char *bytes, qsizetype length) const
{
    qsizetype written = 0;
    while (written < length) {
        const ssize_t n =
            ::write(m_original, bytes + written, static_cast<size_t>(length - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the terminal is gone; the console still gets the text
        written += n;
    }
}

void StandardErrorPipe::deliver(QByteArray chunk)
{
    const std::lock_guard lock(m_mutex);
    m_pendingBytes += chunk.size();
    m_pending.push_back(std::move(chunk));
    while (m_pendingBytes > pendingLimit && m_pending.size() > 1) {
        m_pendingBytes -= m_pending.front().size();
        m_droppedBytes += m_pending.front().size();
        m_pending.pop_front();
    }
    if (m_drainQueued)
        return;
    m_drainQueued = true;
    QMetaObject::invokeMethod(
        m_receiver.get(), [this] { drain(); }, Qt::QueuedConnection);
}

void StandardErrorPipe::drain()
{
    QList<QByteArray> chunks;
    {
        const std::lock_guard lock(m_mutex);
        qsizetype taken = 0;
        while (!m_pending.empty() && taken < drainBudget) {
            taken += m_pending.front().size();
            m_pendingBytes -= m_pending.front().size();
            chunks.append(std::move(m_pending.front()));
            m_pending.pop_front();
        }
        m_drainQueued = !m_pending.empty();
        if (m_drainQueued)
            QMetaObject::invokeMethod(
                m_receiver.get(), [this] { drain(); }, Qt::QueuedConnection);
    }
    if (!chunks.isEmpty() && m_handler)
        m_handler(chunks);
}
