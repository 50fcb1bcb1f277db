#pragma once
// The label product entry page: the entry form (product, quantity or serial numbers, batch, add,
// paper type, label size, Generate) above the list of lines; and the serial number sheet.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "labels/state/label_entry_cubit.h"

#include <QFrame>
#include <QPushButton>
#include <QWidget>

#include "uikit/choice_fields.h"
#include "uikit/search_dropdown_field.h"

#include <functional>

class QGridLayout;
class QLabel;
class QListWidget;
class QStackedLayout;
class QStackedWidget;
class QToolButton;

namespace uikit {
class LabeledTextField;
class ModalOverlay;
class ProgressStatusView;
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

// The entry form's card: three rows of 50, two rows to a line on a desktop's width, one otherwise.
class LabelEntryForm : public QFrame {
public:
    explicit LabelEntryForm(QWidget* parent = nullptr);
    QWidget* row(int index) const { return rows_[index]; }
    void placeRows(bool wide);

private:
    QGridLayout* grid_;
    QWidget* rows_[3] = {};
};

// The product choice: the typed text searches the products, the menu offers the answer.
class LabelProductPicker : public uikit::SearchDropdownField {
public:
    LabelProductPicker(BarcodeProductEntryCubit& cubit, QWidget* parent = nullptr);
    void show(const BarcodeProductEntryState& state);

private:
    // The product whose name the field shows last.
    QString shownProductId_;
};

// "Quantity" with its plus and minus buttons; a whole number above 0 sets the quantity.
class LabelQuantityField : public QWidget {
public:
    LabelQuantityField(BarcodeProductEntryCubit& cubit, QWidget* parent = nullptr);
    uikit::LabeledTextField* field() const { return field_; }
    QToolButton* plusButton() const { return plus_; }
    QToolButton* minusButton() const { return minus_; }
    void show(const BarcodeProductEntryState& state);

private:
    uikit::LabeledTextField* field_;
    QToolButton* plus_;
    QToolButton* minus_;
};

// The count of chosen serial numbers, read-only, and the button of the serial sheet.
class LabelSerialField : public QWidget {
public:
    explicit LabelSerialField(QWidget* parent = nullptr);
    uikit::LabeledTextField* field() const { return field_; }
    QToolButton* sheetButton() const { return sheet_; }
    void show(const BarcodeProductEntryState& state);

private:
    uikit::LabeledTextField* field_;
    QToolButton* sheet_;
};

// "Select Batch Number": the product's batches, or only its one batch without a number.
class LabelBatchPicker : public uikit::LabeledChoiceField {
public:
    LabelBatchPicker(BarcodeProductEntryCubit& cubit, QWidget* parent = nullptr);
    void show(const BarcodeProductEntryState& state);
};

// "Add Product", or "Update" while a line is edited; `onAdded` runs once the line is added.
class LabelEntryAddButton : public QPushButton {
public:
    LabelEntryAddButton(BarcodeProductEntryCubit& cubit, std::function<void()> onAdded, QWidget* parent = nullptr);
    void show(const BarcodeProductEntryState& state);
};

class LabelPaperTypeField : public uikit::LabeledChoiceField {
public:
    LabelPaperTypeField(BarcodeProductEntryCubit& cubit, QWidget* parent = nullptr);
    void show(const BarcodeProductEntryState& state);
};

class LabelSizeField : public uikit::LabeledChoiceField {
public:
    LabelSizeField(BarcodeProductEntryCubit& cubit, QWidget* parent = nullptr);
    void show(const BarcodeProductEntryState& state);
};

// "Generate": hands the job to `generate` while the labels can be generated.
class LabelGenerateButton : public QPushButton {
public:
    LabelGenerateButton(BarcodeProductEntryCubit& cubit, std::function<void(const BarcodeLabelEntry&)> generate,
                        QWidget* parent = nullptr);
    void show(const BarcodeProductEntryState& state);
};

// One line's card: its name, quantity and serial numbers, and its edit and delete buttons.
class LabelProductRow : public QFrame {
public:
    LabelProductRow(const BarcodeLabelProduct& line, bool editing, int height, QWidget* parent = nullptr);
    QToolButton* editButton() const { return edit_; }
    QToolButton* removeButton() const { return remove_; }

private:
    QToolButton* edit_;
    QToolButton* remove_;
};

// The lines: a progress while the products load, "No Product Added!", else the cards in a grid.
class LabelProductGrid : public QWidget {
public:
    LabelProductGrid(BarcodeProductEntryCubit& cubit, QWidget* parent = nullptr);
    QWidget* emptyView() const { return empty_; }
    QList<QWidget*> cards() const { return cards_; }
    // Lays the cards out again only when the lines or the editing changed.
    void show(const BarcodeProductEntryState& state, int columns);
    void layOut(const BarcodeProductEntryState& state, int columns);

private:
    BarcodeProductEntryCubit& cubit_;
    QStackedLayout* stack_;
    uikit::ProgressStatusView* loading_;
    QWidget* empty_;
    QWidget* gridHost_;
    QGridLayout* grid_;
    QList<QWidget*> cards_;
    std::vector<BarcodeLabelProduct> shownLines_;
    bool shownEditing_ = false;
};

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
    uikit::LabeledTextField* quantityField() const { return quantity_->field(); }
    QToolButton* plusButton() const { return quantity_->plusButton(); }
    QToolButton* minusButton() const { return quantity_->minusButton(); }
    uikit::LabeledTextField* serialField() const { return serial_->field(); }
    QToolButton* serialSheetButton() const { return serial_->sheetButton(); }
    uikit::LabeledChoiceField* batchField() const { return batch_; }
    QPushButton* addButton() const { return add_; }
    uikit::LabeledChoiceField* paperTypeField() const { return paperType_; }
    uikit::LabeledChoiceField* labelSizeField() const { return labelSize_; }
    QPushButton* generateButton() const { return generate_; }
    QWidget* emptyView() const { return lines_->emptyView(); }
    // The line cards shown, in list order.
    QList<QWidget*> lineCards() const { return lines_->cards(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render(const BarcodeProductEntryState& state);
    void choose(int index);
    void openPickSheet();
    // 3 columns on a desktop's width, 2 on a tablet's, 1 otherwise.
    int lineColumns() const;

    core::PageState<BarcodeProductEntryCubit> cubit_;
    LabelEntryPageActions actions_;
    core::Subscription watch_;
    QStackedLayout* body_;
    uikit::ProgressStatusView* loading_;
    LabelEntryForm* form_;
    LabelProductPicker* product_;
    QPushButton* productSheet_;
    QStackedWidget* amount_;
    LabelQuantityField* quantity_;
    LabelSerialField* serial_;
    LabelBatchPicker* batch_;
    LabelEntryAddButton* add_;
    LabelPaperTypeField* paperType_;
    LabelSizeField* labelSize_;
    LabelGenerateButton* generate_;
    LabelProductGrid* lines_;
    bool wide_ = true;
};

}  // namespace labels
