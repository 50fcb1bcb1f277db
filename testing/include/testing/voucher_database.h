#pragma once
// What the repository fixture of every voucher kind has over its temporary database: the kind's
// transaction type and one box of twelve pieces seeded, rows seeded as the shop's own, and the
// reads its tests make of the tables.
#include "testing/app_database.h"
#include "testing/master_rows.h"
#include "testing/row_builders.h"
#include "testing/voucher_rows.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <initializer_list>

namespace testing_support {

class VoucherDatabase {
public:
    // Seeds the rows and forgets the writes: nothing of the seeding waits for upload.
    template <class... Rows>
    void seedUnqueued(const Rows&... rows) {
        seedRows(*database.client, rows...);
        database.sql("DELETE FROM ps_crud");
    }

    // The ids of the table's rows (those of `where`, with its parameters, when given), by id.
    QStringList ids(const QString& table, const QString& where = QString(), const QVariantList& params = {}) {
        return database.ids(table, where, params);
    }
    QVariantList row(const QString& sql, const QVariantList& params = {}) { return database.row(sql, params); }
    int count(const QString& table) { return database.count(table); }
    // The rows of all the tables together.
    int rowCount(std::initializer_list<const char*> tables) {
        int n = 0;
        for (const char* table : tables) n += database.count(QString::fromLatin1(table));
        return n;
    }

    TempAppDatabase database;

protected:
    // The transaction type of the key `type` downloaded (none: no type), one box holding twelve
    // pieces recorded by `user`.
    explicit VoucherDatabase(const QString& user, const char* type = nullptr) {
        if (type) downloadTransactionTypes(*database.db, {QString::fromLatin1(type)});
        seedBoxOfTwelvePieces(*database.client, user);
    }
};

}  // namespace testing_support
