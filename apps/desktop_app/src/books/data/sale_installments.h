#pragma once
// The installment plan of a sale as the reads hand it out: the sales, the returns and the parties
// areas (an installment's receipt) all read and write it. Times are milliseconds since the epoch.
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"

#include <nlohmann/json.hpp>
#include <QString>

#include <optional>

namespace books {

// One installment of a sale's plan.
struct SaleInstallment {
    QString id{};
    // The person who pays the installments.
    std::optional<QString> name{};
    std::optional<QString> phone{};
    std::optional<QString> address{};
    QString saleId{};
    // Number of installments of the plan.
    qint64 installmentNumber = 0;
    // 0 daily, 1 weekly, 2 monthly.
    qint64 installmentType = 0;
    // Position in the plan, from 1.
    qint64 serialNo = 0;
    qint64 dueDate = 0;
    double amount = 0;
    // Collected; stored in "is_collected".
    bool isCredit = false;
    QString businessId{};
    database::RecordStamp stamp{};
    // Not stored: filled by the installment and payment lists.
    std::optional<QString> customerName{};
    std::optional<QString> customerPhone{};
    std::optional<QString> customerAddress{};
    std::optional<QString> invoiceNo{};
    std::optional<QString> partyId{};
    friend bool operator==(const SaleInstallment&, const SaleInstallment&) = default;
};

struct SaleInstallmentChanges {
    std::optional<QString> id{};
    std::optional<QString> name{};
    std::optional<QString> phone{};
    std::optional<QString> address{};
    std::optional<QString> saleId{};
    std::optional<qint64> installmentNumber{};
    std::optional<qint64> installmentType{};
    std::optional<qint64> serialNo{};
    std::optional<qint64> dueDate{};
    std::optional<double> amount{};
    std::optional<bool> isCredit{};
    std::optional<QString> businessId{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<qint64> createdAt{};
    std::optional<qint64> updatedAt{};
    std::optional<QString> customerName{};
    std::optional<QString> customerPhone{};
    std::optional<QString> customerAddress{};
    std::optional<QString> invoiceNo{};
    std::optional<QString> partyId{};
};

SaleInstallment saleInstallmentCopyWith(const SaleInstallment& installment, const SaleInstallmentChanges& changes);

// The 16 stored members in member order, absent values as null.
nlohmann::ordered_json saleInstallmentToJson(const SaleInstallment& installment);
SaleInstallment saleInstallmentFromData(const database::SaleInstallmentTableData& row);
// saleId = the given one; isCredit goes into "is_collected". Refuses an empty id, saleId, businessId or createdBy.
database::SaleInstallmentTableData saleInstallmentToTableData(const SaleInstallment& installment,
                                                              const QString& saleId);

}  // namespace books
