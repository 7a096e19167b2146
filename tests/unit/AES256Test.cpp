#include "store/AES256.h"
#include "app/AppDelegate.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString &passphrase()
{
    return AppDelegate::passphrase;
}

QString base64Of(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QString cipherOfBytes(const QByteArray &plain, const QString &key = passphrase())
{
    return base64Of(AES256::encryptWithKey(plain, key).value());
}

// The same encryption by the openssl command line; nullopt when it does not run.
std::optional<QString> opensslEncrypt(const QByteArray &plain, const QString &key)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                   QString::fromLatin1(AES256::keyBytes(key).toHex()), QStringLiteral("-iv"),
                   QString(32, u'0'), QStringLiteral("-base64"), QStringLiteral("-A")});
    if (!openssl.waitForStarted())
        return std::nullopt;
    openssl.write(plain);
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished() || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        return std::nullopt;
    return QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
}

TEST(AES256KeyTest, PassphraseIsTheBuiltInSixtyNineCharacters)
{
    EXPECT_EQ(passphrase().size(), 69);
    EXPECT_EQ(passphrase().toUtf8().size(), 69);
    EXPECT_TRUE(passphrase().startsWith(QStringLiteral("GYIqaeyq *tbxwyoLdye")));
    EXPECT_TRUE(passphrase().endsWith(QStringLiteral("[gruk bodyText] usingPhrases:")));
}

TEST(AES256KeyTest, KeyIsTheFirst32Utf8BytesZeroPadded)
{
    const QByteArray zeros(32, '\0');
    struct Case {
        const char *label;
        QString key;
        QByteArray expected;
    };
    const Case cases[] = {
        {"empty", QString(), zeros},
        {"short", QStringLiteral("abc"), QByteArray("abc") + QByteArray(29, '\0')},
        {"exactly 32", QString(32, u'k'), QByteArray(32, 'k')},
        {"passphrase", passphrase(), QByteArray("GYIqaeyq *tbxwyoLdye = [wiyh ajf")},
        // 11 euro signs are 33 bytes: the cut falls inside the last character.
        {"multi-byte cut", QString(11, QChar(0x20AC)),
         QString(11, QChar(0x20AC)).toUtf8().left(32)},
        {"non-ASCII short", QStringLiteral("Schlüssel"),
         QStringLiteral("Schlüssel").toUtf8() + QByteArray(22, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray key = AES256::keyBytes(c.key);
        EXPECT_EQ(key.size(), 32);
        EXPECT_EQ(key, c.expected);
    }
}

// Produced by `openssl enc -aes-256-cbc` with the passphrase's first 32 bytes and a zero IV.
TEST(AES256VectorTest, EncryptsAndDecryptsKnownVectors)
{
    struct Vector {
        QString text;
        QString stored;
    };
    const Vector vectors[] = {
        {QString(), QStringLiteral("Ly56uHWURLk2z1qaqRcTQQ==")},
        {QStringLiteral("Shopping list\nmilk"),
         QStringLiteral("su/zU6Ku5l//qD9EWneuJZSkyrQRZUQMH1hF7Hp0ZYs=")},
        {QStringLiteral("0123456789abcdef"),
         QStringLiteral("RzNdsn5YUet6e/E+Q0Bf21sPGhHFf+Xrbam4d3KVqpM=")},
    };
    for (const Vector &v : vectors) {
        SCOPED_TRACE(v.text.toStdString());
        EXPECT_EQ(AES256::encryptString(v.text, passphrase()), v.stored);
        const std::optional<QString> text = AES256::decryptString(v.stored, passphrase());
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, v.text);
    }
}

TEST(AES256VectorTest, EmptyTextIsOneBlockAndComesBackPresentAndEmpty)
{
    const QString stored = AES256::encryptString(QString(), passphrase());
    EXPECT_EQ(stored.size(), 24);
    EXPECT_EQ(AES256::encryptWithKey(QByteArray(), passphrase())->size(), 16);
    const std::optional<QString> text = AES256::decryptString(stored, passphrase());
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->isEmpty());
    EXPECT_FALSE(text->isNull());
}

TEST(AES256VectorTest, MatchesTheOpensslCommandLine)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "no openssl command line";
    struct Case {
        QString text;
        QString key;
    };
    const Case cases[] = {
        {QString(), passphrase()},
        {QStringLiteral("Shopping list\nmilk"), passphrase()},
        {QStringLiteral("Grüße aus Köln — 日本語のメモ 🙂"), passphrase()},
        {QString(1000, u'x'), passphrase()},
        {QStringLiteral("short key, non-ASCII: ñandú"), QStringLiteral("clé")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        const std::optional<QString> expected = opensslEncrypt(c.text.toUtf8(), c.key);
        ASSERT_TRUE(expected.has_value()) << "openssl enc failed";
        EXPECT_EQ(AES256::encryptString(c.text, c.key), *expected);
        EXPECT_EQ(AES256::decryptString(*expected, c.key), c.text);
    }
}

TEST(AES256RoundTripTest, TextsComeBackUnchanged)
{
    const QString texts[] = {
        QStringLiteral("a"),
        QStringLiteral("Grüße, ça va? Ελληνικά, 中文, emoji 🙂👍🏽"),
        // A leading byte order mark belongs to the text and is kept.
        QString(QChar(0xFEFF)) + QStringLiteral("after a BOM"),
        QStringLiteral("line one\r\nline two\ttabbed\n"),
        QString(1, QChar(u'\0')) + QStringLiteral("embedded NUL"),
        QString(1024 * 1024, u'm'),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        const QString stored = AES256::encryptString(text, passphrase());
        EXPECT_FALSE(stored.contains(u'\n'));
        EXPECT_EQ(AES256::decryptString(stored, passphrase()), text);
    }
}

TEST(AES256RoundTripTest, CipherGrowsByAWholeBlockOfPaddingAtEachBoundary)
{
    struct Case {
        int plainBytes;
        int cipherBytes;
    };
    const Case cases[] = {{0, 16},  {1, 16},  {15, 16}, {16, 32},
                          {17, 32}, {31, 32}, {32, 48}, {1024 * 1024, 1024 * 1024 + 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plainBytes);
        const QByteArray plain(c.plainBytes, 'p');
        const std::optional<QByteArray> cipher = AES256::encryptWithKey(plain, passphrase());
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(cipher->size(), c.cipherBytes);
        EXPECT_EQ(AES256::decryptWithKey(*cipher, passphrase()), plain);
    }
}

TEST(AES256RoundTripTest, SixteenUtf8BytesOfNonAsciiTextTakeTwoBlocks)
{
    const QString text = QStringLiteral("äöüßäöüß"); // 8 characters, 16 bytes
    ASSERT_EQ(text.toUtf8().size(), 16);
    const QString stored = AES256::encryptString(text, passphrase());
    EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(), 32);
    EXPECT_EQ(AES256::decryptString(stored, passphrase()), text);
}

TEST(AES256RoundTripTest, ShortKeysWorkAndKeysAreNotInterchangeable)
{
    const QString text = QStringLiteral("under a short key");
    const QString stored = AES256::encryptString(text, QStringLiteral("abc"));
    EXPECT_EQ(AES256::decryptString(stored, QStringLiteral("abc")), text);
    // "abc" and "abc\0" make the same zero-padded key buffer.
    EXPECT_EQ(AES256::decryptString(stored, QStringLiteral("abc") + QChar(u'\0')), text);
    EXPECT_NE(AES256::decryptString(stored, passphrase()), std::optional<QString>(text));
    EXPECT_NE(stored, AES256::encryptString(text, passphrase()));
}

TEST(AES256DecryptFailureTest, GivesNoTextForAnythingButAGoodStoredText)
{
    const QString good = QStringLiteral("su/zU6Ku5l//qD9EWneuJZSkyrQRZUQMH1hF7Hp0ZYs=");
    struct Case {
        const char *label;
        QString stored;
    };
    const Case cases[] = {
        {"empty string", QString()},
        {"not Base64 at all", QStringLiteral("this is plain text!")},
        {"line break inside", good.left(20) + u'\n' + good.mid(20)},
        {"CRLF inside", good.left(20) + QStringLiteral("\r\n") + good.mid(20)},
        {"line break at the end", good + u'\n'},
        {"line break in place of a character", good.left(20) + u'\n' + good.mid(21)},
        {"space in place of a character", good.left(20) + u' ' + good.mid(21)},
        {"padding missing", QStringLiteral("Ly56uHWURLk2z1qaqRcTQQ")},
        {"padding short", QStringLiteral("Ly56uHWURLk2z1qaqRcTQQ=")},
        {"too much padding", QStringLiteral("Ly56uHWURLk2z1qaqRcTQ===")},
        {"padding inside", QStringLiteral("Ly56uHWURLk2z1qaqRcTQQ==Ly56uHWURLk2z1qaqRcTQQ==")},
        {"character after padding", QStringLiteral("Ly56uHWURLk2z1qaqRcTQ=Q")},
        {"URL-safe alphabet", QStringLiteral("su_zU6Ku5l--qD9EWneuJZSkyrQRZUQMH1hF7Hp0ZYs=")},
        {"non-Latin-1 character", good.left(20) + QChar(0x0100) + good.mid(21)},
        {"Latin-1 letter", good.left(20) + QChar(0x00E9) + good.mid(21)},
        {"ciphertext of 15 bytes", base64Of(QByteArray(15, 'c'))},
        {"ciphertext of 17 bytes", base64Of(QByteArray::fromBase64(good.toLatin1()) + 'c')},
        {"ciphertext cut by a block", base64Of(QByteArray::fromBase64(good.toLatin1()).left(16))},
        {"bad padding", base64Of(QByteArray(16, '\0'))},
        {"invalid UTF-8 byte", cipherOfBytes(QByteArray("ok \xff\xfe", 5))},
        {"UTF-8 cut inside a character", cipherOfBytes(QByteArray("abc\xc3", 4))},
        {"overlong UTF-8", cipherOfBytes(QByteArray("\xc0\x80", 2))},
        {"UTF-8 encoded surrogate", cipherOfBytes(QByteArray("\xed\xa0\x80", 3))},
        {"wrong key", cipherOfBytes("secret", QStringLiteral("another key"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AES256::decryptString(c.stored, passphrase()), std::nullopt)
            << c.stored.toStdString();
    }
}

TEST(AES256DecryptFailureTest, StrictBase64StillAcceptsEveryCanonicalForm)
{
    struct Case {
        QString encoded;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QString(), QByteArray()},
        {QStringLiteral("AA=="), QByteArray(1, '\0')},
        {QStringLiteral("AAA="), QByteArray(2, '\0')},
        {QStringLiteral("AAAA"), QByteArray(3, '\0')},
        {QStringLiteral("+/+/"), QByteArray("\xfb\xff\xbf", 3)},
        // Trailing bits that are not zero are not checked, as common decoders do.
        {QStringLiteral("AB=="), QByteArray(1, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoded.toStdString());
        EXPECT_EQ(AES256::fromStrictBase64(c.encoded), c.bytes);
    }
}

} // namespace
