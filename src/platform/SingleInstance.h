#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running instance per user and note folder: the first holds a lock file and listens on a
// local socket; a later one finds the lock taken, hands its request to the first over the
// socket and exits.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // What a later launch asks of the primary: a command word and its argument (null for none).
    struct Request {
        QString command;
        QString argument;
    };
    // The primary's handling of a request: done, with what the asker should be told if
    // anything, or why it could not be done.
    struct Reply {
        Reply(std::optional<QString> refusal = std::nullopt) : refusal(std::move(refusal)) {}
        static Reply done(QString report)
        {
            Reply reply;
            reply.report = std::move(report);
            return reply;
        }
        std::optional<QString> refusal;
        QString report;
    };
    using RequestHandler = std::function<Reply(const Request &)>;

    struct Answer {
        enum Kind {
            Done,     // the primary did it
            Refused,  // the primary answered that it could not; `message` says why
            NoAnswer, // nobody listens, or the primary did not answer in time
            NotOurs,  // the socket belongs to another user: nothing was sent
        } kind = NoAnswer;
        // Why, or what a primary that did it reported.
        QString message;
    };

    // The commands: a new note (holding the argument, if any), bring forward the note named
    // by the argument, quit. A plain second launch sends a new note without an argument.
    static const QString newNoteCommand;
    static const QString showCommand;
    static const QString quitCommand;
    // Every open note hidden, shown in front, or whichever of the two they are not.
    static const QString toggleCommand;
    static const QString hideAllCommand;
    static const QString showAllCommand;
    // Import the notes of the other app the argument names; restore the backup at the
    // argument's path. Both report what they did.
    static const QString importCommand;
    static const QString restoreCommand;
    // Longest argument a request carries (bytes of UTF-8); longer ones, and arguments that are
    // not UTF-8, are refused.
    static constexpr qint64 longestArgument = 8 * 1024 * 1024;

    // `key` identifies the instance (the config folder); the lock file lives in `lockFolder`.
    SingleInstance(const QString &key, const QString &lockFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // true: this process holds the lock. Needs no application object, so a later launch can
    // tell it is one before it builds anything.
    bool tryLock();
    // true: this process is the primary instance and now listens for later launches.
    bool claim();
    // After a failed claim: why the lock file could not be written when no other instance holds
    // it (a full or read-only disk, no permission); empty when another instance holds it.
    QString lockFailure() const { return m_lockFailure; }
    // For a later launch: asks the primary to open a new note; true when it answered.
    bool notifyPrimary(int timeoutMilliseconds = 3000) const;
    // For a later launch: sends one request. With `waitForExit` the primary is expected to end
    // after answering, and Done means it has.
    Answer sendRequest(const Request &request, int timeoutMilliseconds,
                       int exitTimeoutMilliseconds = 0) const;
    void setRequestHandler(RequestHandler handler) { m_handler = std::move(handler); }

    QString serverName() const { return m_serverName; }
    // Where the socket file lives: in $XDG_RUNTIME_DIR when it is set, else in the temporary
    // folder.
    QString socketPath() const;

signals:
    void anotherLaunchRequested();

private:
    void serve(QLocalSocket *socket);
    QByteArray answerTo(const QByteArray &line);
    QString whyTheLockCannotBeWritten() const;

    QString m_serverName;
    QString m_lockFolder;
    QString m_lockFailure;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    RequestHandler m_handler;
};
