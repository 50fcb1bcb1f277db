#pragma once
// The reports list: the readable report menus under the "reports" menu, in their groups, live.
#include "core/navigation/menu_repository.h"

#include "core/foundation/cubit.h"

namespace reports {

enum class ReportListStatus { loading, initial };

struct ReportListState {
    ReportListStatus status = ReportListStatus::loading;
    QString message;
    QList<core::ReportMenuGroup> groups;
    bool operator==(const ReportListState&) const = default;
};

class ReportListCubit : public core::Cubit<ReportListState> {
    Q_OBJECT
public:
    ReportListCubit(core::MenuRepository& menus, const core::MenuViewer& viewer, const QString& parentId);
    ~ReportListCubit() override { close(); }
    void close();

private:
    database::engine::WatchSubscription watch_;
    bool closed_ = false;
};

}  // namespace reports
