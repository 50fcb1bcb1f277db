/*
 * Builds a local database with sales whose rows tests can predict, and counts or extends those
 * rows afterwards. A test describes a sale in a plain struct, and the fixture turns it into a
 * header, one line, a money row and a stock row, stored through the repository in one call. The
 * row ids are a fixed prefix plus the sale id, which is how the later helpers find the rows again.
 * Returns and menu rights are written straight into their tables instead.
 */
#pragma once
// A small fixture of stored sales for the sale list, the total sale list and the sale details:
// two customers, a cash and a bank pay mode, sales written through the repository with their
// money and stock rows, and the repositories the state objects take.
#include "sale_repository_fixture.h"

#include "accounts/data/business_repository.h"
#include "books/data/transaction_repository.h"
#include "core/api/api_client.h"
#include "core/network/connectivity_service.h"
#include "core/navigation/menu_repository.h"
#include "stock/data/reuse_product_record.h"
#include "testing/event_loop.h"
#include "testing/memory_store.h"
#include "testing/offline_businesses.h"
#include "testing/shop_masters.h"

#include <QDateTime>

namespace sales_test {

// The defaults describe a cash sale of 100, paid in full. The amounts are independent: setting
// paid to 60 leaves due at 0 unless the test sets that too.
struct StoredSale {
    QString id;
    QString invoiceNo;
    qint64 invoiceDate = 0;
    double total = 100;
    double paid = 100;
    double due = 0;
    double advance = 0;
    QString customerId = QStringLiteral("cu-1");
    QString payModeId = QStringLiteral("pm-cash");
    bool quick = false;
    QString businessId = kBusiness;
};

// Local midnight of a day plus some milliseconds.
inline qint64 localMs(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    // The time is read in the machine's own zone, so localMs(2024, 5, 1, 13, 30) is half past one
    // there and its epoch value differs between zones.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms)).toMSecsSinceEpoch();
}

class SaleListDatabase : public SaleDatabase {
public:
    SaleListDatabase() {
        // Adds the second customer and the bank mode; the default ids "cu-1" and "pm-cash" are not
        // seeded here, so they have to come from the base.
        testing_support::seedRows(
            *database.client,
            parties::toPartyData(
                testing_support::namedParty(kOwner, "cu-2", "Rahima Stores", "01822334455", "pt-customer")),
            settings::payModeToRow(settings::PayMode{.id = "pm-bank",
                                                     .stamp = {.createdBy = kUser, .createdAt = 1},
                                                     .name = "City Bank",
                                                     .contentKey = "bank"}));
        // Server rows arrive only once the local writes are uploaded.
        database.sql("DELETE FROM ps_crud");
        testing_support::downloadBusiness(database, kBusiness, QStringLiteral("Karim Traders"));
        // Clears the upload queue once more, so that tests start with no pending writes from this
        // setup.
        database.sql("DELETE FROM ps_crud");
    }

    // A sale with one product line, its money row and its stock row.
    void add(const StoredSale& s) {
        // The base helper supplies a complete header, and the fields a test may vary are then
        // overwritten.
        sales::Sale header = sale(s.id, s.invoiceNo);
        header.invoiceDate = s.invoiceDate;
        header.totalInvoiceAmount = s.total;
        header.totalPaid = s.paid;
        header.dueCollection = s.due;
        header.advanceCollection = s.advance;
        header.customerId = s.customerId;
        header.paymentModeId = s.payModeId;
        header.isQuickSale = s.quick;
        header.businessId = s.businessId;
        // A single unit priced at the whole total keeps the line in step with the header: a total
        // of 100 gives one "pr-box" at 100.
        sales::SaleLine line = productLine("li-" + s.id, "pr-box", 1, s.total);
        line.saleId = s.id;
        // The business is set on all four rows, so a sale given to another business has no part
        // left in kBusiness.
        line.businessId = s.businessId;
        books::VoucherTransaction money = moneyRow("tx-" + s.id, s.id);
        money.businessId = s.businessId;
        // The stock row hangs on the money row's id, and rowsOf counts it by that link.
        books::TransactionDetailLine stock = stockRow("td-" + s.id, line, money.id);
        stock.businessId = s.businessId;
        const auto inserted = repository.insertSale({}, {line}, header, {}, money, {stock});
        // A failure here ends only this method; the calling test runs on unless it checks for
        // fatal failures.
        ASSERT_TRUE(inserted.ok()) << inserted.failureText().toStdString();
    }

    // Call it after add for the same sale, since it points at the line "li-" plus the sale id. The
    // return is always for 1 unit at 10 in kBusiness, whatever the sale's own total or business.
    void returnLineOf(const QString& saleId) {
        testing_support::seedRows(
            *database.client,
            database::SaleReturnTableData({.id = "rt-" + saleId, .createdBy = kUser, .createdAt = 1,
                                           .businessId = kBusiness, .returnNo = "RT-1", .returnDate = 1,
                                           .totalAmount = 10, .paymentModeId = "pm-cash"}),
            database::SaleReturnDetailsTableData({.id = "rd-" + saleId, .createdBy = kUser, .createdAt = 1,
                                                  .businessId = kBusiness, .quantity = 1, .price = 10,
                                                  .invoiceNo = "INV", .productId = "pr-box", .unitId = "un-box",
                                                  .saleReturnId = "rt-" + saleId, .saleDetailsId = "li-" + saleId}));
    }

    // The role "ro-1" of kUser in kBusiness with these rights on the menu "sales".
    void salesRights(bool write, bool print) {
        // The right is reached in steps: user to role in the business, then role to menu through
        // the permission. The ids are fixed, so this sets up one role per database.
        database.sql("INSERT INTO user_business (id, business_id, user_id, role_id, user_name) VALUES "
                     "('ub-1', ?, ?, 'ro-1', 'Karim Seller')",
                     {kBusiness, kUser});
        database.sql("INSERT INTO menus (id, name, content_key, is_menu, is_parent, group_id, serial_no) VALUES "
                     "('mn-sales', 'Sales', 'sales', 1, 0, 'gr-1', 1)");
        // Read and delete are always granted; salesRights(true, false) stores read 1, write 1,
        // delete 1, print 0.
        database.sql("INSERT INTO menu_permissions (id, name, is_read, is_write, is_delete, is_print, role_id, menu_id) "
                     "VALUES ('mp-1', 'Sales', 1, ?, 1, ?, 'ro-1', 'mn-sales')",
                     {write ? 1 : 0, print ? 1 : 0});
    }

    // A sale from add has one row of each kind, so 4 means it is whole and 0 that nothing is left.
    // Values between show a partial delete.
    int rowsOf(const QString& saleId) {
        int n = 0;
        n += int(ids("sales", "\"id\" = ?", {saleId}).size());
        n += int(ids("sale_details", "\"sale_id\" = ?", {saleId}).size());
        n += int(ids("transaction", "\"reference_no\" = ?", {saleId}).size());
        n += int(ids("transaction_detail", "\"transaction_id\" = ?", {"tx-" + saleId}).size());
        return n;
    }

    // The repositories work on the client of the inherited database, which is built before these
    // members and destroyed after them.
    books::TransactionRepository transactions{*database.client};
    stock::ReuseProductRecordRepository reuse{*database.client};
    core::MenuRepository menus{*database.client};
    testing_support::OfflineBusinessRepository businesses{*database.client};
};

}  // namespace sales_test
