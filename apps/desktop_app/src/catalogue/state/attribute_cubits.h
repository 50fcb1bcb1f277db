#pragma once
// The state objects of the two quick-add dialogs of the variant editor: a new attribute and a new
// value of one attribute. Each takes the first list of active rows as its duplicate list.
#include "catalogue/data/attribute_repository.h"
#include "catalogue/state/catalogue_list_state.h"
#include "catalogue/state/named_catalogue_cubits.h"
#include "core/foundation/cubit.h"
#include "uikit/l10n.h"

#include <optional>
#include <utility>
#include "catalogue/state/attribute_cubits_texts.h"

namespace catalogue {

using AttributeEntryStatus = CatalogueStatus;
using AttributeValueEntryStatus = CatalogueStatus;

struct AttributeEntryState {
    AttributeEntryStatus status = AttributeEntryStatus::initial;
    QString message{};
    QList<Attribute> attributes{};
    std::optional<Attribute> savedAttribute{};
    bool operator==(const AttributeEntryState&) const = default;
};

struct AttributeValueEntryState {
    AttributeValueEntryStatus status = AttributeValueEntryStatus::initial;
    QString message{};
    QList<AttributeValue> values{};
    std::optional<AttributeValue> savedValue{};
    bool operator==(const AttributeValueEntryState&) const = default;
};

// The field's message: required when blank after trimming, "<trimmed> already exists!" when the
// trimmed text equals (ignoring case) one of the names; none when valid.
std::optional<QString> attributeNameProblem(const QString& typed, const QList<Attribute>& attributes);
std::optional<QString> attributeValueProblem(const QString& typed, const QList<AttributeValue>& values);

// What both dialogs' state objects share: the first list of rows is the duplicate list (later
// changes of the table are not followed), and an add publishes loading, then the insert's failure
// or the added text with the saved row.
template <typename State, typename Row>
class QuickAddCubit : public core::Cubit<State> {
protected:
    using core::Cubit<State>::Cubit;

    void takeFirstList(QList<Row> State::*list, const QList<Row>& rows) {
        if (std::exchange(taken_, true)) return;
        State s = this->state();
        s.*list = rows;
        this->emitState(s);
    }

    // `makeRow` is called after the loading state with the clock's time; `insert` answers the failure.
    template <typename MakeRow, typename Insert>
    void addRow(std::optional<Row> State::*saved, const uikit::Tx& addedText, const Clock& now, MakeRow makeRow,
                Insert insert) {
        State s = this->state();
        s.status = CatalogueStatus::loading;
        s.message.clear();
        this->emitState(s);
        const Row row = makeRow(now());
        const std::optional<QString> failure = insert(row);
        s = this->state();
        s.status = failure ? CatalogueStatus::failure : CatalogueStatus::success;
        s.message = failure ? *failure : uikit::tr2(addedText);
        if (!failure) s.*saved = row;
        this->emitState(s);
    }

private:
    bool taken_ = false;
};

class AttributeEntryCubit : public QuickAddCubit<AttributeEntryState, Attribute> {
    Q_OBJECT
public:
    AttributeEntryCubit(AttributeRepository& repository, QString businessId, QString userId, Clock now = {},
                        QObject* parent = nullptr);
    // `name`: the field's text, trimmed by the dialog.
    void addAttribute(const QString& name);

private:
    AttributeRepository& repository_;
    QString businessId_, userId_;
    Clock now_;
    database::engine::WatchSubscription watch_;
};

class AttributeValueEntryCubit : public QuickAddCubit<AttributeValueEntryState, AttributeValue> {
    Q_OBJECT
public:
    AttributeValueEntryCubit(AttributeValueRepository& repository, QString attributeId, QString businessId,
                             QString userId, Clock now = {}, QObject* parent = nullptr);
    void addAttributeValue(const QString& value);
    const QString& attributeId() const { return attributeId_; }

private:
    AttributeValueRepository& repository_;
    QString attributeId_, businessId_, userId_;
    Clock now_;
    database::engine::WatchSubscription watch_;
};

}  // namespace catalogue
