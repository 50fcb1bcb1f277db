/*
 * Builds the editable grid of scanned invoice items, together with the button, title bar, toast
 * and spinner helpers around it. The table holds one row per item, and a row turns typing or a
 * product choice into a function from the current item to a changed copy, sent out with the item's
 * id through the update callback. New item values enter through setItems, which refreshes the
 * existing rows while the ids and their order stay the same and rebuilds them otherwise. Rows
 * catch the arrow keys of their inputs and signal them to the table, which moves the focus between
 * rows. Header and rows share one column list and address it by position, so its order binds both.
 */
#include "purchase_orders/ui/invoice_scan_item_editor.h"

#include "purchase_orders/state/invoice_scan_review_cubit.h"
#include "uikit/amount_input_field.h"
#include "uikit/grid_cells.h"
#include "uikit/icons.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace purchase_orders {

namespace {
using Item = PurchaseInvoiceScanItem;

// The quantity rule shown in the row and enforced on confirmation.
const QString kScanQuantityRequired = QStringLiteral("Required, must be > 0");

// Whole scores are printed through an integer, so 87.0 gives "87", while 87.5 keeps its shortest
// exact form, "87.5". The finite test is needed because infinity equals its own floor and cannot
// be cast to an integer.
QString scanScoreNumber(double score) {
    if (std::floor(score) == score && std::isfinite(score)) return QString::number(qint64(score));
    return QString::number(score, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

// Taken from the running application's style, so a QApplication must exist before the first call.
QIcon scanRefreshIcon() { return QApplication::style()->standardIcon(QStyle::SP_BrowserReload); }

// The disabled rule repeats text and border colour because the general rule would otherwise apply
// to a disabled button too. Both colours are used twice, once for the text and once for the
// border.
void styleOutlinedScanButton(QPushButton* button) {
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: "
                                         "8px; padding: 8px 14px; } QPushButton:disabled { color: %2; border-color: %2; }")
                              .arg(uikit::css(uikit::colors::primary), uikit::css(uikit::colors::fieldBorder)));
}

void styleFilledScanButton(QPushButton* button) {
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; padding: 8px "
                                         "14px; } QPushButton:disabled { background: %2; color: %3; }")
                              .arg(uikit::css(uikit::colors::primary), uikit::css(uikit::colors::neutralFill),
                                   uikit::css(uikit::colors::disabledGrey)));
}

// The page is both the parent and the connection's context, so the button and its handler end with
// the page. The style argument is a plain function, such as one of the two above, and is called
// once here.
QPushButton* makeScanButton(QWidget* page, const QIcon& icon, const QString& text, const QString& name,
                            void (*style)(QPushButton*), std::function<void()> clicked) {
    auto* button = new QPushButton(icon, text, page);
    button->setObjectName(name);
    style(button);
    QObject::connect(button, &QPushButton::clicked, page, std::move(clicked));
    return button;
}

// The caller keeps `shown` between calls as the memory of the last message. A toast appears only
// on the step from empty to a text, so passing the same message again with each state change does
// not repeat it. The message has to become empty in between before another one is shown.
void toastNewScanMessage(QWidget* page, QString& shown, const QString& message, bool failure) {
    if (shown.isEmpty() && !message.isEmpty())
        uikit::showStatusToast(page, message, failure ? uikit::colors::errorRed : uikit::colors::successGreen);
    // Stored even when no toast was shown; an empty message stored here is what allows the next
    // toast.
    shown = message;
}

// Returns the refresh button, so that the page can disable it or attach a spinner to it.
QPushButton* addScanBar(QWidget* page, QHBoxLayout* bar, const QString& backName, std::function<void()> back,
                        const QString& title, const QString& refreshName, std::function<void()> refresh) {
    // An empty back function means a page without a way back, and the arrow is left out. The test
    // has to come before the function is moved into the connection.
    if (back) {
        auto* arrow = new QToolButton(page);
        arrow->setObjectName(backName);
        arrow->setIcon(uikit::kitIcon(uikit::KitIcon::arrowBack, uikit::colors::onSurface));
        arrow->setAutoRaise(true);
        QObject::connect(arrow, &QToolButton::clicked, page, std::move(back));
        bar->addWidget(arrow);
    }
    auto* heading = new QLabel(title, page);
    heading->setFont(uikit::appFont(18, 600));
    bar->addWidget(heading);
    // The stretch keeps the heading at the left and pushes the refresh button to the right edge.
    bar->addStretch(1);
    QPushButton* button = makeScanButton(page, scanRefreshIcon(), QStringLiteral("Refresh"), refreshName,
                                         styleOutlinedScanButton, std::move(refresh));
    bar->addWidget(button);
    return button;
}

// Draws one frame of the spinner, a three-quarter ring whose start is turned by `angle` degrees.
QIcon scanSpinnerIcon(int angle, const QColor& colour) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise when positive, so the minus sign
    // makes a growing angle turn clockwise. For an angle of 30 the start is -480 and the span
    // 4320. The rectangle is inset by 4 so that the 4 pixel pen is not cut off at the edge.
    p.drawArc(QRectF(4, 4, 24, 24), -angle * 16, 270 * 16);
    return QIcon(pixmap);
}

ScanButtonSpinner::ScanButtonSpinner(QPushButton* button, QIcon resting, QObject* parent)
    : QTimer(parent),
      button_(button),
      resting_(std::move(resting)) {
    // A step of 30 degrees each 80 ms makes a full turn in 12 steps, just under a second.
    setInterval(80);
    connect(this, &QTimer::timeout, this, [this] {
        // The remainder keeps the angle below 360: after 330 comes 0.
        angle_ = (angle_ + 30) % 360;
        button_->setIcon(scanSpinnerIcon(angle_, uikit::colors::disabledGrey));
    });
}

// Acts only when the busy flag differs from the timer's own state, so it can be called on every
// state change without restarting the interval.
void ScanButtonSpinner::follow(bool busy) {
    if (busy && !isActive()) {
        start();
        // The first frame is set by hand, since the first timeout comes only 80 ms after the
        // start. The angle is not reset, so a new run goes on from where the last one ended.
        button_->setIcon(scanSpinnerIcon(angle_, uikit::colors::disabledGrey));
    } else if (!busy && isActive()) {
        stop();
        button_->setIcon(resting_);
    }
}

// The order is a contract: the row constructor refers to columns by number (6 is "Qty", 17 is
// "MRP"), so inserting or moving an entry means renumbering there. The titles are also the keys
// that the row's cell lookup uses. The widths of "Match Score" (90) and "Select Product *" (220)
// are repeated as fixed widths in their own widgets and must be changed together.
const std::vector<ScanItemColumn>& scanItemColumns() {
    static const std::vector<ScanItemColumn> columns = {{QStringLiteral("#"), 40},
                                                        {QStringLiteral("Supplier Code"), 100},
                                                        {QStringLiteral("Supplier Product"), 140},
                                                        {QStringLiteral("Batch No"), 110},
                                                        {QStringLiteral("Batch Qty"), 80},
                                                        {QStringLiteral("Pack Size"), 110},
                                                        {QStringLiteral("Qty"), 80},
                                                        {QStringLiteral("Bonus Qty"), 80},
                                                        {QStringLiteral("TP"), 80},
                                                        {QStringLiteral("VAT"), 80},
                                                        {QStringLiteral("Discount"), 80},
                                                        {QStringLiteral("Total TP"), 80},
                                                        {QStringLiteral("Total VAT"), 80},
                                                        {QStringLiteral("Total Amount"), 80},
                                                        {QStringLiteral("Match Score"), 90},
                                                        {QStringLiteral("Select Product *"), 220},
                                                        {QStringLiteral("Unit Price"), 90},
                                                        {QStringLiteral("MRP"), 90},
                                                        {QStringLiteral("Profit %"), 90}};
    return columns;
}

// Without a suggestion the score is ignored, whatever its value; with one, 92.5 reads "92.5%".
QString matchScoreText(double score, bool hasSuggestion) {
    if (!hasSuggestion) return QStringLiteral("Not Found");
    return scanScoreNumber(score) + u'%';
}

// A missing suggestion is tested first, so it gives red even when the mapping flag is set. Green
// marks a match from the supplier mapping, orange another suggestion.
QColor matchScoreColour(bool hasSuggestion, bool fromMapping) {
    if (!hasSuggestion) return uikit::colors::errorRed;
    return fromMapping ? uikit::colors::successGreen : uikit::colors::warningOrange;
}

ScanItemCell::ScanItemCell(const QString& initialText, std::function<void(const QString&)> onChanged, int width,
                           bool freeText, QWidget* parent)
    : QLineEdit(initialText, parent) {
    setFixedWidth(width);
    // Only number cells get the digits input and the right alignment; free text such as a batch
    // number stays unrestricted.
    if (!freeText) {
        uikit::applyDigitsInput(this);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // textEdited is emitted for the user's typing but not for setText, so a value written in by
    // the row's refresh does not come back as an edit.
    connect(this, &QLineEdit::textEdited, this, [onChanged = std::move(onChanged)](const QString& text) {
        if (onChanged) onChanged(text);
    });
    // Sets the first border; later calls come only from a change of error or focus.
    restyle();
}

// Rows pass the error again on each refresh, so an equal value returns early and spares applying
// the style sheet once more. The text is shown only as the tooltip; the cell itself signals it by
// its red border.
void ScanItemCell::setErrorText(const std::optional<QString>& error) {
    if (error_ == error) return;
    error_ = error;
    setToolTip(error.value_or(QString()));
    restyle();
}

// The border depends on the focus, so it is worked out again after the base class has handled the
// event, here and on focus out.
void ScanItemCell::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    restyle();
}

void ScanItemCell::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    restyle();
}

// An error wins over the focus for the colour, and the focus then shows in the thickness: a faulty
// cell has a 1 pixel red border, or 2 pixels while it is being edited.
void ScanItemCell::restyle() {
    const QColor border =
        error_ ? uikit::colors::errorRed : (hasFocus() ? uikit::colors::primary : uikit::colors::fieldBorder);
    const int thickness = error_ && hasFocus() ? 2 : 1;
    setStyleSheet(QStringLiteral("QLineEdit { border: %1px solid %2; border-radius: 6px; padding: 4px 6px; "
                                 "background: white; }")
                      .arg(thickness)
                      .arg(uikit::css(border)));
}

// Serves free text as well as numbers, despite its name, depending on `freeText`. The parent owns
// the cell.
ScanItemCell* scanItemNumberCell(const QString& initialText, std::function<void(const QString&)> onChanged, int width,
                                 bool freeText, const std::optional<QString>& errorText, QWidget* parent) {
    auto* cell = new ScanItemCell(initialText, std::move(onChanged), width, freeText, parent);
    cell->setErrorText(errorText);
    return cell;
}

MatchScoreCell::MatchScoreCell(double score, bool hasSuggestion, bool fromMapping, QWidget* parent)
    : QLabel(matchScoreText(score, hasSuggestion), parent),
      colour_(matchScoreColour(hasSuggestion, fromMapping)) {
    setObjectName(QStringLiteral("matchScoreCell"));
    setFixedWidth(90);
    setAlignment(Qt::AlignCenter);
    setFont(uikit::appFont(13, hasSuggestion ? 600 : 500));
    setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(colour_)));
}

ScanItemProductPicker::ScanItemProductPicker(ScanProductSearch search, const QString& currentName,
                                             std::function<void(const products::ProductPickItem&)> onChosen,
                                             QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(220);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dropdown_ = new uikit::SearchableDropdown(QStringLiteral("Product"), this);
    dropdown_->setObjectName(QStringLiteral("scanItemProductPicker"));
    dropdown_->setEmptyText(QStringLiteral("No Product Found!"));
    layout->addWidget(dropdown_);
    dropdown_->lineEdit()->setText(currentName);
    vouchers::entry::feedDropdownSearch(
        this, dropdown_, &products_,
        [this, search = std::move(search)](const QString& text, auto answer) {
            // The member holds one subscription at a time, so the search for a new text replaces
            // the one before it. Without a search function an empty subscription is stored and no
            // answer is delivered.
            searching_ = search ? search(text, std::move(answer)) : core::Subscription();
        },
        [](const products::ProductPickItem& p) {
            return uikit::DropdownEntry{p.name, p.barcode};
        });
    vouchers::entry::chooseFromShown(this, dropdown_, &products_, std::move(onChosen));
}

// Uses the same margins, gap and column widths as the item rows, which is what keeps the titles
// above their cells; change them in both places.
ScanItemTableHeader::ScanItemTableHeader(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(kScanItemCellGap);
    for (const ScanItemColumn& column : scanItemColumns()) {
        auto* title = new QLabel(column.title, this);
        title->setFixedWidth(column.width);
        title->setFont(uikit::appFont(14, 500));
        title->setWordWrap(true);
        row->addWidget(title);
    }
    row->addStretch(1);
}

// Adds the cells from left to right in column order. The editable ones also enter `inputs_` in
// that order, from "Batch No" at 0 through "Qty" at 3 to "Profit %" at 14. Since each row is built
// alike, an index means the same column in another row, which the arrow key movement relies on.
InvoiceScanItemEditorRow::InvoiceScanItemEditorRow(const Item& item, const ScanProductSearch& search,
                                                   ScanItemUpdate update, QWidget* parent)
    : QFrame(parent),
      item_(item),
      update_(std::move(update)) {
    setObjectName(QStringLiteral("scanItemRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(kScanItemCellGap);
    const auto& columns = scanItemColumns();
    const QString id = item.scanItemId;
    // Sends a function instead of a finished item, so that the receiver can apply it to the item
    // it holds at that moment. A copy taken from this row could carry older values of the other
    // fields.
    const auto send = [this, id](ScanItemChange change) {
        if (update_) update_(id, change);
    };
    auto readOnly = [&](const QString& text, int column) {
        auto* label = new QLabel(text, this);
        label->setFixedWidth(columns[size_t(column)].width);
        // The full text goes into the tooltip, because the label itself may be shortened to the
        // column width in the next step.
        label->setToolTip(text);
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, columns[size_t(column)].width));
        // The filter lets a click on this label move the focus to the row's first input.
        label->installEventFilter(this);
        readOnly_.push_back(label);
        row->addWidget(label);
    };
    // The pointer to member selects the field, so one helper covers the plain number columns. A
    // text that readScanNumber cannot turn into a value leaves the field as it was.
    auto number = [&](int column, std::optional<double> Item::*field) {
        const QString title = columns[size_t(column)].title;
        auto* cell = scanItemNumberCell(
            scanNumberText(item.*field),
            [send, field](const QString& text) {
                const std::optional<double> value = readScanNumber(text);
                send([field, value](const Item& current) {
                    Item next = current;
                    if (value) next.*field = value;
                    return next;
                });
            },
            columns[size_t(column)].width, false, std::nullopt, this);
        cell->setObjectName(QStringLiteral("scanItemCell"));
        cells_.push_back({title, cell});
        addInput(cell, cell);
        row->addWidget(cell);
        return cell;
    };
    // The typed text is stored as it stands, so clearing the cell stores an empty string, not a
    // missing value.
    auto text = [&](int column, std::optional<QString> Item::*field) {
        auto* cell = scanItemNumberCell((item.*field).value_or(QString()),
                                        [send, field](const QString& typed) {
                                            send([field, typed](const Item& current) {
                                                Item next = current;
                                                next.*field = typed;
                                                return next;
                                            });
                                        },
                                        columns[size_t(column)].width, true, std::nullopt, this);
        cell->setObjectName(QStringLiteral("scanItemCell"));
        cells_.push_back({columns[size_t(column)].title, cell});
        addInput(cell, cell);
        row->addWidget(cell);
    };

    readOnly(QString::number(item.lineNo), 0);
    readOnly(item.supplierProductCode.value_or(QStringLiteral("-")), 1);
    readOnly(item.supplierProductName.value_or(QStringLiteral("-")), 2);
    text(3, &Item::batchNo);
    number(4, &Item::batchQty);
    text(5, &Item::packSize);
    // Quantity is the one field checked in the row. The error is set here for the first display,
    // and follow repeats the test on each refresh.
    number(6, &Item::quantity)->setErrorText(item.hasQuantity() ? std::nullopt : std::optional(kScanQuantityRequired));
    number(7, &Item::bonusQuantity);
    number(8, &Item::tp);
    number(9, &Item::vatAmount);
    number(10, &Item::discountAmount);
    number(11, &Item::totalValueTp);
    number(12, &Item::totalValueVat);
    number(13, &Item::totalAmount);
    score_ = new MatchScoreCell(item.matchScore, item.suggestedProductId.has_value(), item.fromSupplierMapping, this);
    score_->installEventFilter(this);
    readOnly_.push_back(score_);
    row->addWidget(score_);
    // A choice replaces id, name, code and strength together, so the item never mixes two
    // products; the code is the picked product's barcode. The picker is not entered in `cells_`,
    // so the lookup by title does not find it.
    picker_ = new ScanItemProductPicker(
        search, item.productName.value_or(QString()),
        [send](const products::ProductPickItem& p) {
            send([p](const Item& current) {
                Item next = current;
                next.productId = p.id;
                next.productName = p.name;
                next.productCode = p.barcode;
                next.strength = p.strength;
                return next;
            });
        },
        this);
    // The inner line edit is registered because it, not the picker around it, receives the focus
    // and the keys.
    addInput(picker_, picker_->dropdown()->lineEdit());
    row->addWidget(picker_);
    number(16, &Item::unitPrice);
    number(17, &Item::mrpPrice);
    // Built apart from the other number cells because the value goes through withItemProfit
    // instead of into a single field, and a missing value is passed on too.
    auto* profit = scanItemNumberCell(
        scanNumberText(item.profitPercent),
        [send](const QString& typed) {
            const std::optional<double> value = readScanNumber(typed);
            send([value](const Item& current) { return withItemProfit(current, value); });
        },
        columns[18].width, false, std::nullopt, this);
    profit->setObjectName(QStringLiteral("scanItemCell"));
    cells_.push_back({columns[18].title, profit});
    addInput(profit, profit);
    row->addWidget(profit);
    row->addStretch(1);
}

void InvoiceScanItemEditorRow::addInput(QWidget* input, QWidget* focusTarget) {
    inputs_.push_back(focusTarget);
    focusTarget->installEventFilter(this);
    (void)input;
}

// Finds an editable cell by its exact column title; the result is null for an unknown title, so
// callers must test it.
ScanItemCell* InvoiceScanItemEditorRow::cell(const QString& title) const {
    for (const auto& [name, cell] : cells_)
        if (name == title) return cell;
    return nullptr;
}

// Brings in new values without rebuilding the row. Only the quantity error and the MRP text are
// refreshed; the other cells keep their text, so typing and the cursor are not disturbed. The MRP
// is compared as a number, so a cell that merely writes the same value differently is not
// rewritten, and a missing MRP leaves the cell alone.
void InvoiceScanItemEditorRow::follow(const Item& item) {
    if (ScanItemCell* qty = cell(QStringLiteral("Qty")))
        qty->setErrorText(item.hasQuantity() ? std::nullopt : std::optional(kScanQuantityRequired));
    // The all-items profit changes MRP values elsewhere; a cell not being typed in shows them.
    if (ScanItemCell* mrp = cell(QStringLiteral("MRP"));
        mrp && !mrp->hasFocus() && readScanNumber(mrp->text()) != item.mrpPrice && item.mrpPrice)
        mrp->setText(scanNumberText(item.mrpPrice));
    item_ = item;
}

// Called for each row on every focus change in the application, so rows whose state stays the same
// return at once.
void InvoiceScanItemEditorRow::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    // The window colour is painted only while the background is filled automatically, so both are
    // switched together.
    setAutoFillBackground(on);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, on ? uikit::colors::gridSelectedRow : QColor(Qt::transparent));
    setPalette(palette);
    update();
}

// Watches the read-only labels for clicks and the inputs for the arrow keys. Returning false lets
// an event go on to its widget.
bool InvoiceScanItemEditorRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (QWidget* w : readOnly_)
            if (w == watched && !inputs_.empty()) {
                // The first input is "Batch No". The press is not consumed, so the label still
                // receives it.
                inputs_.front()->setFocus(Qt::MouseFocusReason);
                return false;
            }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Other keys pass through untouched, so typing and moving left or right inside a cell work
        // as usual.
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
        for (size_t i = 0; i < inputs_.size(); ++i) {
            if (inputs_[i] != watched) continue;
            // The product picker's own list takes the arrows while it is open.
            if (inputs_[i] == picker_->dropdown()->lineEdit() && picker_->dropdown()->isListShown()) return false;
            // Sends the input's position in the row, not the widget, so that the table can find
            // its counterpart in another row. The key is consumed even when the table then has no
            // row to move to.
            emit arrowPressed(int(i), key->key());
            return true;
        }
    }
    return false;
}

InvoiceScanItemEditorRow* invoiceScanItemEditorRow(const Item& item, const ScanProductSearch& search,
                                                   ScanItemUpdate update, QWidget* parent) {
    return new InvoiceScanItemEditorRow(item, search, std::move(update), parent);
}

InvoiceScanItemTable::InvoiceScanItemTable(ScanItemUpdate update, ScanProductSearch search, QWidget* parent)
    : QWidget(parent),
      update_(std::move(update)),
      search_(std::move(search)) {
    setObjectName(QStringLiteral("invoiceScanItemTable"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(2);
    column_->addWidget(new ScanItemTableHeader(this));
    column_->addStretch(1);
    // The signal covers the whole application; with the table as context, the connection ends when
    // the table is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

// Ids are compared in order, so an added, removed or moved item rebuilds the rows, while a changed
// quantity or price only refreshes them and keeps the focus in place.
void InvoiceScanItemTable::setItems(const QList<Item>& items) {
    QStringList ids;
    for (const Item& item : items) ids.append(item.scanItemId);
    if (ids != ids_) {
        // Deletion is put off until control returns to the event loop, since this call may come
        // from within a row's own signal. Until then the old rows are still in the layout, so they
        // are hidden at once to take no space beside the new ones.
        for (InvoiceScanItemEditorRow* row : rows_) row->deleteLater();
        for (InvoiceScanItemEditorRow* row : rows_) row->hide();
        rows_.clear();
        ids_ = ids;
        for (const Item& item : items) {
            auto* row = invoiceScanItemEditorRow(item, search_, update_, this);
            // The signal carries only the input's index and the key, so the row itself is
            // captured.
            connect(row, &InvoiceScanItemEditorRow::arrowPressed, this,
                    [this, row](int index, int key) { moveFocus(row, index, key); });
            // The last layout entry is the stretch, so inserting at count minus one puts the row
            // just before it. With only the header and the stretch the count is 2 and the row goes
            // to position 1.
            column_->insertWidget(column_->count() - 1, row);
            // Shown now, so that the grid's height counts it at once.
            row->show();
            rows_.push_back(row);
        }
        return;
    }
    // Equal id lists have equal length and order, so the row at an index belongs to the item at
    // that index.
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i]->follow(items[qsizetype(i)]);
}

// `now` is null when no widget of the application has the focus, which clears the highlight in
// each row. The ancestor test also covers nested widgets such as the picker's line edit.
void InvoiceScanItemTable::onFocusChanged(QWidget* now) {
    for (InvoiceScanItemEditorRow* row : rows_) row->setHighlighted(now && row->isAncestorOf(now));
}

void InvoiceScanItemTable::moveFocus(InvoiceScanItemEditorRow* from, int inputIndex, int key) {
    int current = -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == from) current = int(i);
    // A row that is no longer in the table leaves the focus where it is.
    if (current < 0) return;
    // Without a target row the focus stays. Otherwise the column is kept: from "Qty" (input 3) in
    // row 0 with row 1 as the target, input 3 of row 1 gets the focus.
    const std::optional<int> next = uikit::onGridArrowKey(key, current, int(rows_.size()));
    if (!next) return;
    const auto& inputs = rows_[size_t(*next)]->inputs();
    if (inputIndex >= 0 && inputIndex < int(inputs.size())) inputs[size_t(inputIndex)]->setFocus(Qt::OtherFocusReason);
}

}  // namespace purchase_orders
