#pragma once
// One way to open the details of a voucher of kind K (a transaction type's content key: "sale",
// "purchase_return", "payment_received", ...) and id N, wherever a voucher is listed: the cash in
// and out lists, a product's activity, a party's transactions, the reports. The area that owns a
// kind provides its opener when it registers; the lists only look kinds up, so a list names no
// other area and a kind nobody provides opens nothing.
#include "core/foundation/providers.h"
#include "core/navigation/routes/route_models.h"
#include "database/engine/repository_result.h"

#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace core {

struct VoucherOpener {
    // The voucher as its details route takes it in "entry"; none when it is gone.
    std::function<database::RepositoryResult<std::optional<std::any>>(const QString& businessId, const QString& id)>
        read;
    QString detailsRoute;
    // The menu whose rights the details get.
    QString menuKey;
};

class VoucherOpeners {
public:
    // Keeps the first opener of a kind: a second is a wiring fault, answered false.
    bool provide(const QString& kind, VoucherOpener opener);
    // None for a kind no area provides.
    const VoucherOpener* find(const QString& kind) const;
    // The kind's reader bound to one business; empty when no area provides the kind.
    std::function<database::RepositoryResult<std::optional<std::any>>(const QString& id)> readerFor(
        const QString& kind, const QString& businessId) const;
    QStringList kinds() const;

private:
    std::map<QString, VoucherOpener> openers_;
};

// An opener's read over a repository's read of one voucher by (business, id): the voucher found
// goes into "entry" as `entryOf` makes it (by default a shared copy, core::Ref<T>).
template <typename Read, typename EntryOf>
auto voucherRead(Read read, EntryOf entryOf) {
    return [read, entryOf](const QString& businessId,
                           const QString& id) -> database::RepositoryResult<std::optional<std::any>> {
        const auto found = read(businessId, id);
        if (!found.ok()) return database::RepositoryFailure{found.failureText()};
        if (!found.value()) return std::optional<std::any>();
        return std::optional<std::any>(std::any(entryOf(*found.value())));
    };
}

template <typename Read>
auto voucherRead(Read read) {
    return voucherRead(read, [](const auto& voucher) {
        using T = std::decay_t<decltype(voucher)>;
        return Ref<T>(std::make_shared<const T>(voucher));
    });
}

// The application's one set of openers, kept in the providers (made on the first call).
VoucherOpeners& voucherOpeners(Providers& providers);

}  // namespace core
