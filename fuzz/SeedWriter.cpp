// Writes the seed corpus of the fuzz targets with the application's own writers, so that the
// seeds hold every key and every value kind a real note file holds:
//   SeedWriter <folder>   (then check <folder>/* in under fuzz/corpus/)
//   SeedWriter --lock     (prints a new account lock for FuzzAccountLock.h)
#include "FuzzAccountLock.h"

#include "cloud/ElementEnvelope.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

#include "app/AppDelegate.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <limits>

namespace K = StickiePlistKey;

namespace {

void write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QVariantMap fullRecord(const QString &text)
{
    return {
        {K::text, AES256::encryptString(text, AppDelegate::passphrase)},
        {K::visible, true},
        {K::colour, QStringLiteral("Yellow")},
        {K::fontName, QStringLiteral("DejaVu Sans")},
        {K::fontSize, 12.0},
        {K::fontColour, KeyedArchive::archiveColour(QColor(10, 20, 30))},
        {K::name, QStringLiteral("202612121552300")},
        {K::length, qint64(text.size())},
        {K::origin, KeyedArchive::archivePoint({120, 340})},
        {K::relativePosition, KeyedArchive::archiveSize({0.25, 0.75})},
        {K::winSize, KeyedArchive::archiveSize({260, 200})},
        {K::collapsed, false},
        {K::expandedHeight, 168.0},
    };
}

NoteElement element(const QString &name, const QString &text)
{
    NoteElement element;
    element.name = name;
    element.record = fullRecord(text);
    element.record.insert(StickiePlistKey::name, name);
    element.stamp = {1765550000000, QStringLiteral("machine-a")};
    element.history = {{element.stamp.machine, element.stamp.clock},
                       {QStringLiteral("machine-b"), 1765540000000}};
    return element;
}

// The first byte picks how the remote element fuzzer reads the rest: 0 plain, 1 sealed, 2 lock.
QByteArray mode(char kind, const QByteArray &bytes)
{
    return QByteArray(1, kind) + bytes;
}

void writeRemoteSeeds(const QString &folder)
{
    const ElementEnvelope plain;
    const ElementEnvelope sealed(FuzzAccountLock::cipher());
    NoteElement deleted = element(QStringLiteral("note2"), QString());
    deleted.deleted = true;
    deleted.record.clear();
    write(folder, "plain", mode(0, plain.wrap(element(QStringLiteral("note1"), "milk"))));
    write(folder, "plain-deleted", mode(0, plain.wrap(deleted)));
    write(folder, "sealed", mode(1, sealed.wrap(element(QStringLiteral("note1"), "eggs"))));
    write(folder, "sealed-other-slot", mode(1, sealed.wrap(deleted)));
    write(folder, "lock", mode(2, FuzzAccountLock::lock()));
}

void writeAccountSeeds(const QString &folder)
{
    const auto account = [](const QVariantMap &keys) { return PropertyList::toXml(keys); };
    write(folder, "folder", account({{"folder", QStringLiteral("/home/user/Sync")}}));
    write(folder, "server",
          account({{"server", QStringLiteral("redis://anna:s3cret@127.0.0.1:6380/2")},
                   {"passphrase", QStringLiteral("correct horse")}}));
    write(folder, "both",
          account({{"folder", QStringLiteral("~/Sync")},
                   {"server", QStringLiteral("redis://:pw@[::1]")}}));
    write(folder, "wrong-types", account({{"folder", qint64(1)}, {"server", QVariantList{}}}));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    if (QByteArray(argv[1]) == "--lock") {
        const auto created = EndToEndCipher::create(FuzzAccountLock::passphrase);
        if (!created)
            return 1;
        std::printf("%s\n", created->first.toHex().constData());
        return 0;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const double huge = 1e308;

    QVariantMap folded = fullRecord(QStringLiteral("Shopping list\nmilk\neggs"));
    folded.insert(K::collapsed, true);
    folded.insert(K::expandedHeight, huge);
    QVariantMap wrongTypes{{K::text, qint64(3)},         {K::visible, QStringLiteral("YES")},
                           {K::colour, QByteArray("x")}, {K::fontSize, QStringLiteral("12pt")},
                           {K::name, QVariantList{1}},   {K::origin, QStringLiteral("0,0")},
                           {K::winSize, QVariantMap{}},  {K::expandedHeight, true}};
    QVariantMap absurd = fullRecord(QString());
    absurd.insert(K::origin, KeyedArchive::archivePoint({-huge, huge}));
    absurd.insert(K::winSize,
                  KeyedArchive::archiveSize({std::numeric_limits<double>::infinity(), -1}));
    absurd.insert(K::relativePosition, KeyedArchive::archiveSize({huge, 0.5}));
    absurd.insert(K::name, QStringLiteral("../escape"));

    const QString records = root + QStringLiteral("/NoteRecordFuzz");
    write(records, "full", PropertyList::toXml(fullRecord(QStringLiteral("Grüße 🗒"))));
    write(records, "folded", PropertyList::toXml(folded));
    write(records, "wrong-types", PropertyList::toXml(wrongTypes));
    write(records, "absurd", PropertyList::toXml(absurd));
    write(records, "empty-dict", PropertyList::toXml(QVariantMap{}));

    const QString plists = root + QStringLiteral("/PropertyListFuzz");
    write(plists, "record", PropertyList::toXml(fullRecord(QStringLiteral("text"))));
    write(plists, "nested",
          PropertyList::toXml(
              QVariant(QVariantList{QVariantMap{{"a", QVariantList{qint64(-1), 2.5, true}}},
                                    QByteArray("\0\1", 2), QStringLiteral("<&>")})));
    write(plists, "defaults",
          PropertyList::toXml(QVariantMap{{"storeOption", qint64(0)},
                                          {"nonFocusTransparency", 0.97},
                                          {"verbosity", QStringLiteral("4")}}));

    const QString archives = root + QStringLiteral("/KeyedArchiveFuzz");
    write(archives, "point", KeyedArchive::archivePoint({12.5, -7}));
    write(archives, "size", KeyedArchive::archiveSize({260, 200}));
    write(archives, "colour", KeyedArchive::archiveColour(QColor(1, 2, 3, 4)));
    write(archives, "token", KeyedArchive::archiveToken("folder:/home/user/Sync|user"));

    const QString texts = root + QStringLiteral("/TextDecryptionFuzz");
    write(texts, "empty", AES256::encryptString(QString(), AppDelegate::passphrase).toLatin1());
    write(texts, "short", AES256::encryptString("milk", AppDelegate::passphrase).toLatin1());
    write(
        texts, "unicode",
        AES256::encryptString(QStringLiteral("Grüße 🗒\nzweite Zeile"), AppDelegate::passphrase)
            .toLatin1());
    write(texts, "long",
          AES256::encryptString(QString(300, u'x'), AppDelegate::passphrase).toLatin1());
    writeRemoteSeeds(root + QStringLiteral("/RemoteElementFuzz"));
    writeAccountSeeds(root + QStringLiteral("/AccountFileFuzz"));
    return 0;
}
