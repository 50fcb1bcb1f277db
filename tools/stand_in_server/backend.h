#pragma once
// What the stand-in server does, apart from HTTP: accounts and tokens, the sync upload, the op
// log that the sync stream serves, attachments and the server-kept summary tables. Every call
// holds one lock, so the SQLite file is used by one thread at a time.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "options.h"

namespace standin {

class Store;
}  // namespace standin
namespace database {
struct SyncTable;
}  // namespace database
namespace standin {
using ojson = nlohmann::ordered_json;

struct Reply {
    int status = 200;
    ojson body;
};

struct FileReply {
    int status = 200;
    std::string content;
    std::string contentType;
};

// The claims of a verified token.
struct Claims {
    std::string kind;        // "otp", "session" or "business"
    std::string userId;      // "sub" (empty on the code token of a new phone)
    std::string phone;       // code tokens
    int otpType = -1;        // code tokens
    std::string businessId;  // business tokens
    std::string roleId;
    std::string deviceId;
    std::int64_t expiresAt = 0;  // seconds

    // What the stream serves this token; a client whose stored scope differs starts over. The role
    // is part of it because the permission rows follow the role.
    std::string scopeName() const { return businessId.empty() ? "user:" + userId : businessId + "/" + roleId; }
};

// Where one sync stream stands: what the client said it holds (bucket -> last op id), what the
// stream has announced since (bucket -> checksum and count), and the write checkpoint sent.
struct StreamCursor {
    std::string clientId;
    std::map<std::string, std::int64_t> after;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> announced;
    bool started = false;
    std::int64_t lastOpId = 0;
    std::int64_t writeCheckpoint = 0;
};

// Faults a test can switch on for the sync stream (in-process only).
struct StreamFaults {
    bool corruptNextData = false;  // the next data line carries one wrong op checksum
};

// Faults a test can switch on for the sync upload (in-process only; no HTTP switch exists).
struct UploadFaults {
    int forcedStatus = 0;          // non-zero: answer this status and apply nothing
    bool answerFailure = false;    // answer {"success": false} and apply nothing
    int delayMs = 0;               // wait this long before answering
    bool loseAnswer = false;       // apply, then answer 500 as if the answer were lost on the way
    std::string refuseContaining;  // non-empty: bodies containing it are answered 403 and not applied
    bool anyFileName = false;      // take file names that leave the attachments folder, as a server
                                   // without the check would (what the clients must still refuse)
};

// Faults a test can switch on for the product import routes (in-process only).
struct ImportFaults {
    int forcedStatus = 0;    // non-zero: answer this status with forcedBody, nothing read or written
    std::string forcedBody;  // the body of a forced answer, sent as it is
};

// The data columns of the product import template, in order.
std::vector<std::string> productImportHeaders();

class Backend {
public:
    explicit Backend(ServerOptions options);
    ~Backend();

    const ServerOptions& options() const { return options_; }

    // Auth and accounts; bearer is the token of "Authorization: Bearer", empty when none.
    Reply findUser(const std::string& phone);
    Reply sendOtp(const std::string& body);
    Reply verifyOtp(const std::string& body);
    Reply login(const std::string& bearer, const std::string& body);
    Reply signup(const std::string& bearer, const std::string& body);
    Reply logout(const std::string& body);
    Reply refreshToken(const std::string& body);
    Reply selectBusiness(const std::string& bearer, const std::string& body);
    Reply resetPin(const std::string& bearer, const std::string& body);
    Reply changePin(const std::string& bearer, const std::string& body);
    Reply userBusinesses(const std::string& bearer, const std::string& userId);
    Reply createBusiness(const std::string& bearer, const std::string& body);
    Reply deleteBusiness(const std::string& bearer, const std::string& businessId);
    Reply businessTypes();
    Reply businessUsers(const std::string& bearer, const std::string& businessId);
    Reply findBusinessUser(const std::string& bearer, const std::string& phone);
    Reply addBusinessUser(const std::string& bearer, const std::string& body);
    Reply changeBusinessUserRole(const std::string& bearer, const std::string& body);
    Reply deleteBusinessUser(const std::string& bearer, const std::string& userId);

    Reply verifyReferralCode(const std::string& code);
    // The users who signed up with the caller's own code: all of them, or only those whose
    // earnings (from a package) are not paid out yet.
    Reply referrals(const std::string& bearer, const std::string& code, bool unpaidEarningsOnly);
    Reply withdrawReferralEarnings(const std::string& bearer, const std::string& businessId, const std::string& code);

    // SMS credit, bundles, composed messages and histories of the token's business; "sent"
    // messages are printed on the console. bKash payments run on a local checkout page.
    Reply smsBundles(const std::string& bearer);
    Reply smsBalance(const std::string& bearer, const std::string& businessId);
    Reply smsPreviews(const std::string& bearer, const std::string& body);
    Reply smsSend(const std::string& bearer, const std::string& body);
    Reply voucherSms(const std::string& bearer, const std::string& kind, const std::string& body);
    Reply smsSentHistory(const std::string& bearer, const std::string& businessId);
    Reply smsPurchaseHistory(const std::string& bearer, const std::string& businessId);
    Reply createBkashPayment(const std::string& bearer, const std::string& body, const std::string& checkoutBase);
    // The checkout page's answer: marks the payment paid (status "success") or cancelled.
    bool finishBkashPayment(const std::string& paymentId, bool paid);
    Reply verifyBkashPayment(const std::string& bearer, const std::string& body);

    // Supplier invoice scans: a canned reading of any uploaded file (one matched, one suggested
    // and one unknown line), kept for review.
    Reply uploadInvoiceScan(const std::string& bearer, const std::string& businessId, const std::string& supplierId,
                            const std::string& fileName, const std::string& content, const std::string& mediaType);
    Reply listInvoiceScans(const std::string& bearer, const std::string& businessId, const std::string& status);
    Reply confirmInvoiceReview(const std::string& bearer, const std::string& body);
    Reply deleteInvoiceScan(const std::string& bearer, const std::string& scanId, const std::string& businessId);
    FileReply invoiceScanFile(const std::string& scanId);

    Reply syncUpload(const std::string& bearer, const std::string& body);
    Reply tutorials(const std::string& bearer, const std::string& videoBase);
    // The given barcodes that a product of the token's business already carries.
    Reply checkBarcodes(const std::string& bearer, const std::string& body);
    Reply productImport(const std::string& bearer, const std::string& body);
    // The spreadsheet import: the blank template workbook, the preview of an uploaded workbook
    // (every row classified) and the import of the sent rows into the token's business.
    FileReply productImportTemplate(const std::string& bearer);
    Reply productImportPreview(const std::string& bearer, const std::string& content);
    Reply productImportConfirm(const std::string& bearer, const std::string& body);
    void setImportFaults(const ImportFaults& faults);
    ImportFaults importFaults();

    Reply uploadAttachment(const std::string& bearer, const std::string& fileName, const std::string& content,
                           const std::string& mediaType);
    FileReply downloadAttachment(const std::string& bearer, const std::string& fileName);
    Reply deleteAttachment(const std::string& bearer, const std::string& fileName);

    // Sync stream. A token that is not a session or business token gives nothing.
    std::optional<Claims> streamClaims(const std::string& token);
    // The token's user still belongs to the token's business, now (tokens without one pass, and
    // so do those of a deleted business, whose stream only removes rows).
    bool stillMember(const Claims& claims);
    // The next lines of a stream: the first checkpoint with every op the client lacks, then a
    // checkpoint_diff whenever a bucket of the token or its write checkpoint moves; nothing
    // when neither moved.
    std::vector<std::string> streamLines(const Claims& claims, StreamCursor& cursor);
    std::int64_t latestOpId();
    // Grows with every change a stream may have to send (ops and write checkpoints).
    std::int64_t revision() const { return latestOp_.load() + writeCheckpoints_.load(); }
    // Waits until revision() passes afterRevision, the timeout ends or stop() is called.
    void waitForChange(std::int64_t afterRevision, std::chrono::milliseconds timeout);
    // A new write checkpoint of the token's user and this client: reached by the stream once it
    // has sent every op logged before now.
    Reply writeCheckpoint(const std::string& token, const std::string& clientId);
    void setStreamFaults(const StreamFaults& faults);
    StreamFaults streamFaults();

    void setUploadFaults(const UploadFaults& faults);
    UploadFaults uploadFaults();

    void stop();
    bool stopping() const { return stopping_.load(); }

    std::int64_t nowSeconds() const;

private:
    std::optional<Claims> verify(const std::string& token);
    // The token's claims, or a 401 refusal: any valid token, a signed-in one (not a code token),
    // a business session's.
    Claims anyTokenClaims(const std::string& bearer);
    Claims signedInClaims(const std::string& bearer);
    Claims businessClaims(const std::string& bearer);
    std::string issueToken(const Claims& claims, std::int64_t lifeSeconds);
    ojson issueBusinessSession(const std::string& userId, const std::string& businessId, const std::string& deviceId);
    std::optional<ojson> userByPhone(const std::string& phone);
    std::optional<ojson> membership(const std::string& userId, const std::string& businessId);
    std::int64_t roleLevel(const std::string& roleId);
    struct Rights {
        bool member = false;
        bool write = false;
        bool remove = false;
    };
    Rights rightsInBusiness(const std::string& userId, const std::string& businessId);
    // A business token's user still belongs to its business (tokens without one always pass).
    bool ownsFiles(const Claims& claims);
    // Refuses the upload when a written row points at a row that is missing or of another business.
    void checkReferences(const database::SyncTable& table, const std::string& id, const std::string& business);
    // The products and parties whose summary rows an upload may have changed.
    struct SummaryKeys {
        std::set<std::string> products;
        std::set<std::string> parties;
    };
    // The summaries of the whole business, or only of the given keys.
    void recomputeSummaries(const std::string& businessId, const SummaryKeys* only = nullptr);
    // What the member's current role may do on one menu, as its permission row grants it.
    struct MenuRights {
        bool read = false;
        bool write = false;
        bool remove = false;
    };
    MenuRights menuRights(const std::string& userId, const std::string& businessId, const std::string& menuKey);
    ojson classifyImportRow(const std::string& businessId, ojson row, const std::string& readFailure,
                            std::map<std::string, int>& seen);
    Claims requireBusiness(const std::string& bearer, const std::string& businessId);
    // A party SMS request (preview or voucher): its JSON object body with the parties, the claims of
    // the business it names and that business's shop name.
    struct PartySmsRequest {
        nlohmann::json body;
        Claims claims;
        std::string shop;
        std::string shopPhone;
    };
    // The business's own text of an SMS kind ("sales", "due_message", ...), else the default row's
    // (no business), else none.
    std::optional<std::string> smsTemplateText(const std::string& businessId, const std::string& smsType);
    // The text of a voucher SMS of `kind` ("Sales", "PaymentReceive", ...) to the party `p`.
    std::string voucherText(const PartySmsRequest& request, const std::string& kind, const nlohmann::json& p);
    PartySmsRequest partySmsRequest(const std::string& bearer, const std::string& body);
    Reply sendMessages(const Claims& claims, const std::vector<ojson>& messages);
    void notifyOps();
    template <typename Fn>
    Reply inTransaction(Fn fn);
    // A fault switch written and read under the lock that guards it.
    template <typename T>
    static void setLocked(std::mutex& lock, T& value, const T& given) {
        std::lock_guard held(lock);
        value = given;
    }
    template <typename T>
    static T readLocked(std::mutex& lock, const T& value) {
        std::lock_guard held(lock);
        return value;
    }

    ServerOptions options_;
    std::unique_ptr<Store> store_;
    std::mutex mutex_;
    std::mutex waitMutex_;
    std::condition_variable opsChanged_;
    std::atomic<std::int64_t> latestOp_{0};
    std::atomic<std::int64_t> writeCheckpoints_{0};
    StreamFaults streamFaults_;
    std::atomic<bool> stopping_{false};
    std::mutex faultMutex_;
    UploadFaults faults_;
    ImportFaults importFaults_;
};

}  // namespace standin
