/*
 * Puts known charges and voucher charge lines into a temporary database, so that tests can check
 * the repository and the pages against them. The repository is opened on the inherited client, so
 * what a test seeds is what the repository reads. charge and chargeLine write without going
 * through the repository, and row and chargeCount read with plain SQL, which gives tests a view
 * that does not depend on the code they check; stored reads through the repository. sampleCharge
 * touches no database and builds a value to insert, update or compare.
 */
#pragma once
// The shared temporary database for the additional charge tests, with builders of charges.
#include "database/generated/rows.h"
#include "settings/data/additional_charge_repository.h"
#include "testing/app_database.h"
#include "testing/row_builders.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace charge_test {

// The defaults describe an enabled amount charge of one business, allowed for all four voucher
// kinds, so a test names just what differs. Designated initializers must keep the order of
// declaration, as in {.purchase = false, .global = true}.
struct Flags {
    bool enabled = true, purchase = true, purchaseReturn = true, sale = true, saleReturn = true;
    bool percentage = false, global = false;
};

class ChargeDatabase : public testing_support::TempAppDatabase {
public:
    // The base class is constructed before this initializer runs and destroyed after the
    // repository, so the repository never outlives the client it is built on.
    ChargeDatabase() : repository(std::make_unique<settings::AdditionalChargeRepository>(*client)) {}

    // The updated-by and updated-at stamps are left out, and tests rely on finding no update time
    // on a seeded row. The content key follows from the id: c1 gets key_c1. A global charge is
    // stored without a business.
    void charge(const QString& id, const QString& name, Flags f = Flags{}) {
        testing_support::seedRows(
            *client, database::AdditionalChargeTableData(
                         {.id = id,
                          .isGlobal = f.global,
                          .businessId = f.global ? std::nullopt : std::optional<QString>(QStringLiteral("b-1")),
                          .createdBy = QStringLiteral("u-0"),
                          .createdAt = 1000,
                          .name = name,
                          .key = QStringLiteral("key_") + id,
                          .isPercentage = f.percentage,
                          .isEnabled = f.enabled,
                          .isPurchaseEnabled = f.purchase,
                          .isPurchaseReturnEnabled = f.purchaseReturn,
                          .isSaleEnabled = f.sale,
                          .isSaleReturnEnabled = f.saleReturn}));
    }
    // One charge line of a voucher of the table's kind that names the charge.
    void chargeLine(const QString& table, const QString& voucherColumn, const QString& chargeId) {
        // The id depends on the table alone, so a second call for the same table repeats it,
        // whichever charge it names.
        const QString id = table + "-line";
        // The branch fixes which voucher column is filled; voucherColumn serves the failure text
        // for an unknown table. No voucher row v-1 is created here.
        if (table == "sale_additional_charges")
            testing_support::seedRows(
                *client, database::SaleAdditionalChargeTableData({SEEDED_ROW_STAMP(id, kAuthor, 1000, kBusiness),
                                                                  .amount = 50, .additionalChargeId = chargeId,
                                                                  .saleId = kVoucher, .isMyExpense = false}));
        else if (table == "sale_return_additional_charges")
            testing_support::seedRows(*client, database::SaleReturnAdditionalChargeTableData(
                                                   {SEEDED_ROW_STAMP(id, kAuthor, 1000, kBusiness), .amount = 50,
                                                    .additionalChargeId = chargeId, .saleReturnId = kVoucher}));
        else if (table == "purchase_additional_charges")
            testing_support::seedRows(*client, database::PurchaseAdditionalChargeTableData(
                                                   {SEEDED_ROW_STAMP(id, kAuthor, 1000, kBusiness), .amount = 50,
                                                    .additionalChargeId = chargeId, .purchaseId = kVoucher}));
        else if (table == "purchase_return_additional_charges")
            testing_support::seedRows(*client, database::PurchaseReturnAdditionalChargeTableData(
                                                   {SEEDED_ROW_STAMP(id, kAuthor, 1000, kBusiness), .amount = 50,
                                                    .additionalChargeId = chargeId, .purchaseReturnId = kVoucher}));
        else
            ADD_FAILURE() << "no charge line table " << table.toStdString() << " (" << voucherColumn.toStdString()
                          << ")";
    }
    // The columns are joined into the statement as text, so one call can ask for several, and
    // at(0), at(1) and so on follow their order. The result is empty when no row has the id, which
    // tests use as an existence check.
    std::optional<QVariantList> row(const QString& id, const QString& columns) {
        return client->getFirstOrNull("SELECT " + columns + " FROM mst_tbl_additional_charges WHERE id = ?", {id});
    }
    // The charge as the repository reads it now; a test failure (and an empty charge) where none.
    settings::AdditionalCharge stored(const QString& id) {
        // A failed read turns into an empty list here, so it ends in the same test failure as a
        // missing charge.
        const auto all = repository->readAdditionalCharges();
        for (const auto& c : all.valueOr({}))
            if (c.id == id) return c;
        ADD_FAILURE() << "no charge " << id.toStdString();
        return {};
    }
    int chargeCount() {
        // COUNT without a GROUP BY gives one row even for an empty table, so the result is read
        // without a check.
        return client->getFirstOrNull("SELECT COUNT(*) FROM mst_tbl_additional_charges")->at(0).toInt();
    }

    // This author differs from the u-7 whom the page and entry tests act as, so a kept creator can
    // be told from a new editor.
    inline static const QString kAuthor = QStringLiteral("u-0");
    inline static const QString kBusiness = QStringLiteral("b-1");
    inline static const QString kVoucher = QStringLiteral("v-1");
    std::unique_ptr<settings::AdditionalChargeRepository> repository;
};

// The user u-1 and time 5000 differ from the seeded u-0 and 1000, which shows whose values ended
// up in a row. The content key stays null unless the test sets it.
inline settings::AdditionalCharge sampleCharge(const QString& id, const QString& name) {
    return settings::AdditionalCharge{
        .id = id,
        .name = name,
        .businessId = QString("b-1"),
        .stamp = {.createdBy = "u-1", .updatedBy = QString("u-1"), .createdAt = 5000, .updatedAt = 5000}};
}

}  // namespace charge_test
