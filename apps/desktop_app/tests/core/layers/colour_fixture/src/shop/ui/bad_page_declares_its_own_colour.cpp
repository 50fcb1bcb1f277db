#include <QColor>

namespace shop {
const QColor kBadge(0x4C, 0xAF, 0x50);
}  // namespace shop
