#pragma once
// The integrity check of a row class or companion before it is written, its refusal quoting
// the value's own text form.
#include "database/schema/integrity.h"

namespace database {

// Checks the value's column map (nulls left out) against its table; throws
// InvalidDataException when the check fails.
template <typename T>
void ensureRowIntegrity(const T& value, bool isInserting) {
    ensureIntegrity(T::Table::definition(), value.toColumns(true), isInserting, [&value] { return value.toString(); });
}

template <typename T>
VerificationReport rowIntegrity(const T& value, bool isInserting) {
    return validateIntegrity(T::Table::definition(), value.toColumns(true), isInserting);
}

}  // namespace database
