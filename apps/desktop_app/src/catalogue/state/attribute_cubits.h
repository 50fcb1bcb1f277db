#pragma once
// The state objects of the two quick-add dialogs of the variant editor: a new attribute and a new
// value of one attribute. Each takes the first list of active rows as its duplicate list.
#include "catalogue/data/attribute_repository.h"
#include "catalogue/data/record_stamps.h"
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

// What both dialogs' state objects share: who adds (the business, the user, the clock), the first
// list of rows as the duplicate list (later changes of the table are not followed), and an add that
// publishes loading, then the insert's failure or the added text with the saved row.
template <typename State, typename Row>
class QuickAddCubit : public core::Cubit<State> {
protected:
    QuickAddCubit(QString businessId, QString userId, Clock now, QObject* parent)
        : core::Cubit<State>(State{}, parent),
          businessId_(std::move(businessId)),
          userId_(std::move(userId)),
          now_(now ? std::move(now) : systemClock()) {}

    // `watch` starts the repository's watch with the listener it is given.
    template <typename Watch>
    void takeFirstListOf(QList<Row> State::*list, Watch watch) {
        watch_ = watch([this, list](const QList<Row>& rows) { takeFirstList(list, rows); });
    }

    // `makeRow` is called after the loading state, and its row stamped with the clock's time as
    // this business's and user's; `insert` answers the failure.
    template <typename MakeRow, typename Insert>
    void addRow(std::optional<Row> State::*saved, const uikit::Tx& addedText, MakeRow makeRow, Insert insert) {
        State s = this->state();
        s.status = CatalogueStatus::loading;
        s.message.clear();
        this->emitState(s);
        const qint64 stamp = now_();
        const Row row = withNewStamps(makeRow(), businessId_, userId_, stamp);
        const std::optional<QString> failure = insert(row);
        s = this->state();
        s.status = failure ? CatalogueStatus::failure : CatalogueStatus::success;
        s.message = failure ? *failure : uikit::tr2(addedText);
        if (!failure) s.*saved = row;
        this->emitState(s);
    }

    const QString& businessId() const { return businessId_; }

private:
    void takeFirstList(QList<Row> State::*list, const QList<Row>& rows) {
        if (std::exchange(taken_, true)) return;
        State s = this->state();
        s.*list = rows;
        this->emitState(s);
    }

    bool taken_ = false;
    QString businessId_, userId_;
    Clock now_;
    database::engine::WatchSubscription watch_;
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
    QString attributeId_;
};

}  // namespace catalogue
