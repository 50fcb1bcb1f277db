#pragma once
// The clock of the warranty screens and their state objects: milliseconds since the epoch, which a
// test may fix; none given reads the system's.
#include <QDateTime>

#include <functional>

namespace stock {

using WarrantyClock = std::function<qint64()>;

// `now`, or the system's clock when none is given.
inline WarrantyClock clockOrSystem(WarrantyClock now) {
    return now ? std::move(now) : WarrantyClock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

}  // namespace stock
