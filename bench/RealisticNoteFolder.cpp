#include "RealisticNoteFolder.h"

#include "app/AppDelegate.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/NoteName.h"
#include "store/StickiePlistKeys.h"
#include "store/WindowPosition.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <array>
#include <cmath>

namespace K = StickiePlistKey;

namespace {

const std::array<const char *, 8> sentences = {
    "Call the plumber about the kitchen tap before Thursday.",
    "Ideas for the talk: start with the failure, then the fix, then the numbers.",
    "Groceries: oat milk, rye bread, Gruyère, lemons, coffee beans, 6 eggs.",
    "Meeting notes — budget moved to Q3; ask Zoë for the revised slides.",
    "Passwords are not kept here. Ever.",
    "Books: The Dispossessed; Piranesi; A Memory Called Empire; Middlemarch.",
    "Bike service booked for 14:30. Bring the spare inner tube.",
    "Refactor the importer: split parsing from validation, add a test per format.",
};
const std::array<const char *, 10> colours = {"Yellow", "Blue", "Brown",  "Gray", "Green",
                                              "Orange", "Pink", "Purple", "Red",  "White"};
const std::array<const char *, 3> fonts = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};

// Between about 200 and 600 UTF-8 bytes, a different mix of lines for each note.
QString textOf(int index)
{
    QStringList lines;
    const int lineCount = 4 + index % 7;
    for (int line = 0; line < lineCount; ++line)
        lines << QString::fromUtf8(sentences[(index + line * 3) % sentences.size()]);
    return lines.join(u'\n');
}

QSizeF screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->geometry().size()) : QSizeF(800, 600);
}

} // namespace

QVariantMap RealisticNoteFolder::record(int index, bool visible)
{
    const QString text = textOf(index);
    const QString name = NoteName::make(
        QDateTime(QDate(2023, 1, 1), QTime(9, 0)).addSecs(qint64(index) * 3607), index % 9);

    const QSizeF screen = screenSize();
    const QSizeF size(180 + index % 5 * 20, 140 + index % 4 * 25);
    const QPointF origin(std::fmod(index * 37.0, screen.width() - size.width()),
                         std::fmod(index * 53.0, screen.height() - size.height()));
    const QRectF frame(origin, size);

    QVariantMap plist{
        {K::text, AES256::encryptString(text, AppDelegate::passphrase)},
        {K::visible, visible},
        {K::colour, QString::fromLatin1(colours[index % colours.size()])},
        {K::fontName, QString::fromLatin1(fonts[index % fonts.size()])},
        {K::fontSize, 11.0 + index % 6},
        {K::fontColour,
         KeyedArchive::archiveColour(index % 4 ? QColor(Qt::black) : QColor(40, 40, 120))},
        {K::name, name},
        {K::length, qint64(text.length())},
        {K::origin, KeyedArchive::archivePoint(origin)},
        {K::winSize, KeyedArchive::archiveSize(size)},
        {K::collapsed, index % 20 == 7},
        {K::expandedHeight, size.height()},
    };
    if (auto relative = WindowPosition::relativePositionFor(frame, screen))
        plist.insert(K::relativePosition, KeyedArchive::archiveSize(*relative));
    return plist;
}

// The same bytes the save path writes, but without its flush to disk per file: a thousand of
// those would take longer than the benchmarks themselves.
bool RealisticNoteFolder::writeFolder(const QString &folder, int count, int visibleCount)
{
    if (!QDir().mkpath(folder))
        return false;
    const int stride = visibleCount > 0 ? count / visibleCount : count + 1;
    for (int index = 0; index < count; ++index) {
        const bool visible =
            visibleCount > 0 && index % stride == 0 && index / stride < visibleCount;
        const QVariantMap plist = record(index, visible);
        QFile file(folder + u'/' + plist.value(K::name).toString());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(PropertyList::toXml(plist)) < 0)
            return false;
    }
    return true;
}
