/*
 * Draws the settings list and the details of one section, both from the state of a cubit. State
 * changes, language changes and a resize that alters the column count lead to `render()`. The list
 * page rebuilds its tiles each time, while the details page compares a text key of its rows and,
 * when that is unchanged, only refreshes the controls it already shows. A user's choice goes to
 * the cubit and the application state through handlers that look the item up again by id. The last
 * function keeps the interface language in step with the application state.
 */
#include "settings/ui/settings_pages.h"

#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dropdowns.h"
#include "uikit/labels.h"
#include "uikit/l10n.h"
#include "uikit/layout.h"
#include "uikit/layout_clearing.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace settings {
namespace {

// Shared by the list tiles and the details controls, so the cells of a grid line up whatever they
// hold.
constexpr int kCellHeight = 50;
constexpr uikit::Tx kDetailsWord{"Details", "বিস্তারিত"};

QWidget* loadingView(QWidget* parent) {
    return new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), parent);
}

// The loading view while loading, else the status message when there is nothing to show; answers
// whether it added one.
bool addPlaceholder(QVBoxLayout* body, QWidget* page, bool loading, bool empty) {
    // Loading is tested first, so an empty list that is still being fetched shows progress and not
    // the "nothing here" message. Callers return when the answer is true, because the body is then
    // complete.
    if (loading)
        body->addWidget(loadingView(page));
    else if (empty)
        body->addWidget(uikit::statusMessageView(page));
    return loading || empty;
}

QString titleOf(const QString& contentKey, const QString& name) { return uikit::contentKeyLabel(contentKey, name); }

// Re-renders on a language change and when the layout class changes with the width.
int columnsFor(const QWidget* page, int mobile, int desktop) {
    // The narrow value is passed twice, so the middle width class is laid out like the narrow one:
    // (1, 2) gives 1, 1 and 2 columns.
    return uikit::responsiveValue(page, mobile, mobile, desktop);
}

}  // namespace

// ---- list ----

SettingListPage::SettingListPage(std::unique_ptr<SettingListCubit> cubit,
                                 std::function<void(const SettingItem&)> onOpen, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      onOpen_(std::move(onOpen)) {
    setObjectName("settingListPage");
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(16, 16, 16, 16);
    // The constructor does not call `render()` itself; these signals and `resizeEvent()` bring the
    // content in.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] { render(); });
}

void SettingListPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // `render()` stores the count it used, so dragging the window within one width class rebuilds
    // nothing.
    if (columnsFor(this, 1, 2) != columns_) render();
}

void SettingListPage::render() {
    uikit::clearLayoutDeferred(body_);
    // Must be set before the tiles are placed, since the grid positions are divided by it, and
    // before `resizeEvent()` compares against it.
    columns_ = columnsFor(this, 1, 2);
    const SettingListState& state = cubit_->state();
    if (addPlaceholder(body_, this, state.status == SettingListStatus::loading, state.settings.isEmpty())) return;
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    for (int i = 0; i < state.settings.size(); ++i) {
        // A copy, because the tap handler below keeps the item and may run after the state's list
        // has been replaced.
        const SettingItem item = state.settings[i];
        auto* tile = new uikit::AccentCard(this);
        tile->setObjectName("settingTile");
        tile->setFixedHeight(kCellHeight);
        tile->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 16, 0);
        auto* dot = new QLabel(tile);
        dot->setFixedSize(8, 8);
        dot->setStyleSheet(QStringLiteral("background:%1;border-radius:4px;").arg(uikit::colors::primary.name()));
        auto* title = new QLabel(titleOf(item.contentKey, item.name), tile);
        title->setObjectName("settingTileTitle");
        row->addWidget(dot);
        row->addSpacing(12);
        row->addWidget(title, 1);
        tile->contentLayout()->addLayout(row);
        tile->setOnTap([this, item] {
            if (onOpen_) onOpen_(item);
        });
        // Fills row by row: with 2 columns, item 3 lands in row 1, column 1.
        grid->addWidget(tile, i / columns_, i % columns_);
    }
    body_->addLayout(grid);
    body_->addStretch(1);
}

// ---- details ----

void openSettingTarget(const SettingDetailItem& item, const SettingDetailsActions& actions) {
    // An item without a route leads nowhere, so the press is ignored before its type is looked at.
    if (!item.hasRoute) return;
    // Only the printer devices item opens a sheet; another bottom-sheet item falls through and is
    // opened as a route. The return below comes even when no sheet action is set, so this key
    // never reaches `openRoute`.
    if (settingDetailsTypeOf(item) == SettingDetailsType::bottomSheet &&
        item.contentKey == QLatin1String("printer_devices")) {
        if (actions.showPrinterDevicesSheet) actions.showPrinterDevicesSheet();
        return;
    }
    if (actions.openRoute) actions.openRoute(item.contentKey);
}

// `appState` is kept by reference and must outlive the page; the cubit is owned by it.
SettingDetailsPage::SettingDetailsPage(std::unique_ptr<SettingDetailsCubit> cubit, AppStateObject& appState,
                                       SettingItem section, SettingDetailsActions actions, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      appState_(appState),
      section_(std::move(section)),
      actions_(std::move(actions)) {
    setObjectName("settingDetailsPage");
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(16, 16, 16, 16);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        // Rendering comes before the toast, so after a failed change the controls already show the
        // state's values when the message appears.
        render();
        const SettingDetailsState& s = cubit_->state();
        if (s.status == SettingDetailsStatus::failure && !s.message.isEmpty())
            uikit::showStatusToast(this, s.message, std::nullopt, uikit::ScaffoldStatus::error);
    });
    uikit::onLanguageChanged(this, [this] { render(); });
}

void SettingDetailsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (columnsFor(this, 2, 4) != columns_) render();
}

// Builds the widget for one item according to its type. Drop-downs and switches are also recorded
// in `controls_`, which lets `render()` update them in place; navigation tiles show no value and
// are not recorded. The toggle case leaves the switch statement and is built after it.
QWidget* SettingDetailsPage::rowControl(const SettingDetailItem& item, QWidget* parent) {
    const QString title = titleOf(item.contentKey, item.name);
    // Guarded pointers turn null when their object is destroyed, and the handlers below test them
    // before acting.
    QPointer<SettingDetailsCubit> cubit(cubit_.get());
    QPointer<AppStateObject> app(&appState_);
    switch (settingDetailsTypeOf(item)) {
        case SettingDetailsType::dropdown: {
            const QStringList options = settingOptionsOf(item);
            QStringList labels;
            // Labels are translated but `options` keeps the raw values. Both lists share one
            // order, so the chosen index finds the raw option.
            for (const QString& option : options) labels << uikit::contentKeyLabel(option, option);
            auto* row = new uikit::LabeledDropdownRow(title, labels, int(item.value), parent);
            row->setObjectName("settingDropdown_" + item.contentKey);
            controls_.push_back({item.id, nullptr, row->comboBox()});
            // Only the id is captured, because this row can stay on screen while its item's value
            // changes; `currentItem()` fetches the present one. An index outside the options, such
            // as -1, is passed on as no option.
            connect(row, &uikit::LabeledDropdownRow::chosen, this, [this, cubit, app, id = item.id, options](int index) {
                const std::optional<SettingDetailItem> current = currentItem(id);
                if (!cubit || !app || !current) return;
                onSettingOptionChosen(
                    *cubit, *app, *current,
                    index >= 0 && index < options.size() ? std::optional<QString>(options[index]) : std::nullopt);
            });
            return row;
        }
        case SettingDetailsType::route:
        case SettingDetailsType::bottomSheet: {
            auto* tile = new QToolButton(parent);
            tile->setObjectName("settingNavigationTile_" + item.contentKey);
            tile->setText(title + QStringLiteral("   \u2192"));
            tile->setToolButtonStyle(Qt::ToolButtonTextOnly);
            tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            tile->setCursor(Qt::PointingHandCursor);
            tile->setStyleSheet(QStringLiteral("QToolButton{border:none;text-align:left;padding:0 8px;}"));
            // The copied item is enough here: `hasRoute` and `contentKey` are part of `shapeOf()`,
            // so a change to either rebuilds the tile.
            connect(tile, &QToolButton::clicked, this, [this, item] { openSettingTarget(item, actions_); });
            return tile;
        }
        case SettingDetailsType::toggle:
            break;
    }
    auto* row = new QWidget(parent);
    row->setObjectName("settingSwitch_" + item.contentKey);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    auto* label = new QLabel(title, row);
    label->setWordWrap(true);
    auto* toggle = new uikit::ToggleSwitch(row);
    toggle->setCheckable(true);
    // Exactly 1 means on; any other value shows as off.
    toggle->setChecked(item.value == 1);
    layout->addWidget(label, 1);
    layout->addWidget(toggle);
    controls_.push_back({item.id, toggle, nullptr});
    // The switch shows the state's value: it flips only when the new list arrives.
    connect(toggle, &QAbstractButton::clicked, this, [this, cubit, app, id = item.id, toggle](bool checked) {
        const std::optional<SettingDetailItem> current = currentItem(id);
        // The button has already flipped itself when `clicked` arrives, so it is first put back to
        // the state's value while `checked` keeps the user's wish. With value 0, a press gives
        // `checked` true, the switch returns to off, and true is sent on. `setChecked()` does not
        // emit `clicked`, so this cannot call itself.
        toggle->setChecked(current && current->value == 1);
        if (cubit && app && current) onSettingToggled(*cubit, *app, *current, checked);
    });
    return row;
}

// Searches the current state's groups, hidden rows included, and returns a copy of the first
// match, or nothing when the id has gone.
std::optional<SettingDetailItem> SettingDetailsPage::currentItem(const QString& id) const {
    for (const SettingGroupItem& group : cubit_->state().groups)
        for (const SettingDetailItem& item : group.detailsList)
            if (item.id == id) return item;
    return std::nullopt;
}

// Makes a text key of what decides the widgets on the page: column count, language, groups and
// visible rows. Item values are left out on purpose, so flipping a switch gives the same key and
// `render()` keeps the widgets. Anything new that changes the look of a row, other than its value,
// has to be added here or it will not be redrawn.
QString SettingDetailsPage::shapeOf() const {
    const SettingDetailsState& state = cubit_->state();
    if (state.status == SettingDetailsStatus::loading) return QStringLiteral("loading");
    const bool thermal = appState_.state().localSettings.thermalPrinter;
    QStringList parts{QString::number(columnsFor(this, 2, 4)), QString::number(int(uikit::currentLanguage()))};
    for (const SettingGroupItem& group : state.groups) {
        parts << group.id << group.contentKey << group.name;
        for (const SettingDetailItem& item : visibleSettingRows(group.detailsList, thermal))
            parts << item.id << item.contentKey << item.name << QString::number(item.hasRoute);
    }
    // The control character keeps neighbouring fields apart; without it "ab", "c" and "a", "bc"
    // would give the same key.
    return parts.join(QChar(0x1f));
}

void SettingDetailsPage::render() {
    // A changed value (a switch flipped here or by the sync) keeps the page as it is, scrolled
    // where the user left it; only another set of rows is built again.
    const QString shape = shapeOf();
    // An empty state is always built again. A repeated loading state that still has groups also
    // comes through here, but `controls_` is empty by then, so the loading view just stays.
    if (shape == shownShape_ && !cubit_->state().groups.isEmpty()) {
        for (const ShownControl& control : controls_) {
            const std::optional<SettingDetailItem> item = currentItem(control.id);
            if (!item) continue;
            if (control.toggle) control.toggle->setChecked(item->value == 1);
            if (control.combo && control.combo->currentIndex() != int(item->value)) {
                // Without the block, moving the index from code would send the combo box's change
                // signals as if the user had chosen. The switch above needs none, since its
                // handler listens to `clicked` only.
                const QSignalBlocker block(control.combo);
                control.combo->setCurrentIndex(int(item->value));
            }
        }
        return;
    }
    shownShape_ = shape;
    // Read before the layout is cleared, because the old scroll area goes with it.
    const int keptScroll = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
    // The entries point at controls about to be removed; `rowControl()` fills the list again.
    controls_.clear();
    uikit::clearLayoutDeferred(body_);
    columns_ = columnsFor(this, 2, 4);
    const SettingDetailsState& state = cubit_->state();
    if (addPlaceholder(body_, this, state.status == SettingDetailsStatus::loading, state.groups.isEmpty())) return;
    // The window's bar holds the back arrow and shows this page's title, so the page draws neither.
    setWindowTitle(titleOf(section_.contentKey, section_.name) + QStringLiteral(" ") + uikit::tr2(kDetailsWord));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 8);
    const bool thermal = appState_.state().localSettings.thermalPrinter;
    for (const SettingGroupItem& group : state.groups) {
        auto* card = new QWidget(content);
        card->setObjectName("settingGroupCard");
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(0, 8, 0, 8);
        auto* title = new QLabel(titleOf(group.contentKey, group.name), card);
        title->setObjectName("settingGroupTitle");
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        cardLayout->addWidget(title);
        auto* frame = new uikit::AccentCard(card);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(8, 8, 8, 8);
        // The same filter and flag as in `shapeOf()`, and they must stay the same, or a change in
        // the visible rows could go unnoticed. Positions count the filtered rows, so a hidden one
        // leaves no gap: with 4 columns, row 5 goes to grid row 1, column 1.
        const QList<SettingDetailItem> rows = visibleSettingRows(group.detailsList, thermal);
        for (int i = 0; i < rows.size(); ++i) {
            QWidget* control = rowControl(rows[i], frame);
            control->setFixedHeight(kCellHeight);
            grid->addWidget(control, i / columns_, i % columns_);
        }
        // Equal columns: a wide drop-down row does not squeeze its neighbours' labels.
        for (int c = 0; c < columns_; ++c) grid->setColumnStretch(c, 1);
        frame->contentLayout()->addLayout(grid);
        cardLayout->addWidget(frame);
        column->addWidget(card);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    body_->addWidget(scroll, 1);
    scroll_ = scroll;
    // Waits for the event loop, since a new scroll bar has no range until its content is laid out
    // and would clamp the value. With `scroll` as the context object, the call is dropped if the
    // area is destroyed first.
    if (keptScroll > 0)
        QTimer::singleShot(0, scroll, [scroll, keptScroll] { scroll->verticalScrollBar()->setValue(keptScroll); });
}

// Applies the stored language at once, then again on each state notification, whichever setting
// changed. The caller receives the subscription to hold.
core::Subscription followAppLanguage(AppStateObject& appState) {
    uikit::setCurrentLanguage(appState.state().localSettings.language);
    return appState.subscribe([](const AppState& s) { uikit::setCurrentLanguage(s.localSettings.language); });
}

}  // namespace settings
