/*
 * Shows the cubit's rows as an editable table and turns edits, buttons and shortcuts into cubit
 * calls; the result returns as a state change, which render() compares with the state it last
 * showed. Row widgets belong to positions, not products: renderRows() matches their number to the
 * visible rows, and BulkGridRow::show() gives each widget the row key its callbacks use. Typed
 * text reaches the cubit after a delay, so saving and leaving first commit the focused cell.
 * Dialogs are overlays that may close before or after the page, hence the guarded pointers.
 */
#include "products/ui/product_bulk_update_page.h"

#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/grid_cells.h"
#include "uikit/flow_layout.h"
#include "uikit/grid_toolbar.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace products {
namespace {

// The wait the typed cells are given before their text goes to the cubit. commitFocusedCell() cuts
// it short before a save.
constexpr int kCommitDelayMs = 300;

// Writes the colour with its alpha, which QColor::name() drops by default: Qt::transparent becomes
// "rgba(0, 0, 0, 0)" here but would be the black "#000000" there.
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString columnKey(const BulkProductColumn& c) { return QString::fromLatin1(c.key); }

// Reads with a decimal point whatever the system's locale: " 2.5 " gives 2.5, while "1,5" and an
// empty text give no value. Callers decide what no value means: most cells then change nothing,
// the quantity cell takes 0.
std::optional<double> readReal(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Takes the date in local time, the counterpart of the local midnight that the date cells store.
// Reading it in UTC would show the day before in zones east of Greenwich.
std::optional<QDate> dateOf(const std::optional<qint64>& millis) {
    if (!millis) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*millis).date();
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A card of a dialog over the page, 420 wide unless told.
QFrame* dialogCard(const QString& name, int width) {
    // The card starts without a parent; its caller must hand it to a ModalOverlay. The name
    // doubles as the style sheet's selector, so the white background and rounded corners stay with
    // the card and do not reach its children.
    auto* card = new QFrame;
    card->setObjectName(name);
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 12px; }").arg(name));
    card->setFixedWidth(width);
    return card;
}

// Syncs a cell with the row's value, leaving alone a focused cell whose typing reads the same.
void showText(uikit::GridTextCell* cell, const QString& text, bool asNumber) {
    // Typing that waits for its commit is newer than the state, so it is left alone. In a number
    // cell "2." and "2.0" both read as the state's "2": rewriting them would disturb the user in
    // mid-number. Text that does not read counts as 0 in this comparison.
    if (cell->hasFocus()) {
        if (cell->hasPendingCommit()) return;
        if (asNumber && readReal(cell->text()).value_or(0) == readReal(text).value_or(0)) return;
    }
    // Both texts are compared, so a cell that already shows the value is not reset, while one
    // whose typed text differs from an unchanged value is put back.
    if (cell->initialText() != text || cell->text() != text) cell->setInitialText(text);
}

// One count of the save summary, with the object name of its figure.
struct BulkSummaryLine {
    QString label;
    int count = 0;
    QColor colour;
    QString objectName;
};

// Saved, then deleted (only when there are any), then failed (grey when none).
QList<BulkSummaryLine> bulkSummaryLines(const BulkSaveSummary& summary) {
    QList<BulkSummaryLine> lines{{QStringLiteral("Saved successfully"), summary.saved, uikit::colors::successGreen,
                                  QStringLiteral("bulkSummarySaved")}};
    // With 3 saved, 0 deleted and 1 failed the list has two lines, the second one red.
    if (summary.deleted >= 1)
        lines.append({QStringLiteral("Deleted"), summary.deleted, uikit::colors::errorRed,
                      QStringLiteral("bulkSummaryDeleted")});
    lines.append({QStringLiteral("Failed"), summary.failed,
                  summary.failed == 0 ? QColor(Qt::gray) : uikit::colors::errorRed,
                  QStringLiteral("bulkSummaryFailed")});
    return lines;
}

// The info tone leaves the switch and gets the primary colour.
QColor statusColour(BulkStatusTone tone) {
    switch (tone) {
    case BulkStatusTone::error: return uikit::colors::errorRed;
    case BulkStatusTone::success: return uikit::colors::successGreen;
    case BulkStatusTone::warning: return uikit::colors::warningOrange;
    case BulkStatusTone::info: break;
    }
    return uikit::colors::primary;
}

}  // namespace

// The first match wins, so the order is the priority: focus covers all other tints, and a row with
// errors shows them even when it is also marked for deletion. An existing row that is both ticked
// and modified gets the changed colour, not the ticked one.
QColor bulkRowDecoration(const BulkRow& row, bool focused) {
    if (focused) return uikit::colors::gridSelectedRow;
    if (rowHasErrors(row) || row.saveStatus == BulkRowSaveStatus::failed) return uikit::colors::gridFailedRow;
    if (row.saveStatus == BulkRowSaveStatus::saved) return uikit::colors::gridSavedRow;
    if (row.markedForDeletion) return uikit::colors::gridDeletedRow;
    if (row.kind == BulkRowKind::existing) {
        if (isRowModified(row)) return uikit::colors::gridChangedRow;
        if (row.selected) return uikit::colors::gridTickedRow;
        return QColor(Qt::transparent);
    }
    // A row that is not of the existing kind keeps this tint whether it is ticked or edited.
    return uikit::colors::gridNewRow;
}

// ---------------------------------------------------------------- row

BulkGridRow::BulkGridRow(ProductBulkUpdatePage& page, int index, QWidget* parent)
    : QFrame(parent), page_(page), index_(index) {
    // build() makes the cells without values, and the row has no key until show() gives it one. A
    // new row must therefore be shown before its callbacks can reach a product.
    setObjectName(QStringLiteral("bulkGridRow"));
    setFocusPolicy(Qt::StrongFocus);
    build();
    // One height for every row: a lookup cell is taller than its 36 px box once styled, and a row
    // must not squeeze its cells when more rows arrive.
    setFixedHeight(64);
}

// Makes one cell per entry of kBulkProductColumns, in that order, as the page's header does, so
// the two line up. A column key needs a branch in this chain: without one `cell` stays null and is
// used after it. Values are left to show(), which finds the cells by the same keys.
void BulkGridRow::build() {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(6, 3, 6, 3);
    line->setSpacing(6);
    BulkProductUpdateCubit* cubit = page_.cubit();
    // Makes a typed cell whose text goes to the product through `apply`. The callback reads key_
    // when it runs and does not capture it, because the same widget shows another product after a
    // filter, a deletion or a search.
    auto text = [this, cubit](const BulkProductColumn& c, std::function<void(Product&, const QString&)> apply,
                              bool number) {
        uikit::GridTextCell::Callbacks callbacks{
            .onChanged = [this, cubit, apply](const QString& t) {
                // The inner lambda holds its surroundings by reference, so updateRowProduct() has
                // to call it before returning and must not keep it.
                cubit->updateRowProduct(key_, [&](Product& p) { apply(p, t); });
            },
            .commitDelayMs = kCommitDelayMs};
        uikit::GridTextCell* cell = number ? new uikit::GridNumberCell(QString(), callbacks, this)
                                           : new uikit::GridTextCell(QString(), callbacks, this);
        cell->setFixedWidth(c.width);
        return cell;
    };
    // Builds on `text` with a number cell. Clearing such a cell leaves the product's value as it
    // was, since an empty text does not read as a number.
    auto real = [text](const BulkProductColumn& c, std::function<void(Product&, double)> apply) {
        return text(c, [apply](Product& p, const QString& t) {
            // Text that does not read as a number changes nothing.
            if (const auto value = readReal(t)) apply(p, *value);
        }, true);
    };
    for (const BulkProductColumn& c : kBulkProductColumns) {
        const QString k = columnKey(c);
        QWidget* cell = nullptr;
        if (k == "select") {
            auto* box = new QCheckBox(this);
            box->setFixedWidth(c.width);
            // clicked comes from the user alone, while show() sets the box with setChecked(). With
            // toggled instead, each refresh of a ticked row would call the cubit and flip its
            // selection back.
            connect(box, &QCheckBox::clicked, this, [this, cubit] { cubit->toggleRowSelection(key_); });
            cell = box;
        } else if (k == "sl") {
            // Two widgets share this column: a 16 px status icon and the row number in the width
            // that is left. show() finds both by searching the cell's children.
            auto* sl = new QWidget(this);
            sl->setFixedWidth(c.width);
            auto* h = new QHBoxLayout(sl);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(0);
            auto* icon = new QLabel(sl);
            icon->setObjectName(QStringLiteral("bulkRowStatus"));
            icon->setFixedWidth(16);
            h->addWidget(icon);
            h->addWidget(new uikit::GridHeaderCell(QString(), c.width - 18, Qt::AlignHCenter, sl));
            cell = sl;
        } else if (k == "barcode") {
            cell = text(c, [](Product& p, const QString& t) { p.barcode = t; }, false);
        } else if (k == "name") {
            cell = text(c, [](Product& p, const QString& t) { p.name = t; }, false);
            static_cast<uikit::GridTextCell*>(cell)->setPlaceholderText(QStringLiteral("Product name*"));
        } else if (k == "power") {
            cell = text(c, [](Product& p, const QString& t) { p.strength = t; }, false);
            static_cast<uikit::GridTextCell*>(cell)->setPlaceholderText(QStringLiteral("Power"));
        } else if (k == "genericName" || k == "brand" || k == "category" || k == "unit") {
            const QString hint = k == "genericName" ? QStringLiteral("Generic name")
                                 : k == "brand"     ? QStringLiteral("Brand")
                                 : k == "category"  ? QStringLiteral("Category*")
                                                    : QStringLiteral("Unit*");
            const BulkCatalogue which = k == "genericName" ? BulkCatalogue::genericName
                                        : k == "brand"     ? BulkCatalogue::brand
                                        : k == "category"  ? BulkCatalogue::category
                                                           : BulkCatalogue::unit;
            // The picked index counts into the names that show() set, which follow the order of
            // the state's catalogue list, so it is used on that list directly.
            auto* drop = new uikit::GridCellDropdown(
                hint, c.width,
                [this, cubit, which](int i) {
                    // The state is read when the user picks, not when the cell is built. The size
                    // tests below ignore an index past the end of a list that has become shorter
                    // since the names were set.
                    const BulkProductUpdateState& s = cubit->state();
                    cubit->updateRowProduct(key_, [&](Product& p) {
                        // Each case sets the item and its id together; setting one alone would let
                        // the name shown and the id stored disagree.
                        switch (which) {
                        case BulkCatalogue::genericName:
                            if (i < s.genericNames.size()) p.genericName = s.genericNames[i], p.genericNameId = s.genericNames[i].id;
                            break;
                        case BulkCatalogue::brand:
                            if (i < s.brands.size()) p.brand = s.brands[i], p.brandId = s.brands[i].id;
                            break;
                        case BulkCatalogue::category:
                            if (i < s.categories.size()) p.category = s.categories[i], p.categoryId = s.categories[i].id;
                            break;
                        case BulkCatalogue::unit:
                            if (i < s.units.size()) p.unit = s.units[i], p.unitId = s.units[i].id;
                            break;
                        }
                    });
                },
                [this, which] { page_.quickAdd(which, key_); }, this);
            cell = drop;
        } else if (k == "netWeight") {
            cell = real(c, [](Product& p, double v) { p.netWeight = v; });
        } else if (k == "quantity") {
            // Quantity, batch number and dates belong to the row's opening batch, so these cells
            // go through updateRowBatch() and not through the helpers above.
            uikit::GridTextCell::Callbacks callbacks{
                .onChanged = [this, cubit](const QString& t) {
                    // Unlike the price cells, a cleared or unreadable quantity becomes 0 and does
                    // not keep the earlier value.
                    const double q = readReal(t).value_or(0);
                    cubit->updateRowBatch(key_, [q](OpeningBatch& b) { b.quantity = q; });
                },
                .commitDelayMs = kCommitDelayMs};
            auto* number = new uikit::GridNumberCell(QString(), callbacks, this);
            number->setFixedWidth(c.width);
            cell = number;
        } else if (k == "purchasePrice") {
            cell = real(c, [](Product& p, double v) { p.purchasePrice = v; });
        } else if (k == "mrpPrice") {
            cell = real(c, [](Product& p, double v) { p.mrpPrice = v; });
        } else if (k == "salePrice") {
            cell = real(c, [](Product& p, double v) { p.salePrice = v; });
        } else if (k == "discountPercentage") {
            cell = real(c, [](Product& p, double v) { p.discountPercentage = v; });
        } else if (k == "vat") {
            cell = real(c, [](Product& p, double v) { p.vat = v; });
        } else if (k == "warranty") {
            cell = text(c, [](Product& p, const QString& t) {
                bool ok = false;
                // Whole days only: "12" is taken, while "12.5" or an empty text leaves the
                // warranty unchanged.
                const qint64 days = t.trimmed().toLongLong(&ok);
                if (ok) p.warrantyDays = days;
            }, true);
        } else if (k == "minStockLevel") {
            cell = real(c, [](Product& p, double v) { p.minStockLevel = v; });
        } else if (k == "serialNumber") {
            auto* button = new QPushButton(this);
            button->setObjectName(QStringLiteral("bulkSerialButton"));
            button->setFixedWidth(c.width);
            // The key is read at the click, so the dialog opens for the product the row shows
            // then.
            connect(button, &QPushButton::clicked, this, [this] { page_.openSerialDialog(key_); });
            cell = button;
        } else if (k == "batchNumber") {
            uikit::GridTextCell::Callbacks callbacks{
                .onChanged = [this, cubit](const QString& t) {
                    cubit->updateRowBatch(key_, [&](OpeningBatch& b) { b.batchNo = t; });
                },
                .commitDelayMs = kCommitDelayMs};
            auto* batch = new uikit::GridTextCell(QString(), callbacks, this);
            batch->setFixedWidth(c.width);
            cell = batch;
        } else if (k == "mfgDate" || k == "expDate") {
            const bool mfg = k == "mfgDate";
            cell = new uikit::GridDateCell(std::nullopt, [this, cubit, mfg](const QDate& d) {
                // Local midnight of the chosen day, which dateOf() turns back into the same date.
                const qint64 ms = d.startOfDay().toMSecsSinceEpoch();
                // The conditional yields a reference to one of the two fields, so a single
                // callback serves both date columns.
                cubit->updateRowBatch(key_, [&](OpeningBatch& b) { (mfg ? b.mfgDate : b.expDate) = ms; });
            }, c.width, this);
        } else if (k == "image") {
            auto* box = new QWidget(this);
            box->setFixedWidth(c.width);
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            // Shows a picture or, in its place, a symbol; show() decides which.
            auto* thumb = new QLabel(box);
            thumb->setObjectName(QStringLiteral("bulkRowThumbnail"));
            thumb->setFixedSize(32, 32);
            thumb->setAlignment(Qt::AlignCenter);
            h->addWidget(thumb);
            auto* upload = new QToolButton(box);
            upload->setObjectName(QStringLiteral("bulkRowUploadImage"));
            upload->setText(QStringLiteral("⬆ Upload image"));
            upload->setToolTip(QStringLiteral("Upload image"));
            connect(upload, &QToolButton::clicked, this, [this, cubit] { cubit->pickRowImage(key_); });
            h->addWidget(upload);
            cell = box;
        } else if (k == "actions") {
            auto* box = new QWidget(this);
            box->setFixedWidth(c.width);
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            auto* copy = new QToolButton(box);
            copy->setObjectName(QStringLiteral("bulkRowDuplicate"));
            copy->setText(QStringLiteral("⧉"));
            copy->setToolTip(QStringLiteral("Duplicate row"));
            connect(copy, &QToolButton::clicked, this, [this, cubit] { cubit->duplicateRow(key_); });
            auto* remove = new QToolButton(box);
            // Has no text yet: show() sets a bin or an undo arrow, because the same button marks
            // the row and takes the mark back.
            remove->setObjectName(QStringLiteral("bulkRowDelete"));
            connect(remove, &QToolButton::clicked, this, [this, cubit] { cubit->toggleRowDeletion(key_); });
            h->addWidget(copy);
            h->addWidget(remove);
            h->addStretch(1);
            cell = box;
        }
        // Only these two cells are named here, so others keep a name given above, such as
        // bulkSerialButton. The property on the next line marks the column in all of them.
        if (k == "select" || k == "sl") cell->setObjectName(QStringLiteral("bulkCell_") + k);
        cell->setProperty("bulkColumn", k);
        line->addWidget(cell);
        cells_.emplace_back(k, cell);
    }
    line->addStretch(1);
}

// Null when no cell has that key, which moveFocus() answers by focusing the row itself.
QWidget* BulkGridRow::cellOf(const QString& column) const {
    for (const auto& [k, w] : cells_)
        if (k == column) return w;
    return nullptr;
}

// The focus often lies on a widget inside a cell, such as a dropdown's line edit, so ancestors
// count as well. The row itself or a widget outside its cells gives an empty key.
QString BulkGridRow::columnOf(const QWidget* widget) const {
    for (const auto& [k, w] : cells_)
        if (w == widget || w->isAncestorOf(widget)) return k;
    return {};
}

// True for the row as well as for what it contains: moveFocus() puts the focus on the row itself
// when the cell cannot take it.
bool BulkGridRow::holdsFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// Receives the arrow keys that the focused cell did not use, since Qt passes an ignored key event
// on to the parent widget.
void BulkGridRow::keyPressEvent(QKeyEvent* event) {
    if (event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const QString column = columnOf(QApplication::focusWidget());
        if (page_.moveFocus(*this, column, event->key())) {
            event->accept();
            return;
        }
    }
    // Left ignored so that the event climbs on to the page, whose own handler looks for Escape.
    event->ignore();
}

// Gives this widget a row to show, which may be a different product from the one before. The key
// is replaced first, so callbacks that run from here on act on the new row. It hides
// QWidget::show(), which takes no arguments.
void BulkGridRow::show(const BulkRow& row, const BulkProductUpdateState& state, bool focused) {
    key_ = row.key;
    const Product& p = row.product;
    for (const auto& [k, w] : cells_) {
        bool shown = true;
        // Visibility is set on each refresh, so a new row widget and one made before a column was
        // hidden follow the same choice.
        for (const BulkProductColumn& c : kBulkProductColumns)
            if (columnKey(c) == k) shown = bulkColumnShown(c, state.visibleColumns);
        w->setVisible(shown);
        const std::optional<QString> error = bulkRowError(row.errors, k);
        // Number cells are tested before text cells because they derive from them: in the other
        // order this column would match the text branch, find no key there and show an empty text.
        if (auto* number = qobject_cast<uikit::GridNumberCell*>(w)) {
            // A row without a batch has a blank quantity and a warranty of 0 days is blank too; a
            // missing sale price is treated as 0.
            QString t;
            if (k == "netWeight") t = bulkNumberText(p.netWeight);
            else if (k == "quantity") t = row.batch ? bulkNumberText(row.batch->quantity.value_or(0)) : QString();
            else if (k == "purchasePrice") t = bulkNumberText(p.purchasePrice);
            else if (k == "mrpPrice") t = bulkNumberText(p.mrpPrice);
            else if (k == "salePrice") t = bulkNumberText(p.salePrice.value_or(0));
            else if (k == "discountPercentage") t = bulkNumberText(p.discountPercentage);
            else if (k == "vat") t = bulkNumberText(p.vat);
            else if (k == "warranty") t = p.warrantyDays == 0 ? QString() : QString::number(p.warrantyDays);
            else if (k == "minStockLevel") t = bulkNumberText(p.minStockLevel);
            showText(number, t, true);
            number->setErrorText(error);
        } else if (auto* cell = qobject_cast<uikit::GridTextCell*>(w)) {
            const QString t = k == "barcode"       ? p.barcode
                              : k == "name"        ? p.name
                              : k == "power"       ? p.strength
                              : k == "batchNumber" ? (row.batch ? row.batch->batchNo.value_or(QString()) : QString())
                                                   : QString();
            showText(cell, t, false);
            cell->setErrorText(error);
        } else if (auto* drop = qobject_cast<uikit::GridCellDropdown*>(w)) {
            // The names keep the order of the state's lists because build() uses the picked index
            // on those lists. The current name comes from the product, not from the list, so it
            // does not depend on the item being in it.
            QStringList names;
            std::optional<QString> current;
            if (k == "genericName") {
                for (const auto& g : state.genericNames) names << g.name;
                if (p.genericName) current = p.genericName->name;
            } else if (k == "brand") {
                for (const auto& b : state.brands) names << b.name;
                if (p.brand) current = p.brand->name;
            } else if (k == "category") {
                for (const auto& c : state.categories) names << c.name;
                if (p.category) current = p.category->name;
            } else {
                for (const auto& u : state.units) names << u.name;
                if (p.unit) current = p.unit->name;
            }
            drop->setItems(names, current);
            drop->setErrorText(error);
        } else if (auto* date = qobject_cast<uikit::GridDateCell*>(w)) {
            // A row without an opening batch shows no date.
            date->setDate(row.batch ? dateOf(k == "mfgDate" ? row.batch->mfgDate : row.batch->expDate) : std::nullopt);
            date->setErrorText(error);
        } else if (k == "select") {
            static_cast<QCheckBox*>(w)->setChecked(row.selected);
        } else if (k == "sl") {
            auto* icon = w->findChild<QLabel*>(QStringLiteral("bulkRowStatus"));
            const std::optional<BulkRowStatus> status = bulkRowStatus(row);
            icon->setText(status ? status->icon : QString());
            icon->setToolTip(status ? status->tooltip : QString());
            icon->setStyleSheet(status ? QStringLiteral("color: %1;").arg(statusColour(status->tone).name()) : QString());
            // The position among the visible rows counted from 1: index 0 shows "1". The numbers
            // thus stay continuous under a filter and do not identify a product.
            w->findChild<uikit::GridHeaderCell*>()->setText(QString::number(index_ + 1));
        } else if (k == "serialNumber") {
            auto* button = static_cast<QPushButton*>(w);
            const qsizetype n = p.productSerials.size();
            // Doubles as the summary of the cell: 0 serials reads "Generate", 4 reads "4 serials".
            button->setText(n == 0 ? QStringLiteral("Generate") : QString::number(n) + QStringLiteral(" serials"));
            // A push button has no error text as the grid cells do, so the message goes into the
            // tooltip and a red border points to it.
            button->setToolTip(error.value_or(QString()));
            button->setStyleSheet(error ? QStringLiteral("border: 1.5px solid %1;").arg(uikit::colors::errorRed.name())
                                        : QString());
        } else if (k == "image") {
            auto* thumb = w->findChild<QLabel*>(QStringLiteral("bulkRowThumbnail"));
            // A picture picked in this grid goes before the stored one, so the user sees the
            // choice before it is saved. Without either, or without the action that turns a stored
            // image into a path, the cell keeps the picture symbol.
            QString path = row.pickedImagePath.value_or(QString());
            if (path.isEmpty() && !p.image.isEmpty() && page_.actions().imagePath) path = page_.actions().imagePath(p.image);
            if (path.isEmpty()) {
                // The pixmap is cleared before the text is set: a QLabel holds one or the other,
                // and setPixmap() after setText() would wipe the symbol.
                thumb->setPixmap({});
                thumb->setText(QStringLiteral("🖼"));
            } else {
                QPixmap picture(path);
                // A path was found but no picture could be loaded from it, for example because the
                // file is gone, which gets a different symbol from having no picture.
                if (picture.isNull()) {
                    thumb->setPixmap({});
                    thumb->setText(QStringLiteral("⛔"));
                } else {
                    thumb->setPixmap(picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                }
            }
        } else if (k == "actions") {
            auto* remove = w->findChild<QToolButton*>(QStringLiteral("bulkRowDelete"));
            remove->setText(row.markedForDeletion ? QStringLiteral("↺") : QStringLiteral("🗑"));
            remove->setToolTip(row.markedForDeletion ? QStringLiteral("Undo delete") : QStringLiteral("Delete row"));
            remove->setStyleSheet(row.markedForDeletion ? QString()
                                                        : QStringLiteral("color: %1;").arg(uikit::colors::errorRed.name()));
        }
    }
    // The same width as the header and the table, worked out from the shown columns.
    setFixedWidth(bulkGridWidth(state.visibleColumns));
    // The selector keeps the tint on the row, away from its cells. The background goes through
    // rgba() because an unchanged existing row is transparent.
    setStyleSheet(QStringLiteral("#bulkGridRow { background: %1; border-bottom: 1px solid %2; }")
                      .arg(rgba(bulkRowDecoration(row, focused)), uikit::colors::gridRowRule.name()));
}

// ---------------------------------------------------------------- page

ProductBulkUpdatePage::ProductBulkUpdatePage(std::unique_ptr<BulkProductUpdateCubit> cubit, BulkGridActions actions,
                                             QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    // Strong focus lets the page itself hold the focus, so its key handler and shortcuts work
    // before a cell is entered.
    setObjectName(QStringLiteral("productBulkUpdatePage"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 8);

    auto* toolbar = uikit::gridToolbar(QStringLiteral("bulkGridToolbar"), this);
    // The controls wrap onto further lines when the window is too narrow for one.
    auto* bar = new uikit::FlowLayout(toolbar, 8);
    bar->setContentsMargins(10, 8, 10, 8);
    bar->addWidget(uikit::gridBackButton(QStringLiteral("bulkGridBack"), [this] { requestBack(); }, toolbar));
    saveAll_ = new uikit::PrimaryButton(QStringLiteral("Save All"), [this] {
        // Text typed within the last kCommitDelayMs may still wait in its cell; without this the
        // save would miss it.
        commitFocusedCell();
        cubit_->saveAllBulkProducts();
    }, toolbar);
    saveAll_->setObjectName(QStringLiteral("bulkSaveAll"));
    bar->addWidget(saveAll_);
    deleteSelected_ = new QPushButton(QStringLiteral("🗑 Delete Selected"), toolbar);
    deleteSelected_->setObjectName(QStringLiteral("bulkDeleteSelected"));
    deleteSelected_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::colors::errorRed.name()));
    connect(deleteSelected_, &QPushButton::clicked, this, [this] { confirmDeleteSelected(); });
    bar->addWidget(deleteSelected_);
    addRow_ = new uikit::PrimaryButton(QStringLiteral("+ Add Product Row"), [this] { cubit_->addProductRow(); }, toolbar);
    addRow_->setObjectName(QStringLiteral("bulkAddRow"));
    bar->addWidget(addRow_);

    columns_ = new QToolButton(toolbar);
    columns_->setObjectName(QStringLiteral("bulkColumnMenu"));
    columns_->setText(QStringLiteral("▥ Column Visibility"));
    columns_->setToolTip(QStringLiteral("Column Visibility"));
    columns_->setPopupMode(QToolButton::InstantPopup);
    // QToolButton::setMenu() does not take ownership, so the button is made the menu's parent here
    // to have it deleted along with the button.
    auto* columnMenu = new QMenu(columns_);
    for (const BulkProductColumn& c : kBulkProductColumns) {
        // Columns that may not be hidden get no entry, so the menu has fewer items than the grid
        // has columns. Items are matched by the key in their data, not by position.
        if (!c.mayHide) continue;
        QAction* item = columnMenu->addAction(QString::fromLatin1(c.caption));
        item->setCheckable(true);
        item->setChecked(true);
        item->setData(columnKey(c));
        // triggered comes from the user and not from setChecked(), so the ticks that
        // rebuildHeader() sets do not toggle the column again.
        connect(item, &QAction::triggered, this, [this, k = columnKey(c)] { cubit_->toggleBulkColumn(k); });
    }
    columns_->setMenu(columnMenu);
    bar->addWidget(columns_);

    filter_ = new QToolButton(toolbar);
    filter_->setObjectName(QStringLiteral("bulkFilterMenu"));
    filter_->setToolTip(QStringLiteral("Filter"));
    filter_->setPopupMode(QToolButton::InstantPopup);
    auto* filterMenu = new QMenu(filter_);
    // render() ticks these three items by position, so a change of their order has to be made
    // there as well.
    const std::pair<const char*, int> filters[] = {{"Modified", 0}, {"Errors", 1}, {"New", 2}};
    for (const auto& [label, which] : filters) {
        QAction* item = filterMenu->addAction(QString::fromLatin1(label));
        item->setCheckable(true);
        // The capture copies `which` under its own name because a structured binding cannot be
        // captured directly before C++20.
        connect(item, &QAction::triggered, this, [this, which = which](bool on) {
            // One filter is passed with its new value and the others as no value: ticking "Errors"
            // sends nothing, true, nothing.
            cubit_->toggleBulkFilter(which == 0 ? std::optional(on) : std::nullopt,
                                     which == 1 ? std::optional(on) : std::nullopt,
                                     which == 2 ? std::optional(on) : std::nullopt);
        });
    }
    filter_->setMenu(filterMenu);
    bar->addWidget(filter_);

    auto* download = new QPushButton(QStringLiteral("⬇ Download Excel File"), toolbar);
    download->setObjectName(QStringLiteral("bulkDownloadTemplate"));
    connect(download, &QPushButton::clicked, this, [this] {
        if (!actions_.downloadTemplate) return;
        // The download finishes later, when the page may have been left, so the answer is dropped
        // if the page is gone.
        QPointer<ProductBulkUpdatePage> self(this);
        actions_.downloadTemplate(this, [self](bool ok, const QString& message) {
            if (!self) return;
            uikit::showStatusToast(self, message, ok ? std::nullopt : std::optional<QColor>(uikit::colors::errorRed),
                                   ok ? uikit::ScaffoldStatus::success : uikit::ScaffoldStatus::error);
        });
    });
    bar->addWidget(download);
    auto* upload = new QPushButton(QStringLiteral("⬆ Upload Excel File"), toolbar);
    upload->setObjectName(QStringLiteral("bulkUploadExcel"));
    connect(upload, &QPushButton::clicked, this, [this] {
        if (actions_.openImport) actions_.openImport();
    });
    bar->addWidget(upload);
    search_ = uikit::gridSearchField(QStringLiteral("bulkSearch"),
                                     QStringLiteral("Search Product, Barcode, Generic, Brand, Batch..."),
                                     [this](const QString& t) { cubit_->setSearchText(t); }, toolbar);
    bar->addWidget(search_);
    column->addWidget(toolbar);
    column->addSpacing(8);

    // This label, the empty note and the grid take turns: render() shows exactly one of the three.
    loading_ = new QLabel(QStringLiteral("Loading..."), this);
    loading_->setAlignment(Qt::AlignCenter);
    loading_->setFixedHeight(300);
    column->addWidget(loading_);
    empty_ = new QLabel(
        QStringLiteral("No products yet - use \"Add Product Row\" to start, or adjust your search/filters."), this);
    empty_->setObjectName(QStringLiteral("bulkGridEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setFixedHeight(200);
    column->addWidget(empty_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("bulkGrid"));
    // Lets the table fill a wide window. The minimum width that render() sets on it is what makes
    // a narrow one scroll sideways instead of squeezing the columns.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    table_ = new QWidget(scroll_);
    auto* tableColumn = new QVBoxLayout(table_);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    header_ = new QWidget(table_);
    header_->setObjectName(QStringLiteral("bulkGridHeader"));
    // The side margins and spacing of 6 are those of BulkGridRow::build(); they have to change
    // together or the captions drift away from their columns.
    auto* headerLine = new QHBoxLayout(header_);
    headerLine->setContentsMargins(6, 4, 6, 4);
    headerLine->setSpacing(6);
    for (const BulkProductColumn& c : kBulkProductColumns) {
        QWidget* cell;
        if (columnKey(c) == "select") {
            selectAll_ = new QCheckBox(header_);
            selectAll_->setObjectName(QStringLiteral("bulkSelectAll"));
            selectAll_->setFixedWidth(c.width);
            // `on` is the box's new value, applied to the visible rows and not to those a filter
            // hides.
            connect(selectAll_, &QCheckBox::clicked, this, [this](bool on) { cubit_->selectAllVisibleBulkRows(on); });
            cell = selectAll_;
        } else {
            cell = new uikit::GridHeaderCell(QString::fromLatin1(c.caption), c.width, Qt::AlignLeft, header_);
            QFont f = cell->font();
            f.setPointSize(9);
            cell->setFont(f);
        }
        // rebuildHeader() finds the column of a header cell by this property.
        cell->setProperty("bulkColumn", columnKey(c));
        headerLine->addWidget(cell);
    }
    headerLine->addStretch(1);
    tableColumn->addWidget(header_);
    auto* rule = new QFrame(table_);
    rule->setFrameShape(QFrame::HLine);
    tableColumn->addWidget(rule);
    auto* rowsBox = new QWidget(table_);
    rowsLayout_ = new QVBoxLayout(rowsBox);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    tableColumn->addWidget(rowsBox);
    tableColumn->addStretch(1);
    scroll_->setWidget(table_);
    column->addWidget(scroll_, 1);
    // While the grid is hidden (loading, no rows) the room left stays below the boxes, not in the toolbar.
    column->addStretch(0);
    // Asks for the next page when less than 200 px remain below: with a maximum of 1000, position
    // 801 asks and 800 does not. This repeats on each scroll step within that stretch, so
    // loadMoreBulkProducts() is called many times in a row.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (scroll_->verticalScrollBar()->maximum() - value < 200) cubit_->loadMoreBulkProducts();
    });

    auto* footer = new QHBoxLayout;
    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("bulkGridTotals"));
    footer->addWidget(totals_);
    footer->addStretch(1);
    loadMore_ = new QPushButton(QStringLiteral("⌄ Load more"), this);
    loadMore_->setObjectName(QStringLiteral("bulkLoadMore"));
    // The way to the next page when the rows fit the window, as no scrolling takes place then.
    connect(loadMore_, &QPushButton::clicked, this, [this] { cubit_->loadMoreBulkProducts(); });
    footer->addWidget(loadMore_);
    column->addLayout(footer);

    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    // Active while the focus is on the page or inside it, so the same keys elsewhere in the
    // application are not taken.
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [this] {
        // Disabling the Save All button does not disable this shortcut, so the write right is
        // tested here as well.
        if (!cubit_->state().permission.isWrite) return;
        commitFocusedCell();
        cubit_->saveAllBulkProducts();
    });
    // While a line edit has the focus, Qt leaves the Delete key to it, so the key erases text
    // there and opens the question elsewhere on the page.
    auto* remove = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    remove->setContext(Qt::WidgetWithChildrenShortcut);
    connect(remove, &QShortcut::activated, this, [this] { confirmDeleteSelected(); });

    // The signal covers the whole application. updateFocusTint() therefore works out anew which
    // row holds the focus and returns early when that is unchanged.
    connect(qApp, &QApplication::focusChanged, this, [this] { updateFocusTint(); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // The first render() fills what was built above and reads members such as saveAll_, filter_
    // and rowsLayout_, so it has to stay last.
    render();
}

// Deleting the child widgets can move the focus, and Qt would break the connection only in the
// base destructor. Cutting it here keeps updateFocusTint() from running on members that are
// already destroyed.
ProductBulkUpdatePage::~ProductBulkUpdatePage() { disconnect(qApp, nullptr, this, nullptr); }

// Hands the focused cell's text to the cubit without waiting for its delay. The ancestor test
// leaves out cells of other windows, and nothing happens when the focus is on something else.
void ProductBulkUpdatePage::commitFocusedCell() {
    if (auto* cell = qobject_cast<uikit::GridTextCell*>(QApplication::focusWidget()); cell && isAncestorOf(cell))
        cell->commit();
}

void ProductBulkUpdatePage::keyPressEvent(QKeyEvent* event) {
    // Escape alone acts as the back button, with the same question about unsaved changes. With a
    // modifier it goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        requestBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Moves the focus to the same column of a neighbouring row. False means no move was made; the row
// then lets the key event travel on.
bool ProductBulkUpdatePage::moveFocus(const BulkGridRow& from, const QString& column, int key) {
    const std::optional<int> next = uikit::onGridArrowKey(key, from.index(), int(rows_.size()));
    if (!next) return false;
    BulkGridRow* target = rows_[size_t(*next)];
    // An empty column means the row itself had the focus, and the target row gets it in the same
    // way.
    QWidget* cell = column.isEmpty() ? nullptr : target->cellOf(column);
    // The dropdown cell is a container, and it is the line edit inside that takes the typing.
    if (auto* drop = qobject_cast<uikit::GridCellDropdown*>(cell)) cell = drop->dropdown()->lineEdit();
    // A hidden cell cannot show the focus, and some cells, such as the picture box, do not accept
    // it. In both cases the row takes it, so the arrow keys go on working from there.
    if (cell && !cell->isVisible()) cell = nullptr;
    if (cell && cell->focusPolicy() != Qt::NoFocus) cell->setFocus(Qt::TabFocusReason);
    else target->setFocus(Qt::TabFocusReason);
    // The text is selected so that typing replaces it, as in a spreadsheet.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) edit->selectAll();
    // Keeps 40 px above and below the row in view, so the next row shows before the user reaches
    // the edge.
    scroll_->ensureWidgetVisible(target, 0, 40);
    return true;
}

// Refreshes at most two rows, the one that lost the focus and the one that gained it, instead of
// the whole grid.
void ProductBulkUpdatePage::updateFocusTint() {
    QWidget* holder = nullptr;
    for (BulkGridRow* row : rows_)
        if (row->holdsFocus()) holder = row;
    // Moving between cells of one row ends here, since the tint belongs to the row.
    if (holder == focusedRow_) return;
    QPointer<QWidget> before = focusedRow_;
    focusedRow_ = holder;
    // The data comes from visible_, the copy kept by the last renderRows(). The index test skips a
    // widget whose position lies past its end.
    for (BulkGridRow* row : rows_)
        if ((row == before || row == holder) && row->index() < visible_.size())
            row->show(visible_[row->index()], cubit_->state(), row == holder);
}

void ProductBulkUpdatePage::requestBack() {
    // Committed first, because otherwise an edit still waiting in its cell would not count as
    // unsaved and the page would leave without asking.
    commitFocusedCell();
    if (!cubit_->state().hasUnsavedChanges()) {
        if (actions_.leave) actions_.leave();
        return;
    }
    const uikit::GridQuestion question = uikit::gridQuestion(
        QStringLiteral("bulkUnsavedChangesDialog"), 440, QStringLiteral("Unsaved changes"),
        QStringLiteral("You have unsaved product changes. What would you like to do before leaving this page?"),
        QStringLiteral("bulkUnsavedCancel"));
    QFrame* card = question.card;
    auto* leave = new QPushButton(QStringLiteral("Leave without saving"), card);
    leave->setObjectName(QStringLiteral("bulkUnsavedLeave"));
    leave->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::colors::danger.name()));
    auto* saveLeave = new QPushButton(QStringLiteral("Save and leave"), card);
    saveLeave->setObjectName(QStringLiteral("bulkUnsavedSave"));
    question.buttons->addWidget(leave);
    question.buttons->addWidget(saveLeave);
    QPointer<uikit::ModalOverlay> overlay = uikit::showGridQuestion(this, question);
    // The question stays open for as long as the user likes, so its buttons test both the overlay
    // and the page before using them.
    QPointer<ProductBulkUpdatePage> self(this);
    connect(leave, &QPushButton::clicked, card, [overlay, self] {
        if (overlay) overlay->closeOverlay();
        // Leaving can destroy the page together with the overlay and the button whose click is
        // being handled. The zero timer lets this handler return first.
        if (self && self->actions_.leave) QTimer::singleShot(0, self, [self] { self->actions_.leave(); });
    });
    connect(saveLeave, &QPushButton::clicked, card, [overlay, self] {
        if (overlay) overlay->closeOverlay();
        if (!self) return;
        // The page leaves from the callback handed to the save, not straight after the call, and
        // again through a zero timer.
        self->cubit_->saveAllBulkProducts([self] {
            if (self && self->actions_.leave) QTimer::singleShot(0, self, [self] { self->actions_.leave(); });
        });
    });
}

void ProductBulkUpdatePage::confirmDeleteSelected() {
    const BulkProductUpdateState& s = cubit_->state();
    const int count = s.selectedCount();
    // The Delete key comes here too, past the disabled button, so the right and the selection are
    // tested again. Without a ticked row no question appears.
    if (!s.permission.isDelete || count == 0) return;
    const uikit::GridQuestion question =
        uikit::gridQuestion(QStringLiteral("bulkDeleteConfirmDialog"), 440, QStringLiteral("Confirm Bulk Deletion"),
                            QStringLiteral("Warning: you are about to delete %1 selected product%2. New/duplicated "
                                           "rows are removed immediately; saved products are marked for deletion "
                                           "and removed on Save All.")
                                .arg(count)
                                .arg(count == 1 ? QString() : QStringLiteral("s")),
                            QStringLiteral("bulkDeleteCancel"));
    question.title->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::colors::errorRed.name()));
    QFrame* card = question.card;
    auto* confirm = new QPushButton(QStringLiteral("Delete"), card);
    confirm->setObjectName(QStringLiteral("bulkDeleteConfirm"));
    confirm->setStyleSheet(QStringLiteral("background: %1; color: white; padding: 6px 16px; border-radius: 6px;")
                               .arg(uikit::colors::errorRed.name()));
    question.buttons->addWidget(confirm);
    QPointer<uikit::ModalOverlay> overlay = uikit::showGridQuestion(this, question);
    QPointer<ProductBulkUpdatePage> self(this);
    connect(confirm, &QPushButton::clicked, card, [overlay, self] {
        // The deletion waits for this click: closing or cancelling the question leaves the rows as
        // they are.
        if (self) self->cubit_->deleteSelectedRows();
        if (overlay) overlay->closeOverlay();
    });
}

// Opens the serials of the row with this key. It takes a key and not a row widget because the
// widget can pass to another product while the dialog is open.
void ProductBulkUpdatePage::openSerialDialog(const QString& rowKey) {
    // A row that has since been removed opens nothing.
    const std::optional<BulkRow> row = cubit_->findRow(rowKey);
    if (!row) return;
    QStringList serials;
    for (const ProductSerial& s : row->product.productSerials) serials << s.serialNo;
    // Only serials stored with the product can have been sold.
    QStringList storedSerials;
    for (const ProductSerial& s : row->loadedProduct.productSerials) storedSerials << s.serialNo;
    // The dialog hands over the full list after each change, so the row is updated while it is
    // open and "Done" merely closes it. The guarded pointer drops a change that arrives after the
    // cubit is gone.
    QPointer<BulkProductUpdateCubit> cubit(cubit_.get());
    ProductRepository* products = &cubit_->productRepository();
    showBulkSerialDialog(
        this, row->product.name, serials,
        [cubit, rowKey](const QStringList& list) {
            if (cubit) cubit->setRowSerials(rowKey, list);
        },
        [products, storedSerials](const QString& serialNo) -> database::RepositoryResult<bool> {
            // A serial that was not loaded with the product is answered as unsold without a look
            // into the database, so one typed or generated just now can be removed at once.
            if (!storedSerials.contains(serialNo)) return false;
            return products->checkProductSerialHistory(serialNo);
        });
}

// Opens the add dialog of one catalogue from a row's dropdown and, once it has closed, lets the
// cubit apply the new item to that row. The names are copied before the dialog opens, so the cubit
// gets the catalogue as it was before the addition.
void ProductBulkUpdatePage::quickAdd(BulkCatalogue catalogue, const QString& rowKey) {
    const BulkProductUpdateState& s = cubit_->state();
    QStringList names;
    std::function<void()> open;
    switch (catalogue) {
    case BulkCatalogue::genericName:
        for (const auto& g : s.genericNames) names << g.name;
        if (actions_.addGenericName) open = [this, names] { actions_.addGenericName(this, names); };
        break;
    case BulkCatalogue::brand:
        for (const auto& b : s.brands) names << b.name;
        if (actions_.addBrand) open = [this, names] { actions_.addBrand(this, names); };
        break;
    case BulkCatalogue::category:
        for (const auto& c : s.categories) names << c.name;
        if (actions_.addCategory) open = [this, names] { actions_.addCategory(this, names); };
        break;
    case BulkCatalogue::unit:
        for (const auto& u : s.units) names << u.name;
        if (actions_.addUnit) open = [this] { actions_.addUnit(this); };
        break;
    }
    // Without a hook for this catalogue the button does nothing.
    if (!open) return;
    // The hooks return no dialog, so it is found by comparing the open overlays before and after
    // the call: with A open before and A, B after, B is the one to watch. If the last overlay was
    // already there, the hook opened none.
    const QList<uikit::ModalOverlay*> before = uikit::ModalOverlay::openOverlays(this);
    open();
    const QList<uikit::ModalOverlay*> after = uikit::ModalOverlay::openOverlays(this);
    if (after.isEmpty() || before.contains(after.last())) return;
    QPointer<ProductBulkUpdatePage> self(this);
    // When the dialog has closed and the page is still shown, the new item goes into the row.
    connect(after.last(), &uikit::ModalOverlay::finished, this, [self, catalogue, rowKey, names] {
        if (self) self->cubit_->applyNewlyAddedItem(catalogue, rowKey, names);
    });
}

// Shows the progress of the running save and closes itself when the state says that the save has
// ended. render() opens it when isSaving turns true.
void ProductBulkUpdatePage::openProgressDialog() {
    auto* card = dialogCard(QStringLiteral("bulkSaveProgressDialog"), 320);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 16);
    column->addWidget(boldLabel(QStringLiteral("Saving products"), card));
    auto* text = new QLabel(card);
    text->setObjectName(QStringLiteral("bulkSaveProgressText"));
    text->setWordWrap(true);
    column->addWidget(text);
    auto* bar = new QProgressBar(card);
    // Ten times finer than the percentage, so the bar moves between two whole percents: a fraction
    // of 0.375 gives "38%" and a bar value of 375.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    column->addWidget(bar);
    // Kept as a member so that render() does not open a second dialog while this one exists.
    progress_ = new uikit::ModalOverlay(this, card, false);
    auto refresh = [text, bar](double fraction) {
        const int percent = int(std::lround(std::clamp(fraction * 100, 0.0, 100.0)));
        text->setText(QStringLiteral("Saving changes to your local database... ") + QString::number(percent) +
                      QStringLiteral("%"));
        bar->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
    };
    // Fills the text at once, as the signal below comes only with the next change.
    refresh(cubit_->state().saveProgress);
    QPointer<uikit::ModalOverlay> overlay = progress_;
    // The card is the receiver, so the connection ends with the dialog and does not pile up over
    // several saves.
    connect(cubit_, &core::CubitBase::stateChanged, card, [this, overlay, refresh] {
        if (!overlay) return;
        refresh(cubit_->state().saveProgress);
        // The overlay closes whether the save went well or not; the outcome is left to the summary
        // dialog.
        if (!cubit_->state().isSaving) overlay->closeOverlay();
    });
}

// Builds the card alone, without an overlay or a parent, so the caller decides where it is shown
// and what closing means. An empty onClose is allowed and makes the button do nothing.
QFrame* makeBulkSaveSummaryCard(const BulkSaveSummary& summary, std::function<void()> onClose) {
    auto* card = dialogCard(QStringLiteral("bulkSaveSummaryDialog"), 420);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 16);
    // The mark and colour of the title depend on failed rows alone. A server check that could not
    // run adds a note further down but keeps the green title.
    auto* title = boldLabel((summary.failed == 0 ? QStringLiteral("✔ ") : QStringLiteral("⚠ ")) +
                                QStringLiteral("Save All Summary"),
                            card);
    title->setStyleSheet(QStringLiteral("color: %1;")
                             .arg((summary.failed == 0 ? uikit::colors::successGreen : uikit::colors::warningOrange)
                                      .name()));
    column->addWidget(title);
    for (const BulkSummaryLine& line : bulkSummaryLines(summary)) {
        auto* row = new QHBoxLayout;
        auto* l = new QLabel(line.label, card);
        auto* n = new QLabel(QString::number(line.count), card);
        n->setObjectName(line.objectName);
        n->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(line.colour.name()));
        row->addWidget(l);
        row->addStretch(1);
        row->addWidget(n);
        column->addLayout(row);
    }
    if (summary.serverCheckFailed) {
        auto* note = new QLabel(QStringLiteral("Server-side duplicate barcode check could not be reached (offline?) - "
                                               "only in-grid duplicates were checked."),
                                card);
        note->setObjectName(QStringLiteral("bulkSummaryServerNote"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(uikit::colors::warningOrange.name()));
        column->addWidget(note);
    }
    if (!summary.failures.isEmpty()) {
        column->addWidget(new QLabel(QStringLiteral("Rows requiring attention:"), card));
        auto* scroll = new QScrollArea(card);
        // A long list of failures scrolls inside the card, so the Close button stays within reach.
        scroll->setMaximumHeight(200);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* box = new QWidget(scroll);
        auto* list = new QVBoxLayout(box);
        for (const BulkRowFailure& f : summary.failures) {
            auto* l = new QLabel((f.productName.isEmpty() ? QStringLiteral("(unnamed)") : f.productName) +
                                     QStringLiteral(": ") + f.message,
                                 box);
            l->setObjectName(QStringLiteral("bulkSummaryFailure"));
            l->setWordWrap(true);
            l->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::colors::errorRed.name()));
            list->addWidget(l);
        }
        list->addStretch(1);
        scroll->setWidget(box);
        column->addWidget(scroll);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), card);
    close->setObjectName(QStringLiteral("bulkSummaryClose"));
    QObject::connect(close, &QPushButton::clicked, card, [onClose] {
        if (onClose) onClose();
    });
    buttons->addWidget(close);
    column->addLayout(buttons);
    return card;
}

void ProductBulkUpdatePage::openSummaryDialog(const BulkSaveSummary& summary) {
    // The card needs its close action before the overlay exists, and the overlay needs the card.
    // The shared holder breaks that circle: the card captures it empty and it is filled below. Its
    // guarded pointer turns null if the overlay goes first.
    auto holder = std::make_shared<QPointer<uikit::ModalOverlay>>();
    QFrame* card = makeBulkSaveSummaryCard(summary, [holder] {
        if (*holder) (*holder)->closeOverlay();
    });
    *holder = new uikit::ModalOverlay(this, card, true);
}

// Fits the number of row widgets to the visible rows and fills them again by position. Going from
// 50 visible rows to 20 removes the last 30 widgets and gives the first 20 new contents; going
// back creates 30.
void ProductBulkUpdatePage::renderRows() {
    const BulkProductUpdateState& s = cubit_->state();
    // Kept as a copy because updateFocusTint() later needs the row data that belongs to the
    // widgets.
    visible_ = s.visibleRows();
    while (int(rows_.size()) > visible_.size()) {
        BulkGridRow* last = rows_.back();
        rows_.pop_back();
        // deleteLater() waits for the event loop, so the widget is hidden at once and does not
        // linger in the grid. It is not deleted directly because one of its own signals may be
        // what led here.
        last->hide();
        last->deleteLater();
    }
    while (int(rows_.size()) < visible_.size()) {
        // The size before the push is the new row's index, which therefore matches its place in
        // rows_ and in visible_.
        auto* row = new BulkGridRow(*this, int(rows_.size()), rowsLayout_->parentWidget());
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
    for (int i = 0; i < visible_.size(); ++i) rows_[size_t(i)]->show(visible_[i], s, rows_[size_t(i)]->holdsFocus());
}

// Shows and hides header cells and menu ticks after a change of the visible columns. The rows do
// the same for themselves in show(), so render() calls renderRows() for that change too.
void ProductBulkUpdatePage::rebuildHeader() {
    const BulkProductUpdateState& s = cubit_->state();
    // Direct children only: a widget inside a header cell has no column of its own. A child
    // without the property matches no column and stays as it is.
    for (QWidget* cell : header_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString k = cell->property("bulkColumn").toString();
        for (const BulkProductColumn& c : kBulkProductColumns)
            if (columnKey(c) == k) cell->setVisible(bulkColumnShown(c, s.visibleColumns));
    }
    header_->setFixedWidth(bulkGridWidth(s.visibleColumns));
    for (QAction* item : columns_->menu()->actions()) item->setChecked(s.visibleColumns.contains(item->data().toString()));
}

// Brings the page in line with the state. Cheap parts are set each time, while the header, the
// rows and the dialogs depend on a comparison with the state shown before, which is empty on the
// first call.
void ProductBulkUpdatePage::render() {
    const BulkProductUpdateState& s = cubit_->state();
    const std::optional<BulkProductUpdateState> before = shown_;
    // Stored before the rest runs, so a render() set off from within, for instance by opening a
    // dialog, finds this state already shown and does not repeat its toast or dialog.
    shown_ = s;
    saveAll_->setEnabled(s.permission.isWrite && s.canSaveAll() && !s.isSaving);
    deleteSelected_->setEnabled(s.permission.isDelete && s.selectedCount() > 0);
    addRow_->setEnabled(s.permission.isWrite);
    const int active = s.filter.activeCount();
    filter_->setText(active == 0 ? QStringLiteral("⛃ Filter") : QStringLiteral("⛃ Filter (%1)").arg(active));
    // The items come in the order of the constructor's list: modified, errors, new.
    const QList<QAction*> filterItems = filter_->menu()->actions();
    filterItems[0]->setChecked(s.filter.onlyModified);
    filterItems[1]->setChecked(s.filter.onlyWithErrors);
    filterItems[2]->setChecked(s.filter.onlyNew);
    if (!before || before->visibleColumns != s.visibleColumns) rebuildHeader();

    // A reload with rows already present keeps the grid on the screen; the label is for the time
    // when there is nothing to show.
    const bool loading = s.status == BulkProductUpdateStatus::loading && s.rows.isEmpty();
    const QList<BulkRow> visible = s.visibleRows();
    loading_->setVisible(loading);
    empty_->setVisible(!loading && visible.isEmpty());
    scroll_->setVisible(!loading && !visible.isEmpty());
    // Filling the rows is the costly step, so it runs only for changes a row can display. A step
    // of the save progress alone changes none of these and leaves the grid untouched.
    if (!before || before->rows != s.rows || before->filter != s.filter || before->visibleColumns != s.visibleColumns ||
        before->categories != s.categories || before->brands != s.brands || before->genericNames != s.genericNames ||
        before->units != s.units)
        renderRows();
    // "Select all" is ticked when all visible rows are: 3 of 3 ticks it, 2 of 3 does not, and an
    // empty grid leaves it clear.
    int selectedShown = 0;
    for (const BulkRow& r : visible) selectedShown += r.selected ? 1 : 0;
    selectAll_->setChecked(!visible.isEmpty() && selectedShown == visible.size());
    // As wide as the shown columns; the scroll area scrolls sideways when the page is narrower.
    table_->setMinimumWidth(bulkGridWidth(s.visibleColumns));

    // The total covers all rows the state holds, including those a filter hides, so it can exceed
    // the number of rows on the screen.
    totals_->setText(QStringLiteral("Total: %1   Selected: %2   Modified: %3   Errors: %4   Marked for deletion: %5")
                         .arg(s.rows.size())
                         .arg(s.selectedCount())
                         .arg(s.modifiedCount())
                         .arg(s.errorCount())
                         .arg(s.markedCount()));
    loadMore_->setVisible(s.hasMore);
    // Disabled while a page is on its way, though it stays visible with a "Loading..." text.
    loadMore_->setEnabled(s.status != BulkProductUpdateStatus::loadingMore);
    loadMore_->setText(s.status == BulkProductUpdateStatus::loadingMore ? QStringLiteral("Loading...")
                                                                         : QStringLiteral("⌄ Load more"));

    // A message is shown when it appears after an empty one, so further renders with the same text
    // do not repeat the toast. The state has to clear it before another can be shown.
    if (!s.message.isEmpty() && (!before || before->message.isEmpty()))
        uikit::showStatusToast(this, s.message, uikit::colors::errorRed, uikit::ScaffoldStatus::error);
    // Opens on the step from not saving to saving; the progress changes that follow find isSaving
    // already set.
    if (s.isSaving && (!before || !before->isSaving) && !progress_) openProgressDialog();
    // The save counter is compared, not the result, because two saves in a row can have equal
    // results and each deserves its summary.
    if (s.lastSaveResult && (!before || before->saveCount != s.saveCount)) openSummaryDialog(*s.lastSaveResult);
}

// ---------------------------------------------------------------- serial dialog

BulkSerialDialog::BulkSerialDialog(const QString& productName, QStringList serials,
                                   std::function<void(const QStringList&)> onChanged, SoldCheck isSold,
                                   QWidget* parent)
    : QFrame(parent), serials_(std::move(serials)), onChanged_(std::move(onChanged)), isSold_(std::move(isSold)) {
    // The dialog works on its own copy of the serials and reports the whole list after each
    // change, so there is nothing to confirm or undo at the end.
    setObjectName(QStringLiteral("bulkSerialDialog"));
    setStyleSheet(QStringLiteral("#bulkSerialDialog { background: white; border-radius: 12px; }"));
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->addWidget(boldLabel(QStringLiteral("Serial numbers - ") + productName, this));
    auto* entry = new QHBoxLayout;
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("bulkSerialField"));
    field_->setPlaceholderText(QStringLiteral("Serial number"));
    connect(field_, &QLineEdit::returnPressed, this, [this] { addFromField(); });
    entry->addWidget(field_, 1);
    auto* add = new QPushButton(QStringLiteral("⊕ Add"), this);
    add->setObjectName(QStringLiteral("bulkSerialAdd"));
    connect(add, &QPushButton::clicked, this, [this] { addFromField(); });
    entry->addWidget(add);
    column->addLayout(entry);
    auto* generate = new QPushButton(QStringLiteral("Bulk-generate by prefix/range"), this);
    generate->setObjectName(QStringLiteral("bulkSerialGenerate"));
    connect(generate, &QPushButton::clicked, this, [this] {
        // The generator answers later, when this dialog may be closed. An answer without a list
        // changes nothing.
        QPointer<BulkSerialDialog> self(this);
        uikit::showGenerateSerialsDialog(this, [self](std::optional<QStringList> generated) {
            if (self && generated) self->appendGenerated(*generated);
        });
    });
    column->addWidget(generate);
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("bulkSerialNotice"));
    notice_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::colors::errorRed.name()));
    notice_->setVisible(false);
    column->addWidget(notice_);
    auto* scroll = new QScrollArea(this);
    scroll->setMaximumHeight(220);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    listBox_ = new QWidget(scroll);
    list_ = new QVBoxLayout(listBox_);
    list_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(listBox_);
    column->addWidget(scroll);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("bulkSerialDone"));
    // The local button hides the signal of the same name, so `this->` is needed to emit the
    // signal.
    connect(done, &QPushButton::clicked, this, [this] { emit this->done(); });
    buttons->addWidget(done);
    column->addLayout(buttons);
    renderList();
}

// Adds the typed serial without its outer spaces. An empty text or a serial already listed is
// ignored and stays in the field: with "A1" listed, " A1 " adds nothing, while "a1" counts as
// another serial because case matters.
void BulkSerialDialog::addFromField() {
    const QString text = field_->text().trimmed();
    if (text.isEmpty() || serials_.contains(text)) return;
    serials_.append(text);
    field_->clear();
    notice_->setVisible(false);
    renderList();
    if (onChanged_) onChanged_(serials_);
}

void BulkSerialDialog::removeSerial(const QString& serialNo) {
    // Without a check, as when the caller passes none, a serial can be removed freely.
    if (isSold_) {
        const auto sold = isSold_(serialNo);
        // A serial that was sold keeps its history: it stays (also when the check cannot run).
        if (!sold.ok() || sold.value()) {
            // Tells the two reasons apart: a serial with sales gets the fixed text, a check that
            // failed gets its own message.
            notice_->setText(sold.ok() ? QStringLiteral("You cannot remove sales product serials") : sold.failureText());
            notice_->setVisible(true);
            return;
        }
    }
    // Looked up by value, since positions shift as serials are removed. One that is no longer
    // listed ends here without a report.
    const qsizetype at = serials_.indexOf(serialNo);
    if (at < 0) return;
    serials_.removeAt(at);
    notice_->setVisible(false);
    renderList();
    if (onChanged_) onChanged_(serials_);
}

// Appends the generated serials in their order and skips those present, including repeats within
// the batch: "A1" listed and "A1", "A2", "A2" generated gives "A1", "A2". The list is reported
// once at the end, not per serial.
void BulkSerialDialog::appendGenerated(const QStringList& generated) {
    if (generated.isEmpty()) return;
    for (const QString& s : generated)
        if (!serials_.contains(s)) serials_.append(s);
    renderList();
    if (onChanged_) onChanged_(serials_);
}

// Builds the list anew after each change, so the rows on the screen always follow serials_.
void BulkSerialDialog::renderList() {
    // takeAt() hands the layout item over to the caller, so it is deleted here. Its widget is a
    // separate object and may only go later: when a serial is removed, the button whose click is
    // still running sits in one of these rows.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (serials_.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("No serial numbers added yet."), listBox_);
        none->setObjectName(QStringLiteral("bulkSerialNone"));
        list_->addWidget(none);
    }
    for (const QString& s : serials_) {
        auto* row = new QWidget(listBox_);
        row->setObjectName(QStringLiteral("bulkSerialRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(s, row), 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("bulkSerialRemove_") + s);
        remove->setText(QStringLiteral("✕"));
        remove->setFixedSize(18, 18);
        // The serial is captured by value, because the list it comes from changes while the button
        // exists.
        connect(remove, &QToolButton::clicked, this, [this, s] { removeSerial(s); });
        h->addWidget(remove);
        list_->addWidget(row);
    }
    // Keeps a short list at the top; takeAt() removes this stretch as well at the next rebuild,
    // where it has no widget to delete.
    list_->addStretch(1);
}

uikit::ModalOverlay* showBulkSerialDialog(QWidget* context, const QString& productName, const QStringList& serials,
                                          std::function<void(const QStringList&)> onChanged,
                                          BulkSerialDialog::SoldCheck isSold) {
    // Created without a parent and passed to the overlay, which shows it over `context`.
    auto* dialog = new BulkSerialDialog(productName, serials, std::move(onChanged), std::move(isSold));
    auto* overlay = new uikit::ModalOverlay(context, dialog, true);
    // The overlay can be closed in another way than by "Done", so the handler tests it first. It
    // is returned so that the caller can follow or close the dialog.
    QPointer<uikit::ModalOverlay> guard(overlay);
    QObject::connect(dialog, &BulkSerialDialog::done, overlay, [guard] {
        if (guard) guard->closeOverlay();
    });
    return overlay;
}

}  // namespace products
