#pragma once
// The party screens' dialogs that other areas open over their pages: the quick party entry (the
// "+" beside a sale's customer or a purchase's supplier) and the party picker (a product's
// supplier). Provided by the party screens' area when it registers.
#include "parties/data/party_models.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace parties {

struct PartyDialogs {
    // Adds a party of `type` over `over`; `done` gets the saved party, or none when closed.
    std::function<void(QWidget* over, const QString& businessId, const QString& userId, PartyType type,
                       std::function<void(const std::optional<Party>&)> done)>
        quickEntry;
    // Asked for each typed text (the empty one first); `answer` gets a page of parties.
    using Search = std::function<void(const QString& text, std::function<void(const QList<Party>&)> answer)>;
    // Picks one of the parties `search` answers over `over`; "Add New" runs `addNew`.
    std::function<void(QWidget* over, Search search, std::function<void(const Party&)> onPicked,
                       std::function<void()> addNew)>
        picker;
};

}  // namespace parties
