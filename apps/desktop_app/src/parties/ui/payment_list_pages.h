/*
 * Declares four page widgets that share one shape: each takes over a cubit, watches its state and
 * redraws in a private render(). Opening another screen or printing is left to callbacks given at
 * construction, which receive the chosen payment or party; the balance and total payment pages add
 * the permission held in their state. The accessors return pointers to objects that stay with the
 * page.
 */
#pragma once
// The payment list of one type with its header (total, search, period, add), the total payable and
// receivable lists, the total payment list behind a figure, and the details of one payment.
#include "core/foundation/page_state.h"
#include "database/engine/database_client.h"
#include "core/foundation/subscription.h"
#include "core/navigation/menu_permission.h"
#include "parties/state/payment_list_cubits.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
namespace uikit {
class FlexTable;
class PageHeaderBar;
class PeriodSummaryCard;
struct RowActionItem;
class WindowedListModel;
}  // namespace uikit

namespace parties {

class PaymentListPage : public QWidget {
    Q_OBJECT
public:
    // Either callback may be empty; the page tests it before the call. The payment comes by
    // reference, so a callback that keeps it must copy it.
    struct Actions {
        std::function<void(const PartyPayment&)> openDetails;
        // None: a new payment.
        std::function<void(const std::optional<PartyPayment>&)> openEntry;
    };
    PaymentListPage(std::unique_ptr<PaymentListCubit> cubit, core::MenuPermission permission, Actions actions,
                    QWidget* parent = nullptr);
    PaymentListCubit* cubit() const { return cubit_.get(); }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return table_; }
    // `row` is a position in items_. These three ignore a row out of range, and each checks its
    // own right: read, write or delete.
    void viewRow(int row);
    void editRow(int row);
    void deleteRow(int row);
    std::vector<uikit::RowActionItem> rowActions(int row);

private:
    void render();

    core::PageState<PaymentListCubit> cubit_;
    core::MenuPermission permission_;
    Actions actions_;
    uikit::PageHeaderBar* header_;
    QStackedLayout* body_;
    uikit::FlexTable* table_;
    // The vector the table draws from. It is replaced whole, not edited, and starts empty rather
    // than null.
    std::shared_ptr<const std::vector<PartyPayment>> items_;
    // The state of the last render, compared with the next one to decide on refilling the table
    // and showing a failure.
    PaymentListState shown_;
    bool first_ = true;
};

class TotalBalanceListPage : public QWidget {
    Q_OBJECT
public:
    using OpenParty = std::function<void(const Party&, const core::MenuPermission&)>;
    TotalBalanceListPage(std::unique_ptr<TotalBalanceListCubit> cubit, OpenParty openParty, QWidget* parent = nullptr);
    TotalBalanceListCubit* cubit() const { return cubit_.get(); }
    uikit::FlexTable* table() const { return table_; }
    uikit::PeriodSummaryCard* card() const { return card_; }

private:
    void render();
    core::PageState<TotalBalanceListCubit> cubit_;
    OpenParty openParty_;
    uikit::PeriodSummaryCard* card_;
    QStackedLayout* body_;
    uikit::FlexTable* table_;
    // Supplies the rows on demand, so no vector of parties is kept here.
    uikit::WindowedListModel* model_;
    // The state revision last taken up; 0 until the model is attached to the query.
    quint64 shownRevision_ = 0;
    // Each commit to the list's tables re-reads the shown rows and the count together.
    database::engine::WatchSubscription changes_;
};

class TotalPaymentPage : public QWidget {
    Q_OBJECT
public:
    using OpenDetails = std::function<void(const PartyPayment&, const core::MenuPermission&)>;
    TotalPaymentPage(std::unique_ptr<TotalPaymentCubit> cubit, OpenDetails openDetails, QWidget* parent = nullptr);
    TotalPaymentCubit* cubit() const { return cubit_.get(); }
    uikit::FlexTable* table() const { return table_; }
    uikit::PeriodSummaryCard* card() const { return card_; }

private:
    void render();
    core::PageState<TotalPaymentCubit> cubit_;
    OpenDetails openDetails_;
    uikit::PeriodSummaryCard* card_;
    QStackedLayout* body_;
    uikit::FlexTable* table_;
    std::shared_ptr<const std::vector<PartyPayment>> items_;
    // The payments last put in the table. Together with first_ they decide whether it is filled
    // again.
    std::vector<PartyPayment> shown_;
    bool first_ = true;
};

class PaymentDetailsPage : public QWidget {
    Q_OBJECT
public:
    // Printing is served by a later area; without it the button only shows the right.
    PaymentDetailsPage(std::unique_ptr<PaymentDetailsCubit> cubit, core::MenuPermission permission,
                       std::function<void(const PartyPayment&)> print, QWidget* parent = nullptr);
    PaymentDetailsCubit* cubit() const { return cubit_.get(); }
    QPushButton* printButton() const { return print_; }

private:
    void render();
    core::PageState<PaymentDetailsCubit> cubit_;
    core::MenuPermission permission_;
    // May be empty, and the print button is then hidden.
    std::function<void(const PartyPayment&)> onPrint_;
    QStackedLayout* stack_;
    QLabel* title_;
    QLabel* date_;
    QLabel* party_;
    QVBoxLayout* rows_;
    // Parent of the lines in rows_, which render() clears and builds anew for each shown payment
    // state.
    QWidget* rowsBox_;
    QPushButton* print_;
};

}  // namespace parties
