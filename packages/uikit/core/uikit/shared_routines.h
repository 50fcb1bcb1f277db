#pragma once
// Small operations shared by many screens, repositories and state objects.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace uikit {

// The value's text, or "N/A" when it is absent or its text is empty (no trimming).
QString textOrNA(const std::optional<QString>& value);
inline QString textOrNA(const QString& value) { return textOrNA(std::optional<QString>(value)); }
inline QString textOrNA(const char* value) {
    return textOrNA(value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt);
}
template <typename Number, typename = std::enable_if_t<std::is_arithmetic_v<Number>>>
QString textOrNA(Number value) {
    return QString::number(value);
}
template <typename Number, typename = std::enable_if_t<std::is_arithmetic_v<Number>>>
QString textOrNA(const std::optional<Number>& value) {
    return value ? QString::number(*value) : textOrNA(std::optional<QString>());
}

// Sum of the selector's value over the sequence: 0 for whole-number results, 0.0 otherwise.
template <typename Sequence, typename Selector>
auto sumOf(const Sequence& items, Selector selector) {
    using Result = std::decay_t<decltype(selector(*std::begin(items)))>;
    Result total{};
    for (const auto& item : items) total += selector(item);
    return total;
}

// The kit's stand-in for a data layer's invalid-data failure; repositories may pass their own type.
class InvalidDataException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws Exception("Field is empty") for the first text of length 0, else returns the value.
template <typename Exception = InvalidDataException, typename Value>
Value requireNonEmptyFields(const QStringList& texts, Value value) {
    for (const QString& text : texts)
        if (text.isEmpty()) throw Exception("Field is empty");
    return value;
}

template <typename Item>
struct KeyDiff {
    QStringList removedKeys;
    std::vector<Item> insertedItems;
    std::vector<Item> keptItems;
};

// Compares the new items of a voucher with the old ones by key; duplicates count one by one.
template <typename Item, typename KeyOf>
KeyDiff<Item> diffListsByKey(const std::vector<Item>& newItems, KeyOf keyOf,
                             const std::optional<std::vector<Item>>& oldItems) {
    KeyDiff<Item> diff;
    QStringList remaining;
    if (oldItems)
        for (const Item& item : *oldItems) remaining.append(keyOf(item));
    for (const Item& item : newItems) {
        const QString key = keyOf(item);
        const qsizetype at = remaining.indexOf(key);
        if (at >= 0) {
            diff.keptItems.push_back(item);
            remaining.removeAt(at);
        } else {
            diff.insertedItems.push_back(item);
        }
    }
    diff.removedKeys = remaining;
    return diff;
}

template <typename DetailLine>
struct DetailLineDiff {
    QStringList removedDetailIds;
    std::vector<DetailLine> newDetailLines;
    std::vector<DetailLine> updatedDetailLines;
};

// Whether a detail line's referenceNo (a text, or an optional one: absent refers to nothing) is `key`.
inline bool refersTo(const QString& referenceNo, const QString& key) { return referenceNo == key; }
inline bool refersTo(const std::optional<QString>& referenceNo, const QString& key) {
    return referenceNo && *referenceNo == key;
}

// Maps a voucher's line diff onto the detail lines that mirror its lines. DetailLine has
// `id` and `referenceNo` (the id of the voucher line it mirrors, a text or an optional one).
template <typename Item, typename DetailLine, typename NewLine, typename UpdateLine>
DetailLineDiff<DetailLine> diffTransactionDetailLines(const KeyDiff<Item>& lineDiff,
                                                      const std::vector<DetailLine>& oldDetailLines, NewLine newLine,
                                                      UpdateLine updateLine) {
    DetailLineDiff<DetailLine> diff;
    for (const Item& item : lineDiff.insertedItems) diff.newDetailLines.push_back(newLine(item));
    if (oldDetailLines.empty()) return diff;

    std::vector<DetailLine> unmatched = oldDetailLines;
    for (const Item& item : lineDiff.keptItems) {
        for (auto it = unmatched.begin(); it != unmatched.end(); ++it) {
            std::optional<DetailLine> updated = updateLine(item, *it);
            if (updated) {
                diff.updatedDetailLines.push_back(std::move(*updated));
                unmatched.erase(it);
                break;
            }
        }
    }
    unmatched = oldDetailLines;
    for (const QString& key : lineDiff.removedKeys) {
        for (auto it = unmatched.begin(); it != unmatched.end(); ++it) {
            if (refersTo(it->referenceNo, key)) {
                diff.removedDetailIds.append(QString(it->id));
                unmatched.erase(it);
                break;
            }
        }
    }
    return diff;
}

template <typename DetailLine>
QStringList detailLineIds(const std::vector<DetailLine>& lines) {
    QStringList ids;
    for (const DetailLine& line : lines) ids.append(QString(line.id));
    return ids;
}

// First character in upper case, the rest unchanged; an empty text stays empty.
QString capitalizeFirst(const QString& text);

}  // namespace uikit
