/*
 * Checks the functions that list serial numbers, pick out one batch's serials and judge an entered
 * number. The first two are tried together on a list in mixed order, the last through a table of
 * inputs. An accepted number gives no value, a rejected one gives the problem text. A blank entry
 * counts as missing, and being already chosen is decided before being unknown.
 */
#include "stock/data/serial_numbers.h"

#include <gtest/gtest.h>

using namespace stock;
using products::ProductSerial;

namespace {

// The number doubles as the id. The batch is optional, so a serial with no batch and one with an
// empty batch number can both be built.
ProductSerial serial(const QString& number, std::optional<QString> batch) {
    ProductSerial s;
    s.id = number;
    s.serialNo = number;
    s.productId = "p1";
    s.batchNo = std::move(batch);
    return s;
}

TEST(SerialNumbers, TheNumbersAndTheSerialsOfOneBatchKeepTheirOrder) {
    // The numbers are out of order on purpose: a sorted result would fail. Batch "a" is there to
    // be left out when "A" is asked for.
    const QList<ProductSerial> serials{serial("S3", QString("A")), serial("S1", std::nullopt),
                                       serial("S2", QString("A")), serial("S4", QString("")),
                                       serial("S5", QString("a"))};
    EXPECT_EQ(serialNumbersOf(serials), (QStringList{"S3", "S1", "S2", "S4", "S5"}));
    EXPECT_EQ(serialNumbersOf(serialsOfBatch(serials, "A")), (QStringList{"S3", "S2"})) << "exactly, case kept";
    EXPECT_EQ(serialNumbersOf(serialsOfBatch(serials, "")), (QStringList{"S1", "S4"}))
        << "an empty batch number finds the serials without batch";
    EXPECT_TRUE(serialsOfBatch(serials, "B").isEmpty());
    EXPECT_TRUE(serialNumbersOf({}).isEmpty());
}

TEST(SerialNumbers, ValidateSerialNumberTable) {
    // " S9" holds a leading space, so the same text typed with its space is accepted, while " S1"
    // fails against "S1".
    const QStringList available{"S1", "S2", " S9"};
    const QStringList chosen{"S2", "S7"};
    struct Case {
        std::optional<QString> value;
        std::optional<QString> expected;
    } cases[] = {
        {QString("S1"), std::nullopt},
        {QString(""), kSerialNumberMissing},
        {QString("   "), kSerialNumberMissing},
        {std::nullopt, kSerialNumberUnknown},
        {QString("S2"), kSerialNumberAlreadyChosen},  // chosen and available: chosen wins
        {QString("S7"), kSerialNumberAlreadyChosen},  // chosen, not available
        {QString("S3"), kSerialNumberUnknown},
        {QString(" S1"), kSerialNumberUnknown},  // taken as typed, not trimmed
        {QString("S1 "), kSerialNumberUnknown},
        {QString("s1"), kSerialNumberUnknown},  // compared exactly
        {QString(" S9"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validateSerialNumber(c.value, available, chosen), c.expected)
            << (c.value ? ("'" + c.value->toStdString() + "'") : std::string("null"));
    // With nothing available, even a well-formed number is unknown.
    EXPECT_EQ(validateSerialNumber(QString("S1"), {}, {}), kSerialNumberUnknown);
}

}  // namespace
