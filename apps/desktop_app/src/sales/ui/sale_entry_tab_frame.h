#pragma once
// One sale entry tab: the line editor over the cart table on the left (five sevenths), the sale
// panel on the right (two sevenths), the tab's shortcuts, its toasts and where the focus goes.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "core/frame/page_teardown.h"
#include "sales/state/sale_entry_cubit.h"
#include "sales/state/sale_entry_page_cubit.h"
#include "sales/ui/sale_line_editor.h"
#include "sales/ui/sale_panel.h"
#include "uikit/dialogs.h"

#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace sales {

class SaleCartTable;

struct SaleEntryTabOptions {
    SaleLineEditorFlags editor{};
    SalePanelOptions panel{};
    // Built hidden ahead of its use: the line editor, the cart and the panel come on idle turns of
    // their own, each polished there, and whatever is left is built at once when the tab is shown
    // or a part is asked for, so the tab is never seen or typed into half made.
    bool inSteps = false;
};

class SaleEntryTabFrame : public QWidget, public core::SteppedTeardown {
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
    // Each part asked for is built first if it is still to come.
    SaleLineEditor* editor() const;
    SaleCartTable* cartTable() const;
    SalePanel* panel() const;
    // Every part made (always, unless built in steps and not yet shown or asked for).
    bool isBuilt() const { return nextStep_ == kSteps; }
    // Builds what is left at once.
    void completeBuild();
    // Once its tab is closed: the panel, the cart, then the line editor, one per call (the reverse of
    // their making: a later part holds fields of an earlier one). The tab follows no state meanwhile.
    bool tearDownStep() override;

protected:
    void showEvent(QShowEvent* event) override;
    // A tap on the tab itself (not on a field) goes back to the focus target.
    void mousePressEvent(QMouseEvent* event) override;
    // The tab's Control keys win over a field's own (copy, select all) inside the tab.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const SaleEntryState& state);
    void bindShortcuts();
    // The parts, in order: the line editor, the cart, the panel (each made, then polished when the
    // tab is built in steps), then the tab polished and laid out.
    static constexpr int kSteps = 7;
    void runStep();
    void planNextStep();

    core::PageState<SaleEntryCubit> cubit_;
    SaleEntryTabOptions options_;
    SalePanelHooks hooks_;
    // The page's state given before the panel was made.
    std::optional<SaleEntryPageState> pageState_;
    int nextStep_ = 0;
    QTimer* stepTimer_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* left_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    SaleLineEditor* editor_ = nullptr;
    SaleCartTable* cart_ = nullptr;
    SalePanel* panel_ = nullptr;
    core::Subscription watch_;
    QString lastMessage_;
    bool focusedOnce_ = false;
    bool tearingDown_ = false;
};

}  // namespace sales
