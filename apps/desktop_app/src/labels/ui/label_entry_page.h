#pragma once
// The label product entry page: the entry form (product, quantity or serial numbers, batch, add,
// paper type, label size, Generate) above the list of lines; and the serial number sheet.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "labels/state/label_entry_cubit.h"

#include <QFrame>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedLayout;
class QStackedWidget;
class QToolButton;

namespace uikit {
class LabeledChoiceField;
class LabeledTextField;
class ModalOverlay;
class ProgressStatusView;
class SearchDropdownField;
}  // namespace uikit

namespace labels {

// "Please give serial no!", "This serial Number already existed in your Sale list!", "This serial
// Number dose not exist!", or none when the typed number may be added.
std::optional<QString> labelSerialProblem(const QString& typed, const QStringList& offered, const QStringList& chosen);
// The batch choice's text: "N/A" for none, else the number, " (", the stock in the digits of the
// language, " ", the unit, ")".
QString labelBatchText(const std::optional<products::BatchStock>& batch, const QString& unitShortName);

// The serial numbers of the chosen batch to choose from, typed or tapped.
class LabelSerialSheet : public QFrame {
    Q_OBJECT
public:
    explicit LabelSerialSheet(BarcodeProductEntryCubit& cubit, QWidget* parent = nullptr);
    // Wide enough for the longest refusal on one line.
    QSize sizeHint() const override { return {560, QFrame::sizeHint().height()}; }
    uikit::LabeledTextField* serialField() const { return field_; }
    QToolButton* addBadge() const { return add_; }
    QLabel* selectedLabel() const { return selected_; }
    QListWidget* list() const { return list_; }
    QLabel* problemLabel() const { return problem_; }
    // The offered serial numbers: those of the chosen batch.
    QStringList offered() const;

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render(const BarcodeProductEntryState& state);
    void submit();

    BarcodeProductEntryCubit& cubit_;
    core::Subscription watch_;
    uikit::LabeledTextField* field_;
    QToolButton* add_;
    QLabel* selected_;
    QLabel* problem_;
    QListWidget* list_;
};

uikit::ModalOverlay* showLabelSerialSheet(QWidget* context, BarcodeProductEntryCubit& cubit);

struct LabelEntryPageActions {
    // Opens the design page with the job.
    std::function<void(const BarcodeLabelEntry& entry)> generate;
    // The pick sheet's add button: the product entry page.
    std::function<void()> addProduct;
    bool showSalePrice = false;
};

class BarcodeProductEntryPage : public QWidget {
    Q_OBJECT
public:
    BarcodeProductEntryPage(std::unique_ptr<BarcodeProductEntryCubit> cubit, LabelEntryPageActions actions,
                            QWidget* parent = nullptr);
    ~BarcodeProductEntryPage() override;

    BarcodeProductEntryCubit& cubit() { return *cubit_; }
    uikit::SearchDropdownField* productField() const { return product_; }
    QPushButton* productSheetButton() const { return productSheet_; }
    uikit::LabeledTextField* quantityField() const { return quantity_; }
    QToolButton* plusButton() const { return plus_; }
    QToolButton* minusButton() const { return minus_; }
    uikit::LabeledTextField* serialField() const { return serial_; }
    QToolButton* serialSheetButton() const { return serialSheet_; }
    uikit::LabeledChoiceField* batchField() const { return batch_; }
    QPushButton* addButton() const { return add_; }
    uikit::LabeledChoiceField* paperTypeField() const { return paperType_; }
    uikit::LabeledChoiceField* labelSizeField() const { return labelSize_; }
    QPushButton* generateButton() const { return generate_; }
    QWidget* emptyView() const { return empty_; }
    // The line cards shown, in list order.
    QList<QWidget*> lineCards() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render(const BarcodeProductEntryState& state);
    void renderLines(const BarcodeProductEntryState& state);
    void choose(int index);
    void openPickSheet();
    void placeFormRows();

    core::PageState<BarcodeProductEntryCubit> cubit_;
    LabelEntryPageActions actions_;
    core::Subscription watch_;
    QStackedLayout* body_;
    uikit::ProgressStatusView* loading_;
    QWidget* formCard_;
    QGridLayout* form_;
    QWidget* rows_[3] = {};
    uikit::SearchDropdownField* product_;
    QPushButton* productSheet_;
    QStackedWidget* amount_;
    uikit::LabeledTextField* quantity_;
    QToolButton* plus_;
    QToolButton* minus_;
    uikit::LabeledTextField* serial_;
    QToolButton* serialSheet_;
    uikit::LabeledChoiceField* batch_;
    QPushButton* add_;
    uikit::LabeledChoiceField* paperType_;
    uikit::LabeledChoiceField* labelSize_;
    QPushButton* generate_;
    QStackedLayout* lines_;
    uikit::ProgressStatusView* linesLoading_;
    QWidget* empty_;
    QWidget* gridHost_;
    QGridLayout* grid_;
    QList<QWidget*> cards_;
    std::vector<BarcodeLabelProduct> shownLines_;
    bool shownEditing_ = false;
    QList<products::BatchStock> shownBatches_;
    QString shownBatchUnit_;
    bool wide_ = true;
    // The product whose name the field shows last.
    QString shownProductId_;
};

}  // namespace labels
