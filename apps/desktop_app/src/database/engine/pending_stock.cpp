#include "database/engine/pending_stock.h"

namespace database::engine {

namespace {

// The "now" part (0) of the waiting lines that `where` picks (over d, the line): its quantity
// signed by its voucher's kind; none while the line or its voucher is missing.
QString nowParts(const QString& where) {
    return QStringLiteral(
               "INSERT INTO pending_stock_parts (detail_id, part, transaction_id, product_id, qty) "
               "SELECT d.\"id\", 0, d.\"transaction_id\", d.\"product_id\", d.\"quantity\" * %1 "
               "FROM \"transaction_detail\" d JOIN \"transaction\" t ON t.\"id\" = d.\"transaction_id\" "
               "JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" WHERE %2;")
        .arg(stockSignSql(QStringLiteral("tt.\"content_key\"")), where);
}

// An entry of the queue as a line's entry (`c` the "ps_crud" row), with what the line was before
// the change (none for a new line).
QString lineEntry(const QString& from) {
    return QStringLiteral(
               "INSERT INTO pending_stock_entries (seq, detail_id, base_product, base_qty, base_voucher) "
               "SELECT c.id, json_extract(c.data, '$.id'), "
               "CASE WHEN json_extract(c.data, '$.old') IS NOT NULL THEN json_extract(c.data, '$.old.product_id') END, "
               "json_extract(c.data, '$.old.quantity'), json_extract(c.data, '$.old.transaction_id') FROM %1 "
               "WHERE json_extract(c.data, '$.type') = 'transaction_detail' ORDER BY c.id;")
        .arg(from);
}

// The "base" part (1) of the first entries `f` yields: what the line counted before, taken away,
// signed by its voucher's kind (from the voucher, or from a waiting change of a voucher deleted
// meanwhile); none when that kind is unknown.
QString baseParts(const QString& firstEntries) {
    return QStringLiteral(
               "INSERT INTO pending_stock_parts (detail_id, part, transaction_id, product_id, qty) "
               "SELECT f.detail_id, 1, f.base_voucher, f.base_product, -f.base_qty * %1 FROM %2 "
               "JOIN \"transaction_type\" ott ON ott.\"id\" = COALESCE((SELECT t.\"transaction_type_id\" "
               "FROM \"transaction\" t WHERE t.\"id\" = f.base_voucher), (SELECT v.type_id FROM "
               "pending_stock_vouchers v WHERE v.transaction_id = f.base_voucher ORDER BY v.seq LIMIT 1)) "
               "WHERE f.base_product IS NOT NULL;")
        .arg(stockSignSql(QStringLiteral("ott.\"content_key\"")), firstEntries);
}

QString voucherEntry(const QString& from) {
    return QStringLiteral(
               "INSERT INTO pending_stock_vouchers (seq, transaction_id, type_id) SELECT c.id, "
               "json_extract(c.data, '$.id'), json_extract(c.data, '$.old.transaction_type_id') FROM %1 "
               "WHERE json_extract(c.data, '$.type') = 'transaction' AND json_extract(c.data, '$.old') IS NOT NULL;")
        .arg(from);
}

const QString kNoEarlierEntry = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM pending_stock_entries x WHERE x.detail_id = old.detail_id AND x.seq < old.seq)");

}  // namespace

QString stockSignSql(const QString& contentKey) {
    return QStringLiteral(
               "(CASE WHEN %1 IN ('product_opening_entry', 'purchase', 'sale_return') THEN 1 "
               "WHEN %1 IN ('purchase_return', 'sale', 'product_damage') THEN -1 ELSE 0 END)")
        .arg(contentKey);
}

EngineTable pendingStockTable() {
    QueueFigures q;
    q.tables = {kPendingStockDelta, QStringLiteral("pending_stock_entries"), QStringLiteral("pending_stock_vouchers"),
                QStringLiteral("pending_stock_parts")};
    q.createStatements = {
        // With a rowid: the watches of the stock reads hear of its changes (the update hook passes
        // over tables without one).
        QStringLiteral("CREATE TABLE pending_stock_delta (product_id TEXT PRIMARY KEY NOT NULL, delta_qty REAL NOT "
                       "NULL, parts INTEGER NOT NULL)"),
        // Each queued line entry (its "ps_crud" id) with what the line counted before it.
        QStringLiteral("CREATE TABLE pending_stock_entries (seq INTEGER PRIMARY KEY, detail_id TEXT NOT NULL, "
                       "base_product TEXT, base_qty REAL, base_voucher TEXT)"),
        QStringLiteral("CREATE INDEX pending_stock_entries_by_line ON pending_stock_entries (detail_id, seq)"),
        QStringLiteral("CREATE INDEX pending_stock_entries_by_voucher ON pending_stock_entries (base_voucher)"),
        // Each queued voucher entry with the voucher's kind before it.
        QStringLiteral("CREATE TABLE pending_stock_vouchers (seq INTEGER PRIMARY KEY, transaction_id TEXT NOT NULL, "
                       "type_id TEXT)"),
        QStringLiteral("CREATE INDEX pending_stock_vouchers_by_voucher ON pending_stock_vouchers (transaction_id, seq)"),
        // A waiting line's two parts of the delta: what it counts now (0) and, taken away, what it
        // counted before its first waiting change (1).
        QStringLiteral("CREATE TABLE pending_stock_parts (detail_id TEXT NOT NULL, part INTEGER NOT NULL, "
                       "transaction_id TEXT, product_id TEXT, qty REAL, PRIMARY KEY (detail_id, part)) WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX pending_stock_parts_by_voucher ON pending_stock_parts (transaction_id)"),
    };
    const QString typeIs = QStringLiteral("json_extract(new.data, '$.type') = '%1'");
    q.triggerStatements = {
        // A line's change queued: its entry, then its "now" part from the row as it is.
        QStringLiteral("CREATE TRIGGER queue_pending_stock_line AFTER INSERT ON ps_crud WHEN %1 BEGIN %2 "
                       "DELETE FROM pending_stock_parts WHERE detail_id = json_extract(new.data, '$.id') AND part = 0; "
                       "%3 END")
            .arg(typeIs.arg(QStringLiteral("transaction_detail")),
                 lineEntry(QStringLiteral("(SELECT new.id AS id, new.data AS data) c")),
                 nowParts(QStringLiteral("d.\"id\" = json_extract(new.data, '$.id')"))),
        // A voucher's change queued: its previous kind, and its waiting lines counted by its kind now
        // (both what they count and what they counted before).
        QStringLiteral("CREATE TRIGGER queue_pending_stock_voucher AFTER INSERT ON ps_crud WHEN %1 BEGIN %2 "
                       "DELETE FROM pending_stock_parts WHERE transaction_id = json_extract(new.data, '$.id'); %3 %4 END")
            .arg(typeIs.arg(QStringLiteral("transaction")),
                 voucherEntry(QStringLiteral("(SELECT new.id AS id, new.data AS data) c")),
                 nowParts(QStringLiteral("d.\"transaction_id\" = json_extract(new.data, '$.id') AND EXISTS (SELECT 1 "
                                         "FROM pending_stock_entries e WHERE e.detail_id = d.\"id\")")),
                 baseParts(QStringLiteral(
                     "(SELECT * FROM pending_stock_entries e WHERE e.base_voucher = json_extract(new.data, '$.id') "
                     "AND NOT EXISTS (SELECT 1 FROM pending_stock_entries x WHERE x.detail_id = e.detail_id "
                     "AND x.seq < e.seq)) f"))),
        // An entry sent or refused.
        QStringLiteral("CREATE TRIGGER queue_pending_stock_sent AFTER DELETE ON ps_crud BEGIN "
                       "DELETE FROM pending_stock_entries WHERE seq = old.id; "
                       "DELETE FROM pending_stock_vouchers WHERE seq = old.id; END"),
        // A line's first entry brings its base.
        QStringLiteral("CREATE TRIGGER queue_pending_stock_entry_added AFTER INSERT ON pending_stock_entries "
                       "WHEN new.base_product IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pending_stock_entries x "
                       "WHERE x.detail_id = new.detail_id AND x.seq < new.seq) BEGIN %1 END")
            .arg(baseParts(QStringLiteral("(SELECT new.detail_id AS detail_id, new.base_product AS base_product, "
                                          "new.base_qty AS base_qty, new.base_voucher AS base_voucher) f"))),
        // The first entry gone: the next one's base counts instead; the last gone: the line no longer waits.
        QStringLiteral("CREATE TRIGGER queue_pending_stock_entry_gone AFTER DELETE ON pending_stock_entries "
                       "WHEN %1 BEGIN "
                       "DELETE FROM pending_stock_parts WHERE detail_id = old.detail_id AND part = 1; %2 "
                       "DELETE FROM pending_stock_parts WHERE detail_id = old.detail_id AND part = 0 AND NOT EXISTS "
                       "(SELECT 1 FROM pending_stock_entries e WHERE e.detail_id = old.detail_id); END")
            .arg(kNoEarlierEntry, baseParts(QStringLiteral("(SELECT * FROM pending_stock_entries e WHERE "
                                                           "e.detail_id = old.detail_id ORDER BY e.seq LIMIT 1) f"))),
        QStringLiteral("CREATE TRIGGER queue_pending_stock_part_added AFTER INSERT ON pending_stock_parts "
                       "WHEN new.product_id IS NOT NULL BEGIN "
                       "INSERT INTO pending_stock_delta (product_id, delta_qty, parts) SELECT new.product_id, "
                       "COALESCE(new.qty, 0), 1 WHERE 1 ON CONFLICT (product_id) DO UPDATE SET "
                       "delta_qty = delta_qty + excluded.delta_qty, parts = parts + 1; END"),
        QStringLiteral("CREATE TRIGGER queue_pending_stock_part_gone AFTER DELETE ON pending_stock_parts "
                       "WHEN old.product_id IS NOT NULL BEGIN "
                       "UPDATE pending_stock_delta SET delta_qty = delta_qty - COALESCE(old.qty, 0), parts = parts - 1 "
                       "WHERE product_id = old.product_id; "
                       "DELETE FROM pending_stock_delta WHERE product_id = old.product_id AND parts <= 0; END"),
    };
    // The entries already queued, oldest first (each line's first entry brings its base), then the
    // waiting lines' "now" parts.
    q.fill = {voucherEntry(QStringLiteral("ps_crud c")), lineEntry(QStringLiteral("ps_crud c")),
              nowParts(QStringLiteral("d.\"id\" IN (SELECT detail_id FROM pending_stock_entries)"))};
    return queuedEngineTable(kPendingStockDelta, std::move(q));
}

}  // namespace database::engine
