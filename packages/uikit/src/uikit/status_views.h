#pragma once
// What lists, pages and printer screens show while empty, loading, failed or scanning.
#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

#include "uikit/text_binding.h"
#include "uikit/theme.h"

namespace uikit {

enum class StatusTextType {
    emptyOrNull,
    loading,
    error,
    scanningDevices,
    generatingPdf,
    emptyDevices,
    unavailableBluetoothDevice
};
Tx statusText(StatusTextType type);

// A centred column: the message if given, else the type's text (re-read on a language
// change), and a 56 px space below it when addBottomSpace holds. Object name of the text:
// "statusMessageText".
QWidget* statusMessageView(QWidget* parent, bool addBottomSpace = true,
                           StatusTextType type = StatusTextType::emptyOrNull,
                           const std::optional<QString>& message = std::nullopt);

enum class ProgressIndicatorType { linear, circular };

// A bar (at least 4.5 px high, radius 8) or a ring (stroke 4) in the colour, on a track of
// the same colour at alpha 50; no value runs endlessly. With showLabel, the indicator, a
// 10 px gap and the loading text (or the label) below it.
class ProgressStatusView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QColor color = colors::primary;
        std::optional<double> value;  // 0..1
        bool centered = true;
        bool showLabel = false;
        QString label;
        ProgressIndicatorType type = ProgressIndicatorType::circular;
        double thickness = 0;  // 0: 4.5 for a bar, 4 for a ring
    };
    explicit ProgressStatusView(Options options, QWidget* parent = nullptr);
    // The loading indicator that screens show: primary colour, circular, centred, no label.
    static Options loading() { return Options{}; }

    void setValue(std::optional<double> value);
    std::optional<double> value() const { return options_.value; }
    const Options& options() const { return options_; }
    QWidget* indicator() const { return indicator_; }

private:
    Options options_;
    QWidget* indicator_;
};

}  // namespace uikit
