#include "NoteCatalogue.h"

#include "cloud/CloudAccountFile.h"
#include "cloud/CloudDataFolder.h"
#include "cloud/Replica.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "store/AES256.h"
#include "store/NoteFolder.h"
#include "store/NoteSearch.h"
#include "store/NoteSummary.h"
#include "store/NoteText.h"
#include "store/PlistValue.h"
#include "store/StickiePlistKeys.h"
#include "store/StickieRecord.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace {

std::optional<QString> decrypt(const QString &encrypted)
{
    return AES256::decryptString(encrypted, NoteText::passphrase());
}

// Text for a terminal must not carry control characters that would drive it; a pipe gets the
// fields exactly as they are.
QString forOutput(QString field, bool terminal)
{
    if (!terminal)
        return field;
    for (QChar &c : field) {
        if (c != u'\t' &&
            (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format))
            c = QChar::ReplacementCharacter;
    }
    return field;
}

void writeLine(std::FILE *out, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
}

QString line(const NoteCatalogue::Note &note, const QString &lastKey, const QString &last,
             bool json, bool terminal)
{
    const StickieRecord record = StickieRecord::fromPlist(note.record);
    const bool open = record.visible;
    const QString colour = record.colour.value_or(QString());
    if (json) {
        const QJsonObject object{{QStringLiteral("name"), note.name},
                                 {QStringLiteral("open"), open},
                                 {QStringLiteral("colour"), colour},
                                 {lastKey, last}};
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    return forOutput(note.name, terminal) + u'\t' +
           (open ? QStringLiteral("open") : QStringLiteral("closed")) + u'\t' +
           forOutput(colour, terminal) + u'\t' + forOutput(last, terminal);
}

bool isTerminal(std::FILE *out)
{
    return ::isatty(::fileno(out)) == 1;
}

} // namespace

QList<NoteCatalogue::Note> NoteCatalogue::readStoreInUse(std::FILE *errors)
{
    // Read once, never set: the command line leaves the user's defaults as they are.
    const UserDefaults defaults(UserDefaults::defaultFilePath());
    if (defaults.integerForKey(DefaultsKey::storeOption) != NoteStore::iCloud)
        return readNoteFolder(NoteFolder::location(), errors);
    const auto account = CloudAccountFile().read();
    if (!account) {
        std::fputs("notelark: cloud storage is chosen but no account is signed in\n", errors);
        return {};
    }
    return readReplica(CloudDataFolder::replicaPath(account->identityToken()));
}

QList<NoteCatalogue::Note> NoteCatalogue::readReplica(const QString &folder)
{
    // Only read: the machine id names this machine's writes, and nothing is written here.
    Replica replica(folder, QStringLiteral("command-line"));
    replica.load();
    QList<Note> notes;
    for (const QVariant &element : replica.notesArray()) {
        const QVariantMap record = element.toMap();
        notes.append(
            {PlistValue::stringValue(record.value(StickiePlistKey::name)).value_or(QString()),
             record});
    }
    return notes;
}

QList<NoteCatalogue::Note> NoteCatalogue::readNoteFolder(const QString &folder, std::FILE *errors)
{
    QList<Note> notes;
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.startsWith(u'.'))
            continue;
        auto record = PropertyList::dictionaryWithContentsOfFile(folder + u'/' + entry);
        if (!record) {
            std::fprintf(errors, "notelark: skipping %s: not a note file\n",
                         qUtf8Printable(forOutput(entry, true)));
            continue;
        }
        notes.append({entry, std::move(*record)});
    }
    return notes;
}

int NoteCatalogue::list(const QList<Note> &notes, bool json, std::FILE *out)
{
    const bool terminal = isTerminal(out);
    for (const Note &note : notes) {
        writeLine(out, line(note, QStringLiteral("summary"),
                            NoteSummary::forRecord(note.record, decrypt), json, terminal));
    }
    return 0;
}

int NoteCatalogue::search(const QList<Note> &notes, const QString &term, bool json, std::FILE *out)
{
    const bool terminal = isTerminal(out);
    bool found = false;
    for (const Note &note : notes) {
        if (auto context = NoteSearch::contextInRecord(note.record, term, decrypt)) {
            writeLine(out, line(note, QStringLiteral("context"), *context, json, terminal));
            found = true;
        }
    }
    return found ? 0 : 1;
}
