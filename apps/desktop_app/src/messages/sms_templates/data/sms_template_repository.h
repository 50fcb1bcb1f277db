#pragma once
// The business's SMS template texts in "sms_template": the server's default rows (no business)
// and the business's own rows, which replace a default of the same type.
#include "messages/sms_templates/data/sms_template_models.h"

#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <functional>
#include <vector>

namespace messages {

class SmsTemplateRepository {
public:
    using ListCallback = std::function<void(const std::vector<SmsTemplateEntry>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit SmsTemplateRepository(database::engine::DatabaseClient& client);

    // Insert-or-ignore: an id already stored leaves the table as it is and counts as done.
    database::RepositoryResult<> insertSmsTemplate(const SmsTemplateEntry& entry);
    // Writes the row over the stored row with the same id.
    database::RepositoryResult<> updateSmsTemplate(const SmsTemplateEntry& entry);
    database::RepositoryResult<> deleteSmsTemplate(const QString& id);
    // Every row, by "sms_type"; again after each change of the table.
    [[nodiscard]] database::engine::WatchSubscription watchSmsTemplates(ListCallback onList,
                                                                        ErrorCallback onError = {}) const;

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace messages
