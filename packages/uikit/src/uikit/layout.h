#pragma once
// Layout classes by window width and the small sizing vocabulary of the screens.
#include <QWidget>
#include <optional>

#include "uikit/enum_names.h"

class QSpacerItem;

namespace uikit {

enum class LayoutType { mobile, tablet, desktop };

// mobile below 600 logical pixels, tablet below 840, desktop otherwise (also for NaN).
LayoutType layoutTypeForWidth(double width);
// The width that the layout functions read: that of the widget's window (NaN without a widget).
double windowWidthOf(const QWidget* context);
LayoutType layoutTypeOf(const QWidget* context);

template <typename T>
T responsiveValue(LayoutType type, T mobile, T tablet, T desktop) {
    return enumValue<LayoutType::desktop>(type, {mobile, tablet, desktop}, desktop);
}
template <typename T>
T responsiveValue(const QWidget* context, T mobile, T tablet, T desktop) {
    return responsiveValue(layoutTypeOf(context), std::move(mobile), std::move(tablet), std::move(desktop));
}

// Desktop takes `value`; tablet takes `tablet` when given; mobile takes `mobile`, else `tablet`, else `value`.
double responsiveDouble(LayoutType type, double value, std::optional<double> mobile = std::nullopt,
                        std::optional<double> tablet = std::nullopt);
double responsiveDouble(const QWidget* context, double value, std::optional<double> mobile = std::nullopt,
                        std::optional<double> tablet = std::nullopt);

// The chosen percentage (same rule as responsiveDouble) of the window width.
double percentOfWidth(double width, double percent, std::optional<double> mobile = std::nullopt,
                      std::optional<double> tablet = std::nullopt);
double percentOfScreenWidth(const QWidget* context, double percent, std::optional<double> mobile = std::nullopt,
                            std::optional<double> tablet = std::nullopt);

// The separate steps of list and report screens: medium is [640, 1024), wide is >= 1024.
bool isMediumWidth(double width);
bool isWideWidth(double width);
bool isMediumLayout(const QWidget* context);
bool isWideLayout(const QWidget* context);

// 8 logical pixels per unit.
constexpr double kSpacingUnit = 8.0;
inline int gapPixels(double units) { return int(units * kSpacingUnit + 0.5); }
// An empty gap along the layout's direction (fixed size both ways, zero for 0 units).
QSpacerItem* gapOfUnits(double units);

}  // namespace uikit
