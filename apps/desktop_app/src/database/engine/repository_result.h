#pragma once
// The one contract of repositories: an operation answers a value (or nothing, for a write) or a
// failure, never an exception. runRepositoryOperation catches whatever the operation throws,
// logs it SEVERE in the one line form ("[InvalidDataException] insert Sale: <text>" for data the
// database layer refuses, "[Exception] insert Sale: <text>" for any other error) and answers the
// failure text the user is shown.
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace database {

enum class FailureKind {
    refusedData,  // the database layer refused the row, or a rule of the repository refused it
    error,        // any other error (closed database, broken file, SQL failure)
};

struct RepositoryFailure {
    QString text;  // what the user is shown
    FailureKind kind = FailureKind::error;
    bool refusedData() const { return kind == FailureKind::refusedData; }
    bool operator==(const RepositoryFailure&) const = default;
};

template <typename T = void>
class [[nodiscard]] RepositoryResult {
public:
    RepositoryResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    RepositoryResult(RepositoryFailure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only when ok(). A temporary hands its value out by value, so that a range-for over
    // `read().value()` does not walk a destroyed result.
    const T& value() const& { return std::get<0>(state_); }
    T value() && { return std::get<0>(std::move(state_)); }
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }
    // Only when !ok().
    const RepositoryFailure& failure() const { return std::get<1>(state_); }
    // Empty when ok().
    QString failureText() const { return ok() ? QString() : failure().text; }
    std::optional<QString> failureOrNone() const { return ok() ? std::nullopt : std::optional(failure().text); }

private:
    std::variant<T, RepositoryFailure> state_;
};

template <>
class [[nodiscard]] RepositoryResult<void> {
public:
    RepositoryResult() = default;
    RepositoryResult(RepositoryFailure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    const RepositoryFailure& failure() const { return *failure_; }
    QString failureText() const { return failure_ ? failure_->text : QString(); }
    std::optional<QString> failureOrNone() const { return failure_ ? std::optional(failure_->text) : std::nullopt; }

private:
    std::optional<RepositoryFailure> failure_;
};

// A refusal of the repository's own rules (a row still in use): not an error, nothing logged.
inline RepositoryFailure refusal(const QString& text) { return {text, FailureKind::refusedData}; }

// Logs the caught error on `logger` as "[InvalidDataException] <operation>: <text>" or
// "[Exception] <operation>: <text>" (SEVERE, with the error's stack) and answers its kind.
FailureKind logRepositoryFailure(const core::Logger& logger, const QString& operation, std::exception_ptr error);
// The caught error's text form.
QString describeRepositoryError(std::exception_ptr error);

namespace detail {
template <typename>
struct IsRepositoryResult : std::false_type {};
template <typename T>
struct IsRepositoryResult<RepositoryResult<T>> : std::true_type {
    using value_type = T;
};
template <typename R>
struct ResultOf {
    using type = RepositoryResult<R>;
};
template <typename T>
struct ResultOf<RepositoryResult<T>> {
    using type = RepositoryResult<T>;
};
}  // namespace detail

// Runs `op` and answers its value; a thrown error is logged once and answers `failureText`.
// `op` may answer a plain value, nothing, or a RepositoryResult of its own (for refusals).
template <typename Op>
auto runRepositoryOperation(const core::Logger& logger, const QString& operation, const QString& failureText, Op&& op)
    -> typename detail::ResultOf<std::invoke_result_t<Op&>>::type {
    using R = std::invoke_result_t<Op&>;
    try {
        if constexpr (std::is_void_v<R>) {
            op();
            return {};
        } else {
            return op();
        }
    } catch (...) {
        return RepositoryFailure{failureText, logRepositoryFailure(logger, operation, std::current_exception())};
    }
}

// Starts a watch through `start`; a database that cannot even start it (closed, broken) reports
// to onError like a failed run, instead of throwing.
template <typename Start>
engine::WatchSubscription startWatch(Start&& start, const std::function<void(const QString&)>& onError) {
    try {
        return start();
    } catch (...) {
        if (onError) onError(describeRepositoryError(std::current_exception()));
        return {};
    }
}

}  // namespace database
