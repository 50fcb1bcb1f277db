#include "uikit/buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetAction>

#include "uikit/cards.h"
#include "uikit/shared_routines.h"
#include "uikit/theme.h"

namespace uikit {

// ---- PrimaryButton ----

PrimaryButton::PrimaryButton(Tx label, std::function<void()> onPressed, QWidget* parent)
    : QPushButton(parent),
      colour_(colors::primary) {
    bindText(this, label);
    setOnPressed(std::move(onPressed));
    // The handler reads onPressed_ at the click, so setOnPressed can swap the callback without
    // connecting again.
    connect(this, &QPushButton::clicked, this, [this] {
        if (onPressed_) onPressed_();
    });
}

// A plain string is not bound with bindText, so it stays as given until the caller sets another
// text.
PrimaryButton::PrimaryButton(const QString& label, std::function<void()> onPressed, QWidget* parent)
    : QPushButton(label, parent),
      colour_(colors::primary) {
    setOnPressed(std::move(onPressed));
    connect(this, &QPushButton::clicked, this, [this] {
        if (onPressed_) onPressed_();
    });
}

void PrimaryButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    // Having a callback is what enables the button: an empty one greys it out, and each call here
    // replaces a state set through setEnabled elsewhere.
    setEnabled(bool(onPressed_));
    restyle();
}

// The style sheet takes the colour as #rrggbb, so an alpha value in it has no effect.
void PrimaryButton::setColour(QColor colour) {
    colour_ = colour;
    restyle();
}

void PrimaryButton::restyle() {
    setFont(appFont(14, 600));
    setMinimumHeight(48);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 12px; padding: 8px 16px; }"
                                 "QPushButton:disabled { background: %2; color: %3; }")
                      .arg(colour_.name(), css(colors::neutralFill), css(colors::disabledGrey)));
}

// ---- IconTileButton ----

IconTileMetrics iconTileMetrics(double size) { return {0.4 * size, 0.1 * size, 0.3 * size, 0.2 * size}; }

IconTileButton::IconTileButton(KitIcon icon, std::optional<Tx> label, double size, std::function<void()> onPressed,
                               QWidget* parent)
    : QToolButton(parent),
      label_(label),
      metrics_(iconTileMetrics(size)) {
    setIcon(kitIcon(icon, Qt::white, int(metrics_.icon)));
    setIconSize(QSize(int(metrics_.icon), int(metrics_.icon)));
    // Only the height is fixed; the width is left to the layout, as the label beside the icon
    // needs room.
    setFixedHeight(int(size));
    setFont(appFont(metrics_.labelSize, 600));
    setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; border-radius: %2px; border: none;"
                                 " padding-left: 8px; padding-right: 8px; }")
                      .arg(css(colors::primary))
                      .arg(metrics_.radius));
    setIconOnly(!label_);
    // Passing the current mode back in fetches the label again in the new language and leaves the
    // mode unchanged.
    onLanguageChanged(this, [this] { setIconOnly(iconOnly_); });
    connect(this, &QToolButton::clicked, this, [onPressed] {
        if (onPressed) onPressed();
    });
}

void IconTileButton::setIconOnly(bool iconOnly) {
    // A tile without a label stays icon-only whatever is asked, which also guarantees that *label_
    // below is read only when there is one.
    iconOnly_ = iconOnly || !label_;
    setToolButtonStyle(iconOnly_ ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setText(iconOnly_ ? QString() : tr2(*label_));
}

RoundedIconBadge::RoundedIconBadge(KitIcon icon, QColor background, QColor iconColour, int size,
                                   std::function<void()> onPressed, QWidget* parent)
    : QToolButton(parent) {
    setFixedSize(size, size);
    setIcon(kitIcon(icon, iconColour, int(size * 0.9)));
    setIconSize(QSize(int(size * 0.5), int(size * 0.5)));
    setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: %2px; border: none; padding: 0; }")
                      .arg(background.name())
                      .arg(size * 0.2));
    QObject::connect(this, &QToolButton::clicked, this, [onPressed] {
        if (onPressed) onPressed();
    });
}

// ---- ToggleSwitch ----

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent), track_(colors::primary) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(52, 32);
    thumb_ = new QVariantAnimation(this);
    thumb_->setDuration(120);
    connect(thumb_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        position_ = v.toDouble();
        update();
    });
    // Each toggle slides the whole way, 0 to 1 for on and 1 to 0 for off, even when it interrupts
    // a slide. setChecked from code animates too, since it also emits toggled.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        thumb_->stop();
        thumb_->setStartValue(on ? 0.0 : 1.0);
        thumb_->setEndValue(on ? 1.0 : 0.0);
        thumb_->start();
    });
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(2, 4, width() - 4, height() - 8);
    // isChecked already holds the new value while the thumb slides, so the track changes colour at
    // once and the thumb follows.
    QColor trackColour = isChecked() ? track_ : colors::pickerDivider;
    if (!isEnabled()) trackColour.setAlpha(120);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColour);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The thumb lies inside the track, 3 px from its edge at either end.
    constexpr double inset = 3;
    const double d = track.height() - 2 * inset;
    // Between animations the thumb sits where the value says (also for a value set before showing).
    const double at = thumb_->state() == QAbstractAnimation::Running ? position_ : (isChecked() ? 1.0 : 0.0);
    // At 52 x 32 the track runs from x = 2 to 50 and is 24 high, so the thumb is 24 - 6 = 18 wide.
    // Off puts it at 2 + 3 = 5, on at 5 + (48 - 6 - 18) = 29, where its right edge, 47, is again 3
    // px inside the track.
    const double x = track.left() + inset + at * (track.width() - 2 * inset - d);
    const double y = track.top() + inset;
    p.setBrush(colors::thumbShadow);
    p.drawEllipse(QRectF(x, y + 1, d, d));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, y, d, d));
}

// ---- LabeledSwitchRow / SectionCard ----

LabeledSwitchRow::LabeledSwitchRow(Tx label, bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent),
      onChanged_(std::move(onChanged)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("switchLabel"));
    text->setFont(appFont(16, 500));
    bindText(text, label);
    row->addWidget(text, 1);
    switch_ = new ToggleSwitch(this);
    switch_->setChecked(value);
    // Without a callback nobody could answer a click, so the switch is shown disabled.
    switch_->setEnabled(bool(onChanged_));
    row->addWidget(switch_);
    // Listens to clicked, not toggled, so that setValue and the set-back below are not reported as
    // requests. A click on an off switch arrives here as true, the switch returns to off, and the
    // owner is asked with true; it turns on when setValue(true) follows.
    connect(switch_, &QAbstractButton::clicked, this, [this](bool checked) {
        // The owner decides: show the old value until it sets the new one.
        const bool asked = checked;
        // Must come before the callback: the owner may call setValue inside it, and a later
        // set-back would undo that answer.
        switch_->setChecked(!checked);
        if (onChanged_) onChanged_(asked);
    });
}

void LabeledSwitchRow::setValue(bool value) { switch_->setChecked(value); }

SectionCard::SectionCard(Tx title, bool expanded, std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent),
      expanded_(expanded) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    std::function<void(bool)> changed;
    // Wrapped only when given: a wrapper around an empty onToggle would itself count as a
    // callback, and the row would enable a switch that does nothing. The wanted state is dropped,
    // so the owner works it out and calls setExpanded.
    if (onToggle) changed = [onToggle](bool) { onToggle(); };
    row_ = new LabeledSwitchRow(title, expanded, changed, this);
    column->addWidget(row_);
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("sectionBody"));
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body_);
    body_->setVisible(expanded);
}

// The layout makes body_ the parent of the child, so the child is hidden and destroyed along with
// it.
void SectionCard::addChild(QWidget* child) { body_->layout()->addWidget(child); }

// Switch and body change together here; the click alone moves neither for good.
void SectionCard::setExpanded(bool expanded) {
    expanded_ = expanded;
    row_->setValue(expanded);
    body_->setVisible(expanded);
}

// ---- RadioOptionRow / LinkText ----

RadioOptionRow::RadioOptionRow(Tx label, bool selected, std::function<void()> onChosen, QWidget* parent)
    : QRadioButton(parent) {
    // Qt would otherwise uncheck the sibling radios by itself; the owner decides which one is
    // selected.
    setAutoExclusive(false);
    setChecked(selected);
    setFont(appFont(14));
    bindText(this, label);
    setStyleSheet(QStringLiteral("QRadioButton::indicator:checked { background: %1; border-radius: 7px; }")
                      .arg(css(colors::radioChecked)));
    // Without auto-exclusion Qt flips the radio on a click, and flipping it back restores the
    // earlier state. An unselected radio therefore also stays unselected until the owner checks it
    // from onChosen or later.
    connect(this, &QRadioButton::clicked, this, [this, onChosen] {
        // Not toggleable: a click on the selected radio keeps it selected.
        setChecked(!isChecked());
        if (onChosen) onChosen();
    });
}

QLabel* linkText(Tx text, Tx link, std::function<void()> onLinkTap, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::RichText);
    label->setFont(appFont(14, 500));
    onLanguageChanged(label, [label, text, link] {
        // The label reads rich text, so both texts are escaped: a "<" or "&" in a translation
        // would otherwise be taken as markup. One arg call fills all four places, so a "%1" inside
        // a translated text is left alone.
        label->setText(QStringLiteral("<span style=\"color:%1\">%3</span> <a href=\"link\" style=\"color:%2;"
                                      "text-decoration:none\">%4</a>")
                           .arg(css(colors::labelText), css(colors::primary), tr2(text).toHtmlEscaped(),
                                tr2(link).toHtmlEscaped()));
    });
    // The label holds a single link, so its target is ignored; "link" is there just to make the
    // text clickable.
    QObject::connect(label, &QLabel::linkActivated, label, [onLinkTap](const QString&) {
        if (onLinkTap) onLinkTap();
    });
    return label;
}

// ---- QuantityStepper ----

QuantityStepper::QuantityStepper(int count, std::function<void()> onIncrement, std::function<void()> onDecrement,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* card = new AccentCard(AccentCard::Options{.innerSpacing = QMargins(6, 2, 6, 2)}, this);
    auto* inner = new QHBoxLayout();
    minus_ = new QToolButton(card);
    minus_->setObjectName(QStringLiteral("stepperMinus"));
    minus_->setIcon(kitIcon(KitIcon::minus, Qt::black, 18));
    minus_->setAutoRaise(true);
    count_ = new QLabel(card);
    count_->setFont(appFont(18, 700));
    count_->setAlignment(Qt::AlignCenter);
    count_->setMinimumWidth(32);
    plus_ = new QToolButton(card);
    plus_->setObjectName(QStringLiteral("stepperPlus"));
    plus_->setIcon(kitIcon(KitIcon::plus, Qt::black, 18));
    plus_->setAutoRaise(true);
    inner->addWidget(minus_);
    inner->addWidget(count_);
    inner->addWidget(plus_);
    card->contentLayout()->addLayout(inner);
    row->addWidget(card);
    // The stretch takes the spare width, so the card keeps its own size at the start of the row.
    row->addStretch(1);
    // Neither button changes the number shown. The owner counts, applies its own limits and calls
    // setCount.
    connect(plus_, &QToolButton::clicked, this, [onIncrement] {
        if (onIncrement) onIncrement();
    });
    connect(minus_, &QToolButton::clicked, this, [onDecrement] {
        if (onDecrement) onDecrement();
    });
    setCount(count);
}

// The label's text is the only copy of the count kept here, and any int is shown as given, zero
// and negative ones included.
void QuantityStepper::setCount(int count) { count_->setText(QString::number(count)); }
QString QuantityStepper::countText() const { return count_->text(); }

// ---- FormSettingMenu ----

FormSettingMenu::FormSettingMenu(std::vector<OptionKey> choices, std::function<void(int)> onSelected,
                                 std::optional<std::vector<bool>> checkedFlags, QWidget* parent)
    : QToolButton(parent),
      choices_(std::move(choices)),
      onSelected_(std::move(onSelected)),
      flags_(std::move(checkedFlags)) {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("formSettingMenu"));
    menu_->setStyleSheet(QStringLiteral("QMenu { background: white; border-radius: 12px; padding: 4px; }"
                                        "QMenu::item { min-height: 40px; padding: 4px 16px; color: %1; }"
                                        "QMenu::item:selected { background: %2; }")
                             .arg(css(colors::secondaryText), css(colors::splash)));
    setPopupMode(QToolButton::InstantPopup);
    setMenu(menu_);
    setAutoRaise(true);
    onLanguageChanged(this, [this] { rebuild(); });
}

// Flags belong to choices by position, so they must be in the order of the choices given to the
// constructor.
void FormSettingMenu::setCheckedFlags(std::vector<bool> flags) {
    flags_ = std::move(flags);
    rebuild();
}

// Looks the labels up at each call, which is how rebuild picks up a new language.
QStringList FormSettingMenu::itemTexts() const {
    QStringList texts;
    for (OptionKey choice : choices_) texts << textOrNA(enumLabel(choice));
    return texts;
}

void FormSettingMenu::choose(int index) {
    // An index outside the choices is ignored: with three choices 0 to 2 are reported, while -1
    // and 3 do nothing.
    if (index >= 0 && index < int(choices_.size()) && onSelected_) onSelected_(index);
}

void FormSettingMenu::rebuild() {
    // Clearing deletes the actions the menu owns, and their connections with them; without it each
    // language or flag change would add the choices once more.
    menu_->clear();
    const QStringList texts = itemTexts();
    for (int i = 0; i < texts.size(); ++i) {
        QAction* action = menu_->addAction(texts[i]);
        action->setData(i);
        // No flags at all means no icons, and a list shorter than the choices leaves the remaining
        // rows without one.
        if (flags_ && i < int(flags_->size())) {
            // Display only: the tick shows the owner's flag, a click reports the index.
            action->setIcon(kitIcon((*flags_)[i] ? KitIcon::check : KitIcon::minus,
                                    (*flags_)[i] ? colors::primary : colors::fieldBorder, 16));
        }
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
    }
}

// Nothing is connected to the click here; the caller does that on the button it gets back.
QToolButton* calendarBoxButton(const QString& objectName, QWidget* parent) {
    auto* box = new QToolButton(parent);
    box->setObjectName(objectName);
    box->setFixedSize(40, 40);
    box->setIcon(kitIcon(KitIcon::calendar, colors::primary, 20));
    box->setIconSize(QSize(20, 20));
    // Its own look, so a page's button style never paints it over (a blue tile hides the icon).
    box->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 8px; }")
                           .arg(css(colors::cartRowInEditor)));
    // A click on the box leaves the keyboard focus where it was, and Tab passes it by.
    box->setFocusPolicy(Qt::NoFocus);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

}  // namespace uikit
