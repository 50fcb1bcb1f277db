#pragma once
// Who made and last changed a synced record, and when. Every record holds it as its member `stamp`,
// right after its business; its rows keep the four columns flat, in this order.
#include <QString>

#include <optional>

namespace database {

struct RecordStamp {
    QString createdBy{};
    std::optional<QString> updatedBy{};
    qint64 createdAt = 0;
    std::optional<qint64> updatedAt{};
    friend bool operator==(const RecordStamp&, const RecordStamp&) = default;
};

// The stamp read from a row's like-named getters.
template <typename Row>
RecordStamp stampOf(const Row& row) {
    return {.createdBy = row.createdBy(),
            .updatedBy = row.updatedBy(),
            .createdAt = row.createdAt(),
            .updatedAt = row.updatedAt()};
}

}  // namespace database
