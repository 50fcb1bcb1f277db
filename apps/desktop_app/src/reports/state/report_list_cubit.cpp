/*
 * Turns each delivery of the menu watch into a whole new state, the first one replacing the
 * loading status, until closing stops both the watch and publishing.
 */
#include "reports/state/report_list_cubit.h"

namespace reports {

ReportListCubit::ReportListCubit(core::MenuRepository& menus, const core::MenuViewer& viewer, const QString& parentId)
    : core::Cubit<ReportListState>(ReportListState{}) {
    watch_ = menus.watchMenuGroups(viewer, parentId, [this](const QList<core::ReportMenuGroup>& groups) {
        if (closed_) return;
        emitState(ReportListState{ReportListStatus::initial, QString(), groups});
    });
}

void ReportListCubit::close() {
    closed_ = true;
    watch_.cancel();
}

}  // namespace reports
