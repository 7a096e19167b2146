#include "store/NoteSummary.h"

#include "app/AppDelegate.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

#include <gtest/gtest.h>

namespace {

std::optional<QString> decrypt(const QString &encrypted)
{
    return AES256::decryptString(encrypted, AppDelegate::passphrase);
}

QVariantMap recordWithText(const QString &plain)
{
    return {{StickiePlistKey::text, AES256::encryptString(plain, AppDelegate::passphrase)}};
}

} // namespace

TEST(NoteSummary, IsTheTrimmedStartOfTheTextWithLineEndsMadeSpaces)
{
    struct Case {
        QString text;
        QString summary;
    };
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    const QString emoji = QStringLiteral("\U0001F600");
    const Case cases[] = {
        {QStringLiteral("Hello"), QStringLiteral("Hello")},
        {twenty, twenty},
        {twenty + u'u', twenty},
        {QStringLiteral("\n\n  \tFirst visible  \n"), QStringLiteral("First visible")},
        {QStringLiteral("Short\nnext line here and more"), QStringLiteral("Short next line here")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a  b")},
        {QStringLiteral("a\t\tb   c"), QStringLiteral("a\t\tb   c")},
        {QStringLiteral("  \r\n \n\t "), QString()},
        {QString(), QString()},
        // Counted in UTF-16 units: ten two-unit characters fill the summary.
        {emoji.repeated(11), emoji.repeated(10)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NoteSummary::forRecord(recordWithText(c.text), decrypt), c.summary)
            << c.text.toStdString();
        EXPECT_EQ(NoteSummary::forText(c.text), c.summary) << c.text.toStdString();
    }
}

TEST(NoteSummary, NoTextOnlyWithoutTextAndEmptyWhenTheTextIsUnreadable)
{
    const QByteArray notUtf8 = QByteArrayLiteral("\xff\xfe\x80 bytes");
    const QString notUtf8Cipher = QString::fromLatin1(
        AES256::encryptWithKey(notUtf8, AppDelegate::passphrase).value().toBase64());
    struct Case {
        const char *what;
        QVariantMap record;
        QString summary;
    };
    const Case cases[] = {
        {"no text", {{StickiePlistKey::name, QStringLiteral("n")}}, QStringLiteral("No text")},
        {"empty record", {}, QStringLiteral("No text")},
        {"not Base64", {{StickiePlistKey::text, QStringLiteral("not base64 at all!")}}, QString()},
        {"wrong key",
         {{StickiePlistKey::text, AES256::encryptString("secret", "other key")}},
         QString()},
        {"not UTF-8", {{StickiePlistKey::text, notUtf8Cipher}}, QString()},
        {"number", {{StickiePlistKey::text, 42}}, QString()},
        {"data", {{StickiePlistKey::text, QByteArray("abc")}}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteSummary::forRecord(c.record, decrypt), c.summary) << c.what;
}

TEST(NoteSummary, UsesTheDecryptionItIsGiven)
{
    const QVariantMap record{{StickiePlistKey::text, QStringLiteral("cipher")}};
    int calls = 0;
    const auto decrypt = [&calls](const QString &encrypted) -> std::optional<QString> {
        ++calls;
        return encrypted == QStringLiteral("cipher") ? std::optional(QStringLiteral(" plain "))
                                                     : std::nullopt;
    };
    EXPECT_EQ(NoteSummary::forRecord(record, decrypt), QStringLiteral("plain"));
    EXPECT_EQ(NoteSummary::forRecord(record, decrypt), QStringLiteral("plain"));
    EXPECT_EQ(calls, 2); // nothing is cached
}
