#pragma once
// The four stamps of who made and last changed a synced record, and when, as its members in this
// order (a record's designated initialisers follow it): `RECORD_STAMP_MEMBERS;`.
#include <QString>

#include <optional>

#define RECORD_STAMP_MEMBERS            \
    QString createdBy;                  \
    std::optional<QString> updatedBy{}; \
    qint64 createdAt = 0;               \
    std::optional<qint64> updatedAt {}
