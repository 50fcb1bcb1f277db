#pragma once
// What the model mapping pins share: the stamp values every filled record carries, and the check
// of what a copy keeps.
#include <gtest/gtest.h>

#include <QtGlobal>

namespace model_pins {

inline constexpr const char* kBusinessId = "bu-1";
inline constexpr const char* kCreatedBy = "us-1";
inline constexpr const char* kUpdatedBy = "us-2";

// The record with its five stamp members filled with the pinned values.
template <class Record>
Record stamped(Record record, qint64 createdAt = 1, qint64 updatedAt = 2) {
    record.businessId = kBusinessId;
    record.createdBy = kCreatedBy;
    record.updatedBy = kUpdatedBy;
    record.createdAt = createdAt;
    record.updatedAt = updatedAt;
    return record;
}

// A copy with every member given is `expected`, and a copy of that with nothing given keeps all.
template <class Record, class Changes, class CopyWith>
void expectCopyKeeps(CopyWith copyWith, const Record& original, const Changes& all, const Record& expected) {
    EXPECT_EQ(copyWith(original, all), expected);
    EXPECT_EQ(copyWith(expected, Changes{}), expected);
}

}  // namespace model_pins
