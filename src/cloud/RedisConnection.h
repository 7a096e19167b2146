#pragma once

#include "RedisReply.h"
#include "RedisUrl.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

struct redisAsyncContext;
class RedisEventAdapter;

// One connection to a Redis server on the Qt event loop: it looks the host up, connects within
// a time limit, signs in (AUTH) and selects the database, and keeps trying again with a growing
// pause when the server is away. Nothing here blocks the thread it runs on.
//
// A connection either runs commands or, once `subscribe` is called, only listens: Redis allows
// nothing else on a subscribed connection, so a remote that needs both keeps two.
class RedisConnection : public QObject
{
    Q_OBJECT
public:
    // nullopt when no reply came: the connection was lost, or was not there to send on.
    using ReplyHandler = std::function<void(const std::optional<RedisReply> &reply)>;
    using MessageHandler = std::function<void(const QByteArray &message)>;

    struct Timing {
        int connectTimeoutMs = 3000;
        int replyTimeoutMs = 10000;
        int firstRetryMs = 500;
        int longestRetryMs = 30000;
    };

    explicit RedisConnection(const RedisUrl &url, QObject *parent = nullptr);
    ~RedisConnection() override;

    void setTiming(const Timing &timing) { m_timing = timing; }
    void open();
    bool isReady() const { return m_state == State::Ready; }

    // Runs one command; the handler is called exactly once, never from inside this call.
    void command(const QList<QByteArray> &arguments, ReplyHandler handler);
    // Listens to a channel from now on, again after every reconnect.
    void subscribe(const QByteArray &channel, MessageHandler handler);

signals:
    // Signed in and ready for commands (or listening).
    void ready();
    // An attempt failed or a ready connection was lost; another attempt follows.
    void unavailable(const QString &why);

private:
    enum class State { Closed, LookingUp, Connecting, SigningIn, Ready, Waiting };

    void lookUp();
    void connectTo(const QString &address);
    void signIn();
    void becomeReady();
    void fail(const QString &why);
    void dropContext();
    void scheduleRetry();
    void send(const QList<QByteArray> &arguments, ReplyHandler handler);
    void sendSubscribe(const QByteArray &channel);
    void replyArrived();

    static void onConnect(const redisAsyncContext *context, int status);
    static void onDisconnect(const redisAsyncContext *context, int status);
    static void onReply(redisAsyncContext *context, void *reply, void *pending);
    static void onMessage(redisAsyncContext *context, void *reply, void *self);

    RedisUrl m_url;
    Timing m_timing;
    State m_state = State::Closed;
    redisAsyncContext *m_context = nullptr;
    QPointer<RedisEventAdapter> m_adapter;
    QTimer m_connectTimer;
    QTimer m_replyTimer;
    QTimer m_retryTimer;
    int m_retryMs = 0;
    int m_pendingReplies = 0;
    int m_lookupId = -1;
    bool m_closing = false;
    QHash<QByteArray, MessageHandler> m_subscriptions;
};
