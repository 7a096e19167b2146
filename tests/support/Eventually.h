#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Qt's QTRY_, QVERIFY and QCOMPARE macros report to a QTest run, which Google Test never hears
// of: a failed one only returns from the function, and the test passes. These wait the same way
// (the event loop runs meanwhile) and fail the test.
#define ASSERT_EVENTUALLY_WITHIN(condition, milliseconds)                                          \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, milliseconds)) << #condition
#define ASSERT_EVENTUALLY(condition) ASSERT_EVENTUALLY_WITHIN(condition, 5000)

#define ASSERT_EVENTUALLY_EQ_WITHIN(actual, expected, milliseconds)                                \
    do {                                                                                           \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, milliseconds);               \
        ASSERT_EQ(actual, expected);                                                               \
    } while (false)
#define ASSERT_EVENTUALLY_EQ(actual, expected) ASSERT_EVENTUALLY_EQ_WITHIN(actual, expected, 5000)
