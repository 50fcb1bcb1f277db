#pragma once
// The party list screen: the header with count, search, Add New and the balance filter, the
// table of parties with their balances and actions (read in pages), and the footer totals.
#include "core/foundation/page_state.h"
#include "database/engine/database_client.h"
#include "core/navigation/menu_permission.h"
#include "parties/state/party_list_cubit.h"
#include "uikit/headers.h"
#include "uikit/windowed_list.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QStackedLayout;
class QVBoxLayout;
namespace uikit {
class EmptyRecordsView;
class FlexTable;
class PageHeaderBar;
class PrimaryButton;
class WindowedListModel;
}  // namespace uikit

namespace parties {

// The windowed list's feed of a paged party query: `partiesOf` reads each page, and the parties
// become rows keyed by their id (the party the second value) on the database's workers.
uikit::WindowedListModel::Feed partyListFeed(const database::engine::PagedQuery& query,
                                             std::vector<Party> (*partiesOf)(const database::engine::QueryResult&));

// A held arrow key moves the selection once: its repeats are swallowed.
bool swallowRepeatedArrow(QKeyEvent* key);

class PartyListPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // Pushes "party_entry" (none: a new party).
        std::function<void(const std::optional<Party>&)> openEntry;
        std::function<void(const Party&)> openDetails;
        // Pushes "sms_preview" with these parties.
        std::function<void(const QList<Party>&)> sendDueSms;
        // Opens the reminder entry for a party with a due; without it the action is not offered.
        std::function<void(const Party&, QWidget* over)> reminderEntry;
    };
    PartyListPage(std::unique_ptr<PartyListCubit> cubit, core::MenuPermission permission, Actions actions,
                  QWidget* parent = nullptr);
    PartyListCubit& cubit() { return *cubit_; }
    uikit::FlexTable* table() const { return table_; }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::WindowedListModel* model() const { return model_; }
    // The shown actions of a visible row.
    std::vector<uikit::RowActionItem> rowActions(int row);

private:
    void render();
    void renderTotals();
    void setFeed();
    void deleteParty(const Party& party);
    std::optional<Party> shownParty(int row) const;

    core::PageState<PartyListCubit> cubit_;
    core::MenuPermission permission_;
    Actions actions_;
    QStackedLayout* stack_;
    uikit::PageHeaderBar* header_;
    uikit::PrimaryButton* sendDueSms_;
    uikit::FlexTable* table_;
    uikit::WindowedListModel* model_;
    uikit::EmptyRecordsView* empty_;
    uikit::EmptyRecordsView* emptySearching_;
    QVBoxLayout* footerHost_;
    QWidget* footer_ = nullptr;
    PartyListState shown_;
    bool feedSet_ = false;
    bool firstRender_ = true;
    // Each commit to the list's tables re-reads the shown rows and the count together.
    database::engine::WatchSubscription changes_;
};

}  // namespace parties
