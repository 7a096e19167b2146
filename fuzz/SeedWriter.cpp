// Writes the seed corpus of the fuzz targets with the application's own writers, so that the
// seeds hold every key and every value kind a real note file holds:
//   SeedWriter <folder>   (then check <folder>/* in under fuzz/corpus/)
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

#include "app/AppDelegate.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const double huge = 1e308;

    QVariantMap folded = fullRecord(QStringLiteral("Shopping list\nmilk\neggs"));
    folded.insert(K::collapsed, true);
    folded.insert(K::expandedHeight, huge);
    QVariantMap wrongTypes{{K::text, qint64(3)},        {K::visible, QStringLiteral("YES")},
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
          PropertyList::toXml(QVariant(QVariantList{
              QVariantMap{{"a", QVariantList{qint64(-1), 2.5, true}}}, QByteArray("\0\1", 2),
              QStringLiteral("<&>")})));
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
    write(texts, "unicode",
          AES256::encryptString(QStringLiteral("Grüße 🗒\nzweite Zeile"), AppDelegate::passphrase)
              .toLatin1());
    write(texts, "long",
          AES256::encryptString(QString(300, u'x'), AppDelegate::passphrase).toLatin1());
    return 0;
}
