#pragma once
// A table as queries see it: its descriptor, under its own name or under an alias.
#include "database/schema/column_map.h"
#include "database/schema/integrity.h"
#include "database/schema/row_support.h"
#include "database/schema/schema_model.h"

#include <QString>
#include <span>
#include <vector>

namespace database {

class TableObject {
public:
    const TableDef& table() const { return *def_; }
    QString tableName() const { return QString::fromUtf8(def_->name); }
    // The alias when there is one, else the SQL name: the name statements use.
    QString aliasedTableName() const { return alias_.isEmpty() ? tableName() : alias_; }
    bool hasAlias() const { return !alias_.isEmpty(); }
    std::span<const ColumnDef> columnList() const { return def_->columns; }
    // A new list on each call, holding the "id" column.
    std::vector<const ColumnDef*> primaryKeyColumns() const;
    VerificationReport validateIntegrity(const ColumnMap& columns, bool isInserting = false) const {
        return database::validateIntegrity(*def_, columns, isInserting);
    }
    // "alias"."column", quoted, for SQL over this table object.
    QString qualifiedColumn(const ColumnDef& column) const;
    // The select list of this table in a join: every column labelled "<aliased name>.<column>"
    // ("s"."id" AS "s.id", ...), which SQLite does not do by itself.
    QString selectColumns() const;

    // Same table and same aliased name.
    friend bool operator==(const TableObject& a, const TableObject& b) {
        return a.def_ == b.def_ && a.aliasedTableName() == b.aliasedTableName();
    }

protected:
    template <typename Row>
    std::optional<Row> readOrNull(const ResultRow& row) const {
        const QString prefix = aliasedTableName();
        if (!RowReader(*def_, row, prefix).hasAnyValue()) return std::nullopt;
        return Row::fromRow(row, prefix);
    }
    template <typename Row>
    Row read(const ResultRow& row) const {
        auto found = readOrNull<Row>(row);
        if (!found) throwNoRowOfTable();
        return std::move(*found);
    }
    [[noreturn]] void throwNoRowOfTable() const;

    explicit TableObject(const TableDef& def, const QString& alias = {}) : def_(&def), alias_(alias) {}

private:
    const TableDef* def_;
    QString alias_;
};

// Combines the aliased name and the SQL name, in that order.
size_t qHash(const TableObject& table, size_t seed = 0);

// Double-quoted SQL identifier; inner quotes doubled.
QString quoteIdentifier(const QString& name);

}  // namespace database
