#include "catalogue/state/attribute_cubits.h"

#include "uikit/dates.h"

#include <utility>

namespace catalogue {

namespace {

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

AttributeEntryCubit::AttributeEntryCubit(AttributeRepository& repository, QString businessId, QString userId,
                                         Clock now, QObject* parent)
    : core::Cubit<AttributeEntryState>(AttributeEntryState{}, parent),
      repository_(repository),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      now_(now ? std::move(now) : systemClock()) {
    // Only the first list: later changes of the table are not followed.
    watch_ = repository_.watchActiveAttributes(businessId_, [this](const QList<Attribute>& attributes) {
        if (std::exchange(taken_, true)) return;
        AttributeEntryState s = state();
        s.attributes = attributes;
        emitState(s);
    });
}

void AttributeEntryCubit::addAttribute(const QString& name) {
    AttributeEntryState s = state();
    s.status = AttributeEntryStatus::loading;
    s.message.clear();
    emitState(s);
    const qint64 stamp = now_();
    const Attribute attribute{.id = uikit::generateUuid(),
                              .name = name,
                              .isVariant = true,
                              .isRequired = false,
                              .status = true,
                              .businessId = businessId_,
                              .createdBy = userId_,
                              .updatedBy = userId_,
                              .createdAt = stamp,
                              .updatedAt = stamp};
    const std::optional<QString> failure = repository_.insertAttribute(attribute).failureOrNone();
    s = state();
    s.status = failure ? AttributeEntryStatus::failure : AttributeEntryStatus::success;
    s.message = failure ? *failure : uikit::tr2(kAttributeAddedText);
    if (!failure) s.savedAttribute = attribute;
    emitState(s);
}

AttributeValueEntryCubit::AttributeValueEntryCubit(AttributeValueRepository& repository, QString attributeId,
                                                   QString businessId, QString userId, Clock now, QObject* parent)
    : core::Cubit<AttributeValueEntryState>(AttributeValueEntryState{}, parent),
      repository_(repository),
      attributeId_(std::move(attributeId)),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      now_(now ? std::move(now) : systemClock()) {
    watch_ = repository_.watchAttributeValues(attributeId_, [this](const QList<AttributeValue>& values) {
        if (std::exchange(taken_, true)) return;
        AttributeValueEntryState s = state();
        s.values = values;
        emitState(s);
    });
}

void AttributeValueEntryCubit::addAttributeValue(const QString& value) {
    AttributeValueEntryState s = state();
    s.status = AttributeValueEntryStatus::loading;
    s.message.clear();
    emitState(s);
    const qint64 stamp = now_();
    const AttributeValue saved{.id = uikit::generateUuid(),
                               .attributeId = attributeId_,
                               .value = value,
                               .isDefault = false,
                               .status = true,
                               .businessId = businessId_,
                               .createdBy = userId_,
                               .updatedBy = userId_,
                               .createdAt = stamp,
                               .updatedAt = stamp};
    const std::optional<QString> failure = repository_.insertAttributeValue(saved).failureOrNone();
    s = state();
    s.status = failure ? AttributeValueEntryStatus::failure : AttributeValueEntryStatus::success;
    s.message = failure ? *failure : uikit::tr2(kAttributeValueAddedText);
    if (!failure) s.savedValue = saved;
    emitState(s);
}

}  // namespace catalogue
