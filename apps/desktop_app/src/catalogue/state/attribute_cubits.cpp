/*
 * Checks the names typed into two quick-add forms and inserts the new attribute or attribute
 * value. Each constructor starts a watch whose first list enters the state as the duplicate list,
 * and later deliveries are ignored. An add then runs through addRow, which publishes loading,
 * stamps the row, inserts it and publishes the outcome. The adds do not call the name checks
 * themselves, so a caller has to run those first.
 */
#include "catalogue/state/attribute_cubits.h"

#include "catalogue/data/record_stamps.h"
#include "uikit/dates.h"

#include <utility>

namespace catalogue {

namespace {

// Only the typed text is trimmed, while both sides are lowercased: " Red " against a stored "red"
// gives "Red" followed by the already-exists text, but a stored "red " would not match.
std::optional<QString> nameProblem(const QString& typed, const QStringList& names, const uikit::Tx& required) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return uikit::tr2(required);
    const QString lower = text.toLower();
    for (const QString& name : names)
        if (name.toLower() == lower) return text + uikit::tr2(kAlreadyExistsText);
    return std::nullopt;
}

}  // namespace

std::optional<QString> attributeNameProblem(const QString& typed, const QList<Attribute>& attributes) {
    QStringList names;
    for (const Attribute& a : attributes) names.append(a.name);
    return nameProblem(typed, names, kAttributeNameRequired);
}

std::optional<QString> attributeValueProblem(const QString& typed, const QList<AttributeValue>& values) {
    QStringList names;
    for (const AttributeValue& v : values) names.append(v.value);
    return nameProblem(typed, names, kAttributeValueRequired);
}

AttributeEntryCubit::AttributeEntryCubit(AttributeRepository& repository, QString businessId, QString userId, Clock now,
                                         QObject* parent)
    : QuickAddCubit(std::move(businessId), std::move(userId), std::move(now), parent), repository_(repository) {
    // The constructor's parameter of the same name has been moved from, so this-> reaches the
    // base's accessor instead.
    takeFirstListOf(&AttributeEntryState::attributes,
                    [this](auto listener) { return repository_.watchActiveAttributes(this->businessId(), listener); });
}

void AttributeEntryCubit::addAttribute(const QString& name) {
    // Capturing name by reference works because addRow calls the row maker before it returns.
    // After a failed insert, savedAttribute keeps its earlier value, so read it together with the
    // status.
    addRow(
        &AttributeEntryState::savedAttribute, kAttributeAddedText,
        [&] {
            return Attribute{
                .id = uikit::generateUuid(), .name = name, .isVariant = true, .isRequired = false, .status = true};
        },
        [this](const Attribute& attribute) { return repository_.insertAttribute(attribute).failureOrNone(); });
}

AttributeValueEntryCubit::AttributeValueEntryCubit(AttributeValueRepository& repository, QString attributeId,
                                                   QString businessId, QString userId, Clock now, QObject* parent)
    : QuickAddCubit(std::move(businessId), std::move(userId), std::move(now), parent),
      repository_(repository),
      attributeId_(std::move(attributeId)) {
    // Started in the body because the lambda runs at once and reads attributeId_, which must be
    // set by then.
    takeFirstListOf(&AttributeValueEntryState::values,
                    [this](auto listener) { return repository_.watchAttributeValues(attributeId_, listener); });
}

void AttributeValueEntryCubit::addAttributeValue(const QString& value) {
    addRow(
        &AttributeValueEntryState::savedValue, kAttributeValueAddedText,
        [&] {
            return AttributeValue{.id = uikit::generateUuid(),
                                  .attributeId = attributeId_,
                                  .value = value,
                                  .isDefault = false,
                                  .status = true};
        },
        [this](const AttributeValue& saved) { return repository_.insertAttributeValue(saved).failureOrNone(); });
}

}  // namespace catalogue
