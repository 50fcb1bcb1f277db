#pragma once
// Entry form pieces: date and time fields, the entry date chip, the serial range dialog,
// the attachment control, the note button, the voucher number-and-date bar and the
// summary cards of list screens.
#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>

#include "uikit/cards.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/icons.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

class QCheckBox;

namespace uikit {

// A read-only field of a date and time: shows the value it is given (as `shownAs`), opens its
// picker on a click and reports the value the pick makes of the current one.
class DateTimePickField : public LabeledTextField {
    Q_OBJECT
public:
    void setValue(const QDateTime& value);
    QDateTime value() const { return value_; }
    ModalOverlay* openPicker() const { return picker_; }

signals:
    void changed(const QDateTime& value);

protected:
    // A pick hands on how it changes the field's value; a dismissed picker hands on nothing.
    using Apply = std::function<void(const std::function<QDateTime(const QDateTime& current)>& change)>;
    using OpenPicker = std::function<ModalOverlay*(QWidget* context, const QDateTime& value, const Apply& apply)>;
    DateTimePickField(Tx label, KitIcon icon, DateType shownAs, const QDateTime& value, OpenPicker openPicker,
                      QWidget* parent);

private:
    DateType shownAs_;
    QDateTime value_;
    QPointer<ModalOverlay> picker_;
};

// A read-only date field: shows the value it is given, opens the date picker on a click,
// and reports the chosen day with the hour and minute of the old value (seconds 0).
class DateInputField : public DateTimePickField {
    Q_OBJECT
public:
    explicit DateInputField(const QDateTime& value, QWidget* parent = nullptr);
    // The value after choosing a day.
    static QDateTime withDay(const QDateTime& current, QDate day);
};

// The same for the time of day: hour and minute replaced, the rest kept.
class TimeInputField : public DateTimePickField {
    Q_OBJECT
public:
    explicit TimeInputField(const QDateTime& value, QWidget* parent = nullptr);
    static QDateTime withTime(const QDateTime& current, int hour, int minute);
};

// A time dialog (hour and minute) over the window.
ModalOverlay* pickTime(QWidget* context, QTime initial, std::function<void(std::optional<QTime>)> onResult);

// The date of an entry in an accent card; a click picks a date up to now and reports it,
// or nothing when cancelled. The chip keeps showing its date until the screen changes it.
class EntryDateChip : public AccentCard {
    Q_OBJECT
public:
    EntryDateChip(const QDateTime& date, DateType dateType, std::function<void(std::optional<QDateTime>)> onChanged,
                  QWidget* parent = nullptr);
    void setDate(const QDateTime& date);
    QString shownText() const;
    ModalOverlay* openPicker() const { return picker_; }

private:
    QDateTime date_;
    DateType type_;
    QLabel* text_;
    QPointer<ModalOverlay> picker_;
};

// Serials from a prefix and an inclusive number range; an error text when end < start or
// the run is longer than kMaxSerialsPerRun.
inline constexpr long long kMaxSerialsPerRun = 10000;
std::variant<QStringList, QString> generateSerials(const QString& prefix, long long start, long long end);

// The form state of a serial-number entry dialog: the form that validates the dialog, the
// "Serial No" field (it takes the focus when shown) and the serial text, which exists once
// the dialog has started.
class SerialEntryFormState {
public:
    SerialEntryFormState();  // reads the application language at once
    // Makes the "Serial No" field, adds it to the form and focuses it when it is shown.
    LabeledTextField* start(QWidget* parent, TextValidator validator = {});
    bool isStarted() const { return !field_.isNull(); }
    LabeledTextField* serialField() const { return field_; }
    QString serialText() const;  // empty before the start
    // Validates the form; false before the start or once the field is gone.
    bool validate();
    FormController& form() { return form_; }

private:
    FormController form_;
    QPointer<LabeledTextField> field_;
};
SerialEntryFormState initSerialEntryFormState();

// The "Generate Serials" dialog; reports the serials or nothing when cancelled.
ModalOverlay* showGenerateSerialsDialog(QWidget* context, std::function<void(std::optional<QStringList>)> onResult);

// Add / preview / remove of a record's attachment; the screen sets the path.
class AttachmentPreview : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onGallery, onCamera, onRemove, onPreview;
        std::function<void()> onDocument;  // when given, adding offers a menu
        // Without a document: adding offers a menu of "Gallery" and "Camera" instead of the gallery.
        bool cameraMenu = false;
    };
    explicit AttachmentPreview(Callbacks callbacks, QWidget* parent = nullptr);
    void setPath(const QString& path);
    QString path() const { return path_; }
    QToolButton* firstButton() const { return first_; }
    QToolButton* removeButton() const { return remove_; }

private:
    void render();
    Callbacks callbacks_;
    QString path_;
    QToolButton* first_;
    QToolButton* remove_;
    class QMenu* menu_;
    class QMenu* cameraMenu_;
};

// "Add Note" / "Change Note" by whether the page holds a note; a click opens the editor.
class EntryNoteButton : public QToolButton {
    Q_OBJECT
public:
    explicit EntryNoteButton(std::function<void(const QString& note)> openEditor, QWidget* parent = nullptr);
    void setNote(const QString& note);

private:
    QString note_;
};

enum class BillOrInvoiceType { bill, invoice };

// The number and date header of voucher entry pages.
class VoucherNumberDateBar : public QWidget {
    Q_OBJECT
public:
    VoucherNumberDateBar(const QString& voucherNumber, const QDateTime& date, BillOrInvoiceType numberKind,
                         bool isReturn, std::function<void(std::optional<QDateTime>)> onDateChanged,
                         std::function<void(const QString&)> onNumberChanged = {}, QWidget* parent = nullptr);
    QLineEdit* numberField() const { return number_; }
    QString numberLabel() const;
    QString dateText() const;
    void setDateType(DateType type);
    void pickDateNow();
    ModalOverlay* openPicker() const { return picker_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    QDateTime date_, shown_;
    BillOrInvoiceType kind_;
    bool isReturn_;
    DateType type_ = DateType::simpleDate;
    QLabel* numberLabel_;
    QLineEdit* number_;
    QLabel* dateLine_;
    std::function<void(std::optional<QDateTime>)> onDateChanged_;
    QPointer<ModalOverlay> picker_;
};

// A tinted card with an icon, a title and a taka amount; with date-wise filtering it
// carries a check box (and, while on, its own date-scope filter).
class PeriodSummaryCard : public QFrame {
    Q_OBJECT
public:
    struct Options {
        QColor tint = colors::splash;
        QColor accent = colors::primary;
        QString title;
        double amount = 0;
        DateScopeCallbacks callbacks;
        bool hasRangeFilter = false;
        std::optional<bool> dateWiseFilterOn;
        std::function<void(bool)> onDateWiseToggle;
    };
    explicit PeriodSummaryCard(Options options, QWidget* parent = nullptr);
    void setAmount(double amount);
    void setRange(const DateRange& range);
    void setDateWiseFilterOn(bool on);
    DateScopeFilter* dateFilter() const { return filter_; }
    QCheckBox* checkBox() const { return check_; }
    QLabel* amountLabel() const { return amount_; }

private:
    Options options_;
    QLabel* amount_;
    DateScopeFilter* filter_ = nullptr;
    QCheckBox* check_ = nullptr;
};

// Label and value on a light green panel (profile pages).
QFrame* labelValueRow(const QString& label, const QString& value, QWidget* parent = nullptr);

}  // namespace uikit
