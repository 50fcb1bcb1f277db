#pragma once
// The two sheets over the serial numbers of one batch: the serials still available (stock
// details) and the picker of damaged serials (damaged product entry). Each follows a state object
// through its stateChanged signal and reads what it shows through the callbacks it is given.
#include "core/foundation/cubit.h"
#include "products/data/product_models.h"
#include "stock/data/damaged_serials.h"

#include <QFrame>
#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace uikit {
class ModalOverlay;
}

namespace stock {

inline constexpr int kSheetWidth = 560;

class AvailableSerialsSheet : public QFrame {
    Q_OBJECT
public:
    using SerialsOf = std::function<QList<products::ProductSerial>()>;
    // `serials` reads the state object's serials now; the sheet shows those of the batch.
    AvailableSerialsSheet(core::CubitBase& cubit, SerialsOf serials, products::BatchStock batch,
                          QWidget* parent = nullptr);
    QLabel* totalLabel() const { return total_; }
    // As wide as the overlay lets a card be.
    QSize sizeHint() const override { return {kSheetWidth, QFrame::sizeHint().height()}; }
    // The serial numbers shown, in order.
    QStringList shownSerials() const { return shown_; }

signals:
    void closeRequested();

private:
    void render();
    SerialsOf serials_;
    products::BatchStock batch_;
    core::Subscription watch_;
    QLabel* total_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QStringList shown_;
};

class DamagedSerialPicker : public QFrame {
    Q_OBJECT
public:
    struct Sources {
        std::function<QList<products::ProductSerial>()> availableSerials;
        std::function<QString()> batchNo;
        std::function<QList<DamagedSerialItem>()> chosenItems;
    };
    DamagedSerialPicker(core::CubitBase& cubit, Sources sources, std::function<void(const QString&)> onAdd,
                        std::function<void(const QString&)> onRemove, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kSheetWidth, QFrame::sizeHint().height()}; }
    QLineEdit* serialField() const { return field_; }
    QToolButton* addButton() const { return add_; }
    QLabel* selectedLabel() const { return selected_; }
    QLabel* problemLabel() const { return problem_; }
    QStringList shownSerials() const { return shown_; }
    // The row widget of a shown serial (highlighted when chosen), and its remove button (none when
    // not chosen).
    QWidget* rowOf(const QString& serialNo) const;
    QToolButton* removeButtonOf(const QString& serialNo) const;
    // The add badge and the field's submit: validate, then add the trimmed text and clear the field.
    void submitTyped();

signals:
    void closeRequested();

private:
    void render();
    QStringList batchSerials() const;
    QStringList chosenSerials() const;

    Sources sources_;
    std::function<void(const QString&)> onAdd_;
    std::function<void(const QString&)> onRemove_;
    core::Subscription watch_;
    QLineEdit* field_ = nullptr;
    QToolButton* add_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* selected_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QStringList shown_;
};

// Each opens its sheet at 80 % of the window's height over the context's window; Escape and the
// down-arrow button close it (and Enter, outside the picker's field).
uikit::ModalOverlay* showAvailableSerialsSheet(QWidget* context, core::CubitBase& cubit,
                                               AvailableSerialsSheet::SerialsOf serials, products::BatchStock batch);
uikit::ModalOverlay* showDamagedSerialPicker(QWidget* context, core::CubitBase& cubit,
                                             DamagedSerialPicker::Sources sources,
                                             std::function<void(const QString&)> onAdd,
                                             std::function<void(const QString&)> onRemove);

}  // namespace stock
