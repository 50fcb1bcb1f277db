#include "database/schema/table_object.h"

#include <QHashFunctions>

namespace database {

std::vector<const ColumnDef*> TableObject::primaryKeyColumns() const
{
    return {def_->column("id")};
}

QString TableObject::qualifiedColumn(const ColumnDef& column) const
{
    return quoteIdentifier(aliasedTableName()) + u'.' + quoteIdentifier(QString::fromUtf8(column.name));
}

size_t qHash(const TableObject& table, size_t seed)
{
    return qHashMulti(seed, table.aliasedTableName(), table.tableName());
}

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace database
