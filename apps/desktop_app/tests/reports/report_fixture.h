#pragma once
// A database with expense types and expenses of one business, a business store that answers
// later (as the database does), the time zone pinned to Asia/Dhaka and the kit's clock fixed.
#include "reports/data/report_repository.h"

#include "accounts/data/business_repository.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace report_test {

inline const QString kBusiness = QStringLiteral("b-1");

inline void pinTimeZone() {
    ::setenv("TZ", "Asia/Dhaka", 1);
    ::tzset();
}

inline QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0, int msec = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, msec));
}
inline qint64 ms(const QDateTime& t) { return t.toMSecsSinceEpoch(); }

// One text of every row (a member or a function of the row), in their order.
template <typename Rows, typename Field>
QStringList textsOf(const Rows& rows, Field field) {
    QStringList out;
    for (const auto& row : rows) out << std::invoke(field, row);
    return out;
}

// The first row whose text (a member or a function of the row) is `value`, none when no row has it.
template <typename Row, typename Field>
const Row* rowWhere(const QList<Row>& rows, Field field, const QString& value) {
    for (const Row& row : rows)
        if (std::invoke(field, row) == value) return &row;
    return nullptr;
}

// "Now" for the kit's clock.
inline void fixNow(const QDateTime& now) {
    const qint64 at = now.toMSecsSinceEpoch();
    uikit::setKitClock([at] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(at)); });
}

// Answers the business later, as the database does; `change` delivers a changed business row.
class FakeBusinessStore : public accounts::BusinessProfileStore {
public:
    core::Subscription watchBusinessProfile(const QString& businessId,
                                            std::function<void(const accounts::Business&)> onValue) override {
        auto alive = std::make_shared<bool>(true);
        listeners.push_back({alive, onValue});
        accounts::Business b = business;
        b.id = businessId;
        QTimer::singleShot(0, [alive, onValue, b] {
            if (*alive) onValue(b);
        });
        return core::Subscription([alive] { *alive = false; });
    }
    database::RepositoryResult<> updateBusinessProfile(const accounts::Business&) override { return {}; }
    void change(const accounts::Business& next) {
        for (auto& [alive, onValue] : listeners)
            if (*alive) onValue(next);
    }
    int liveWatches() const {
        int n = 0;
        for (const auto& l : listeners) n += *l.first ? 1 : 0;
        return n;
    }

    accounts::Business business{.id = kBusiness, .businessName = QStringLiteral("Karim Store"),
                                .businessPhone = QStringLiteral("01711000000"),
                                .businessAddress = QStringLiteral("Mirpur, Dhaka")};
    std::vector<std::pair<std::shared_ptr<bool>, std::function<void(const accounts::Business&)>>> listeners;
};

class ReportDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        pinTimeZone();
        fixNow(local(2026, 3, 14, 15, 30));
        expenseType("et-rent", "Rent");
        expenseType("et-rent-2", "Rent");
        expenseType("et-light", "Electricity");
        reports = std::make_unique<reports::ReportRepository>(*database.client);
    }
    void TearDown() override { uikit::setKitClock({}); }

    void expenseType(const QString& id, const QString& name) {
        database.download("expense_types", id,
                          QJsonObject{{"name", name}, {"is_global", 0}, {"business_id", kBusiness},
                                      {"created_by", "u-1"}, {"created_at", 1}});
    }
    void expense(const QString& id, double amount, qint64 date, const QString& type = "et-rent",
                 const QString& business = kBusiness) {
        database.download("expenses", id,
                          QJsonObject{{"date", double(date)}, {"amount", amount}, {"expense_type_id", type},
                                      {"payment_mode_id", "pm-cash"}, {"business_id", business},
                                      {"created_by", "u-1"}, {"created_at", 1}});
    }

    testing_support::TempAppDatabase database;
    std::unique_ptr<reports::ReportRepository> reports;
};

}  // namespace report_test
