// Row classes: JSON form, text form, equality and hash, column maps, copies.
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace database;

namespace {

// Without an argument the optional key is null, which gives the tests the smallest row with a null
// in it.
PartyTypeTableData partyType(std::optional<QString> key = std::nullopt) {
    return PartyTypeTableData({.id = "p1", .name = "Customer", .key = std::move(key)});
}

// The fields not named here (updatedBy, updatedAt, name, phone and address) stay null. Each call
// builds a new object, so comparing two calls compares values and not one object with itself.
SaleInstallmentTableData installment() {
    return SaleInstallmentTableData({.id = "i1",
                                     .createdBy = "u1",
                                     .createdAt = qint64(1700000000000),
                                     .businessId = "b1",
                                     .saleId = "s1",
                                     .installmentNumber = qint64(1),
                                     .installmentType = qint64(2),
                                     .serialNo = qint64(1),
                                     .dueDate = qint64(1700000000000),
                                     .amount = 250.0,
                                     .isCredit = false});
}

// Unlike the installment, this row also sets updatedBy and updatedAt, so a JSON round trip has to
// carry optional values too.
RemindersTableData reminder() {
    return RemindersTableData({.id = "r1",
                               .createdBy = "u1",
                               .updatedBy = "u2",
                               .createdAt = qint64(10),
                               .updatedAt = qint64(20),
                               .businessId = "b1",
                               .date = qint64(1700000000000),
                               .reminderType = qint64(1),
                               .isComplete = true,
                               .title = "Pay rent"});
}

// The parameter is ordered_json because it keeps insertion order. Plain nlohmann::json sorts its
// keys, and the field order would be lost.
QStringList keysOf(const nlohmann::ordered_json& j) {
    QStringList out;
    for (const auto& [k, v] : j.items()) out << QString::fromStdString(k);
    return out;
}

// Text is shown without quotes, so an empty text reads "opening_note=" while a null reads
// "content_key=null".
QStringList describeColumns(const ColumnMap& map) {
    QStringList out;
    for (const auto& [name, value] : map) out << name + u'=' + value.debugText();
    return out;
}

}  // namespace

TEST(RowJson, KeysAreFieldNamesInFieldOrderWithNullsKept) {
    // The JSON key is the field name key, although the column is called content_key.
    EXPECT_EQ(partyType().toJsonText(), QStringLiteral(R"({"id":"p1","name":"Customer","key":null})"));
    EXPECT_EQ(installment().toJsonText(),
              QStringLiteral(
                  R"({"id":"i1","createdBy":"u1","updatedBy":null,"createdAt":1700000000000,"updatedAt":null,)"
                  R"("businessId":"b1","name":null,"phone":null,"address":null,"saleId":"s1","installmentNumber":1,)"
                  R"("installmentType":2,"serialNo":1,"dueDate":1700000000000,"amount":250.0,"isCredit":false})"));
    const ProductSerialEntryTableData serial(
        {.id = "x", .createdBy = "u", .createdAt = qint64(1), .businessId = "b", .serialNo = "SN-1", .productId = "p"});
    const auto json = serial.toJson();
    // Six given values and the five nulls checked below make eleven keys: a null field is written,
    // not dropped.
    EXPECT_EQ(json.size(), 11u);
    for (const char* key : {"updatedBy", "updatedAt", "purchaseId", "batchNo", "productVariantId"})
        EXPECT_TRUE(json.at(key).is_null()) << key;
    // The amount must remain a real in JSON even when it is whole. Written as 250 it would come
    // back as an integer.
    EXPECT_TRUE(installment().toJson().at("amount").is_number_float());
}

TEST(RowJson, FieldNameExceptionsAreTheKeys) {
    const PurchaseDetailsTableData line({.id = "d1",
                                         .createdBy = "u",
                                         .createdAt = qint64(1),
                                         .businessId = "b",
                                         .quantity = 2.0,
                                         .price = 10.0,
                                         .minSalePrice = 12.5,
                                         .productId = "p",
                                         .purchaseId = "pu",
                                         .unitId = "un"});
    // JSON uses the field name minSalePrice and the column map uses sale_price, so renaming one
    // does not rename the other.
    EXPECT_EQ(line.toJson().at("minSalePrice").get<double>(), 12.5);
    EXPECT_FALSE(line.toJson().contains("salePrice"));
    EXPECT_EQ(*line.toColumns(true).find("sale_price"), SqlValue(12.5));
    EXPECT_TRUE(keysOf(installment().toJson()).contains("isCredit"));
    const ExpenseTypeTableData expenseType(
        {.id = "e", .createdBy = "u", .createdAt = qint64(1), .isGlobal = false, .name = "Rent"});
    const ProductBrandTableData brand(
        {.id = "e", .createdBy = "u", .createdAt = qint64(1), .isGlobal = false, .name = "Rent"});
    // These are two separate classes, yet their JSON has the same eight keys in the same order.
    EXPECT_EQ(keysOf(expenseType.toJson()), keysOf(brand.toJson()));
    EXPECT_EQ(keysOf(expenseType.toJson()).size(), 8);
}

TEST(RowJson, ReminderReadsBackWhatItWrote) {
    // Parsing into plain json sorts the keys, so this also shows that fromJson finds values by key
    // and does not rely on their order.
    EXPECT_EQ(RemindersTableData::fromJson(nlohmann::json::parse(reminder().toJson().dump())), reminder());
    EXPECT_EQ(RemindersTableData::fromJsonText(reminder().toJsonText()), reminder());
}

// Optional keys may be missing and unknown keys are ignored, but a required key that is missing or
// null gives the same error. Values are not converted: even 2.0 is refused for an integer, whereas
// mapRow turns a database value of 3.9 into 3.
TEST(RowJson, ReminderReaderIsStrict) {
    struct Case {
        const char* name;
        const char* json;
        const char* error;  // empty: reads
    };
    const Case cases[] = {
        {"optional keys left out",
         R"({"id":"r","createdBy":"u","createdAt":1,"businessId":"b","date":2,"reminderType":0,"isComplete":false,"title":"t","extra":1})",
         ""},
        {"no isComplete",
         R"({"id":"r","createdBy":"u","createdAt":1,"businessId":"b","date":2,"reminderType":0,"title":"t"})",
         "RemindersTableData needs a value under the JSON key \"isComplete\""},
        {"null title",
         R"({"id":"r","createdBy":"u","createdAt":1,"businessId":"b","date":2,"reminderType":0,"isComplete":true,"title":null})",
         "RemindersTableData needs a value under the JSON key \"title\""},
        {"createdAt as a real",
         R"({"id":"r","createdBy":"u","createdAt":1.5,"businessId":"b","date":2,"reminderType":0,"isComplete":true,"title":"t"})",
         "The JSON key \"createdAt\" must hold an integer, not 1.5"},
        {"whole real as date",
         R"({"id":"r","createdBy":"u","createdAt":1,"businessId":"b","date":2.0,"reminderType":0,"isComplete":true,"title":"t"})",
         "The JSON key \"date\" must hold an integer, not 2.0"},
        {"isComplete as a number",
         R"({"id":"r","createdBy":"u","createdAt":1,"businessId":"b","date":2,"reminderType":0,"isComplete":1,"title":"t"})",
         "The JSON key \"isComplete\" must hold true or false, not 1"},
        {"number under a text key",
         R"({"id":7,"createdBy":"u","createdAt":1,"businessId":"b","date":2,"reminderType":0,"isComplete":true,"title":"t"})",
         "The JSON key \"id\" must hold a text, not 7"},
        {"not an object", "[1,2]", "A row is read from a JSON object, not from array"},
        {"not JSON", "{", "RemindersTableData cannot be read from text that is not JSON"},
    };
    for (const auto& c : cases) {
        try {
            const auto row = RemindersTableData::fromJsonText(QString::fromUtf8(c.json));
            // This is reached only when reading succeeded, so a case that expects an error fails
            // here and is named in the output.
            EXPECT_STREQ(c.error, "") << c.name;
            // The one case that reads leaves updatedBy out, and a missing optional key must give
            // an empty optional.
            EXPECT_FALSE(row.updatedBy().has_value());
        } catch (const JsonFieldError& e) {
            // Malformed text and wrong fields both arrive as JsonFieldError, so a caller needs one
            // handler. An unexpected error in the case that should read fails here too, since its
            // expected text is empty.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error)) << c.name;
        }
    }
}

// A whole real keeps its ".0" (250.0), which sets it apart from an integer in the text form.
TEST(RowText, FormatsEveryKind) {
    EXPECT_EQ(partyType().toString(), QStringLiteral("PartyTypeTableData(id: p1, name: Customer, key: null)"));
    EXPECT_EQ(
        installment().toString(),
        QStringLiteral("SaleInstallmentTableData(id: i1, createdBy: u1, updatedBy: null, createdAt: 1700000000000, "
                       "updatedAt: null, businessId: b1, name: null, phone: null, address: null, saleId: s1, "
                       "installmentNumber: 1, installmentType: 2, serialNo: 1, dueDate: 1700000000000, amount: 250.0, "
                       "isCredit: false)"));
    const auto half = installment().copyWith([](auto& f) { f.amount = 0.5; });
    // The comma after the number is part of the match, so extra digits after 0.5 would fail.
    EXPECT_TRUE(half.toString().contains(u"amount: 0.5,"));
    const auto big = installment().copyWith([](auto& f) { f.amount = 1e21; });
    EXPECT_TRUE(big.toString().contains(u"amount: 1e+21,"));
    const auto large = installment().copyWith([](auto& f) { f.amount = 123456789.0; });
    // A value of this size is written out in full, while 1e21 above switches to the exponent form.
    EXPECT_TRUE(large.toString().contains(u"amount: 123456789.0,"));
}

// Both secret fields are replaced by a fixed mask, so neither the content nor its length shows.
// Text forms end up in exception messages, so the masking has to happen in toString() itself.
TEST(RowText, UserSecretsAreMasked) {
    const UserTableData user({.id = "u1",
                              .userName = "Rahim",
                              .userPhone = "01700000000",
                              .userPin = "$2b$12$abcdefghijklmnopqrstuv",
                              .cipherKey = "key-material",
                              .ownReferralCode = "R1"});
    EXPECT_TRUE(user.toString().contains(u"userPin: ******, cipherKey: ******, otherReferralCode: null"));
    EXPECT_FALSE(user.toString().contains(u"$2b$"));
    EXPECT_FALSE(user.toString().contains(u"key-material"));
    const auto noPin = user.copyWith([](auto& f) { f.userPin.reset(); });
    // A null pin prints as null and not as the mask, so the text still tells whether a pin is set.
    EXPECT_TRUE(noPin.toString().contains(u"userPin: null, cipherKey: ******"));
    // The integrity message quotes the text form, so it masks them too.
    const InvalidDataException refused(user.toString(), {{QStringLiteral("userName"), kNotNullableMessage}});
    EXPECT_FALSE(refused.text().contains(u"key-material"));
    // text() puts the exception's name in front of the message.
    EXPECT_TRUE(refused.text().startsWith(u"InvalidDataException: Sorry, UserTableData(id: u1, "));
}

TEST(RowEquality, SameValuesEqualAndHashAlike) {
    EXPECT_EQ(installment(), installment());
    EXPECT_EQ(qHash(installment()), qHash(installment()));
    EXPECT_EQ(partyType("customer"), partyType("customer"));
    EXPECT_NE(partyType("customer"), partyType());

    // Rows that differ only in their last field.
    const auto other = installment().copyWith([](auto& f) { f.isCredit = true; });
    // isCredit is the last field, so a comparison or hash that stopped early would miss this
    // difference.
    EXPECT_NE(installment(), other);
    EXPECT_NE(installment().hashCode(), other.hashCode());
    // The original has number 1 and type 2, and this swaps them. The values are the same as a set,
    // so only a comparison field by field tells the rows apart.
    const auto moved = installment().copyWith([](auto& f) {
        f.installmentNumber = qint64(2);
        f.installmentType = qint64(1);
    });
    EXPECT_NE(installment(), moved) << "the same values in other fields";

    const auto nan = installment().copyWith([](auto& f) { f.amount = std::nan(""); });
    // NaN is unequal to itself, and the row comparison passes that on: a row with a NaN amount
    // does not even equal itself.
    EXPECT_NE(nan, nan);
}

// These checks run at compile time, so a violation stops the build instead of failing a test. They
// keep a row of one table from being compared with, or inserted into, another table that happens
// to have the same fields.
TEST(RowEquality, ClassesOfTheSameLayoutAreDistinctTypes) {
    static_assert(!std::equality_comparable_with<ExpenseTypeTableData, OtherIncomeTypeTableData>);
    static_assert(!std::equality_comparable_with<OwnerCashInTableData, OwnerCashOutTableData>);
    // A row and a companion of the same table cannot be compared either, though both count as
    // insertable into it.
    static_assert(!std::equality_comparable_with<CashCounterTableData, CashCounterTableCompanion>);
    static_assert(InsertableOf<SaleTableData, SaleTable>);
    static_assert(InsertableOf<CashCounterTableCompanion, CashCounterTable>);
    static_assert(!InsertableOf<ExpenseTypeTableData, OtherIncomeTypeTable>);
    // Because Fields has no default constructor, leaving out a required field is a compile error
    // and not an empty value at run time.
    static_assert(!std::is_default_constructible_v<SaleTableData::Fields>, "required fields must be given");
    static_assert(SaleTable::kValidated && !ProductStockSummaryTable::kValidated && AttachmentTable::kLocalOnly);
    SUCCEED();
}

TEST(RowColumns, OnlyNullsAreLeftOut) {
    // Zero, false and an empty text are values, not nulls. Even the null QString counts, because
    // the optional around it is set.
    const CashRegisterTableData closed({.id = "r1",
                                        .createdBy = "u1",
                                        .createdAt = qint64(5),
                                        .businessId = "b1",
                                        .cashCounterId = "c1",
                                        .openingBalance = 0.0,
                                        .status = false,
                                        .openingNote = QString()});
    // Eight values are set, and all eight appear, down to the empty note.
    EXPECT_EQ(describeColumns(closed.toColumns(true)),
              QStringList({"id=r1", "created_by=u1", "created_at=5", "business_id=b1", "cash_counter_id=c1",
                           "opening_balance=0.0", "status=false", "opening_note="}));
    const ColumnMap all = closed.toColumns(false);
    EXPECT_EQ(all.size(), 15);
    EXPECT_TRUE(all.find("updated_by")->isNull());
    // Null columns keep their places when they are included. The status is entry 11 of 15 here,
    // counted from zero, but would be entry 6 in the map without nulls.
    EXPECT_EQ(all.entries()[11].first, QStringLiteral("status"));

    // The three checks cover the optional key left out, written as null, and set.
    EXPECT_EQ(describeColumns(partyType().toColumns(true)), QStringList({"id=p1", "name=Customer"}));
    EXPECT_EQ(describeColumns(partyType().toColumns(false)),
              QStringList({"id=p1", "name=Customer", "content_key=null"}));
    EXPECT_EQ(describeColumns(partyType("customer").toColumns(true)),
              QStringList({"id=p1", "name=Customer", "content_key=customer"}));
}

// The maps leave nulls out and are checked as inserts, so they pass only if no required column was
// null.
TEST(RowColumns, ARowPassesItsOwnIntegrityCheck) {
    EXPECT_TRUE(validateIntegrity(SaleInstallmentTable::definition(), installment().toColumns(true), true).empty());
    // Required texts may be empty: the check asks for a value, not for content.
    EXPECT_TRUE(validateIntegrity(
                    UserTable::definition(),
                    UserTableData({.id = "u", .userName = "", .userPhone = "", .ownReferralCode = ""}).toColumns(true),
                    true)
                    .empty());
}

// The callback gets the fields of a copy by reference. It must take auto&, since with plain auto
// it would change a temporary and the edit would be lost.
TEST(RowCopy, CopyWithChangesOnlyWhatItSays) {
    const auto original = reminder();
    const auto done = original.copyWith([](auto& f) { f.isComplete = false; });
    EXPECT_FALSE(done.isComplete());
    EXPECT_TRUE(original.isComplete());
    EXPECT_EQ(done.title(), original.title());
    // An optional field that the callback does not touch keeps its value and is not reset to null.
    EXPECT_EQ(done.updatedAt(), std::optional<qint64>(20));
}
