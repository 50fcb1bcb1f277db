/*
 * Lists, searches, deletes, adds and renames catalogue rows through two class templates, with thin
 * concrete classes for brands and generic names. The list template takes its rows from a
 * repository watch, so a delete does not remove the row from the state itself but waits for the
 * next delivery. The entry template takes each save through begin, duplicate, one repository write
 * and finish. In both, the loading status marks work in progress; the list also keeps a flag,
 * because its watch can deliver rows in the middle of a delete.
 */
#pragma once
// The state objects of the brand and generic name lists and of their entry dialogs.
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/record_stamps.h"
#include "catalogue/state/catalogue_list_state.h"
#include "core/foundation/cubit.h"
#include "uikit/dates.h"
#include "uikit/l10n.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include "catalogue/state/named_catalogue_cubits_texts.h"

namespace catalogue {

using Clock = std::function<qint64()>;  // milliseconds since the epoch
// Returns a callable that reads the time anew on each call, not a fixed moment.
Clock systemClock();

// Holds the outcome only; the typed name is passed to add or edit and is not kept here.
struct CatalogueEntryState {
    CatalogueStatus status = CatalogueStatus::initial;
    QString message{};
    bool operator==(const CatalogueEntryState&) const = default;
};

// The list of a name-only catalogue table: every row of the business and the global ones, the
// search over them, and the delete.
template <typename Item>
class NamedListCubitBase : public core::Cubit<CatalogueListState<Item>> {
public:
    using State = CatalogueListState<Item>;
    NamedListCubitBase(NamedCatalogueRepository<Item>& repository, const QString& businessId, QObject* parent)
        : core::Cubit<State>(State{}, parent), repository_(repository) {
        // Subscribed in the constructor body, when every member is initialised, so a handler may
        // run as soon as the watch exists.
        watch_ = repository_.watchEntries(
            businessId,
            [this](const QList<Item>& items) {
                // The `this->` is required: the base class depends on Item, so the compiler does
                // not look there for an unqualified name.
                State s = this->state();
                s.items = items;
                s.total = int(items.size());
                // Success stands for a finished delete in this list, so fresh rows set initial
                // instead. While a delete runs the loading status has to stay.
                if (!deleting_) s.status = CatalogueStatus::initial;
                this->emitState(s);
            },
            [this](const QString& error) {
                State s = this->state();
                s.status = CatalogueStatus::failure;
                s.message = error;
                this->emitState(s);
            });
    }
    // Both handlers hold `this`; cancelling keeps them from being called on a destroyed object.
    ~NamedListCubitBase() override { watch_.cancel(); }

    // Filters the rows already in the state without asking the repository. An empty text ends the
    // search and drops the matches.
    void search(const QString& text) { this->emitState(searchedState(this->state(), text)); }
    // A call made while another delete runs is dropped without a message. Otherwise the state goes
    // to loading, then to success or failure with a text that names the deleted item or gives the
    // reason.
    void deleteItem(const Item& item) {
        if (deleting_) return;
        deleting_ = true;
        State s = this->state();
        s.status = CatalogueStatus::loading;
        s.message.clear();
        this->emitState(s);
        const std::optional<QString> failure = repository_.deleteEntry(item.id).failureOrNone();
        deleting_ = false;
        // Read again because the watch may have delivered rows during the delete; emitting the
        // earlier copy would bring the deleted row back into the list.
        s = this->state();
        s.status = failure ? CatalogueStatus::failure : CatalogueStatus::success;
        s.message = failure ? *failure : item.name + uikit::tr2(kDeleteSuccessfullyText);
        this->emitState(s);
    }

private:
    NamedCatalogueRepository<Item>& repository_;
    // Owned here for the object's lifetime and cancelled in the destructor.
    database::engine::WatchSubscription watch_;
    // True from the start of a delete until the repository answers: it turns away a second delete
    // and keeps row deliveries from touching the status.
    bool deleting_ = false;
};

// The entry of a name-only catalogue row: the name is checked again against the stored rows
// (trimmed, ignoring case), then inserted or updated.
template <typename Item>
class NamedEntryCubitBase : public core::Cubit<CatalogueEntryState> {
public:
    // `canWrite`: the write right of the screen that opened the dialog; without it nothing is saved.
    NamedEntryCubitBase(NamedCatalogueRepository<Item>& repository, QString userId, QString businessId,
                        uikit::Tx addedText, bool canWrite, Clock now, QObject* parent)
        : core::Cubit<CatalogueEntryState>(CatalogueEntryState{}, parent),
          repository_(repository),
          userId_(std::move(userId)),
          businessId_(std::move(businessId)),
          addedText_(std::move(addedText)),
          canWrite_(canWrite),
          now_(now ? std::move(now) : systemClock()) {}

    // Saves a new row under a generated id. The right is checked before the stored names are read,
    // so a user without it causes no repository call.
    void add(const QString& typed) {
        const QString name = typed.trimmed();
        if (!begin()) return;
        if (auto refused = duplicate(name, {})) return finish(refused, {});
        const qint64 stamp = now_();
        Item item;
        item.id = uikit::generateUuid();
        item.name = name;
        item.isGlobal = false;
        item = withNewStamps(std::move(item), businessId_, userId_, stamp);
        finish(repository_.insertEntry(item).failureOrNone(), uikit::tr2(addedText_));
    }
    void edit(const Item& record, const QString& typed) {
        const QString name = typed.trimmed();
        if (!begin()) return;
        // Skipping the record's own id lets it keep its name or change only the letter case, such
        // as "tea" to "Tea".
        if (auto refused = duplicate(name, record.id)) return finish(refused, {});
        // Starting from the whole record keeps its id, its creation stamp and whatever else it
        // carries; only the name and the update stamp change.
        Item changed = record;
        changed.name = name;
        changed.stamp.updatedBy = userId_;
        changed.stamp.updatedAt = now_();
        finish(repository_.updateEntry(changed).failureOrNone(), uikit::tr2(kUpdateSuccessfullyText));
    }

private:
    // False when a save runs already or the right is missing (then the refusal is the message).
    bool begin() {
        if (state().status == CatalogueStatus::loading) return false;
        if (!canWrite_) {
            finish(uikit::tr2(kNoEditAccess), {});
            return false;
        }
        // From here a second add or edit is refused until finish replaces the loading status.
        emitState(CatalogueEntryState{CatalogueStatus::loading, {}});
        return true;
    }
    // Gives the refusal text, or nothing if the name is free. When the stored rows cannot be read,
    // the read failure itself becomes the refusal, so no row is written unchecked.
    std::optional<QString> duplicate(const QString& name, const QString& skipId) {
        const auto stored = repository_.readEntries(businessId_);
        if (!stored.ok()) return stored.failureText();
        QList<std::pair<QString, QString>> rows;
        for (const Item& item : stored.value()) rows.append({item.id, item.name});
        if (isCatalogueNameTaken(name, rows, skipId)) return name + uikit::tr2(kAlreadyExistsText);
        return std::nullopt;
    }
    // Replaces the whole state, so no text from an earlier attempt survives. `success` is used
    // only when there is no failure.
    void finish(const std::optional<QString>& failure, const QString& success) {
        emitState(CatalogueEntryState{failure ? CatalogueStatus::failure : CatalogueStatus::success,
                                      failure ? *failure : success});
    }

    // Held by reference: the repository must outlive this object.
    NamedCatalogueRepository<Item>& repository_;
    QString userId_;
    QString businessId_;
    // The message after an insert, which differs between brands and generic names; updates share
    // one text.
    uikit::Tx addedText_;
    bool canWrite_;
    // Never empty, as the constructor puts systemClock() in place of a missing one.
    Clock now_;
};

// Q_OBJECT sits in the concrete classes because Qt's moc does not support it in a class template.
class ProductBrandListCubit : public NamedListCubitBase<ProductBrand> {
    Q_OBJECT
public:
    ProductBrandListCubit(ProductBrandRepository& repository, const QString& businessId, QObject* parent = nullptr)
        : NamedListCubitBase<ProductBrand>(repository, businessId, parent) {}
};

class GenericNameListCubit : public NamedListCubitBase<GenericName> {
    Q_OBJECT
public:
    GenericNameListCubit(GenericNameRepository& repository, const QString& businessId, QObject* parent = nullptr)
        : NamedListCubitBase<GenericName>(repository, businessId, parent) {}
};


// Binds the entry template to brands and supplies the text shown after an insert.
class ProductBrandEntryCubit : public NamedEntryCubitBase<ProductBrand> {
    Q_OBJECT
public:
    ProductBrandEntryCubit(ProductBrandRepository& repository, QString userId, QString businessId, bool canWrite,
                           Clock now = {}, QObject* parent = nullptr)
        : NamedEntryCubitBase<ProductBrand>(repository, std::move(userId), std::move(businessId), kBrandAddedText,
                                            canWrite, std::move(now), parent) {}
    void addProductBrand(const QString& name) { add(name); }
    void editProductBrand(const ProductBrand& brand, const QString& name) { edit(brand, name); }
};

class GenericNameEntryCubit : public NamedEntryCubitBase<GenericName> {
    Q_OBJECT
public:
    GenericNameEntryCubit(GenericNameRepository& repository, QString userId, QString businessId, bool canWrite,
                          Clock now = {}, QObject* parent = nullptr)
        : NamedEntryCubitBase<GenericName>(repository, std::move(userId), std::move(businessId), kGenericNameAddedText,
                                           canWrite, std::move(now), parent) {}
    void addGenericName(const QString& name) { add(name); }
    // Here `name` is the record being edited and `typed` the new text, whereas in addGenericName
    // `name` is the text.
    void editGenericName(const GenericName& name, const QString& typed) { edit(name, typed); }
};

}  // namespace catalogue
