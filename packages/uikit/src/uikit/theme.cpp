/*
 * Builds the kit's look from the values in colors:: and sets it on the application. The colours
 * travel two ways, as QColor into a palette and as css() text into the placeholders of one style
 * sheet; appTheme() joins both with a base font, and applyAppTheme() hands the result to Qt. Fonts
 * are registered once per process by loadKitFonts(), which keeps its outcome in a static.
 * applyAppTheme() also installs an application-wide key filter behind a static pointer, so calling
 * it again sets the look anew without adding a second filter.
 */
#include "uikit/theme.h"

#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QStyleFactory>

#include "uikit/assets.h"
#include "uikit/plain_texts.h"

namespace uikit {

QStringList appFontFamilies() {
    return {QStringLiteral("Brivano Bangla"), QStringLiteral("Inter"), QStringLiteral("Noto Sans"),
            QStringLiteral("Noto Sans Bengali")};
}

QStringList documentFontFamilies() { return {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Bengali")}; }

QString monospaceFontFamily() { return QStringLiteral("Noto Sans Mono"); }

QFont appFont(double pixelSize, int weight) {
    QFont font;
    font.setFamilies(appFontFamilies());
    // QFont takes whole pixels, so a fraction is rounded to the nearest: 13.5 becomes 14, while
    // 13.4 + 0.5 = 13.9 is cut to 13.
    font.setPixelSize(int(pixelSize + 0.5));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont scaledFont(QFont font, double factor) {
    // A QFont holds its size in one unit and reads -1 in the other, so the positive one tells
    // which to scale. Pixels are rounded (14 px times 1.25 is 17.5, so 18) and kept at 1 or more,
    // since Qt refuses a pixel size of 0; points may stay fractional.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * factor + 0.5)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

bool loadKitFonts() {
    // The lambda runs on the first call and its answer is kept, so a font that failed then is not
    // tried again later.
    static bool loaded = [] {
        initUikitResources();
        bool ok = true;
        for (const char* file :
             {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSansBengali-Regular.ttf", "NotoSansBengali-Bold.ttf",
              "BrivanoBangla-Regular.ttf", "BrivanoBangla-Bold.ttf", "NotoSansMono-Regular.ttf"}) {
            const QString path = assetPath(QStringLiteral("packages/uikit/assets/fonts/") + QLatin1String(file));
            // The call stands left of `&& ok` so that it still runs after an earlier failure; the
            // other way round, one bad file would keep the rest from being registered. A failed
            // load answers -1.
            ok = QFontDatabase::addApplicationFont(path) >= 0 && ok;
        }
        return ok;
    }();
    return loaded;
}

QString css(const QColor& colour) {
    // Primary gives "#3859E1", as name() writes lower case before toUpper(); colors::barrier, with
    // alpha 0x8A, gives "rgba(0, 0, 0, 138)".
    if (colour.alpha() == 255) return colour.name(QColor::HexRgb).toUpper();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

namespace {
QString hex(const QColor& c) { return css(c); }

// Rules on [role=...], [error=...] and the like read dynamic properties, which Qt matches when a
// widget is polished: code that changes one on a widget already polished must have it polished
// again to get the new look.
QString buildStyleSheet() {
    const QString primary = hex(colors::primary);
    // The numbers follow the arg() call below: %1 primary, %2 main text, %3 canvas, %4 field
    // border, %5 error, %6 secondary text, %7 splash, %8 divider, %9 dark primary. A focused
    // field's border grows by 1 px while its padding shrinks by 1 px (1 + 8 = 2 + 7), so its text
    // does not jump. The selection ground rgba(56, 89, 225, 40) is primary written out by hand and
    // does not follow a change of colors::primary.
    QString qss = QStringLiteral(R"(
QWidget { color: %2; }
QDialog, QMainWindow { background: %3; }
QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QDateEdit, QTimeEdit, QSpinBox, QDoubleSpinBox {
  border: 1px solid %4; border-radius: 12px; padding: 8px 12px; background: %3;
  selection-background-color: rgba(56, 89, 225, 40); selection-color: %2;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QDateEdit:focus,
QTimeEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus { border: 2px solid %1; padding: 7px 11px; }
QComboBox { combobox-popup: 0; }
QScrollBar:vertical { background: %8; width: 12px; margin: 0; }
QScrollBar:horizontal { background: %8; height: 12px; margin: 0; }
QScrollBar::handle:vertical { background: %6; border-radius: 4px; min-height: 32px; margin: 2px; }
QScrollBar::handle:horizontal { background: %6; border-radius: 4px; min-width: 32px; margin: 2px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QComboBox QLineEdit { border: none; padding: 0; background: transparent; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox::down-arrow { image: url(:/packages/uikit/assets/icons/dropdown_arrow.svg); width: 12px; height: 12px; }
QLineEdit[error="true"], QPlainTextEdit[error="true"] { border: 1px solid %5; }
QLabel[role="fieldLabel"] { color: %6; font-size: 12px; }
QLabel[role="fieldError"] { color: %5; font-size: 10px; }
QLabel[role="secondaryText"] { color: %6; }
QPushButton { border-radius: 8px; padding: 8px 16px; background: %1; color: white; border: none; }
QPushButton:disabled { background: %4; }
QPushButton[flat="true"], QPushButton[role="text"] { background: transparent; color: %1; }
QPushButton:focus { border: 2px solid %9; }
QPushButton[flat="true"]:focus, QPushButton[role="text"]:focus, QCheckBox:focus { border: 2px solid %1; border-radius: 8px; }
QToolButton:focus { border: 2px solid %1; border-radius: 8px; }
QTabBar::tab { padding: 8px 16px; color: #44444F; border: none; font-size: 14px; }
QTabBar::tab:selected { background: %1; color: white; border-radius: 12px; font-weight: 500; }
QTabWidget::pane { border: none; }
QHeaderView::section { background: %7; border: none; padding: 6px; }
QTableView { border: none; border-radius: 20px; gridline-color: %8; }
QTableView:focus { border: 2px solid %1; }
QMenu { background: white; border: 1px solid %8; }
QMenu::item:selected { background: %7; color: %2; }
QWidget[role="appBar"] { background: %1; }
QWidget[role="appBar"] QLabel { color: white; }
QWidget[role="appBar"] QToolButton { color: white; background: transparent; border: none; border-radius: 8px; padding: 4px; }
QWidget[role="appBar"] QToolButton:hover { background: rgba(255, 255, 255, 40); }
QWidget[role="appBar"] QToolButton:disabled { background: transparent; }
QLabel[role="appBarTitle"] { color: white; font-size: 16px; font-weight: 600; }
QWidget[role="drawer"] { background: %1; }
QPushButton[role="drawerTile"] {
  background: transparent; color: white; border: none; border-radius: 8px; padding: 8px 10px;
  text-align: left; font-size: 14px; font-weight: 500;
}
QPushButton[role="drawerTile"]:hover, QToolButton[role="drawerIcon"]:hover { background: rgba(255, 255, 255, 40); }
QPushButton[role="drawerTile"]:checked, QToolButton[role="drawerIcon"][selected="true"] { background: white; color: %1; }
QPushButton[role="drawerTile"][group="true"]:checked { background: rgba(255, 255, 255, 40); color: white; }
QToolButton[role="drawerIcon"] { background: transparent; border: none; border-radius: 8px; }
QLabel[role="drawerFooter"] { color: white; font-size: 12px; }
QWidget[role="drawer"] QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }
QWidget[role="drawer"] QScrollBar::handle:vertical { background: rgba(255, 255, 255, 110); border-radius: 3px; min-height: 24px; }
QWidget[role="drawer"] QScrollBar::add-line:vertical, QWidget[role="drawer"] QScrollBar::sub-line:vertical { height: 0; }
QWidget[role="drawer"] QScrollBar::add-page:vertical, QWidget[role="drawer"] QScrollBar::sub-page:vertical { background: none; }
QLabel[role="drawerLogo"] { background: white; border-radius: 8px; padding: 2px; }
QToolButton[role="quickSale"] { background: %7; color: %1; border: none; font-size: 12px; font-weight: 600; }
QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }
QCalendarWidget QToolButton { color: white; background: transparent; font-size: 16px; font-weight: 500; }
QCalendarWidget QAbstractItemView { selection-background-color: %1; selection-color: white; }
)");
    // One arg() call fills all nine in a single pass, so inserted text is not searched for
    // placeholders again. %9 rings a focused filled button, whose ground is primary itself and
    // would hide a ring in %1.
    return qss.arg(primary, hex(colors::onSurface), hex(colors::canvas), hex(colors::fieldBorder), hex(colors::error),
                   hex(colors::secondaryText), hex(colors::splash), hex(colors::divider), hex(colors::primary.darker(170)));
}

QPalette buildPalette() {
    QPalette p;
    p.setColor(QPalette::Window, colors::canvas);
    p.setColor(QPalette::WindowText, colors::onSurface);
    p.setColor(QPalette::Base, colors::canvas);
    p.setColor(QPalette::AlternateBase, colors::surface);
    p.setColor(QPalette::Text, colors::onSurface);
    p.setColor(QPalette::Button, colors::surface);
    p.setColor(QPalette::ButtonText, colors::onSurface);
    p.setColor(QPalette::Highlight, colors::primary);
    p.setColor(QPalette::HighlightedText, colors::onPrimary);
    p.setColor(QPalette::Link, colors::primary);
    p.setColor(QPalette::PlaceholderText, colors::secondaryText);
    p.setColor(QPalette::ToolTipBase, colors::canvas);
    p.setColor(QPalette::ToolTipText, colors::onSurface);
    // Setting a role without a group, as above, sets it for all groups, so the disabled colours
    // have to come after the general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, colors::secondaryText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, colors::secondaryText);
    return p;
}
}  // namespace

AppTheme appTheme() {
    AppTheme theme;
    // A QFont just names its families, so it can be made before the fonts are registered; as
    // applyAppTheme()'s default argument, this does run before that function's body.
    theme.font = appFont(14, 400);
    theme.palette = buildPalette();
    theme.styleSheet = buildStyleSheet();
    return theme;
}

namespace {
// Return or Enter on a focused push or tool button presses it, as Space does: Qt leaves Return to a
// dialog's default button, which the kit's pages and sheets do not have.
class ReturnPressesFocusedButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // Enter on the number pad carries KeypadModifier, so that one is let through. Auto-repeat
        // is left out because a held key would otherwise click again and again.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat()) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled()) return false;
        // Check boxes and radio buttons are QAbstractButtons too; this keeps Return from toggling
        // them.
        if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)) return false;
        // click() runs the connected slots at once and one of them may delete the button, so it
        // must not be touched afterwards. Answering true then ends the key press here.
        button->click();
        return true;
    }
};
}  // namespace

void applyAppTheme(QApplication& app, const AppTheme& theme) {
    // The filter is a child of the application and dies with it; the QPointer then reads null, and
    // a later application gets a filter of its own.
    static QPointer<QObject> returnPresses;
    if (!returnPresses) {
        returnPresses = new ReturnPressesFocusedButton(&app);
        app.installEventFilter(returnPresses);
    }
    loadKitFonts();
    // setStyle() takes ownership of the style. It comes before setPalette() because a change of
    // style may reset the application's palette.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    app.setPalette(theme.palette);
    app.setFont(theme.font);
    app.setStyleSheet(theme.styleSheet);
    installPlainTexts(app);
}

}  // namespace uikit
