#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <optional>

// A private HOME for the application under test: its note folder and its user defaults, so a
// test never touches a real profile. Every note file is read back as the user's data, the text
// decrypted with the openssl command line rather than with the application's own code.
class NoteProfile
{
public:
    // Seeds the user defaults with storeOption 0 (no first-run question) and verbosity 4
    // (every write is logged).
    NoteProfile();

    bool isValid() const { return m_valid; }
    QString home() const { return m_home.path(); }
    QString noteFolder() const;

    // The environment a user session would give the application: this HOME, the given X
    // display (none when empty), no platform forced and no session bus of the test's own.
    QProcessEnvironment environment(const QString &display) const;

    QStringList noteNames() const;
    std::optional<QVariantMap> record(const QString &name) const;
    QByteArray fileBytes(const QString &name) const;
    // The decrypted "text" of a note file; nullopt when there is none or it does not decrypt.
    std::optional<QString> noteText(const QString &name) const;
    // The note whose file holds this text, if any.
    std::optional<QString> noteWithText(const QString &text) const;

    // AES-256-CBC, zero IV, under the built-in passphrase, through `openssl enc -d`.
    static std::optional<QString> decryptText(const QString &base64);

private:
    QTemporaryDir m_home;
    bool m_valid = false;
};
