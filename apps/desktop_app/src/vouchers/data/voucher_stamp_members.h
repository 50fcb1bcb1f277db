#pragma once
// A voucher header's business and the stamps of who made and last changed it, as its members in
// the order the voucher headers keep them (a header's designated initialisers follow it):
// `VOUCHER_STAMP_MEMBERS;`.
#include <QString>

#include <optional>

#define VOUCHER_STAMP_MEMBERS          \
    QString businessId{};              \
    qint64 createdAt = 0;              \
    std::optional<qint64> updatedAt{}; \
    QString createdBy{};               \
    std::optional<QString> updatedBy {}
