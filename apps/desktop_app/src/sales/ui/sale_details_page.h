#pragma once
// The sale details: one saved sale read-only, its customer and payment state, its lines, the
// money summary, note and attachment, and the invoice and delivery challan print buttons.
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "sales/data/sale_printers.h"
#include "sales/state/sale_totals.h"
#include "sales/state/sale_details_cubit.h"
#include "sales/state/sale_entry_hooks.h"
#include "sales/ui/sale_screen_settings.h"
#include "vouchers/lists/ui/voucher_list_page.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace uikit {
class FlexTable;
}

namespace sales {

class SaleDetailsView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // Null: printing is not available, the print buttons are not shown.
        SalePrintHook* printer = nullptr;
        SaleChallanPrintHook* challanPrinter = nullptr;
        // Pushes the print page ("print_invoice") with its extra (the challan's).
        std::function<void(std::any extra)> openPrintPage{};
        SaleScreenSettings settings{};
        SaleScreenSettingsWatch watchSettings{};
        // The attachment's file for its name ("" when there is none).
        std::function<QString(const QString& name)> picturePath{};
    };
    SaleDetailsView(std::unique_ptr<SaleDetailsCubit> cubit, core::MenuPermission permission, Actions actions,
                    QWidget* parent = nullptr);
    ~SaleDetailsView() override;

    SaleDetailsCubit* cubit() const { return cubit_.get(); }
    // Null until a sale is shown, or when the sale has no lines table.
    uikit::FlexTable* linesTable() const { return lines_; }
    QWidget* summaryBox() const { return summary_; }
    QPushButton* printInvoiceButton() const { return printInvoice_; }
    QPushButton* printChallanButton() const { return printChallan_; }
    QLabel* dateLabel() const { return date_; }

private:
    void render();
    void rebuildBody();

    core::PageState<SaleDetailsCubit> cubit_;
    core::MenuPermission permission_;
    Actions actions_;
    QStackedLayout* stack_;
    QWidget* content_;
    QVBoxLayout* body_;
    QWidget* bodyHost_ = nullptr;
    QLabel* invoiceNo_;
    QLabel* date_;
    uikit::FlexTable* lines_ = nullptr;
    QWidget* summary_ = nullptr;
    QPushButton* printInvoice_ = nullptr;
    QPushButton* printChallan_ = nullptr;
    SaleDetailsState shown_;
    bool firstRender_ = true;
    core::Subscription settingsWatch_;
};

class SaleDetailsPage : public vouchers::ScreenPage<SaleDetailsView> {
    Q_OBJECT
public:
    SaleDetailsPage(std::unique_ptr<SaleDetailsCubit> cubit, core::MenuPermission permission,
                    SaleDetailsView::Actions actions, QWidget* parent = nullptr);
    SaleDetailsView* view() const { return screen(); }
};

}  // namespace sales
