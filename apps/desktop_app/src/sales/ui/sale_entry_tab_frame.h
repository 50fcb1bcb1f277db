#pragma once
// One sale entry tab: the line editor over the cart table on the left (five sevenths), the sale
// panel on the right (two sevenths), the tab's shortcuts, its toasts and where the focus goes.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "sales/state/sale_entry_cubit.h"
#include "sales/state/sale_entry_page_cubit.h"
#include "sales/ui/sale_line_editor.h"
#include "sales/ui/sale_panel.h"
#include "uikit/dialogs.h"

#include <QWidget>

#include <memory>

class QStackedWidget;

namespace sales {

class SaleCartTable;

struct SaleEntryTabOptions {
    SaleLineEditorFlags editor{};
    SalePanelOptions panel{};
};

class SaleEntryTabFrame : public QWidget {
    Q_OBJECT
public:
    SaleEntryTabFrame(std::unique_ptr<SaleEntryCubit> cubit, SaleEntryTabOptions options, SalePanelHooks hooks,
                      QWidget* parent = nullptr);

    void setPageState(const SaleEntryPageState& page);
    // The code field with a barcode reader, else the product field.
    QWidget* focusTarget() const;
    // Gives the focus target the focus (once the tab has left its first loading).
    void focusEntry();

    SaleEntryCubit& cubit() const { return *cubit_; }
    SaleLineEditor* editor() const { return editor_; }
    SaleCartTable* cartTable() const { return cart_; }
    SalePanel* panel() const { return panel_; }

protected:
    // A tap on the tab itself (not on a field) goes back to the focus target.
    void mousePressEvent(QMouseEvent* event) override;
    // The tab's Control keys win over a field's own (copy, select all) inside the tab.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const SaleEntryState& state);
    void bindShortcuts();

    core::PageState<SaleEntryCubit> cubit_;
    QStackedWidget* stack_ = nullptr;
    SaleLineEditor* editor_ = nullptr;
    SaleCartTable* cart_ = nullptr;
    SalePanel* panel_ = nullptr;
    core::Subscription watch_;
    QString lastMessage_;
    bool focusedOnce_ = false;
};

}  // namespace sales
