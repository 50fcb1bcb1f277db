#pragma once
// The list screens of the cash book: cash in and cash out, fund transfers, the owner's cash and
// the total owner cash list, and the read-only details of a transfer and of an owner cash record.
#include "cash/state/cash_movement_cubits.h"
#include "cash/state/fund_transfer_cubits.h"
#include "cash/state/owner_cash_cubits.h"
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/route_extras.h"
#include "uikit/record_list_page.h"
#include "uikit/record_tables.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QStackedLayout;
namespace uikit {
class FlexTable;
class PageHeaderBar;
class PeriodSummaryCard;
}  // namespace uikit

namespace cash {

using OpenRoute = std::function<void(const QString& route, const core::RouteExtras& extras)>;

// What the cash book's record lists add to a record list: the menu's rights and the route opener,
// and the stack of views that follows the state.
template <typename Cubit, typename Item>
class CashRecordListPage : public uikit::RecordListPage<core::PageState<Cubit>, Item> {
protected:
    CashRecordListPage(std::unique_ptr<Cubit> cubit, core::MenuPermission permission, OpenRoute open,
                       QWidget* parent)
        : uikit::RecordListPage<core::PageState<Cubit>, Item>(std::move(cubit), parent),
          permission_(std::move(permission)),
          open_(std::move(open)) {}

    // Stacks the loading view, the table and `empty` on host, then draws every state.
    void followState(QWidget* host, QWidget* empty) {
        this->body_ = uikit::loadingTableEmptyStack(host, this->table_, empty);
        QObject::connect(this->cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
        render();
    }
    virtual void render() = 0;

    core::MenuPermission permission_;
    OpenRoute open_;
};

// "Cash In" (moneyIn) or "Cash Out": the card with the total and the filter, and the table whose
// "View" opens the voucher behind a row.
class CashMovementListBody : public QWidget {
    Q_OBJECT
public:
    CashMovementListBody(std::unique_ptr<CashMovementCubit> cubit, OpenRoute open, QWidget* parent = nullptr);
    ~CashMovementListBody() override;
    CashMovementCubit& cubit() { return *cubit_; }
    uikit::FlexTable* table() const { return table_; }

private:
    void render();
    core::PageState<CashMovementCubit> cubit_;
    OpenRoute open_;
    CashMovementState shown_;
    uikit::PeriodSummaryCard* card_;
    QStackedLayout* body_;
    uikit::FlexTable* table_;
    std::shared_ptr<const std::vector<books::VoucherTransaction>> items_;
};
using CashInListBody = CashMovementListBody;
using CashOutListBody = CashMovementListBody;

class FundTransferListPage : public CashRecordListPage<FundTransferListCubit, FundTransfer> {
    Q_OBJECT
public:
    FundTransferListPage(std::unique_ptr<FundTransferListCubit> cubit, core::MenuPermission permission, OpenRoute open,
                         QWidget* parent = nullptr);

private:
    void render() override;
    uikit::PageHeaderBar* header_;
};

class FundTransferDetailsPage : public QWidget {
    Q_OBJECT
public:
    FundTransferDetailsPage(std::unique_ptr<FundTransferDetailsCubit> cubit, QString attachmentPath,
                            QWidget* parent = nullptr);

private:
    core::PageState<FundTransferDetailsCubit> cubit_;
};

// The owner cash list of a period with its total, and add, edit, view and delete.
class OwnerCashInOutListPage : public CashRecordListPage<OwnerCashInOutListCubit, OwnerCashEntry> {
    Q_OBJECT
public:
    OwnerCashInOutListPage(std::unique_ptr<OwnerCashInOutListCubit> cubit, core::MenuPermission permission,
                           OpenRoute open, QWidget* parent = nullptr);

private:
    void render() override;
    uikit::PageHeaderBar* header_;
};

// The owner cash of all time or of a period, with date and time; rows open their details only.
class TotalOwnerCashInOutListPage : public CashRecordListPage<TotalOwnerCashInOutListCubit, OwnerCashEntry> {
    Q_OBJECT
public:
    TotalOwnerCashInOutListPage(std::unique_ptr<TotalOwnerCashInOutListCubit> cubit, core::MenuPermission permission,
                                OpenRoute open, QWidget* parent = nullptr);

private:
    void render() override;
    uikit::PeriodSummaryCard* card_;
};

// One owner cash record, read-only; its kind is its type.
class OwnerCashInOutDetailsPage : public QWidget {
    Q_OBJECT
public:
    OwnerCashInOutDetailsPage(const OwnerCashRecord& record, QString attachmentPath, QWidget* parent = nullptr);
};

// The extras that open an owner cash record's details.
core::RouteExtras ownerCashDetailsExtras(const OwnerCashEntry& entry, bool isCashIn,
                                         const core::MenuPermission& permission);

}  // namespace cash
