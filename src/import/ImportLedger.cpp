/*
 * Records which notes have already been imported. For each source key it keeps a set of entries,
 * each joining a note id and a hash of its text with a newline. load() rebuilds the sets from a
 * JSON object whose values are arrays of {id, hash}, and save() writes them back the same way.
 * contains() and remember() work only on memory: load must run before contains can see earlier
 * imports, and remember's additions last only until save writes them.
 */
#include "ImportLedger.h"

#include "import/XdgFolder.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

ImportLedger::ImportLedger(QString path) : m_path(std::move(path)) {}

QString ImportLedger::defaultPath()
{
    return XdgFolder::state() + QStringLiteral("/Notelark2/imported.json");
}

// SHA-256 of the UTF-8 bytes, hex-encoded and cut to its first 32 characters (128 bits), so equal
// texts always give the same 32-character string.
QString ImportLedger::hashOf(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// The newline is the separator that save() later splits on: the id is everything before the first
// newline, the hash everything after it.
QString ImportLedger::entry(const QString &id, const QString &hash)
{
    return id + u'\n' + hash;
}

void ImportLedger::load()
{
    // Cleared first so that a reload, or a failed read, leaves no entries from before.
    m_sources.clear();
    QFile file(m_path);
    if (!file.exists())
        return;
    // A file that cannot be opened gives a null document, which fails the object check and takes
    // the logging path.
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
    if (!document.isObject()) {
        Log::line(
            QStringLiteral("%1 cannot be read; notes imported before may come again").arg(m_path));
        return;
    }
    const QJsonObject sources = document.object();
    for (auto source = sources.begin(); source != sources.end(); ++source) {
        // Creates the source's set even when its array is empty; a value that is not an array
        // reads as an empty array.
        QSet<QString> &entries = m_sources[source.key()];
        for (const QJsonValue &value : source->toArray()) {
            const QJsonObject note = value.toObject();
            // An element missing "id" or "hash" contributes an empty string in that place.
            entries.insert(entry(note.value(QLatin1String("id")).toString(),
                                 note.value(QLatin1String("hash")).toString()));
        }
    }
}

bool ImportLedger::save(QString *error) const
{
    QJsonObject sources;
    for (auto source = m_sources.begin(); source != m_sources.end(); ++source) {
        QStringList entries(source->begin(), source->end());
        entries.sort(); // a stable file for people who keep their dotfiles in git
        QJsonArray notes;
        for (const QString &both : entries) {
            notes.append(QJsonObject{{QStringLiteral("id"), both.section(u'\n', 0, 0)},
                                     {QStringLiteral("hash"), both.section(u'\n', 1)}});
        }
        sources.insert(source.key(), notes);
    }
    // Creates the state folder on first save so the write has somewhere to go.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return AtomicFile::write(m_path, QJsonDocument(sources).toJson(QJsonDocument::Indented), error);
}

bool ImportLedger::contains(const QString &source, const QString &id, const QString &hash) const
{
    const auto found = m_sources.constFind(source);
    // An unknown source answers false without adding an empty set.
    return found != m_sources.constEnd() && found->contains(entry(id, hash));
}

void ImportLedger::remember(const QString &source, const QString &id, const QString &hash)
{
    m_sources[source].insert(entry(id, hash));
}
