#pragma once
// What every catalogue test shares: the business and the person of the seeded rows, and QString
// printed as text in the failure messages.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace catalogue_test {

inline const QString kBusiness = QStringLiteral("b-1");
inline const QString kUser = QStringLiteral("u-1");

}  // namespace catalogue_test
