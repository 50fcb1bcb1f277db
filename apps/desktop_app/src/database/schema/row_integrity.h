#pragma once
// The integrity check of a row class or companion before it is written, its refusal quoting
// the value's own text form.
#include "database/schema/integrity.h"

#include <QString>

#include <initializer_list>
#include <utility>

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

// Texts a row must not leave empty, each with the field name its refusal gives.
using RequiredTexts = std::initializer_list<std::pair<const char*, const QString*>>;

// Refuses the row (database::InvalidDataException, "Field is empty") for the first empty one of
// the model's id, the texts given, its business and its creator. The row's text is made only for
// a refusal.
template <typename Row, typename Model>
void requireRowTexts(const Row& row, const Model& model, RequiredTexts texts) {
    const auto rowText = [&row] { return row.toString(); };
    requireNonEmptyFields(rowText, {{"id", &model.id}});
    requireNonEmptyFields(rowText, texts);
    requireNonEmptyFields(rowText, {{"businessId", &model.businessId}, {"createdBy", &model.stamp.createdBy}});
}

// The same with the stamp checked first: the id, the business, the creator, then the texts given.
template <typename Row, typename Model>
void requireStampThenTexts(const Row& row, const Model& model, RequiredTexts texts) {
    const auto rowText = [&row] { return row.toString(); };
    requireNonEmptyFields(
        rowText, {{"id", &model.id}, {"businessId", &model.businessId}, {"createdBy", &model.stamp.createdBy}});
    requireNonEmptyFields(rowText, texts);
}

}  // namespace database
