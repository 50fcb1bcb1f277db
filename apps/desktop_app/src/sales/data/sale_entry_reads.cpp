#include "sales/data/sale_entry_reads.h"

#include "database/engine/query_rows.h"
#include "database/generated/rows.h"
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

database::RepositoryResult<std::vector<catalogue::Service>> SaleEntryReads::readServices(
    const QString& businessId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("read services"),
                                            uikit::tr2(texts::readSaleFailed), [&] {
        std::vector<catalogue::Service> services;
        const auto rows = database::engine::toResultRows(client_.select(
            QStringLiteral("SELECT * FROM \"services\" WHERE \"business_id\" = ? ORDER BY \"created_at\" DESC"),
            {businessId}));
        for (const database::ResultRow& row : rows)
            services.push_back(catalogue::serviceFromTableData(database::ServiceTableData::fromRow(row)));
        return services;
    });
}

}  // namespace sales
