/*
 * Builds the rows and records that the warranty tests start from. The builders turn a few ids into
 * generated table rows stamped with one shared user and, unless a sale is given another one, one
 * shared business. seedSoldSerial inserts a linked set of them. newCase returns a record in memory
 * whose defaults point at that set, and the test decides whether to store it. LogLines collects
 * what one named logger writes while it is alive, so a test can check the log beside the returned
 * text.
 */
#pragma once
// A shop with one sold serial under warranty: a customer, a supplier, a product with warranty
// days, a sale of it with its serial and warranty row; and a case helper.
#include "core/foundation/logger.h"
#include "database/engine/app_database.h"
#include "database/generated/rows.h"
#include "sales/data/sale_warranty_source.h"
#include "stock/data/warranty_repository.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/row_builders.h"

#include <QStringList>

namespace warranty_test {

inline const QString kBusiness = QStringLiteral("biz-1");
inline const QString kUser = QStringLiteral("user-1");
// 24 times 3,600,000, a day in milliseconds.
inline constexpr qint64 kDay = 86'400'000;

// Customer and supplier come from this same builder with the same party type. What tells them
// apart is the column that refers to them: a sale's customerId or a warranty's supplierId.
inline database::PartyTableData party(const QString& id, const QString& name, const QString& phone = "01711") {
    return database::PartyTableData({SEEDED_ROW_STAMP(id, kUser, 1, kBusiness), .name = name, .companyName = "",
                                     .phone = phone, .address = "", .partyTypeId = "pt-1"});
}

inline database::ProductTableData product(const QString& id, const QString& name, std::optional<qint64> days) {
    return database::ProductTableData({SEEDED_ROW_STAMP(id, kUser, 1, kBusiness), .barcode = id + "-bc", .name = name,
                                       .isBatchWise = false, .isManageStock = true, .categoryId = "cat-1",
                                       .unitId = "unit-1", .warrantyDays = days, .isSerialized = true});
}

// The date goes into the row stamp as well as invoiceDate, so the two agree when a test checks the
// order of sales.
inline database::SaleTableData sale(const QString& id, const QString& invoice, qint64 date,
                                    const QString& customer = "cust-1", const QString& business = kBusiness) {
    return database::SaleTableData({SEEDED_ROW_STAMP(id, kUser, date, business), .invoiceNo = invoice,
                                    .invoiceDate = date, .totalInvoiceAmount = 100, .isQuickSale = false,
                                    .customerId = customer, .paymentModeId = "pm-1"});
}

// A line carries a product or a service. The stamp has kBusiness even when the sale belongs to
// another business, and tests that check line positions pass rising createdAt values.
inline database::SaleDetailsTableData line(const QString& id, const QString& saleId, std::optional<QString> productId,
                                           std::optional<QString> serviceId = std::nullopt, qint64 createdAt = 1) {
    return database::SaleDetailsTableData({SEEDED_ROW_STAMP(id, kUser, createdAt, kBusiness), .quantity = 1,
                                           .price = 100, .productId = productId, .saleId = saleId,
                                           .serviceId = serviceId});
}

// This row refers to its sale by invoice number, while soldSerial uses the sale's id. A test that
// adds a sold product has to keep both references and the serial text in agreement.
inline database::WarrantyTableData warrantyRow(const QString& id, const QString& productId, const QString& invoice,
                                               const QString& serial, qint64 lastDay) {
    return database::WarrantyTableData({SEEDED_ROW_STAMP(id, kUser, 1, kBusiness), .purchaseVoucherNo = "PUR-1",
                                        .purchaseDate = 1, .supplierId = "sup-1", .productId = productId,
                                        .saleVoucherNo = invoice, .productSerialNo = serial, .saleDate = 1,
                                        .lastWarrantyDate = lastDay});
}

inline database::SaleProductSerialTableData soldSerial(const QString& id, const QString& saleId,
                                                       const QString& productId, const QString& serial) {
    return database::SaleProductSerialTableData(
        {SEEDED_ROW_STAMP(id, kUser, 1, kBusiness), .serialNo = serial, .productId = productId, .saleId = saleId});
}

// Karim bought a phone (serial SN-ABC, warranty w-1) on INV-1 from the supplier Rafi.
inline void seedSoldSerial(database::engine::DatabaseClient& client) {
    testing_support::seedRows(
        client, party("cust-1", "Karim", "01711000001"), party("sup-1", "Rafi Traders"), product("p-1", "Phone X", 365),
        sale("sale-1", "INV-1", 1000), line("sd-1", "sale-1", QString("p-1")),
        warrantyRow("w-1", "p-1", "INV-1", "SN-ABC", 400 * kDay), soldSerial("ss-1", "sale-1", "p-1", "SN-ABC"));
}

// No step flag is set, so the case starts as requested. Passing another invoice gives a case whose
// sale is absent or different.
inline stock::WarrantyDetail newCase(const QString& id, const QString& warranty = "w-1",
                                     const QString& serial = "SN-ABC", const QString& invoice = "INV-1") {
    return stock::WarrantyDetail{
        .id = id,
        .warrantyVoucherNo = warranty,
        .warrantyDate = 5000,
        .saleVoucherNo = invoice,
        .productId = "p-1",
        .productSerialNo = serial,
        .businessId = kBusiness,
        .stamp = {.createdBy = kUser, .updatedBy = kUser, .createdAt = 5000, .updatedAt = 5000}};
}

// The log lines of one logger, taken in batches.
class LogLines {
public:
    explicit LogLines(const QString& name) {
        core::Logger::setRootLevel(core::LogLevel::All);
        // The listener captures this, so the object must stay where it is until the destructor
        // removes the listener.
        id_ = core::Logger::addListener([this, name](const core::LogRecord& r) {
            // An error is appended to its message, as in "message | error", so one record stays
            // one line.
            if (r.loggerName == name) lines_ << r.message + (r.error.isEmpty() ? QString() : " | " + r.error);
        });
    }
    ~LogLines() { core::Logger::removeListener(id_); }
    // Leaves the list empty, so the next call returns just the lines logged since this one.
    QStringList take() { return std::exchange(lines_, {}); }

private:
    int id_ = 0;
    QStringList lines_;
};

}  // namespace warranty_test
