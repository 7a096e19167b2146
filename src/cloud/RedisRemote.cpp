/*
 * Keeps the account's note elements in a Redis hash over two connections: m_commands carries every
 * read, write and script call, and m_listener only hears change announcements. Each time the
 * command connection becomes ready, the lock is read or created, and only that decides whether the
 * remote becomes available, starts the probe and sends its queue. Pushes collect in m_queue by
 * name, and each name has at most one write in m_inFlight. A write goes through the
 * compare-and-set script, whose answer leads to success, a retry, a merge handed to the store, or
 * a failure for that note; settle then frees the name and emits idle once nothing is left. Pulls
 * read either the whole hash or only the announced slots, and m_digests remembers what was seen so
 * that writes and the probe can compare.
 */
#include "RedisRemote.h"

#include "ElementMerge.h"
#include "platform/Log.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

namespace {

// Replaces a slot only while it holds what the writer saw (by SHA-1 digest, "" for an empty
// slot), and announces the write; otherwise answers with what the slot holds now.
const QByteArray writeScript = QByteArrayLiteral(R"lua(
local current = redis.call('HGET', KEYS[1], ARGV[1])
if current then
    if redis.sha1hex(current) ~= ARGV[2] then return {0, current} end
elseif ARGV[2] ~= '' then
    return {0}
end
redis.call('HSET', KEYS[1], ARGV[1], ARGV[3])
redis.call('PUBLISH', ARGV[4], ARGV[5])
return {1}
)lua");

// Past this many rounds of "someone wrote first" the element waits for the next push.
constexpr int writeAttempts = 5;
// heard treats any longer message as something other than a change announcement.
constexpr qsizetype longestMessage = 1024;
// How often a machine looks whether the server still holds what it saw there.
constexpr int probeMilliseconds = 3000;

// Lowercase hex SHA-1, the same form redis.sha1hex returns in the script, so digests made here
// compare equal to those made on the server.
QByteArray digestOf(const QByteArray &value)
{
    return QCryptographicHash::hash(value, QCryptographicHash::Sha1).toHex();
}

const QByteArray &scriptDigest()
{
    // EVALSHA names a script by the SHA-1 of its text, so this digest is computed once and reused
    // for every write.
    static const QByteArray digest = digestOf(writeScript);
    return digest;
}

QString readable(const QByteArray &slot)
{
    // Slots go into messages cut to 80 bytes; invalid UTF-8 turns into replacement characters
    // instead of failing.
    return QString::fromUtf8(slot.left(80));
}

} // namespace

// An empty user becomes default. Percent-encoding keeps braces or colons in a user name from
// closing the hash tag or the prefix early: user a b gives the prefix notelark:{a%20b}:.
RedisRemote::RedisRemote(const RedisUrl &url, QString passphrase, QString machineId,
                         QObject *parent)
    : Remote(parent), m_url(url), m_passphrase(std::move(passphrase)),
      m_machineId(std::move(machineId)),
      m_prefix("notelark:{" +
               QUrl::toPercentEncoding(url.user.isEmpty() ? QStringLiteral("default") : url.user) +
               "}:"),
      m_commands(url), m_listener(url)
{
    // Only the command connection decides availability; the listener's ready just makes a whole
    // pull due.
    connect(&m_commands, &RedisConnection::ready, this, &RedisRemote::connectionReady);
    connect(&m_commands, &RedisConnection::unavailable, this, &RedisRemote::connectionLost);
    // Announcements missed while the listener was away are made up for by a whole pull.
    connect(&m_listener, &RedisConnection::ready, this, [this] {
        m_fullPullNeeded = true;
        if (m_available)
            emit changed();
    });
    // The probe runs only while the remote is available, because setAvailable starts and stops it.
    m_probe.setInterval(probeMilliseconds);
    connect(&m_probe, &QTimer::timeout, this, &RedisRemote::probe);
}

RedisRemote::~RedisRemote() = default;

void RedisRemote::setTiming(const RedisConnection::Timing &timing)
{
    m_commands.setTiming(timing);
    m_listener.setTiming(timing);
}

void RedisRemote::start()
{
    // The subscription is registered before either connection opens, so the listener listens from
    // its first connection on.
    m_listener.subscribe(key("changes"), [this](const QByteArray &message) { heard(message); });
    m_commands.open();
    m_listener.open();
}

void RedisRemote::connectionReady()
{
    // Every ready command connection reads the lock again before anything else is sent, since the
    // server may have changed while it was away.
    clearRefusal();
    openLock();
}

void RedisRemote::connectionLost(const QString &why)
{
    // Writes on the lost connection are forgotten, so their late nullopt replies find no name in
    // m_inFlight and written drops them. m_pulling is cleared so that a pull can start after the
    // reconnect.
    m_inFlight.clear();
    m_pulling = false;
    m_lossNoticed = false; // the whole read after the reconnect settles it
    // Said once per outage (and once when the server cannot be reached from the start), not at
    // every retry.
    if (m_reportedOutage)
        return;
    m_reportedOutage = true;
    emit failed(why);
    // Before the first success m_available is already false, yet the false is still announced
    // once, so callers hear that the server cannot be reached.
    if (m_available)
        setAvailable(false);
    else
        emit availabilityChanged(false);
}

// The lock says whether the account is encrypted, and opens it.
void RedisRemote::openLock()
{
    // A lost reply just returns: connectionLost has already reported it, and the next ready calls
    // openLock again.
    m_commands.command({"GET", key("lock")}, [this](const std::optional<RedisReply> &reply) {
        if (!reply)
            return;
        if (reply->isError()) {
            emit failed(QStringLiteral("the server refused to read the account: %1")
                            .arg(QString::fromUtf8(reply->text)));
            return;
        }
        // A string value is a lock, so the account is encrypted.
        if (reply->type == RedisReply::Type::String) {
            if (m_passphrase.isEmpty())
                refuse(QStringLiteral("the notes on %1 are encrypted, and the account has no "
                                      "passphrase; they are kept on this machine until it has")
                           .arg(description()));
            else
                useLock(reply->text);
            return;
        }
        // Any other non-error reply, in practice Nil for a missing key, means the account has no
        // lock. Without a passphrase, the notes then go through an envelope made without a cipher.
        if (m_passphrase.isEmpty()) {
            m_envelope = ElementEnvelope();
            setAvailable(true);
            return;
        }
        // A server that lost its data lost the lock too: the one this machine opened is put
        // back, so every machine keeps the key it has.
        if (!m_unlockedLock.isEmpty() && m_envelope) {
            // NX stores the lock only while the key is absent. OK means it was put back; a Nil
            // reply means another machine stored one first, and reading again opens that lock.
            m_commands.command({"SET", key("lock"), m_unlockedLock, "NX"},
                               [this](const std::optional<RedisReply> &set) {
                                   if (!set)
                                       return;
                                   if (set->isOk())
                                       setAvailable(true);
                                   else if (set->isError())
                                       emit failed(QStringLiteral("the server refused to store "
                                                                  "the account's lock: %1")
                                                       .arg(QString::fromUtf8(set->text)));
                                   else
                                       openLock();
                               });
            return;
        }
        // first is the lock to store and second the cipher. Both are kept only once the lock is
        // stored, so a lost race leaves no unused key here.
        auto created = EndToEndCipher::create(m_passphrase);
        if (!created) {
            emit failed(QStringLiteral("could not make the encryption key"));
            return;
        }
        // Of two machines locking a new account at once, the first lock stays and the
        // other machine opens it.
        m_commands.command({"SET", key("lock"), created->first, "NX"},
                           [this, created](const std::optional<RedisReply> &set) {
                               if (!set)
                                   return;
                               if (set->isOk()) {
                                   m_unlockedLock = created->first;
                                   m_envelope = ElementEnvelope(created->second);
                                   setAvailable(true);
                               } else if (set->isError()) {
                                   emit failed(QStringLiteral("the server refused to store the "
                                                              "account's lock: %1")
                                                   .arg(QString::fromUtf8(set->text)));
                               } else {
                                   // Neither OK nor error, that is Nil: another machine's lock
                                   // won, and reading again opens it with this passphrase.
                                   openLock();
                               }
                           });
    });
}

void RedisRemote::useLock(const QByteArray &lock)
{
    // The key costs a tenth of a second to derive, so a reconnect reuses it.
    if (lock == m_unlockedLock && m_envelope) {
        setAvailable(true);
        return;
    }
    // Only ok stores the lock and cipher for reuse; each failure refuses with its own message and
    // keeps the notes local.
    EndToEndCipher::Status status = EndToEndCipher::Status::ok;
    auto cipher = EndToEndCipher::unlock(m_passphrase, lock, &status);
    switch (status) {
    case EndToEndCipher::Status::ok:
        m_unlockedLock = lock;
        m_envelope = ElementEnvelope(std::move(cipher));
        setAvailable(true);
        return;
    case EndToEndCipher::Status::wrongPassphrase:
        refuse(QStringLiteral("the passphrase does not open the notes on %1; they are kept on "
                              "this machine until the passphrase in the account is corrected")
                   .arg(description()));
        return;
    case EndToEndCipher::Status::newerVersion:
        refuse(QStringLiteral("the notes on %1 are encrypted by a newer version of Notelark; "
                              "they are kept on this machine")
                   .arg(description()));
        return;
    case EndToEndCipher::Status::damaged:
        refuse(QStringLiteral("the encryption lock of the notes on %1 is damaged; the notes are "
                              "kept on this machine")
                   .arg(description()));
        return;
    }
}

// Refusal is reported once, and further calls while refused do nothing. Dropping the envelope
// stops sendQueued, pull and probe, which all require it.
void RedisRemote::refuse(const QString &message)
{
    if (isRefused())
        return;
    m_envelope.reset();
    m_unlockedLock.clear();
    if (m_available)
        setAvailable(false);
    refuseAccess(message);
}

void RedisRemote::setAvailable(bool available)
{
    // Becoming available resets the outage flag so that the next loss is reported again, and
    // forces a whole pull. The queue is sent on the next event loop turn, not inside the caller's
    // reply handler.
    const bool wasAvailable = m_available;
    m_available = available;
    if (!available) {
        m_probe.stop();
        emit availabilityChanged(false);
        return;
    }
    m_reportedOutage = false;
    m_fullPullNeeded = true;
    m_probe.start();
    QTimer::singleShot(0, this, &RedisRemote::sendQueued);
    if (wasAvailable)
        emit changed(); // opened again after a loss: read whole, and what is missing goes back
    else
        emit availabilityChanged(true);
}

// A slot this machine saw, read back: gone means the server lost its data (a FLUSHALL, a
// restart without persistence) although the connection stayed.
void RedisRemote::probe()
{
    // At most one probe runs at a time, and only once some slot has been seen. Only a Nil answer
    // counts as loss; an error or a lost reply proves nothing and is ignored.
    if (!m_available || !m_envelope || m_probeSlot.isEmpty() || m_probing)
        return;
    m_probing = true;
    m_commands.command({"HGET", key("notes"), m_probeSlot},
                       [this](const std::optional<RedisReply> &reply) {
                           m_probing = false;
                           if (reply && reply->type == RedisReply::Type::Nil)
                               noticeLoss();
                       });
}

void RedisRemote::noticeLoss()
{
    // Several signs of one loss (probe, write, pull) log and reopen only once. A whole pull clears
    // the flag in readPulled, and so does a lost connection.
    if (m_lossNoticed)
        return;
    m_lossNoticed = true;
    Log::line(QStringLiteral("the server %1 no longer holds the notes this machine saw there "
                             "(emptied, or restarted without its data); they are written there "
                             "again")
                  .arg(description()));
    // The old digests match nothing now, so writes go with an empty expected digest, which the
    // script accepts only for an empty slot. openLock puts the lock back if it vanished as well.
    m_digests.clear();
    m_probeSlot.clear();
    m_fullPullNeeded = true;
    openLock();
}

void RedisRemote::saw(const QByteArray &slot, const QByteArray &value)
{
    m_digests.insert(slot, digestOf(value));
    // The probe reads the smallest value this machine knows.
    if (m_probeSlot.isEmpty() || slot == m_probeSlot || value.size() < m_probeSize) {
        m_probeSlot = slot;
        m_probeSize = value.size();
    }
}

// A later push of the same name replaces the queued element, so only the newest is written.
// Sending waits for the event loop, so many pushes in a row go out together.
void RedisRemote::push(const QList<NoteElement> &elements)
{
    for (const NoteElement &element : elements)
        m_queue.insert(element.name, element);
    QTimer::singleShot(0, this, &RedisRemote::sendQueued);
}

void RedisRemote::sendQueued()
{
    if (!m_available || !m_envelope)
        return;
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        // A name already being written stays queued. settle sends it once the earlier write ends,
        // so one name never has two writes racing.
        if (m_inFlight.contains(it.key())) {
            ++it;
            continue;
        }
        const NoteElement element = *it;
        it = m_queue.erase(it);
        m_inFlight.insert(element.name);
        // The expected digest is what this machine last saw in the slot. If it never saw the slot,
        // the digest is empty, and the script then accepts the write only into an empty slot.
        write(element, m_digests.value(m_envelope->slotOf(element.name)), 0);
    }
}

void RedisRemote::write(const NoteElement &element, const QByteArray &expectedDigest, int attempt)
{
    const QByteArray slot = m_envelope->slotOf(element.name);
    const QByteArray value = m_envelope->wrap(element);
    // The order matches the script: KEYS[1] is the hash, then ARGV[1] the slot, ARGV[2] the
    // expected digest, ARGV[3] the new value, ARGV[4] the channel, and ARGV[5] the announcement.
    const QList<QByteArray> arguments{key("notes"),   slot,
                                      expectedDigest, value,
                                      key("changes"), m_machineId.toUtf8() + '\n' + slot};
    m_commands.command(
        QList<QByteArray>{"EVALSHA", scriptDigest(), "1"} + arguments,
        [this, element, value, arguments, attempt](const std::optional<RedisReply> &reply) {
            // A server that has not seen the script yet gets its text once.
            if (reply && reply->isError() && reply->text.startsWith("NOSCRIPT")) {
                m_commands.command(
                    QList<QByteArray>{"EVAL", writeScript, "1"} + arguments,
                    [this, element, value, attempt](const std::optional<RedisReply> &again) {
                        written(element, value, again, attempt);
                    });
                return;
            }
            written(element, value, reply, attempt);
        });
}

void RedisRemote::written(const NoteElement &element, const QByteArray &value,
                          const std::optional<RedisReply> &reply, int attempt)
{
    if (!m_envelope || !m_inFlight.contains(element.name))
        return; // the connection went meanwhile; the store pushes again when it is back
    const QByteArray slot = m_envelope->slotOf(element.name);
    // With no reply, the element goes back into the queue unless a newer one is already waiting.
    // settle then sends it at once if the remote is still available.
    if (!reply) {
        if (!m_queue.contains(element.name))
            m_queue.insert(element.name, element);
        settle(element.name);
        return;
    }
    // An error, or a reply not shaped like the script's array, fails only this note; other notes
    // go on.
    if (reply->isError() || reply->type != RedisReply::Type::Array || reply->elements.isEmpty()) {
        emit noteFailed(element.name,
                        QStringLiteral("the server did not store the note: %1")
                            .arg(reply->isError() ? QString::fromUtf8(reply->text)
                                                  : QStringLiteral("an unexpected reply")));
        settle(element.name);
        return;
    }
    // {1} means stored and announced, and the new value's digest becomes what this machine saw.
    if (reply->elements[0].integer == 1) {
        saw(slot, value);
        settle(element.name);
        emit pushed({element});
        return;
    }
    if (reply->elements.size() < 2 || reply->elements[1].type != RedisReply::Type::String) {
        // The slot was emptied: the server lost its data, and more than this note.
        m_digests.remove(slot);
        noticeLoss();
        // The retry expects an empty slot, which the script accepts.
        writeAgain(element, {}, attempt);
        return;
    }
    // {0, current} means someone wrote first; current is what the slot holds now, and its history
    // decides the next step.
    const QByteArray current = reply->elements[1].text;
    const auto stored = unwrap(slot, current);
    if (!stored) {
        replaceUnreadable(element, slot, current, attempt);
        return;
    }
    // Recording current makes a retry compare against it. localNewer therefore retries with
    // digestOf(current) and succeeds unless yet another write comes in between.
    saw(slot, current);
    switch (ElementMerge::compare(element.history, stored->history)) {
    case ElementMerge::Order::same:
        settle(element.name);
        emit pushed({element});
        return;
    // This element already includes what is stored, so it is written over it.
    case ElementMerge::Order::localNewer:
        writeAgain(element, digestOf(current), attempt);
        return;
    case ElementMerge::Order::remoteNewer:
    case ElementMerge::Order::concurrent:
        // The store merges what another machine wrote first, and pushes the result.
        settle(element.name);
        emit pulled({*stored});
        return;
    }
}

// A value no machine can read would stop the note for good: it is kept aside under a key of
// its own, and the note written in its place. A newer version's value is left for it.
void RedisRemote::replaceUnreadable(const NoteElement &element, const QByteArray &slot,
                                    const QByteArray &current, int attempt)
{
    if (m_envelope->isFromNewerVersion(slot, current)) {
        emit noteFailed(element.name, QStringLiteral("the server holds it from a newer version of "
                                                     "Notelark; it is left as it is"));
        settle(element.name);
        return;
    }
    // The aside key is named by the value's digest, so the same unreadable value kept twice lands
    // on one key. NX keeps an existing copy, and its Nil reply counts as success.
    const QByteArray aside = key("unreadable:") + digestOf(current);
    m_commands.command(
        {"SET", aside, current, "NX"},
        [this, element, slot, current, aside, attempt](const std::optional<RedisReply> &reply) {
            // If the connection dropped meanwhile, connectionLost has cleared m_inFlight and the
            // write is abandoned.
            if (!m_envelope || !m_inFlight.contains(element.name))
                return;
            if (!reply || reply->isError()) {
                emit noteFailed(
                    element.name,
                    QStringLiteral("its unreadable value on the server could not be "
                                   "kept aside: %1")
                        .arg(reply ? QString::fromUtf8(reply->text) : QStringLiteral("no answer")));
                settle(element.name);
                return;
            }
            Log::line(QStringLiteral("the value of note element %1 on the server cannot be read; "
                                     "it is kept under %2 and the note is written in its place")
                          .arg(readable(slot), QString::fromUtf8(aside)));
            // The overwrite expects the unreadable value's digest, so it replaces only that value.
            writeAgain(element, digestOf(current), attempt);
        });
}

void RedisRemote::writeAgain(const NoteElement &element, const QByteArray &expectedDigest,
                             int attempt)
{
    // attempt counts from 0. With writeAttempts at 5, the writes are attempts 0 to 4, and a
    // rejection of attempt 4 fails the note.
    if (attempt + 1 < writeAttempts) {
        write(element, expectedDigest, attempt + 1);
        return;
    }
    emit noteFailed(element.name,
                    QStringLiteral("the note kept changing on the server while it was written"));
    settle(element.name);
}

void RedisRemote::settle(const QString &name)
{
    // A newer element queued during this write is sent now. idle is emitted only when both the
    // queue and the in-flight set are empty, and flush waits for that.
    m_inFlight.remove(name);
    if (m_queue.contains(name)) {
        sendQueued();
        return;
    }
    if (m_queue.isEmpty() && m_inFlight.isEmpty())
        emit idle();
}

void RedisRemote::pull()
{
    // Runs on the next event loop turn, and only one pull at a time. Unless a whole pull is due,
    // it reads only the slots announced since the last read, and nothing if there are none.
    QTimer::singleShot(0, this, [this] {
        if (!m_available || !m_envelope || m_pulling)
            return;
        const bool whole = m_fullPullNeeded;
        const QList<QByteArray> slotNames = whole ? QList<QByteArray>() : m_changedSlots.values();
        if (!whole && slotNames.isEmpty())
            return;
        m_pulling = true;
        // Flags are cleared before sending, so announcements that arrive during the read collect
        // for the next pull, which the handler starts at its end.
        m_fullPullNeeded = false;
        m_changedSlots.clear();
        const QList<QByteArray> command =
            whole ? QList<QByteArray>{"HGETALL", key("notes")}
                  : QList<QByteArray>{"HMGET", key("notes")} + slotNames;
        m_commands.command(
            command, [this, whole, slotNames](const std::optional<RedisReply> &reply) {
                m_pulling = false;
                if (!reply)
                    return;
                // HGETALL answers slot and value pairs, so an odd count is malformed; HMGET
                // answers one entry per slot asked, Nil for a missing one.
                const bool wellFormed = reply->type == RedisReply::Type::Array &&
                                        (whole ? reply->elements.size() % 2 == 0
                                               : reply->elements.size() == slotNames.size());
                if (!wellFormed) {
                    // After a bad reply the next pull reads the whole hash.
                    m_fullPullNeeded = true;
                    emit failed(QStringLiteral("could not read the notes: %1")
                                    .arg(reply->isError() ? QString::fromUtf8(reply->text)
                                                          : QStringLiteral("an unexpected reply")));
                    return;
                }
                QList<QByteArray> pulledSlots = slotNames;
                QList<RedisReply> values;
                // For example, HGETALL answering [s1, v1, s2, v2] gives the slots [s1, s2] and the
                // values [v1, v2]; HMGET's values pair with slotNames in order.
                for (qsizetype i = 0; i < reply->elements.size(); ++i) {
                    if (!whole)
                        values.append(reply->elements[i]);
                    else if (i % 2 == 0)
                        pulledSlots.append(reply->elements[i].text);
                    else
                        values.append(reply->elements[i]);
                }
                readPulled(pulledSlots, values, whole);
                if (m_fullPullNeeded || !m_changedSlots.isEmpty())
                    pull();
            });
    });
}

void RedisRemote::readPulled(const QList<QByteArray> &slotNames, const QList<RedisReply> &values,
                             bool whole)
{
    QList<NoteElement> elements;
    for (qsizetype i = 0; i < slotNames.size() && i < values.size(); ++i) {
        // A non-string value is an empty slot. If this machine had seen that slot, the server lost
        // data.
        if (values[i].type != RedisReply::Type::String) {
            if (m_digests.contains(slotNames[i]))
                noticeLoss();
            continue; // an empty slot
        }
        // Each readable value is recorded as seen and handed on; unwrap has already reported an
        // unreadable one once.
        if (auto element = unwrap(slotNames[i], values[i].text)) {
            saw(slotNames[i], values[i].text);
            elements.append(*element);
        } else if (!whole) {
            m_fullPullNeeded = true; // whose note it is shows when the store compares
        }
    }
    if (!elements.isEmpty())
        emit pulled(elements);
    // A whole read settles any earlier loss, and holding reports every readable element it found.
    if (whole) {
        m_lossNoticed = false;
        emit holding(elements);
    }
}

void RedisRemote::heard(const QByteArray &message)
{
    const qsizetype newline = message.indexOf('\n');
    // A valid announcement has a non-empty machine id, a non-empty slot after the first newline,
    // and at most longestMessage bytes: a\ns passes, while \ns and a\n do not.
    if (newline <= 0 || newline == message.size() - 1 || message.size() > longestMessage) {
        // Said once: whoever sends junk on the channel must not fill the log.
        if (!m_reportedJunk)
            emit failed(QStringLiteral("ignoring messages on %1 that are not change announcements")
                            .arg(QString::fromUtf8(key("changes"))));
        m_reportedJunk = true;
        return;
    }
    if (message.left(newline) == m_machineId.toUtf8())
        return; // this machine's own write
    // Slots gather in a set, so several announcements of one slot are read once. They are kept
    // even while unavailable, ready for the next pull.
    m_changedSlots.insert(message.mid(newline + 1));
    if (m_available)
        emit changed();
}

std::optional<NoteElement> RedisRemote::unwrap(const QByteArray &slot, const QByteArray &bytes)
{
    QString why;
    // Each failure is reported once per slot and value, keyed by the slot plus the value's digest,
    // so a different bad value in the same slot is reported again.
    auto element = m_envelope->unwrap(slot, bytes, &why);
    if (!element) {
        const QByteArray seen = slot + '\n' + digestOf(bytes);
        if (!m_reportedBad.contains(seen)) {
            m_reportedBad.insert(seen);
            emit failed(QStringLiteral("skipping the note element %1 on the server: %2")
                            .arg(readable(slot), why));
        }
    }
    return element;
}

bool RedisRemote::flush(int msecs)
{
    if (m_queue.isEmpty() && m_inFlight.isEmpty())
        return true;
    if (!m_available)
        return false;
    // Blocks in a local event loop until idle, a change of availability, or msecs pass, whichever
    // comes first, and holds back user input meanwhile. The result tells whether everything was
    // written.
    QEventLoop loop;
    connect(this, &RedisRemote::idle, &loop, &QEventLoop::quit);
    connect(this, &Remote::availabilityChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    sendQueued();
    // The loop is entered only while work remains after sending, so an empty queue returns without
    // waiting.
    if (!m_queue.isEmpty() || !m_inFlight.isEmpty())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return m_queue.isEmpty() && m_inFlight.isEmpty();
}
