/*
 * Maps each voucher kind to its opener and shares one such map through the providers. Areas add
 * openers with provide; lists use find or readerFor.
 */
#include "core/navigation/voucher_openers.h"

namespace core {

bool VoucherOpeners::provide(const QString& kind, VoucherOpener opener) {
    return openers_.emplace(kind, std::move(opener)).second;
}

const VoucherOpener* VoucherOpeners::find(const QString& kind) const {
    const auto found = openers_.find(kind);
    // An opener without a read function counts as absent, so readerFor can bind read without
    // testing it.
    return found == openers_.end() || !found->second.read ? nullptr : &found->second;
}

std::function<database::RepositoryResult<std::optional<std::any>>(const QString& id)> VoucherOpeners::readerFor(
    const QString& kind, const QString& businessId) const {
    const VoucherOpener* opener = find(kind);
    if (!opener) return {};
    // The reader holds its own copies of the function and business id, not a pointer into the map.
    return [read = opener->read, businessId](const QString& id) { return read(businessId, id); };
}

QStringList VoucherOpeners::kinds() const {
    QStringList out;
    for (const auto& [kind, opener] : openers_) out << kind;
    return out;
}

VoucherOpeners& voucherOpeners(Providers& providers) {
    if (!providers.has<VoucherOpeners>())
        providers.provide<VoucherOpeners>([](Providers&) { return std::make_unique<VoucherOpeners>(); });
    return providers.get<VoucherOpeners>();
}

}  // namespace core
