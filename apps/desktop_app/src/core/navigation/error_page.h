#pragma once
// Stands in for a screen whose route cannot be served or whose extras are missing or unusable.
#include <QVariant>
#include <QWidget>

#include <optional>

namespace core {

enum class ErrorType { missing, invalid };
enum class ErrorScope { argument, route };

int errorTypeCode(ErrorType type);
QString errorTypeText(ErrorType type);     // "ErrorType.missing"
QString errorScopeText(ErrorScope scope);  // "ErrorScope.route"
// "<Scope> error! | Code: <code>"
QString errorPageMessage(ErrorType type, ErrorScope scope);

class ErrorPage : public QWidget {
    Q_OBJECT
public:
    ErrorPage(ErrorType type, ErrorScope scope, std::optional<QVariant> value = std::nullopt,
              QWidget* parent = nullptr);
    ErrorType type() const { return type_; }
    ErrorScope scope() const { return scope_; }

private:
    ErrorType type_;
    ErrorScope scope_;
};

}  // namespace core
