#pragma once
// The claim, receive and delivery dialogs of a warranty case: a date (and a serial), checked
// against the case's earlier steps; a passing save closes the dialog, then hands the values on.
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

namespace uikit {
class LabeledTextField;
class ModalOverlay;
class PrimaryButton;
}  // namespace uikit

namespace stock {

struct WarrantyDetail;

// The part every step dialog shares: title, close icon, a date field, an optional serial field,
// one button. The checks are the subclass's.
class WarrantyStepDialog : public QWidget {
    Q_OBJECT
public:
    uikit::LabeledTextField* dateField() const { return date_; }
    uikit::LabeledTextField* serialField() const { return serial_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    const std::optional<QDateTime>& pickedDate() const { return picked_; }
    // Sets the date as a picked day would (the start of that day).
    void setPickedDay(const QDate& day);
    // Opens the calendar over the dialog.
    void pickDay();
    // Runs the checks; when they pass, closes the dialog and hands the values on.
    void save();

protected:
    WarrantyStepDialog(const QString& objectName, bool withSerial, QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& dateLabel, const QString& serialLabel, const QString& button);
    virtual QString dateProblem() const = 0;
    virtual QString serialProblem() const { return {}; }
    virtual void submit() = 0;
    virtual QDate firstDay() const;
    virtual QDate lastDay() const;

private:
    uikit::LabeledTextField* date_ = nullptr;
    uikit::LabeledTextField* serial_ = nullptr;
    uikit::PrimaryButton* save_ = nullptr;
    class QLabel* title_ = nullptr;
    std::optional<QDateTime> picked_;
};

class WarrantyClaimDialog : public WarrantyStepDialog {
    Q_OBJECT
public:
    using OnSave = std::function<void(const std::optional<QDateTime>&)>;
    WarrantyClaimDialog(bool isDelivered, qint64 deliveryDate, bool instantReplacement, OnSave onSave,
                        QWidget* parent = nullptr);

protected:
    QString dateProblem() const override;
    void submit() override;
    QDate firstDay() const override;
    QDate lastDay() const override;

private:
    bool isDelivered_;
    qint64 deliveryDate_;
    bool instant_;
    OnSave onSave_;
};

class WarrantyReceiveDialog : public WarrantyStepDialog {
    Q_OBJECT
public:
    using OnSave = std::function<void(const std::optional<QDateTime>&, bool update, const QString& serial)>;
    // `claimDate`: read when the check runs, so a claim changed meanwhile counts.
    WarrantyReceiveDialog(bool isReceived, std::function<qint64()> claimDate, const QString& replacedSerial,
                          OnSave onSave, QWidget* parent = nullptr);

protected:
    QString dateProblem() const override;
    QString serialProblem() const override;
    void submit() override;

private:
    bool update_;
    std::function<qint64()> claimDate_;
    OnSave onSave_;
};

class WarrantyDeliveryDialog : public WarrantyStepDialog {
    Q_OBJECT
public:
    using OnSave = std::function<void(const std::optional<QDateTime>&, bool update, const QString& serial)>;
    // `current`: the case as the details page holds it now.
    WarrantyDeliveryDialog(std::function<WarrantyDetail()> current, OnSave onSave, QWidget* parent = nullptr);

protected:
    QString dateProblem() const override;
    QString serialProblem() const override;
    void submit() override;

private:
    std::function<WarrantyDetail()> current_;
    OnSave onSave_;
};

// Shows the dialog over the context's window; the overlay owns it.
uikit::ModalOverlay* showWarrantyStepDialog(QWidget* context, WarrantyStepDialog* dialog);

}  // namespace stock
