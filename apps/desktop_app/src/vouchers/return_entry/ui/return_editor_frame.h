#pragma once
// The frame of a return entry's line editor, sale or purchase: a left column (two thirds) for the
// kind's pickers and figures, a right one for the line's amounts (sub total, discount, the kind's
// VAT, a rule, the total) above Add Product / Update; the serial row (label, count and the button
// that opens the serial sheet) goes where the kind puts it. The kind makes its fields between the
// frame's calls, in the order the tab order follows, and pushes the state's values in.
#include "uikit/l10n.h"

#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace uikit {
class LabeledTextField;
class PrimaryButton;
}  // namespace uikit

namespace vouchers {

struct ReturnEditorLook {
    // Object names: prefix + "SerialLabel", "SerialCount", "SerialAdd", "LineSubTotal", "LineTotal", ….
    QString prefix;
    uikit::Tx productSerialNumber, subTotal, discount, totalPrice, addProduct, update;
    // The serial row's texts and the total wrap their words.
    bool wrapAll = true;
};

// The number a figure's text reads as; empty text reads as none.
std::optional<double> returnNumberIn(const QString& text, int decimals);

class ReturnEditorFrame : public QWidget {
    Q_OBJECT
public:
    explicit ReturnEditorFrame(ReturnEditorLook look, QWidget* parent = nullptr);

    QToolButton* serialButton() const { return serialAdd_; }
    QLabel* serialCountLabel() const { return serialCount_; }
    QLabel* subTotalLabel() const { return subTotal_; }
    QLabel* totalLabel() const { return total_; }
    uikit::PrimaryButton* submitButton() const { return submit_; }

    // Checks the fields and hands the line over, as the button does.
    virtual void submit() {}

protected:
    virtual void openSerials() {}

    // The serial row, into `row`'s layout: the button after the count, or at the row's end.
    void addSerialRow(QBoxLayout* into, bool buttonAtEnd);
    // The amounts and the submit button in the right column; `vatLine` adds the kind's VAT line.
    void addAmounts(bool vatLine);

    // The serial row is dark and its button on while the line has serials to choose from.
    void showSerials(bool hasSerials, std::size_t chosen);
    // "Sub Total: (2 pcs * ৳10) ৳20", the discount when 1 or more, and the total (0 when below).
    void showAmounts(double quantity, const QString& unitName, double price, double gross, double discountAmount,
                     double total);
    void showSubmit(bool editing);

    QVBoxLayout* left_;
    QVBoxLayout* right_;
    QLabel* vatLine_ = nullptr;

private:
    QLabel* line(const QString& name, bool wraps, int size = 13, int weight = 500);

    ReturnEditorLook look_;
    QLabel* serialLabel_ = nullptr;
    QLabel* serialCount_ = nullptr;
    QToolButton* serialAdd_ = nullptr;
    QLabel* subTotal_ = nullptr;
    QLabel* discountLine_ = nullptr;
    QLabel* total_ = nullptr;
    uikit::PrimaryButton* submit_ = nullptr;
};

}  // namespace vouchers
