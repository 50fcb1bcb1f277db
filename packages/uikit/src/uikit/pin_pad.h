#pragma once
// The PIN pad of the account screens, its code cell field, its heading, and the one-time
// code countdown lines.
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "uikit/text_binding.h"

class QStackedLayout;
class QVBoxLayout;
class QToolButton;

namespace uikit {

class PrimaryButton;

// A row of one-character cells over a hidden digit editor; hidden text is drawn as "●".
class PinCodeField : public QWidget {
    Q_OBJECT
public:
    explicit PinCodeField(int length = 4, bool visible = true, QWidget* parent = nullptr);
    // The editor that holds the code (the screen may clear it).
    QLineEdit* editor() const { return editor_; }
    QString text() const { return editor_->text(); }
    void setText(const QString& text) { editor_->setText(text); }
    int length() const { return length_; }
    void setCodeVisible(bool visible);
    bool isCodeVisible() const { return visible_; }
    // What cell i shows: the digit, "●" when hidden, empty when not typed yet.
    QString cellText(int index) const;
    QSize sizeHint() const override;

signals:
    void changed(const QString& text);
    void submitted(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int length_;
    bool visible_;
    QLineEdit* editor_;
    QTimer blink_;
    bool cursorOn_ = true;
};

// Title (20, weight 500) and, when given, a line break and the subtitle (12, weight 400).
class PinPadHeading : public QLabel {
public:
    explicit PinPadHeading(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr);
};

enum class PinFormType { set, entry, change, reset, verify };

// One view for entering, verifying, setting, resetting and changing a 4-digit PIN. The
// screen feeds it its state (loading, confirm allowed, PIN shown) and gets the edits back.
class PinPad : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onConfirm;
        std::function<void(const QString&)> onPinChanged;
        std::function<void(const QString&)> onOldPinChanged;
        std::function<void(const QString&)> onNewPinChanged;
        std::function<void(const QString&)> onConfirmPinChanged;
        std::function<void()> onForgotPin;
        std::function<void()> onToggleVisibility;
    };
    PinPad(PinFormType mode, Callbacks callbacks, bool showForgotPin = false,
           std::optional<QString> verifySubtitle = std::nullopt, QWidget* parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return loading_; }
    // Absent means disabled.
    void setCanConfirm(std::optional<bool> canConfirm);
    // Absent means shown.
    void setPinVisible(std::optional<bool> visible);

    PinFormType mode() const { return mode_; }
    PinCodeField* pinField() const { return pin_; }        // entry and verify
    PinCodeField* oldPinField() const { return oldPin_; }  // change
    PinCodeField* newPinField() const { return newPin_; }  // set, reset, change
    PinCodeField* confirmPinField() const { return confirmPin_; }
    PrimaryButton* confirmButton() const { return confirm_; }
    QToolButton* eyeButton() const { return eye_; }
    QWidget* forgotPinButton() const { return forgot_; }
    QWidget* content() const { return content_; }
    QWidget* progress() const { return progress_; }

private:
    PinCodeField* addField(QVBoxLayout* column, const QString& label, std::function<void(const QString&)> onChanged);
    PinFormType mode_;
    Callbacks callbacks_;
    bool loading_ = false;
    bool canConfirm_ = false;
    QStackedLayout* stack_;
    QWidget* content_;
    QWidget* progress_;
    PinCodeField* pin_ = nullptr;
    PinCodeField* oldPin_ = nullptr;
    PinCodeField* newPin_ = nullptr;
    PinCodeField* confirmPin_ = nullptr;
    PrimaryButton* confirm_ = nullptr;
    QToolButton* eye_ = nullptr;
    QWidget* forgot_ = nullptr;
};

// Minutes and seconds of a duration, two digits each; hours are dropped (1 h reads 00:00).
QString countdownText(std::chrono::seconds remaining);

// A centred 12 px rich-text line: a lead text, then the time left in the countdown colour.
class CountdownLabel : public QLabel {
    Q_OBJECT
protected:
    explicit CountdownLabel(QWidget* parent);
    // `leadHtml` is shown as it is (escaped already), `time` after it.
    void showCountdown(const QString& leadHtml, const QString& time);
    std::chrono::seconds remaining_{0};
};

// "Code expires in: " and the remaining time in orange.
class OtpCountdown : public CountdownLabel {
    Q_OBJECT
public:
    explicit OtpCountdown(QWidget* parent = nullptr);
    // The lead text before the time (the one-time code screen counts the resend wait with it).
    OtpCountdown(Tx lead, QWidget* parent);
    void setRemaining(std::chrono::seconds remaining);
    std::chrono::seconds remaining() const { return remaining_; }
    QString durationText() const { return countdownText(remaining_); }

private:
    void render();
    Tx lead_;
};

// "Resend Code is disabled try again in: " and the remaining lock time.
class ResendCountdownText : public CountdownLabel {
    Q_OBJECT
public:
    explicit ResendCountdownText(QWidget* parent = nullptr);
    void setRemaining(std::chrono::seconds remaining);
};

// Counts a duration down on the kit clock (replaceable in tests), once a second; it stops
// at zero.
class CountdownTimer : public QObject {
    Q_OBJECT
public:
    explicit CountdownTimer(QObject* parent = nullptr);
    void start(std::chrono::seconds duration);
    void stop() { timer_.stop(); }
    std::chrono::seconds remaining() const { return remaining_; }
    bool isRunning() const { return timer_.isActive(); }
    // Reads the clock now (the timer calls it each second).
    void tick();

signals:
    void remainingChanged(std::chrono::seconds remaining);
    void finished();

private:
    QTimer timer_;
    std::chrono::system_clock::time_point end_;
    std::chrono::seconds remaining_{0};
};

}  // namespace uikit
