#pragma once
// The business, the stamps and the attachment of a cash book voucher record, as its members in
// this order (a record's designated initialisers follow it): `ATTACHED_RECORD_MEMBERS;`.
// attachment is the stored image name without folder or extension ("<name>.jpg"); none or empty
// for none.
#include <QString>

#include <optional>

#define ATTACHED_RECORD_MEMBERS              \
    QString businessId{};                    \
    QString createdBy{};                     \
    std::optional<QString> updatedBy{};      \
    std::optional<QString> attachment{};     \
    qint64 createdAt = 0;                    \
    std::optional<qint64> updatedAt {}
