#include "sales/data/sale_entry_reads.h"

#include "sales/data/sale_texts.h"

namespace sales {

SaleEntryReads::SaleEntryReads(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("SaleEntryReads"))) {}

database::RepositoryResult<QStringList> SaleEntryReads::readInvoiceNumbers(const QString& businessId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("read invoice numbers"),
                                            uikit::tr2(texts::readSaleFailed), [&] {
        QStringList numbers;
        const auto result = client_.select(
            QStringLiteral("SELECT \"invoice_no\" FROM \"sales\" WHERE \"business_id\" = ?"), {businessId});
        for (const QVariantList& row : result.rows) numbers << row.value(0).toString().toLower();
        return numbers;
    });
}

}  // namespace sales
