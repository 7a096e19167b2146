#include "cloud/EndToEndCipher.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Status = EndToEndCipher::Status;

// One account's lock and cipher for the whole suite: deriving a key costs a tenth of a second.
struct Account {
    QByteArray lock;
    EndToEndCipher cipher;
};
const Account &account()
{
    static const Account made = [] {
        auto created = EndToEndCipher::create(QStringLiteral("correct horse battery staple"));
        return Account{created->first, created->second};
    }();
    return made;
}

const QByteArray note = QByteArrayLiteral("<plist><dict><key>name</key>…</dict></plist>");
const QByteArray place = QByteArrayLiteral("slot-1");

TEST(EndToEndCipherTest, SealedValuesOpenOnAnyMachineThatKnowsThePassphrase)
{
    Status status = Status::damaged;
    const auto other = EndToEndCipher::unlock(QStringLiteral("correct horse battery staple"),
                                              account().lock, &status);
    ASSERT_TRUE(other);
    EXPECT_EQ(status, Status::ok);
    for (const QByteArray &plain : {note, QByteArray(), QByteArray(100000, 'x')}) {
        const QByteArray sealed = account().cipher.seal(plain, place);
        EXPECT_EQ(sealed.size(), plain.size() + 29);
        EXPECT_EQ(other->open(sealed, place, &status), plain);
        EXPECT_EQ(status, Status::ok);
    }
    // A fresh nonce each time: equal notes do not give equal ciphertext.
    EXPECT_NE(account().cipher.seal(note, place), account().cipher.seal(note, place));
    EXPECT_FALSE(account().cipher.seal(note, place).contains("plist"));
}

TEST(EndToEndCipherTest, AnythingAlteredOrMisplacedFailsToOpen)
{
    const QByteArray sealed = account().cipher.seal(note, place);
    struct Case {
        const char *label;
        QByteArray bytes;
        QByteArray place;
        Status expected;
    };
    auto flipped = [&](qsizetype at) {
        QByteArray copy = sealed;
        copy[at] = char(copy[at] ^ 0x01);
        return copy;
    };
    const Case cases[] = {
        {"nonce bit", flipped(3), place, Status::damaged},
        {"ciphertext bit", flipped(20), place, Status::damaged},
        {"tag bit", flipped(sealed.size() - 1), place, Status::damaged},
        {"truncated", sealed.left(sealed.size() - 5), place, Status::damaged},
        {"only a header", sealed.left(10), place, Status::damaged},
        {"empty", QByteArray(), place, Status::damaged},
        {"another slot", sealed, QByteArrayLiteral("slot-2"), Status::damaged},
        {"version 0", QByteArray(1, '\0') + sealed.mid(1), place, Status::damaged},
        {"newer version", QByteArray(1, '\2') + sealed.mid(1), place, Status::newerVersion},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Status status = Status::ok;
        EXPECT_FALSE(account().cipher.open(c.bytes, c.place, &status));
        EXPECT_EQ(status, c.expected);
    }
}

TEST(EndToEndCipherTest, ALockOpensOnlyWithItsPassphrase)
{
    QByteArray newerLock = account().lock;
    newerLock[0] = char(2);
    QByteArray greedyLock = account().lock;
    greedyLock[2] = char(40); // 2^40 scrypt rounds
    // Within what scrypt allows, but a stall of seconds and a quarter of a gigabyte on every
    // machine of the account, for anyone who can write the lock.
    QByteArray hungryLock = account().lock;
    hungryLock[2] = char(17);
    hungryLock[3] = char(16);
    QByteArray slowLock = account().lock;
    slowLock[4] = char(4);
    struct Case {
        const char *label;
        QString passphrase;
        QByteArray lock;
        Status expected;
    };
    const Case cases[] = {
        {"wrong passphrase", QStringLiteral("correct horse battery stapler"), account().lock,
         Status::wrongPassphrase},
        {"empty passphrase", QString(), account().lock, Status::wrongPassphrase},
        {"newer lock", QStringLiteral("correct horse battery staple"), newerLock,
         Status::newerVersion},
        {"costs out of bounds", QStringLiteral("correct horse battery staple"), greedyLock,
         Status::damaged},
        {"costs of a quarter gigabyte", QStringLiteral("correct horse battery staple"), hungryLock,
         Status::damaged},
        {"four times the rounds", QStringLiteral("correct horse battery staple"), slowLock,
         Status::damaged},
        {"truncated lock", QStringLiteral("correct horse battery staple"), account().lock.left(30),
         Status::damaged},
        {"no lock", QStringLiteral("correct horse battery staple"), QByteArray(), Status::damaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Status status = Status::ok;
        EXPECT_FALSE(EndToEndCipher::unlock(c.passphrase, c.lock, &status));
        EXPECT_EQ(status, c.expected);
    }
}

TEST(EndToEndCipherTest, HiddenNamesAreStablePerAccountAndTellNothing)
{
    const QString name = QStringLiteral("2024061512000001");
    const auto again =
        EndToEndCipher::unlock(QStringLiteral("correct horse battery staple"), account().lock);
    const auto otherAccount =
        EndToEndCipher::create(QStringLiteral("correct horse battery staple"));
    EXPECT_EQ(account().cipher.hiddenName(name), again->hiddenName(name));
    EXPECT_NE(account().cipher.hiddenName(name), otherAccount->second.hiddenName(name));
    EXPECT_NE(account().cipher.hiddenName(name),
              account().cipher.hiddenName(QStringLiteral("2024061512000002")));
    // Random-looking hex may hold any short run of digits by chance; the whole name never.
    const QByteArray hidden = account().cipher.hiddenName(name);
    EXPECT_FALSE(hidden.contains(name.toLatin1()));
    EXPECT_EQ(hidden.size(), 64);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(QString::fromLatin1(hidden))
                    .hasMatch());
}

} // namespace
