/*
 * Turns a table definition and its optional alias into quoted SQL names and select lists, labelled
 * so that a join's row can be split per table again.
 */
#include "database/schema/table_object.h"

#include <QHashFunctions>
#include <QStringList>

namespace database {

std::vector<const ColumnDef*> TableObject::primaryKeyColumns() const { return {def_->column("id")}; }

QString TableObject::qualifiedColumn(const ColumnDef& column) const {
    return quoteIdentifier(aliasedTableName()) + u'.' + quoteIdentifier(QString::fromUtf8(column.name));
}

QString TableObject::selectColumns() const {
    QStringList items;
    // The label is one identifier with a dot inside, "s.id", not a column path.
    for (const auto& column : def_->columns)
        items << qualifiedColumn(column) + QStringLiteral(" AS ") +
                     quoteIdentifier(aliasedTableName() + u'.' + QString::fromUtf8(column.name));
    return items.join(QStringLiteral(", "));
}

void TableObject::throwNoRowOfTable() const {
    throw RowMappingError(
        QStringLiteral("The result row holds no row of \"%1\" (table \"%2\")").arg(aliasedTableName(), tableName()));
}

// Hashes what operator== compares, so equal tables hash alike.
size_t qHash(const TableObject& table, size_t seed) {
    return qHashMulti(seed, table.aliasedTableName(), table.tableName());
}

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    // Doubling keeps an inner quote from ending the identifier: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace database
