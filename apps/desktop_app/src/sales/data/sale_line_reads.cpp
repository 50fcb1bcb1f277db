/*
 * Finds the product behind a code and lists the serials that a line of a stored sale may use. Each
 * query is built by a static method that returns the statement with its parameters, and the direct
 * and the subscribed reads share it. A code lookup takes two steps: the first matching row gives
 * the product id, then the product is read with its relations. The subscribed lookup chains these
 * steps through callbacks and must give the same answers as the direct one, so a change to the row
 * rules belongs in both.
 */
#include "sales/data/sale_line_reads.h"

#include "database/engine/query_rows.h"
#include "database/engine/watch_delivery.h"
#include "products/data/product_texts.h"
#include "stock/data/stock_models.h"
#include "uikit/l10n.h"

#include <QStringList>
#include <QVariant>

#include <memory>

namespace sales {

namespace {
inline constexpr uikit::Tx kLookupFailed{"Couldn't read the product of the code!", "কোডের পণ্য পড়া যায়নি!"};
inline constexpr uikit::Tx kSerialsFailed{"Couldn't read the product serials!", "পণ্যের সিরিয়াল পড়া যায়নি!"};

// Checks the stored type, not whether the value could be converted: a numeric id is not text.
bool isText(const QVariant& v) { return v.isValid() && !v.isNull() && v.typeId() == QMetaType::QString; }
// A column that isn't in the result and an SQL NULL count as the same thing.
bool isAbsent(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Writes a row for an error text, such as {product_id: 5, barcode: null, serial_no: A1}. A row
// shorter than the column list shows null for the rest.
QString rowText(const QStringList& columns, const QVariantList& row) {
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i)
        parts << columns[i] + QStringLiteral(": ") +
                     (i < row.size() && !isAbsent(row[i]) ? row[i].toString() : QStringLiteral("null"));
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

QList<products::ProductSerial> serialsFrom(const database::engine::QueryResult& result) {
    QList<products::ProductSerial> out;
    for (const database::ResultRow& row : database::engine::toResultRows(result))
        out.push_back(stock::productSerialFromRow(row));
    return out;
}

// The first row of a code's lookup, read on a worker.
struct CodeRow {
    bool found = false;
    // A bad row travels back as data, not as an exception, so the receiver can answer with
    // refusedData and this text instead of the general lookup failure.
    std::optional<QString> problem;
    // Filled only when a row was found and has no problem.
    QString productId;
    bool isSerial = false;
};
}  // namespace

SaleLineReads::SaleLineReads(database::engine::DatabaseClient& client, products::ProductRepository& products)
    : client_(client),
      products_(products),
      logger_(core::Logger::get(QStringLiteral("SaleRepository"))) {}

// The LEFT JOIN keeps a product without serials, and gives one row per serial otherwise. IS NOT
// leaves out of the second part what the barcode part already gave, yet keeps products whose
// barcode is NULL; with <> those would be lost. The parameters are bound by position, so their
// order must follow the question marks.
SaleLineQuery SaleLineReads::productCodeLookupQuery(const QString& businessId, const QString& code) {
    // The rows of products joined with their serials where the barcode or the serial number is the
    // code, in two index-friendly parts: the barcode's rows first, then the serial's others.
    return {QStringLiteral("SELECT p.\"id\" AS product_id, p.\"barcode\" AS barcode, ps.\"serial_no\" AS serial_no "
                           "FROM \"products\" p LEFT JOIN \"product_serial\" ps ON ps.\"product_id\" = p.\"id\" "
                           "WHERE p.\"barcode\" = ? AND p.\"business_id\" = ? "
                           "UNION ALL SELECT p.\"id\", p.\"barcode\", ps.\"serial_no\" FROM \"product_serial\" ps "
                           "JOIN \"products\" p ON p.\"id\" = ps.\"product_id\" WHERE ps.\"serial_no\" = ? "
                           "AND p.\"business_id\" = ? AND p.\"barcode\" IS NOT ?"),
            {code, businessId, code, businessId, code}};
}

// A serial is hidden when some other sale holds it with no later return. Say another sale took it
// at 10:00: it is hidden. A return at 11:00 frees it, and a further sale at 12:00 hides it again,
// since no return is later than that one. A return with the very same time as the sale doesn't
// free it. Serials of the sale being edited stay listed, because the inner search skips saleId.
SaleLineQuery SaleLineReads::serialsForSaleEditQuery(const QString& businessId, const QString& saleId,
                                                     const QString& productId) {
    return {
        QStringLiteral(
            "SELECT ps.* FROM \"product_serial\" ps JOIN \"products\" p ON p.\"id\" = ps.\"product_id\" "
            "AND p.\"business_id\" = ? WHERE ps.\"product_id\" = ? AND NOT EXISTS (SELECT 1 FROM "
            "\"sale_product_serial\" s WHERE s.\"product_id\" = ps.\"product_id\" AND s.\"serial_no\" = "
            "ps.\"serial_no\" AND s.\"sale_id\" <> ? AND NOT EXISTS (SELECT 1 FROM \"sale_return_product_serial\" r "
            "WHERE r.\"product_id\" = ps.\"product_id\" AND r.\"serial_no\" = ps.\"serial_no\" AND "
            "r.\"created_at\" > s.\"created_at\")) ORDER BY ps.\"created_at\", ps.\"id\""),
        {businessId, productId, saleId}};
}

std::optional<QString> SaleLineReads::codeLookupRowProblem(const QStringList& columns, const QVariantList& row) {
    // indexOf gives -1 for a missing column, and value(-1) gives an invalid QVariant. A missing
    // product_id is therefore reported, while a missing serial_no passes as empty.
    const QVariant id = row.value(int(columns.indexOf(QStringLiteral("product_id"))));
    const QVariant serial = row.value(int(columns.indexOf(QStringLiteral("serial_no"))));
    if (isText(id) && (isAbsent(serial) || isText(serial))) return std::nullopt;
    return QStringLiteral("Invalid data ") + rowText(columns, row);
}

// Both steps run one after the other within the call. A failure means a read went wrong or the row
// was refused; a success holding no match means the code is unknown.
database::RepositoryResult<std::optional<ProductCodeMatch>> SaleLineReads::findProductByCode(
    const QString& businessId, const QString& code) const {
    const SaleLineQuery q = productCodeLookupQuery(businessId, code);
    database::engine::QueryResult rows;
    auto looked =
        database::runRepositoryOperation(logger_, QStringLiteral("find product by code"), uikit::tr2(kLookupFailed),
                                         [&] { rows = client_.select(q.sql, q.params); });
    if (!looked.ok()) return looked.failure();
    // Must come before front(), which needs at least one row.
    if (rows.isEmpty()) return std::optional<ProductCodeMatch>{};
    const QVariantList& first = rows.rows.front();
    const QVariant id = first.value(rows.columnIndex(QStringLiteral("product_id")));
    const QVariant serial = first.value(rows.columnIndex(QStringLiteral("serial_no")));
    if (const std::optional<QString> problem = codeLookupRowProblem(rows.columns, first)) {
        logger_.severe(QStringLiteral("[FormatException] find product by code: ") + *problem);
        // The caller gets the row's own text with refusedData, so this can be told from a failed
        // read.
        return database::RepositoryFailure{*problem, database::FailureKind::refusedData};
    }
    const auto product = products_.readProductDetails(id.toString());
    if (!product.ok()) return product.failure();
    // The product can vanish between the two reads; that counts as no match, not as an error.
    if (!product.value()) return std::optional<ProductCodeMatch>{};
    // With code A1, a row with barcode A1 and serial S9 gives false, and one with barcode B7 and
    // serial A1 gives true. The comparison is case-sensitive.
    return std::optional<ProductCodeMatch>(
        ProductCodeMatch{.product = *product.value(), .isSerial = !isAbsent(serial) && serial.toString() == code});
}

// Callbacks use this object's logger and client while the subscription lives, so the object must
// outlive it.
core::Subscription SaleLineReads::readProductByCode(const QString& businessId, const QString& code,
                                                    CodeMatchAnswer onData) const {
    // The lookup, then the product's details; each step's answer lands on the client's thread.
    struct Read {
        // Both subscriptions live here because letting go of one ends its read; destroying Read
        // ends the whole chain.
        database::engine::WatchSubscription lookup;
        database::engine::WatchSubscription details;
    };
    auto read = std::make_shared<Read>();
    // The callbacks hold only this weak pointer. A strong one would let the reads keep themselves
    // alive after the caller has ended the subscription.
    std::weak_ptr<Read> weak = read;
    // Shared, so that the callbacks of both steps use one and the same function object.
    auto answer = std::make_shared<CodeMatchAnswer>(std::move(onData));
    // The raw error goes to the log only; the caller receives the translated text.
    auto fail = [this, answer](const QString& operation, const QString& text, const QString& error) {
        logger_.severe(operation, error);
        if (*answer) (*answer)(database::RepositoryFailure{text});
    };
    auto found = [this, weak, answer, fail](const CodeRow& row) {
        // An expired pointer means the subscription has ended, so nothing is answered and the
        // second read isn't started. The lock also keeps Read in place while details is being set.
        auto self = weak.lock();
        if (!self || !*answer) return;
        if (!row.found) return (*answer)(std::optional<ProductCodeMatch>{});
        if (row.problem) {
            logger_.severe(QStringLiteral("[FormatException] find product by code: ") + *row.problem);
            return (*answer)(database::RepositoryFailure{*row.problem, database::FailureKind::refusedData});
        }
        // Copied out because row is only a reference, and the details arrive after this callback
        // has returned.
        const bool isSerial = row.isSerial;
        auto failed = [weak, fail](const QString& error) {
            if (weak.lock())
                fail(QStringLiteral("read product details"), uikit::tr2(products::texts::readProductsFailed), error);
        };
        try {
            // Storing the subscription keeps the second read running after found returns.
            self->details = client_.readMapped<std::optional<products::Product>>(
                products::ProductRepository::productsWithRelationsSelect() +
                    QStringLiteral(" WHERE \"products\".\"id\" = ?"),
                {row.productId},
                [](const database::engine::QueryResult& result) -> std::optional<products::Product> {
                    // The joined select can give several rows for one product, so the whole set
                    // goes into building it.
                    const std::vector<database::ResultRow> rows = database::engine::toResultRows(result);
                    if (rows.empty()) return std::nullopt;
                    return products::productFromJoinedRow(rows);
                },
                [weak, answer, isSerial](const std::optional<products::Product>& product) {
                    // Checked again, as the subscription may have ended while the details were
                    // being read.
                    if (!weak.lock() || !*answer) return;
                    if (!product) return (*answer)(std::optional<ProductCodeMatch>{});
                    (*answer)(
                        std::optional<ProductCodeMatch>(ProductCodeMatch{.product = *product, .isSerial = isSerial}));
                },
                failed);
        } catch (...) {
            // An exception on starting the read takes the same path as an error it reports later.
            failed(database::describeRepositoryError(std::current_exception()));
        }
    };
    auto lookupFailed = [weak, fail](const QString& error) {
        if (weak.lock()) fail(QStringLiteral("find product by code"), uikit::tr2(kLookupFailed), error);
    };
    const SaleLineQuery q = productCodeLookupQuery(businessId, code);
    try {
        // The mapping runs on a worker, so it captures the code by value and touches no member of
        // this object.
        read->lookup = client_.readMapped<CodeRow>(
            q.sql, q.params,
            [code](const database::engine::QueryResult& rows) {
                CodeRow row;
                if (rows.isEmpty()) return row;
                row.found = true;
                const QVariantList& first = rows.rows.front();
                row.problem = codeLookupRowProblem(rows.columns, first);
                if (row.problem) return row;
                row.productId = first.value(rows.columnIndex(QStringLiteral("product_id"))).toString();
                const QVariant serial = first.value(rows.columnIndex(QStringLiteral("serial_no")));
                // Must stay the same test as in findProductByCode, or the two lookups would
                // disagree on isSerial.
                row.isSerial = !isAbsent(serial) && serial.toString() == code;
                return row;
            },
            found, lookupFailed);
    } catch (...) {
        // Here the answer comes before this method returns, so onData must cope with running
        // before the caller holds the subscription.
        lookupFailed(database::describeRepositoryError(std::current_exception()));
    }
    // Once the local pointer is gone, this closure is the only owner of Read. Its reset ends both
    // reads and makes the weak pointers expire; mutable is needed because reset changes the
    // captured copy.
    return core::Subscription([read]() mutable { read.reset(); });
}

database::engine::WatchSubscription SaleLineReads::watchSerialsForSaleEdit(const QString& businessId,
                                                                           const QString& saleId,
                                                                           const QString& productId,
                                                                           SerialsCallback onData,
                                                                           ErrorCallback onError) const {
    const SaleLineQuery q = serialsForSaleEditQuery(businessId, saleId, productId);
    return database::startWatch(
        [&] {
            // Names each table the statement reads. If the statement gains a table, add it here
            // too, or changes to it won't refresh the list.
            return client_.watchTables(
                q.sql, q.params,
                QSet<QString>{QStringLiteral("product_serial"), QStringLiteral("products"),
                              QStringLiteral("sale_product_serial"), QStringLiteral("sale_return_product_serial")},
                database::deliverMapped(onData, onError, serialsFrom), onError);
        },
        onError);
}

database::RepositoryResult<QList<products::ProductSerial>> SaleLineReads::readSerialsForSaleEdit(
    const QString& businessId, const QString& saleId, const QString& productId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read serials for sale edit"), uikit::tr2(kSerialsFailed), [&] {
            // Uses the watch's query and mapping, so a single read and a watch list the same
            // serials in the same order.
            const SaleLineQuery q = serialsForSaleEditQuery(businessId, saleId, productId);
            return serialsFrom(client_.select(q.sql, q.params));
        });
}

}  // namespace sales
