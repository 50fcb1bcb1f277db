#pragma once
// The SQL of a picker's search: the rows of one table matching a typed text, ranked as the kit's
// drop-down ranks its entries (uikit::rankDropdownMatches) or filtered as a menu field filters
// them, one page at a time, so that a picker never holds the whole table. The table's search
// indexes (EngineTable::searchColumns: a trigram index, an index of the parts of one and two
// characters for shorter texts, and a lowered-key index) keep a keystroke from reading every row.
//
// Texts compare lowered, as SQLite's lower() does (ASCII letters; other scripts, Bangla among
// them, have no case or compare as typed).
#include <QString>
#include <QVariantList>

namespace database::engine {

// Bound parameters numbered in the order they are added, each written once and used as often
// as the text needs it.
class SqlParams {
public:
    QString add(const QVariant& value);
    const QVariantList& values() const { return values_; }

private:
    QVariantList values_;
};

struct PickerSearch {
    QString table;        // "products"
    QString alias;        // the alias of the table in `keep`, `order` and the caller's select
    QString display;      // the column shown and searched first ("name")
    QString second;       // the second search column ("barcode", "phone"); may be empty
    QString keep;         // what else a row must meet (business, stock), over `alias`; may be empty
    QString order;        // the list's order over `alias`, total (end it with the id)
    int limit = 50;
};

enum class PickerRanking {
    // Display text starts with the text, then contains it; failing both, the second text starts
    // with / contains it. The text is trimmed.
    dropdown,
    // Display or second text contains the text (untrimmed), in the list's order.
    containsEither,
};

// "ranked AS (SELECT rid, tier ...)": the matching rows' rowids with their rank group, at most
// `limit`; order by tier, then the list's order. The caller writes it after its own "WITH ...,"
// (or after "WITH ") and selects from it, joining the table on rowid = rid. An empty text keeps
// every row, in the list's order.
QString pickerSearchCte(const PickerSearch& search, PickerRanking ranking, const QString& text, SqlParams& params);

}  // namespace database::engine
