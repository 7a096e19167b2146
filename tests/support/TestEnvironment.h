#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <optional>

// A private HOME (and XDG_CONFIG_HOME, XDG_STATE_HOME and XDG_DATA_HOME inside it) for one
// test, so that note
// folders and user defaults never touch a real profile; restored when the test ends.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    QString home() const { return m_home.path(); }
    QString noteFolder() const;   // ~/Library/Application Support/Notelark2
    QString configFolder() const; // $XDG_CONFIG_HOME/Notelark2
    QString stateFolder() const;  // $XDG_STATE_HOME/Notelark2
    QString dataFolder() const;   // $XDG_DATA_HOME/Notelark2

    // Writes bytes (or a record as an XML property list) into the note folder, creating it.
    void writeNoteFile(const QString &fileName, const QByteArray &bytes) const;
    void writeNoteRecord(const QString &fileName, const QVariantMap &record) const;
    std::optional<QVariantMap> readNoteRecord(const QString &fileName) const;
    // The names of the note folder's entries, hidden ones included, sorted.
    QStringList noteFolderEntries() const;

    // Stores a user default in the persistent domain (e.g. storeOption 0 to skip the question).
    void setDefault(const QString &key, const QVariant &value) const;

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldConfigHome;
    bool m_hadConfigHome = false;
    QByteArray m_oldStateHome;
    bool m_hadStateHome = false;
    QByteArray m_oldDataHome;
    bool m_hadDataHome = false;
};
