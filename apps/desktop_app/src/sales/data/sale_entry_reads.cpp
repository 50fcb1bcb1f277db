/*
 * Reads the invoice numbers of one business, either directly with a result or through a
 * subscription with callbacks. Both ways run the same statement and the same row mapping, so they
 * can't drift apart in what they return. Both also show the user the same failure text.
 */
#include "sales/data/sale_entry_reads.h"

#include "sales/data/sale_texts.h"

namespace sales {

namespace {

const QString kInvoiceNumbersSql = QStringLiteral("SELECT \"invoice_no\" FROM \"sales\" WHERE \"business_id\" = ?");

// A null number becomes an empty string and duplicates stay. Whoever compares against the list
// must lowercase too: "INV-7" is held as "inv-7".
QStringList lowercasedNumbers(const database::engine::QueryResult& result) {
    QStringList numbers;
    numbers.reserve(result.size());
    for (const QVariantList& row : result.rows) numbers << row.value(0).toString().toLower();
    return numbers;
}

}  // namespace

QString SaleEntryReads::invoiceNumbersSql() { return kInvoiceNumbersSql; }

SaleEntryReads::SaleEntryReads(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("SaleEntryReads"))) {}

database::RepositoryResult<QStringList> SaleEntryReads::readInvoiceNumbers(const QString& businessId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("read invoice numbers"),
                                            uikit::tr2(texts::readSaleFailed), [&] {
        return lowercasedNumbers(client_.select(kInvoiceNumbersSql, {businessId}));
    });
}

database::engine::WatchSubscription SaleEntryReads::loadInvoiceNumbers(const QString& businessId,
                                                                       std::function<void(const QStringList&)> onData,
                                                                       std::function<void(const QString&)> onError) const {
    // Captures the logger itself instead of this, so the error callback doesn't depend on this
    // object still being there.
    const core::Logger* logger = &logger_;
    auto fail = [logger, onError](const QString& error) {
        logger->severe(QStringLiteral("[Exception] read invoice numbers: ") + error);
        if (onError) onError(uikit::tr2(texts::readSaleFailed));
    };
    // The same handler goes to the read and to startWatch, so an error reported by either is
    // logged and answered alike.
    return database::startWatch(
        [&] {
            return client_.readMapped<QStringList>(kInvoiceNumbersSql, {businessId}, &lowercasedNumbers,
                                                   std::move(onData), fail);
        },
        fail);
}

}  // namespace sales
