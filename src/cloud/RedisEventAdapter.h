#pragma once

#include <QObject>

class QSocketNotifier;
struct redisAsyncContext;

// Drives one hiredis asynchronous context from the Qt event loop: hiredis asks for read and
// write readiness through its event hooks, and socket notifiers call it back. (The adapter
// that ships with hiredis connects to a signal Qt 6 no longer has.)
class RedisEventAdapter : public QObject
{
    Q_OBJECT
public:
    explicit RedisEventAdapter(redisAsyncContext *context, QObject *parent = nullptr);
    ~RedisEventAdapter() override;

    // hiredis is done with the context (freed or about to be): no more calls into it.
    void detach();

private:
    void setReading(bool on);
    void setWriting(bool on);
    void handleRead();
    void handleWrite();

    static void addRead(void *self);
    static void delRead(void *self);
    static void addWrite(void *self);
    static void delWrite(void *self);
    static void cleanup(void *self);

    redisAsyncContext *m_context;
    QSocketNotifier *m_read = nullptr;
    QSocketNotifier *m_write = nullptr;
};
