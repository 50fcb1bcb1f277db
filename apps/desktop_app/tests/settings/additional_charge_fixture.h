#pragma once
// A temporary encrypted database for the additional charge tests, with a few charges.
#include "database/engine/app_database.h"
#include "database/engine/sync_database.h"
#include "settings/data/additional_charge_repository.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace charge_test {

struct Flags {
    bool enabled = true, purchase = true, purchaseReturn = true, sale = true, saleReturn = true;
    bool percentage = false, global = false;
};

class ChargeDatabase {
public:
    ChargeDatabase() {
        db = database::engine::SyncDatabase::open(QDir(dir.path()).filePath("powersync.db"),
                                                  "k3y-for-charge-tests-0123456789abcdefghijkl=",
                                                  database::engine::appEngineSchema(),
                                                  database::engine::SyncDatabaseOptions{1});
        client = std::make_unique<database::engine::DatabaseClient>(db, database::engine::appOrmMigration());
        repository = std::make_unique<settings::AdditionalChargeRepository>(*client);
    }
    void sql(const QString& statement, const QVariantList& params = {}) { client->customStatement(statement, params); }

    void charge(const QString& id, const QString& name, Flags f = Flags{}) {
        sql("INSERT INTO mst_tbl_additional_charges (id, is_global, business_id, created_by, created_at, name, "
            "content_key, is_percentage, is_enabled, is_purchase_enabled, is_purchase_return_enabled, is_sale_enabled, "
            "is_sale_return_enabled) VALUES (?, ?, ?, 'u-0', 1000, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, f.global ? 1 : 0, f.global ? QVariant() : QVariant("b-1"), name, QString("key_") + id,
             f.percentage ? 1 : 0, f.enabled ? 1 : 0, f.purchase ? 1 : 0, f.purchaseReturn ? 1 : 0, f.sale ? 1 : 0,
             f.saleReturn ? 1 : 0});
    }
    // One charge line of a voucher that names the charge.
    void chargeLine(const QString& table, const QString& voucherColumn, const QString& chargeId) {
        sql(QString("INSERT INTO %1 (id, created_by, created_at, business_id, amount, additional_charge_id, %2) "
                    "VALUES (?, 'u-0', 1000, 'b-1', 50, ?, 'v-1')")
                .arg(table, voucherColumn),
            {table + "-line", chargeId});
    }
    std::optional<QVariantList> row(const QString& id, const QString& columns) {
        return client->getFirstOrNull("SELECT " + columns + " FROM mst_tbl_additional_charges WHERE id = ?", {id});
    }
    int chargeCount() {
        return client->getFirstOrNull("SELECT COUNT(*) FROM mst_tbl_additional_charges")->at(0).toInt();
    }

    QTemporaryDir dir;
    std::shared_ptr<database::engine::SyncDatabase> db;
    std::unique_ptr<database::engine::DatabaseClient> client;
    std::unique_ptr<settings::AdditionalChargeRepository> repository;
};

inline settings::AdditionalCharge sampleCharge(const QString& id, const QString& name) {
    return settings::AdditionalCharge{.id = id,
                                      .name = name,
                                      .businessId = QString("b-1"),
                                      .createdBy = "u-1",
                                      .updatedBy = QString("u-1"),
                                      .createdAt = 5000,
                                      .updatedAt = 5000};
}

}  // namespace charge_test
