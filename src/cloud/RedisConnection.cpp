/*
 * Runs one asynchronous hiredis connection as a state machine. lookUp resolves the host, connectTo
 * creates the context and event adapter, and onConnect passes to signIn, which sends AUTH and then
 * SELECT. becomeReady subscribes again and emits ready. Every failure goes through fail: it drops
 * the context, emits unavailable and schedules a retry that calls lookUp again after a doubling
 * delay. Each command's handler travels through hiredis in a heap PendingReply, and a single reply
 * timer covers all outstanding replies.
 */
#include "RedisConnection.h"

#include "RedisEventAdapter.h"

#include <QHostAddress>
#include <QHostInfo>

#include <hiredis/async.h>

#include <vector>

namespace {

// Allocated for each command, handed to hiredis as private data, and deleted in onReply; owner
// lets the static callback reach the connection.
struct PendingReply {
    RedisConnection *owner;
    RedisConnection::ReplyHandler handler;
};

// seconds(2500) gives "2.5", at most three significant digits.
QString seconds(int ms)
{
    return QString::number(ms / 1000.0, 'g', 3);
}

} // namespace

RedisConnection::RedisConnection(const RedisUrl &url, QObject *parent) : QObject(parent), m_url(url)
{
    m_connectTimer.setSingleShot(true);
    m_replyTimer.setSingleShot(true);
    m_retryTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("no answer within %1 s").arg(seconds(m_timing.connectTimeoutMs)));
    });
    connect(&m_replyTimer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("a reply took longer than %1 s").arg(seconds(m_timing.replyTimeoutMs)));
    });
    connect(&m_retryTimer, &QTimer::timeout, this, &RedisConnection::lookUp);
}

// m_closing is set first, so handlers that redisAsyncFree calls inside dropContext return without
// running.
RedisConnection::~RedisConnection()
{
    m_closing = true;
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    dropContext();
}

void RedisConnection::open()
{
    // Only a closed connection opens here; a waiting one is reopened by the retry timer.
    if (m_state == State::Closed)
        lookUp();
}

// The host is looked up by Qt in the background: hiredis would resolve it with a blocking call.
void RedisConnection::lookUp()
{
    m_state = State::LookingUp;
    m_connectTimer.start(m_timing.connectTimeoutMs);
    // A literal IP address skips the lookup.
    if (!QHostAddress(m_url.host).isNull()) {
        connectTo(m_url.host);
        return;
    }
    // The id is kept so fail and the destructor can abort the lookup. A result that arrives after
    // the state has moved on, for example after a connect timeout, is ignored.
    m_lookupId = QHostInfo::lookupHost(m_url.host, this, [this](const QHostInfo &info) {
        m_lookupId = -1;
        if (m_state != State::LookingUp)
            return;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            fail(QStringLiteral("the host %1 could not be found: %2")
                     .arg(m_url.host, info.errorString()));
            return;
        }
        // Only the first address found is tried.
        connectTo(info.addresses().constFirst().toString());
    });
}

void RedisConnection::connectTo(const QString &address)
{
    m_state = State::Connecting;
    redisAsyncContext *context = redisAsyncConnect(address.toUtf8().constData(), m_url.port);
    // No callbacks are installed yet, so a context that failed at creation is freed here.
    if (!context || context->err) {
        const QString why =
            context ? QString::fromLocal8Bit(context->errstr) : QStringLiteral("out of memory");
        if (context)
            redisAsyncFree(context);
        fail(QStringLiteral("could not connect: %1").arg(why));
        return;
    }
    m_context = context;
    // Static callbacks find the object through data; dropContext clears it so that late callbacks
    // return early.
    context->data = this;
    m_adapter = new RedisEventAdapter(context, this);
    redisAsyncSetDisconnectCallback(context, onDisconnect);
    // Setting the connect callback asks for the first write event, so the adapter comes first.
    redisAsyncSetConnectCallback(context, onConnect);
}

void RedisConnection::onConnect(const redisAsyncContext *context, int status)
{
    auto *self = static_cast<RedisConnection *>(context->data);
    if (!self)
        return;
    if (status != REDIS_OK) {
        // hiredis frees the context after this call.
        const QString why = QString::fromLocal8Bit(context->errstr);
        // Clearing m_context before fail keeps dropContext from freeing the context hiredis is
        // already freeing.
        self->m_context = nullptr;
        if (self->m_adapter)
            self->m_adapter->deleteLater();
        self->fail(QStringLiteral("could not connect: %1").arg(why));
        return;
    }
    self->signIn();
}

void RedisConnection::onDisconnect(const redisAsyncContext *context, int status)
{
    auto *self = static_cast<RedisConnection *>(context->data);
    if (!self)
        return;
    const QString why = status == REDIS_OK ? QStringLiteral("closed by the server")
                                           : QString::fromLocal8Bit(context->errstr);
    // Cleared for the same reason as in onConnect.
    self->m_context = nullptr;
    if (self->m_adapter)
        self->m_adapter->deleteLater();
    self->fail(QStringLiteral("the connection was lost: %1").arg(why));
}

void RedisConnection::signIn()
{
    m_state = State::SigningIn;
    // The database is selected even when it is 0, so that a port held by a silent or foreign
    // program is found out now rather than at the first save.
    auto selectDatabase = [this] {
        const QList<QByteArray> probe{"SELECT", QByteArray::number(m_url.db)};
        send(probe, [this](const auto &reply) {
            if (m_state != State::SigningIn)
                return;
            if (!reply || !reply->isOk())
                fail(QStringLiteral("the database %1 could not be selected: %2")
                         .arg(m_url.db)
                         .arg(reply ? QString::fromUtf8(reply->text) : QStringLiteral("no reply")));
            else
                becomeReady();
        });
    };
    // A null password skips AUTH, but an empty non-null one still sends it; the user is added only
    // when one is given.
    if (m_url.password.isNull()) {
        selectDatabase();
        return;
    }
    QList<QByteArray> auth{"AUTH"};
    if (!m_url.user.isEmpty())
        auth.append(m_url.user.toUtf8());
    auth.append(m_url.password.toUtf8());
    // The server's refusal never repeats the password, so its text can be shown.
    send(auth, [this, selectDatabase](const auto &reply) {
        if (m_state != State::SigningIn)
            return;
        if (!reply || !reply->isOk())
            fail(QStringLiteral("the server refused the sign-in: %1")
                     .arg(reply ? QString::fromUtf8(reply->text) : QStringLiteral("no reply")));
        else
            selectDatabase();
    });
}

void RedisConnection::becomeReady()
{
    m_connectTimer.stop();
    m_state = State::Ready;
    // Resets the backoff, so the next outage starts again from the first retry delay.
    m_retryMs = 0;
    // Subscriptions outlive a connection and are sent again every time it becomes ready.
    for (auto it = m_subscriptions.cbegin(); it != m_subscriptions.cend(); ++it)
        sendSubscribe(it.key());
    emit ready();
}

void RedisConnection::fail(const QString &why)
{
    // A second failure in the same outage, such as the disconnect callback after a timeout,
    // neither emits again nor doubles the delay.
    if (m_state == State::Closed || m_state == State::Waiting)
        return;
    m_connectTimer.stop();
    m_replyTimer.stop();
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    m_state = State::Waiting;
    dropContext();
    emit unavailable(why);
    scheduleRetry();
}

void RedisConnection::dropContext()
{
    redisAsyncContext *context = m_context;
    m_context = nullptr;
    // Handlers still pending are called without a reply, and onReply counts only real replies, so
    // the count starts again from zero.
    m_pendingReplies = 0;
    if (m_adapter) {
        m_adapter->detach();
        m_adapter->deleteLater();
    }
    if (!context)
        return;
    context->data = nullptr;
    // Pending commands get their handlers called without a reply, now or when hiredis leaves
    // the callback it is in.
    redisAsyncFree(context);
}

void RedisConnection::scheduleRetry()
{
    // With a first delay of 1000 and a cap of 30000, the waits run 1000, 2000, 4000 and so on up
    // to 30000.
    m_retryMs =
        m_retryMs == 0 ? m_timing.firstRetryMs : std::min(2 * m_retryMs, m_timing.longestRetryMs);
    m_retryTimer.start(m_retryMs);
}

void RedisConnection::command(const QList<QByteArray> &arguments, ReplyHandler handler)
{
    // Commands are refused while not ready or while any subscription exists; the handler gets
    // nullopt on a later event-loop turn, never inside this call.
    if (m_state != State::Ready || !m_subscriptions.isEmpty()) {
        QTimer::singleShot(0, this, [handler = std::move(handler)] { handler(std::nullopt); });
        return;
    }
    send(arguments, std::move(handler));
}

void RedisConnection::send(const QList<QByteArray> &arguments, ReplyHandler handler)
{
    // argv holds pointers into the caller's byte arrays, which stay alive for the whole call.
    std::vector<const char *> argv;
    std::vector<size_t> lengths;
    for (const QByteArray &argument : arguments) {
        argv.push_back(argument.constData());
        lengths.push_back(static_cast<size_t>(argument.size()));
    }
    auto *pending = new PendingReply{this, handler};
    if (!m_context ||
        redisAsyncCommandArgv(m_context, onReply, pending, static_cast<int>(argv.size()),
                              argv.data(), lengths.data()) != REDIS_OK) {
        delete pending;
        QTimer::singleShot(0, this, [handler = std::move(handler)] { handler(std::nullopt); });
        return;
    }
    // The timer starts only with the first outstanding command; replyArrived restarts it for each
    // later reply, so it measures time since the last progress.
    if (m_pendingReplies++ == 0)
        m_replyTimer.start(m_timing.replyTimeoutMs);
}

void RedisConnection::onReply(redisAsyncContext *, void *reply, void *data)
{
    auto *pending = static_cast<PendingReply *>(data);
    RedisConnection *self = pending->owner;
    // The handler is moved out and pending is freed before the handler runs.
    const ReplyHandler handler = std::move(pending->handler);
    delete pending;
    // During destruction handlers are not called at all.
    if (self->m_closing)
        return;
    if (reply)
        self->replyArrived();
    handler(reply ? std::optional(RedisReply::fromHiredis(*static_cast<redisReply *>(reply)))
                  : std::nullopt);
}

void RedisConnection::replyArrived()
{
    // With 3 replies pending, one arriving leaves 2 and restarts the timer; the last one stops it.
    if (m_pendingReplies > 0 && --m_pendingReplies > 0)
        m_replyTimer.start(m_timing.replyTimeoutMs);
    else
        m_replyTimer.stop();
}

void RedisConnection::subscribe(const QByteArray &channel, MessageHandler handler)
{
    // Replacing the handler of a known channel sends no second SUBSCRIBE; when not ready,
    // becomeReady sends it later.
    const bool known = m_subscriptions.contains(channel);
    m_subscriptions.insert(channel, std::move(handler));
    if (!known && m_state == State::Ready)
        sendSubscribe(channel);
}

void RedisConnection::sendSubscribe(const QByteArray &channel)
{
    const char *argv[] = {"SUBSCRIBE", channel.constData()};
    const size_t lengths[] = {9, static_cast<size_t>(channel.size())};
    // The callback data is the connection itself, not a PendingReply, and the command is not
    // counted, so the reply timer does not cover it.
    redisAsyncCommandArgv(m_context, onMessage, this, 2, argv, lengths);
}

void RedisConnection::onMessage(redisAsyncContext *, void *reply, void *data)
{
    auto *self = static_cast<RedisConnection *>(data);
    if (!reply || self->m_closing)
        return;
    const RedisReply message = RedisReply::fromHiredis(*static_cast<redisReply *>(reply));
    // Only three-element "message" pushes reach a handler; confirmations of the subscription
    // itself are dropped here.
    if (message.type != RedisReply::Type::Array || message.elements.size() != 3 ||
        message.elements[0].text != "message")
        return;
    // The handler is looked up by the channel name in element 1 and copied before the call.
    const auto handler = self->m_subscriptions.value(message.elements[1].text);
    if (handler)
        handler(message.elements[2].text);
}
