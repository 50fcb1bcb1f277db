#pragma once
// The list screens of the cash book: cash in and cash out, fund transfers, the owner's cash and
// the total owner cash list, and the read-only details of a transfer and of an owner cash record.
#include "cash/state/cash_movement_cubits.h"
#include "cash/state/fund_transfer_cubits.h"
#include "cash/state/owner_cash_cubits.h"
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/route_extras.h"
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

// What the cash book's record lists share: the state object (closed with the page), the menu's
// rights, the route opener, the stack of the loading view, the table and the empty view, and the
// rows the table shows.
template <typename Cubit, typename Item>
class CashRecordListPage : public QWidget {
public:
    ~CashRecordListPage() override { cubit_->close(); }
    Cubit& cubit() { return *cubit_; }
    uikit::FlexTable* table() const { return table_; }

protected:
    CashRecordListPage(std::unique_ptr<Cubit> cubit, core::MenuPermission permission, OpenRoute open,
                       QWidget* parent)
        : QWidget(parent),
          cubit_(this, std::move(cubit)),
          permission_(std::move(permission)),
          open_(std::move(open)),
          items_(std::make_shared<const std::vector<Item>>()) {}

    // Stacks the loading view, the table and `empty` on host, then draws every state.
    void followState(QWidget* host, QWidget* empty) {
        body_ = uikit::loadingTableEmptyStack(host, table_, empty);
        connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
        render();
    }
    virtual void render() = 0;

    core::PageState<Cubit> cubit_;
    core::MenuPermission permission_;
    OpenRoute open_;
    QStackedLayout* body_ = nullptr;
    uikit::FlexTable* table_ = nullptr;
    std::shared_ptr<const std::vector<Item>> items_;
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
    std::shared_ptr<const std::vector<VoucherTransaction>> items_;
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
