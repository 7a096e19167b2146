#include "SyncedMachines.h"

#include "cloud/CloudAccountFile.h"
#include "platform/PropertyList.h"

#include <QDirIterator>
#include <QRegularExpression>

using e2e::waitUntil;

void SyncedMachine::signIn(const CloudAccountSettings &account)
{
    const QString config = profile.home() + "/.config/Notelark2";
    PropertyList::writeToFile({{"storeOption", qint64(1)}, {"verbosity", qint64(4)}},
                              config + "/defaults.plist");
    CloudAccountFile(config + "/account.plist").write(account);
}

void SyncedMachine::start()
{
    app = std::make_unique<NotelarkProcess>(profile, xvfb.display());
}

std::optional<XvfbSession::Window> SyncedMachine::window(const QString &title) const
{
    const auto windows = xvfb.visibleWindows("^" + QRegularExpression::escape(title) + "$");
    return windows.isEmpty() ? std::nullopt : std::optional(windows.first());
}

bool SyncedMachine::shows(const QString &title, std::chrono::milliseconds deadline)
{
    return waitUntil([&] { return window(title).has_value(); }, deadline);
}

bool SyncedMachine::append(const QString &title, const QString &text) const
{
    const auto note = window(title);
    return note && xvfb.key(*note, "ctrl+End") && xvfb.type(*note, text);
}

QStringList SyncedMachine::replicaTexts() const
{
    QStringList texts;
    QDirIterator files(profile.home() + "/.local/share/Notelark2/replicas", {"*.plist"},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const auto element = PropertyList::dictionaryWithContentsOfFile(files.next());
        if (!element || !element->contains("name") || element->value("deleted").toBool())
            continue;
        const QVariantMap record = element->value("record").toMap();
        const QString text =
            NoteProfile::decryptText(record.value("text").toString()).value_or("?");
        texts.append(record.value("visible").toBool() ? text : "(" + text + ")");
    }
    texts.sort();
    return texts;
}

int SyncedMachine::logCount(const QString &part) const
{
    return static_cast<int>(log().split('\n').filter(part).size());
}

void SyncedMachinesTest::signInBoth(const CloudAccountSettings &account)
{
    for (SyncedMachine *machine : {&a, &b}) {
        if (!machine->xvfb.unavailableReason().isEmpty())
            GTEST_SKIP() << machine->xvfb.unavailableReason().toStdString();
        ASSERT_TRUE(machine->profile.isValid());
        machine->signIn(account);
    }
}

void SyncedMachinesTest::startBoth()
{
    for (SyncedMachine *machine : {&a, &b}) {
        machine->start();
        ASSERT_TRUE(machine->shows("New Note")) << machine->log().toStdString();
    }
}

std::string SyncedMachinesTest::logs() const
{
    return "A:\n" + a.log().toStdString() + "\nB:\n" + b.log().toStdString();
}
