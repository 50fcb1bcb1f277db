#pragma once
// The texts a search of one or two typed characters is tried with: every part of one and two
// characters of what the rows hold, as written and upper-cased.
#include <QString>
#include <QVariant>

#include <set>

namespace testing_support {

// Adds to `texts` every part of one and two characters of each value of `rows` (a select's rows),
// as written and upper-cased.
template <class Rows>
void addShortParts(std::set<QString>& texts, const Rows& rows) {
    for (const auto& row : rows)
        for (const QVariant& value : row) {
            const QString v = value.toString();
            for (int i = 0; i < v.size(); ++i)
                for (int n : {1, 2})
                    if (i + n <= v.size()) {
                        texts.insert(v.mid(i, n));
                        texts.insert(v.mid(i, n).toUpper());
                    }
        }
}

}  // namespace testing_support
