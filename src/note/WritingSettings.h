#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <thread>

#include "platform/SpellChecker.h"

// What every note's text view shows of the writing aids, one setting for the whole
// application: formatting and spelling on or off (user defaults "showFormatting" and
// "checkSpelling", both on unless turned off), and the dictionary of the desktop's language.
class WritingSettings : public QObject
{
    Q_OBJECT
public:
    static WritingSettings &instance();
    ~WritingSettings() override;

    bool showsFormatting() const;
    void setShowsFormatting(bool shown);
    bool checksSpelling() const;
    void setChecksSpelling(bool checked);

    // The dictionary, once loaded; none while it loads, when spelling is off or when the
    // desktop's language has no dictionary. The first call starts loading it a second later,
    // off the main thread: a dictionary takes a tenth of a second to read.
    SpellChecker *spellChecker();
    // Why there is no dictionary, once that is known; empty while it loads or once loaded.
    QString spellingUnavailableReason() const { return m_unavailableReason; }
    // The language whose dictionary is asked for: the desktop's ("en_US").
    static QString desktopLanguage();
    // Puts a dictionary in place of the desktop's (tests, with their own dictionary).
    void setSpellChecker(std::unique_ptr<SpellChecker> checker, const QString &unavailableReason);
    // The dictionary's words changed (a word added or ignored): every view checks again.
    void refresh() { emit changed(); }

signals:
    // A setting or the dictionary changed: the text views show their text anew.
    void changed();

private:
    WritingSettings() = default;
    void startLoading();

    std::unique_ptr<SpellChecker> m_checker;
    QString m_unavailableReason;
    bool m_loadingStarted = false;
    bool m_putInPlace = false;
    std::thread m_loader;
};
