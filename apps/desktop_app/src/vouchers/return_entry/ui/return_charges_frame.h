#pragma once
// The additional charges dialog of a return entry: one field per charge of the return (taka or
// percent), each keystroke handed to the kind; "Add New Additional Charge" opens the charge entry
// of the settings (handed in by whoever opens the dialog), whose new charge joins the list;
// "Done" (or Escape) closes without anything more to save. The kind answers the hooks from its
// state object.
#include "core/foundation/subscription.h"
#include "uikit/l10n.h"
#include "uikit/validators.h"

#include <QFrame>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace uikit {
class LabeledTextField;
class ModalOverlay;
}  // namespace uikit

namespace vouchers {

struct ReturnChargesLook {
    // Object names: prefix + "ChargesDialog", "ChargesTitle", "AddNewCharge", "Charge_<index>", ….
    QString prefix;
    uikit::Tx title, addNew, done;
    // The title wraps its words.
    bool titleWraps = false;
    // "Add New Additional Charge" hides when no charge entry was handed in.
    bool addNewNeedsEntry = false;
};

// One charge of the return, as its field shows it.
struct ReturnChargeRow {
    QString name;
    double amount = 0;
    bool percent = false;
};

// The rows of a kind's charges: each charge has an `amount`, an `additionalChargeId` and an
// optional `additionalCharge` with its `name` and `isPercentage` (shown by its id without one).
template <class Charge>
std::vector<ReturnChargeRow> returnChargeRows(const std::vector<Charge>& charges) {
    std::vector<ReturnChargeRow> rows;
    for (const Charge& charge : charges)
        rows.push_back({charge.additionalCharge ? charge.additionalCharge->name : charge.additionalChargeId,
                        charge.amount, charge.additionalCharge && charge.additionalCharge->isPercentage});
    return rows;
}

// What the dialog asks the kind's state object.
struct ReturnChargesHooks {
    std::function<uikit::ValidationResult(const QString&, bool percent)> check;
    // A keystroke in the field of the charge at `index`.
    std::function<void(int index, const QString&, bool percent)> typed;
    // The return's charges.
    std::function<std::vector<ReturnChargeRow>()> charges;
};

class ReturnChargesFrame : public QFrame {
    Q_OBJECT
public:
    // Opens the charge entry over the given widget.
    using OpenChargeEntry = std::function<void(QWidget* over)>;
    ReturnChargesFrame(ReturnChargesLook look, ReturnChargesHooks hooks, OpenChargeEntry openChargeEntry,
                       QWidget* parent = nullptr);

    const std::vector<uikit::LabeledTextField*>& fields() const { return fields_; }
    // Shows the charges now and again on each state of the kind's state object (a charge created
    // meanwhile arrives through the entry's own charge watch).
    template <class Cubit>
    void follow(Cubit& cubit) {
        addMissingFields();
        watch_ = cubit.subscribe([this](const auto&) { addMissingFields(); });
    }

signals:
    void doneRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Adds a field for every charge the list has beyond those shown.
    void addMissingFields();

    ReturnChargesLook look_;
    ReturnChargesHooks hooks_;
    OpenChargeEntry openChargeEntry_;
    QVBoxLayout* list_;
    std::vector<uikit::LabeledTextField*> fields_;
    core::Subscription watch_;
};

// The dialog over the context; it closes on "Done" (or Escape).
uikit::ModalOverlay* showReturnChargesFrame(ReturnChargesFrame* dialog, QWidget* context, const QString& overlayName);

}  // namespace vouchers
