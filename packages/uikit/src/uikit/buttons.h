#pragma once
// Buttons, the switch, radio and switch rows, the switchable section, the stepper, the
// link line and the popup menu of choices.
#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "uikit/icons.h"
#include "uikit/text_binding.h"
#include "uikit/labels.h"

class QLabel;
class QMenu;
class QVariantAnimation;

namespace uikit {

// The filled main button: radius 12, white label; without an action it is disabled.
class PrimaryButton : public QPushButton {
    Q_OBJECT
public:
    PrimaryButton(Tx label, std::function<void()> onPressed, QWidget* parent = nullptr);
    PrimaryButton(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);
    void setOnPressed(std::function<void()> onPressed);
    void setColour(QColor colour);

private:
    void restyle();
    std::function<void()> onPressed_;
    QColor colour_;
};

// Proportions of an icon tile button of height s: icon 0.4 s, gap 0.1 s, label 0.3 s, radius 0.2 s.
struct IconTileMetrics {
    double icon, gap, labelSize, radius;
};
IconTileMetrics iconTileMetrics(double size);

class IconTileButton : public QToolButton {
    Q_OBJECT
public:
    IconTileButton(KitIcon icon, std::optional<Tx> label, double size, std::function<void()> onPressed,
                   QWidget* parent = nullptr);
    bool hasLabel() const { return label_.has_value(); }
    // Icon only (the label is kept for when it is shown again).
    void setIconOnly(bool iconOnly);
    const IconTileMetrics& metrics() const { return metrics_; }

private:
    std::optional<Tx> label_;
    IconTileMetrics metrics_;
    bool iconOnly_ = false;
};

// A square button with an icon at 0.9 of its size.
class RoundedIconBadge : public QToolButton {
public:
    explicit RoundedIconBadge(KitIcon icon, QColor background, QColor iconColour, int size,
                              std::function<void()> onPressed, QWidget* parent = nullptr);
};

// The painted on/off switch: white thumb; track in the colour while on, colors::neutralFill while off.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    void setTrackColour(QColor colour) {
        track_ = colour;
        update();
    }
    QSize sizeHint() const override { return {52, 32}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor track_;
    QVariantAnimation* thumb_;
    double position_ = 0;
};

// The label and a switch; without onChanged the switch is disabled. The switch shows the
// value it is given; a change goes to onChanged and the owner sets the new value.
class LabeledSwitchRow : public QWidget {
    Q_OBJECT
public:
    LabeledSwitchRow(Tx label, bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    ToggleSwitch* toggle() const { return switch_; }
    void setValue(bool value);
    bool value() const { return switch_->isChecked(); }
    void setTrackColour(QColor colour) { switch_->setTrackColour(colour); }

private:
    ToggleSwitch* switch_;
    std::function<void(bool)> onChanged_;
};

// A switch row whose children show only while expanded; the switch asks the owner to flip.
class SectionCard : public QWidget {
    Q_OBJECT
public:
    SectionCard(Tx title, bool expanded, std::function<void()> onToggle, QWidget* parent = nullptr);
    void addChild(QWidget* child);
    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    LabeledSwitchRow* switchRow() const { return row_; }
    QWidget* body() const { return body_; }

private:
    LabeledSwitchRow* row_;
    QWidget* body_;
    bool expanded_;
};

// A radio and its label; selected while value equals the group value.
class RadioOptionRow : public QRadioButton {
    Q_OBJECT
public:
    RadioOptionRow(Tx label, bool selected, std::function<void()> onChosen, QWidget* parent = nullptr);
};

// "text linkText" centred, only the link reacting to a click.
// The 40-point calendar box at the end of a date field: the calendar icon on a light tile.
QToolButton* calendarBoxButton(const QString& objectName, QWidget* parent = nullptr);

QLabel* linkText(Tx text, Tx link, std::function<void()> onLinkTap, QWidget* parent = nullptr);

// A minus button, the count and a plus button in an accent box.
class QuantityStepper : public QWidget {
    Q_OBJECT
public:
    QuantityStepper(int count, std::function<void()> onIncrement, std::function<void()> onDecrement,
                    QWidget* parent = nullptr);
    void setCount(int count);
    QString countText() const;
    QToolButton* plusButton() const { return plus_; }
    QToolButton* minusButton() const { return minus_; }

private:
    QLabel* count_;
    QToolButton* plus_;
    QToolButton* minus_;
};

// A popup menu of option choices opened from a face; reports the chosen index. With
// check flags each item shows a display-only check box (the owner flips the flag).
class FormSettingMenu : public QToolButton {
    Q_OBJECT
public:
    FormSettingMenu(std::vector<OptionKey> choices, std::function<void(int index)> onSelected,
                    std::optional<std::vector<bool>> checkedFlags = std::nullopt, QWidget* parent = nullptr);
    QMenu* popup() const { return menu_; }
    void setCheckedFlags(std::vector<bool> flags);
    // The item texts: the choice's label, "N/A" for an empty one.
    QStringList itemTexts() const;
    void choose(int index);

private:
    void rebuild();
    std::vector<OptionKey> choices_;
    std::function<void(int)> onSelected_;
    std::optional<std::vector<bool>> flags_;
    QMenu* menu_;
};

}  // namespace uikit
