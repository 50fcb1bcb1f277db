/*
 * Turns a report row into an opened voucher page. openVouchersFromRows listens for a left double
 * click or Enter on a table, asks the caller which voucher the row stands for and hands it to a
 * ReportVoucherOpen callback. The callback built by reportVoucherOpen runs findVoucher on a worker
 * thread, and its completion step pushes the details route or shows a read failure as a toast. The
 * openers and the menu repository are held by address across that read, so both must outlive the
 * callback and the reads it has started.
 */
#include "reports/ui/report_voucher_opening.h"

#include "core/foundation/future_steps.h"
#include "core/navigation/navigator.h"
#include "uikit/toasts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QtConcurrent/QtConcurrentRun>

#include <any>

namespace reports {

namespace {

struct FoundVoucher {
    QString route;
    std::any entry;
    core::MenuPermission permission;
};

// The voucher found, or the text of the read that failed; neither when no opener finds it.
struct VoucherLookup {
    std::optional<FoundVoucher> found;
    QString failure;
};

// Tries the kinds in the order given and stops at the first one that holds the id. With kinds sale
// and sale_return, a failed sale read followed by a sale_return hit still opens the return, and
// the kept failure is dropped.
VoucherLookup findVoucher(const core::VoucherOpeners& openers, core::MenuRepository& menus,
                          const core::MenuViewer& viewer, const ReportVoucher& voucher) {
    VoucherLookup lookup;
    for (const QString& kind : voucher.kinds) {
        const core::VoucherOpener* opener = openers.find(kind);
        if (!opener || !opener->read) continue;
        const auto entry = opener->read(viewer.businessId, voucher.id);
        if (!entry.ok()) {
            // Another kind may still hold the id; the failure shows only when none does.
            if (lookup.failure.isEmpty()) lookup.failure = entry.failureText();
            continue;
        }
        if (!entry.value()) continue;
        const auto permission = menus.readMenuPermission(viewer, opener->menuKey);
        // The voucher is already found here, so unreadable rights end the search instead of moving
        // on to the next kind; this failure replaces one kept from an earlier kind.
        if (!permission.ok()) return {std::nullopt, permission.failureText()};
        return {FoundVoucher{opener->detailsRoute, *entry.value(), permission.value()}, {}};
    }
    return lookup;
}

// Installed on the view's viewport, so the mouse position is already in the coordinates indexAt
// expects. The view is its parent, so the filter is deleted along with the view it points to.
class RowDoubleClick final : public QObject {
public:
    RowDoubleClick(QTableView* view, std::function<void(int)> open) : QObject(view), view_(view), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = view_->indexAt(mouse->position().toPoint());
            // A double click on empty space or with another button falls through to the default
            // handling; a handled one returns true and goes no further.
            if (index.isValid() && mouse->button() == Qt::LeftButton) {
                open_(index.row());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* view_;
    std::function<void(int)> open_;
};

}  // namespace

ReportVoucherOpen reportVoucherOpen(const core::VoucherOpeners& openers, core::MenuRepository& menus,
                                    core::MenuViewer viewer, core::Navigator& navigator) {
    const core::VoucherOpeners* all = &openers;
    core::MenuRepository* rights = &menus;
    QPointer<core::Navigator> nav(&navigator);
    return [all, rights, viewer, nav](const ReportVoucher& voucher) {
        if (!nav || voucher.id.isEmpty()) return;
        QFuture<VoucherLookup> read =
            QtConcurrent::run([all, rights, viewer, voucher] { return findVoucher(*all, *rights, viewer, voucher); });
        core::whenFinished(nav.data(), read, [nav](QFuture<VoucherLookup> done) {
            // The navigator can be destroyed while the read runs, so the guarded pointer is tested
            // again before use.
            if (!nav) return;
            VoucherLookup lookup;
            try {
                lookup = done.result();
            } catch (...) {
                // The repositories answer failures; a throw opens nothing, as a voucher that is gone.
            }
            if (!lookup.found) {
                // A voucher that is gone opens nothing; one that cannot be read says so.
                if (!lookup.failure.isEmpty())
                    uikit::showStatusToast(nav->topPage() ? nav->topPage() : nav.data(), lookup.failure, std::nullopt,
                                           uikit::ScaffoldStatus::error);
                return;
            }
            const FoundVoucher& found = *lookup.found;
            nav->push(found.route, core::RouteExtras::map({{QStringLiteral("entry"), found.entry},
                                                           {QStringLiteral("permission"), found.permission}}));
        });
    };
}

void openVouchersFromRows(ReportDataTable* table, std::function<std::optional<ReportVoucher>(int row)> voucherAt,
                          ReportVoucherOpen open) {
    // Without an opener the table gets neither the mouse filter nor the key handler.
    if (!table || !open || !voucherAt) return;
    auto openRow = [voucherAt, open](int row) {
        if (row < 0) return;
        if (const std::optional<ReportVoucher> voucher = voucherAt(row)) open(*voucher);
    };
    // The table's own filter takes the view's mouse events first: the double click is read on the
    // viewport.
    table->view()->viewport()->installEventFilter(new RowDoubleClick(table->view(), openRow));
    table->setKeyHandler([table, openRow](QKeyEvent* key) {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        const std::optional<int> row = table->navigation().highlighted();
        if (!row) return false;
        // Enter counts as handled on a highlighted row even when voucherAt names no voucher for
        // it.
        openRow(*row);
        return true;
    });
}

}  // namespace reports
