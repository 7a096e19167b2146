/*
 * Connects a hiredis asynchronous context to the Qt event loop. The constructor puts static hooks
 * in the context's ev table, and hiredis calls them to ask for, or drop, read and write readiness.
 * Each request creates or retires a QSocketNotifier on the context's socket, and a firing notifier
 * runs redisAsyncHandleRead or redisAsyncHandleWrite. The cleanup hook and the destructor both
 * detach; after that, ev.data or m_context is null, so the hooks and the notifier slots do
 * nothing.
 */
#include "RedisEventAdapter.h"

#include <QSocketNotifier>

#include <hiredis/async.h>

RedisEventAdapter::RedisEventAdapter(redisAsyncContext *context, QObject *parent)
    : QObject(parent), m_context(context)
{
    // ev.data is the pointer hiredis hands back to every hook as self, and each hook casts it back
    // to this adapter.
    m_context->ev.data = this;
    m_context->ev.addRead = addRead;
    m_context->ev.delRead = delRead;
    m_context->ev.addWrite = addWrite;
    m_context->ev.delWrite = delWrite;
    m_context->ev.cleanup = cleanup;
}

RedisEventAdapter::~RedisEventAdapter()
{
    detach();
}

void RedisEventAdapter::detach()
{
    // ev.data is cleared only while it still points here, so a context whose data now points
    // elsewhere is left alone.
    if (m_context && m_context->ev.data == this)
        m_context->ev.data = nullptr;
    m_context = nullptr;
    // With m_context already null, these calls can only retire notifiers and never create new
    // ones.
    setReading(false);
    setWriting(false);
}

// A notifier may be switched off from inside its own activation, so it is disabled at once
// and deleted later.
static void retire(QSocketNotifier *&notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

void RedisEventAdapter::setReading(bool on)
{
    if (!on) {
        retire(m_read);
    } else if (!m_read && m_context) {
        m_read = new QSocketNotifier(m_context->c.fd, QSocketNotifier::Read, this);
        connect(m_read, &QSocketNotifier::activated, this, &RedisEventAdapter::handleRead);
    }
}

void RedisEventAdapter::setWriting(bool on)
{
    if (!on) {
        retire(m_write);
    } else if (!m_write && m_context) {
        m_write = new QSocketNotifier(m_context->c.fd, QSocketNotifier::Write, this);
        connect(m_write, &QSocketNotifier::activated, this, &RedisEventAdapter::handleWrite);
    }
}

void RedisEventAdapter::handleRead()
{
    if (m_context)
        redisAsyncHandleRead(m_context);
}

void RedisEventAdapter::handleWrite()
{
    if (m_context)
        redisAsyncHandleWrite(m_context);
}

void RedisEventAdapter::addRead(void *self)
{
    if (self)
        static_cast<RedisEventAdapter *>(self)->setReading(true);
}

void RedisEventAdapter::delRead(void *self)
{
    if (self)
        static_cast<RedisEventAdapter *>(self)->setReading(false);
}

void RedisEventAdapter::addWrite(void *self)
{
    if (self)
        static_cast<RedisEventAdapter *>(self)->setWriting(true);
}

void RedisEventAdapter::delWrite(void *self)
{
    if (self)
        static_cast<RedisEventAdapter *>(self)->setWriting(false);
}

// hiredis calls cleanup when it is done with the context, and detaching then stops any later
// activation from reaching it.
void RedisEventAdapter::cleanup(void *self)
{
    if (self)
        static_cast<RedisEventAdapter *>(self)->detach();
}
