#pragma once
// What the model mapping pins share: the stamp values every filled record carries, the stamp
// fields of a pinned row, the members a copy is given, and the check of what a copy keeps.
#include "database/schema/model_fields.h"

#include <gtest/gtest.h>

#include <QtGlobal>

// The six stamp fields that open a row's (or a record's) designated initialisers, filled with the
// pinned values: `XTableData row({MODEL_PIN_ROW_STAMP("id-1", 1, 2), .name = "n"})`.
#define MODEL_PIN_ROW_STAMP(rowId, created, updated)                                                     \
    .id = rowId, .createdBy = model_pins::kCreatedBy, .updatedBy = model_pins::kUpdatedBy, .createdAt = created, \
    .updatedAt = updated, .businessId = model_pins::kBusinessId

// Designated initialisers copied from the record m's members of the same names, in the order
// given: `XChanges every{MODEL_PIN_COPIED(full, id, name)}`.
#define MODEL_PIN_COPIED(m, ...) MODEL_FIELDS_EACH(MODEL_PIN_COPIED_ONE, m, __VA_ARGS__)
#define MODEL_PIN_COPIED_ONE(m, name) .name = (m).name
// ...from the members of m's stamp: `MODEL_PIN_STAMP_COPIED(full, updatedBy, updatedAt)`.
#define MODEL_PIN_STAMP_COPIED(m, ...) MODEL_FIELDS_EACH(MODEL_PIN_STAMP_COPIED_ONE, m, __VA_ARGS__)
#define MODEL_PIN_STAMP_COPIED_ONE(m, name) .name = (m).stamp.name

namespace model_pins {

inline constexpr const char* kBusinessId = "bu-1";
inline constexpr const char* kCreatedBy = "us-1";
inline constexpr const char* kUpdatedBy = "us-2";

// The record with its five stamp members filled with the pinned values.
template <class Record>
Record stamped(Record record, qint64 createdAt = 1, qint64 updatedAt = 2) {
    record.businessId = kBusinessId;
    record.stamp.createdBy = kCreatedBy;
    record.stamp.updatedBy = kUpdatedBy;
    record.stamp.createdAt = createdAt;
    record.stamp.updatedAt = updatedAt;
    return record;
}

// The record with each of the given optional members emptied: what a row does not carry.
template <class Record, class... Members>
Record without(Record record, Members... members) {
    (((record.*members).reset()), ...);
    return record;
}

// A copy with every member given is `expected`, and a copy of that with nothing given keeps all.
template <class Record, class Changes, class CopyWith>
void expectCopyKeeps(CopyWith copyWith, const Record& original, const Changes& all, const Record& expected) {
    EXPECT_EQ(copyWith(original, all), expected);
    EXPECT_EQ(copyWith(expected, Changes{}), expected);
}

}  // namespace model_pins
