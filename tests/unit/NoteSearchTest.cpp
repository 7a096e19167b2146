#include "store/NoteSearch.h"

#include "app/AppDelegate.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

// 200 characters without line ends or double spaces, every position telling itself apart.
QString filler(qsizetype length)
{
    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text += QChar(char16_t(u'a' + i % 23));
    return text;
}

QString withTermAt(qsizetype location, const QString &term, qsizetype length = 200)
{
    QString text = filler(length);
    text.replace(location, term.size(), term);
    return text;
}

std::optional<QString> decrypt(const QString &encrypted)
{
    return AES256::decryptString(encrypted, AppDelegate::passphrase);
}

QVariantMap recordWithText(const QString &plain)
{
    return {{StickiePlistKey::text, AES256::encryptString(plain, AppDelegate::passphrase)}};
}

} // namespace

TEST(NoteSearchContext, ExtendRangeKeepsCountCharactersEachSideCutAtTheEnds)
{
    struct Case {
        TextRange hit;
        qsizetype textLength;
        qint32 count;
        TextRange window;
    };
    const Case cases[] = {
        {{40, 4}, 200, 25, {15, 54}},   // c on each side
        {{10, 4}, 200, 25, {0, 29}},    // near the start: length + c from the start
        {{24, 4}, 200, 25, {0, 29}},    // one short of a full left side
        {{25, 4}, 200, 25, {0, 54}},    // exactly c in
        {{0, 4}, 200, 25, {0, 29}},     // at the start
        {{190, 4}, 200, 25, {165, 35}}, // near the end: cut at the text's end
        {{171, 4}, 200, 25, {146, 54}}, // ends exactly at the text's end
        {{0, 4}, 4, 25, {0, 4}},        // the whole text is the hit
        {{3, 2}, 10, 0, {3, 2}},        // a count of 0 is the hit alone
        {{50, 1}, 200, 5, {45, 11}},
    };
    for (const Case &c : cases) {
        const TextRange window = NoteSearch::extendRange(c.hit, filler(c.textLength), c.count);
        EXPECT_EQ(window, c.window)
            << c.hit.location << "+" << c.hit.length << " in " << c.textLength << " by " << c.count
            << " gave " << window.location << "+" << window.length;
    }
}

TEST(NoteSearchContext, WorkedExamplesGiveTheStatedPieces)
{
    const QString term = QStringLiteral("ZQZQ");

    const QString at40 = withTermAt(40, term);
    const auto context40 = NoteSearch::contextOfFirstHit(at40, term);
    ASSERT_TRUE(context40);
    EXPECT_EQ(context40->size(), 54);
    EXPECT_EQ(*context40, at40.mid(15, 54)); // positions 15 to 68

    const QString at10 = withTermAt(10, term);
    const auto context10 = NoteSearch::contextOfFirstHit(at10, term);
    ASSERT_TRUE(context10);
    EXPECT_EQ(*context10, at10.left(29));
    EXPECT_EQ(context10->size() - context10->indexOf(term) - term.size(), 15);

    const QString atEnd = withTermAt(190, term);
    EXPECT_TRUE(NoteSearch::contextOfFirstHit(atEnd, term)->endsWith(atEnd.right(10)));
}

TEST(NoteSearchContext, OneLineReplacementsAreSinglePasses)
{
    struct Case {
        QString context;
        QString line;
    };
    const Case cases[] = {
        {QStringLiteral("a\nb"), QStringLiteral("a b")},
        {QStringLiteral("a\rb"), QStringLiteral("a b")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a b")},
        {QStringLiteral("a\n\nb"), QStringLiteral("a b")},
        {QStringLiteral("a  b"), QStringLiteral("a b")},
        {QStringLiteral("a   b"), QStringLiteral("a  b")},
        {QStringLiteral("a    b"), QStringLiteral("a  b")},
        {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a  b")},
        {QStringLiteral("a\tb"), QStringLiteral("a\tb")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteSearch::oneLine(c.context), c.line) << c.context.toStdString();
}

TEST(NoteSearchContext, FindsTheFirstHitIgnoringCaseAndTakesTheTermLiterally)
{
    struct Case {
        const char *what;
        QString plain;
        QString term;
        std::optional<QString> context;
    };
    const QString longTerm(10000, u'x');
    const Case cases[] = {
        {"case differs", QStringLiteral("Buy MILK today"), QStringLiteral("milk"),
         QStringLiteral("Buy MILK today")},
        {"first hit only", QStringLiteral("one cat") + QString(40, u'-') + QStringLiteral("cat"),
         QStringLiteral("CAT"), QStringLiteral("one cat") + QString(21, u'-')},
        {"line ends in context", QStringLiteral("top\r\nmiddle\nend"), QStringLiteral("middle"),
         QStringLiteral("top middle end")},
        {"four spaces", QStringLiteral("a    b"), QStringLiteral("b"), QStringLiteral("a  b")},
        {"no hit", QStringLiteral("nothing here"), QStringLiteral("absent"), std::nullopt},
        {"empty term", QStringLiteral("text"), QString(), std::nullopt},
        {"empty text", QString(), QStringLiteral("a"), std::nullopt},
        {"regex dot", QStringLiteral("abc"), QStringLiteral("a.c"), std::nullopt},
        {"regex dot literal", QStringLiteral("x a.c y"), QStringLiteral("a.c"),
         QStringLiteral("x a.c y")},
        {"wildcards", QStringLiteral("a*b?[c]"), QStringLiteral("*b?["), QStringLiteral("a*b?[c]")},
        {"backslash", QStringLiteral("C:\\temp\\x"), QStringLiteral("\\temp\\"),
         QStringLiteral("C:\\temp\\x")},
        {"only spaces", QStringLiteral("one  two"), QStringLiteral("  "),
         QStringLiteral("one two")},
        {"only spaces, none", QStringLiteral("one two"), QStringLiteral("  "), std::nullopt},
        {"term longer than text", QStringLiteral("short"), longTerm, std::nullopt},
        {"long term found", QStringLiteral("<") + longTerm + QStringLiteral(">"), longTerm,
         QStringLiteral("<") + longTerm + QStringLiteral(">")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteSearch::contextOfFirstHit(c.plain, c.term), c.context) << c.what;
}

TEST(NoteSearchContext, RecordsWithoutReadableTextNeverMatch)
{
    const QString term = QStringLiteral("e");
    struct Case {
        const char *what;
        QVariantMap record;
        bool matches;
    };
    const Case cases[] = {
        {"readable", recordWithText(QStringLiteral("hello")), true},
        {"no text", {{StickiePlistKey::name, QStringLiteral("e")}}, false},
        {"not Base64", {{StickiePlistKey::text, QStringLiteral("eeee!")}}, false},
        {"number", {{StickiePlistKey::text, 3}}, false},
        {"wrong key", {{StickiePlistKey::text, AES256::encryptString("eee", "other")}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteSearch::contextInRecord(c.record, term, decrypt).has_value(), c.matches)
            << c.what;
}

TEST(NoteSearchContext, SearchingManyRecordsAtOnceKeepsTheirOrderAndDecryptsEachOnce)
{
    QList<QVariantMap> records;
    for (int index = 0; index < 2000; ++index) {
        QString text = index % 7 == 0 ? QStringLiteral("note %1 has the Needle").arg(index)
                                      : QStringLiteral("note %1 has none").arg(index);
        if (index % 11 == 0)
            text += QStringLiteral(" ÄPFEL, Straße, ΣΊΣΥΦΟΣ \U0001F600 emoji");
        records.append(index % 500 == 3 ? QVariantMap() : recordWithText(text));
    }
    std::atomic<int> decryptions = 0;
    const auto countingDecrypt = [&decryptions](const QString &encrypted) {
        ++decryptions;
        return decrypt(encrypted);
    };
    for (const QString &term :
         {QStringLiteral("needle"), QStringLiteral("äpfel"), QStringLiteral("σίσυφος"),
          QStringLiteral("\U0001F600 E"), QString()}) {
        decryptions = 0;
        const auto contexts = NoteSearch::contextsInRecords(records, term, countingDecrypt);
        ASSERT_EQ(contexts.size(), size_t(records.size()));
        for (int index = 0; index < records.size(); ++index)
            ASSERT_EQ(contexts.at(size_t(index)),
                      NoteSearch::contextInRecord(records.at(index), term, decrypt))
                << index;
        EXPECT_EQ(decryptions, term.isEmpty() ? 0 : 2000 - 4);
        if (!term.isEmpty()) {
            EXPECT_TRUE(std::any_of(contexts.begin(), contexts.end(), [](const auto &context) {
                return context.has_value();
            })) << term.toStdString();
        }
    }
    EXPECT_TRUE(NoteSearch::contextsInRecords({}, QStringLiteral("x"), decrypt).empty());
}
