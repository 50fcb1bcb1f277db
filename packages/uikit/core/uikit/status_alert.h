#pragma once
// The outcome a screen asks the user to acknowledge; shown by showStatusAlertDialog.
#include <QString>
#include <functional>
#include <optional>

namespace uikit {

enum class StatusAlertType { success, warning, error, info };

// How a status alert may be closed: only by its button (disabled), also by a close
// icon in its title row (button), or also by a tap outside the dialog (dismissible).
enum class AlertCloseType { button, disabled, dismissible };

QString statusAlertTypeName(StatusAlertType type);  // "success", "warning", ...

struct StatusAlert {
    StatusAlertType type = StatusAlertType::info;
    AlertCloseType closeType = AlertCloseType::disabled;
    std::optional<QString> title;
    QString message;
    // A failure's technical text (for example a network failure's message), shown small.
    std::optional<QString> detail;
    // Runs after the action button closed the dialog (not on the close icon or a tap outside).
    std::function<void()> onClose;
    std::optional<QString> actionLabel;
    // A display flag that some states keep beside their alert; the dialog does not read it.
    bool shown = false;

    // The empty alert: nothing to show.
    static StatusAlert empty() { return StatusAlert{}; }
    bool isEmpty() const {
        return type == StatusAlertType::info && closeType == AlertCloseType::disabled && message.isEmpty() && !title &&
               !detail && !actionLabel && !onClose && !shown;
    }
    // The shown title: the alert's own, else the type's name with a capital first letter.
    QString shownTitle() const;

    static StatusAlert success(QString message, std::optional<QString> title = std::nullopt);
    static StatusAlert warning(QString message, std::optional<QString> title = std::nullopt);
    static StatusAlert error(QString message, std::optional<QString> title = std::nullopt);
    static StatusAlert info(QString message, std::optional<QString> title = std::nullopt);

    // Copies with one field replaced, for the states that carry an alert.
    StatusAlert withCloseType(AlertCloseType value) const {
        auto c = *this;
        c.closeType = value;
        return c;
    }
    StatusAlert withOnClose(std::function<void()> value) const {
        auto c = *this;
        c.onClose = std::move(value);
        return c;
    }
    StatusAlert withActionLabel(QString value) const {
        auto c = *this;
        c.actionLabel = std::move(value);
        return c;
    }
    StatusAlert withDetail(QString value) const {
        auto c = *this;
        c.detail = std::move(value);
        return c;
    }
    StatusAlert withShown(bool value) const {
        auto c = *this;
        c.shown = value;
        return c;
    }

    // Equal in what is shown (callbacks cannot be compared; only their presence is).
    bool sameAs(const StatusAlert& other) const {
        return type == other.type && closeType == other.closeType && title == other.title && message == other.message &&
               detail == other.detail && actionLabel == other.actionLabel && shown == other.shown &&
               bool(onClose) == bool(other.onClose);
    }
};

}  // namespace uikit
