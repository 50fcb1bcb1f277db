// SMS and bKash payments of the stand-in server.
#include <cmath>
#include <cstdio>
#include <iostream>

#include "json_limits.h"
#include "backend_impl.h"
#include "crypto.h"

namespace standin {

namespace {

// A row's columns under their JSON keys, in the keys' order.
ojson columnsOf(ojson& row, std::initializer_list<std::pair<const char*, const char*>> keys) {
    ojson out = ojson::object();
    // Indexing a non-const nlohmann object by a key it lacks adds a null, so a misspelt column
    // name would give a null field in the reply and no error.
    for (const auto& [key, column] : keys) out[key] = row[column];
    return out;
}

using json = nlohmann::json;

// A package of message credit. The price is written out, not computed, so the three figures must
// be kept in step by hand: 500 messages at 0.45 make 225.0. A payment is matched against `price`,
// and `messages` is what the business is credited with.
struct Bundle {
    const char* id;
    const char* name;
    int messages;
    double pricePerSms;
    double price;
};
// The ids are what clients send back as packageId, and they are stored with each purchase, so
// renaming one breaks purchases under way and leaves old history rows naming an unknown package.
const Bundle kBundles[] = {
    {"sms-bundle-100", "100 SMS", 100, 0.5, 50.0},
    {"sms-bundle-500", "500 SMS", 500, 0.45, 225.0},
    {"sms-bundle-1000", "1000 SMS", 1000, 0.4, 400.0},
};

// The pointer leads into the static table, so it stays valid and nobody frees it. An unknown id
// gives nullptr, which the caller must test.
const Bundle* bundleById(const std::string& id) {
    for (const auto& b : kBundles)
        if (id == b.id) return &b;
    return nullptr;
}

// Fixed two decimals, so 12.5 becomes "12.50" and 200 becomes "200.00". snprintf cuts a figure too
// long for the buffer instead of writing past it.
std::string amount(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// An optional figure: a missing or null key counts as 0, while a value of another type, such as
// the string "12", is refused with 400.
double number(const json& o, const char* key) {
    if (!o.contains(key) || o[key].is_null()) return 0.0;
    if (!o[key].is_number()) throw BadRequest{400, std::string("Missing or invalid key: ") + key};
    return o[key].get<double>();
}

// A required string, unlike the optional figures above: missing, null or another type is refused
// with 400. An empty string passes, so callers that need content must check for it themselves.
std::string text(const json& o, const char* key) {
    if (!o.contains(key) || !o[key].is_string()) throw BadRequest{400, std::string("Missing or invalid key: ") + key};
    return o[key].get<std::string>();
}

// The template kind of a voucher SMS path's kind; a payment's kind depends on what is left owing.
std::string smsTypeOf(const std::string& kind, const json& p) {
    // The kinds are compared exactly, case included, and the results are the sms_type values
    // looked up in sms_template.
    if (kind == "Sales") return "sales";
    if (kind == "Purchase") return "purchase";
    if (kind == "SaleReturn") return "sale_return";
    if (kind == "PurchaseOrder") return "purchase_order";
    // Whatever is not one of the four kinds above and not "PaymentReceive" takes the party payment
    // texts.
    const std::string base = kind == "PaymentReceive" ? "payment_receive" : "party_payment";
    // A missing dueAmount reads as 0 and so counts as settled. With a due of -20, "PaymentReceive"
    // gives "payment_receive_advance_received" and "PartyPayment" gives
    // "party_payment_advance_paid"; with 150 left owing the plain base is used.
    const double due = number(p, "dueAmount");
    // The suffix is part of a stored key: changing its spelling here alone would stop it matching
    // template rows saved under it.
    if (due == 0) return base + "_sattlement";
    if (due < 0) return base + (kind == "PaymentReceive" ? "_advance_received" : "_advance_paid");
    return base;
}

// The text with every token the party's figures and the shop fill; other text is kept as typed.
std::string fillTokens(std::string text, const json& p, const std::string& shop, const std::string& shopPhone) {
    // The figures are worked out while the token table is built, so a figure of the wrong type is
    // refused even when the template does not use its token.
    auto figure = [&](const char* key) { return amount(number(p, key)); };
    // Unlike text(), this lets a missing or non-string value through as an empty string, so a
    // template naming [PO_NUMBER] still works for a voucher without a reference.
    auto plain = [&](const char* key) { return p.contains(key) && p[key].is_string() ? p[key].get<std::string>() : ""; };
    // [INVOICE_AMOUNT] and [RETURN_AMOUNT] read the same invoiceAmount figure; they differ only in
    // the wording a template may use.
    const std::pair<std::string, std::string> tokens[] = {
        {"[PREVIOUS_DUE_AMOUNT]", figure("previousDue")}, {"[INVOICE_AMOUNT]", figure("invoiceAmount")},
        {"[RETURN_AMOUNT]", figure("invoiceAmount")},     {"[PAID_AMOUNT]", figure("paidAmount")},
        {"[CURRENT_DUE_AMOUNT]", figure("dueAmount")},    {"[PO_NUMBER]", plain("referenceNo")},
        {"[GRAND_TOTAL]", figure("totalAmount")},         {"[SHOP_NAME]", shop},
        {"[SHOP_CONTACT_NUMBER]", shopPhone}};
    // Replaces every occurrence of one token before going on to the next. The search resumes
    // behind the inserted value, so a value that contains its own token cannot loop forever. "Due
    // [CURRENT_DUE_AMOUNT] Tk" with a dueAmount of 150 becomes "Due 150.00 Tk".
    for (const auto& [token, value] : tokens)
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    return text;
}

// The message a voucher of this kind sends to its party when the business has no template for it.
std::string composeVoucherText(const std::string& kind, const json& p, const std::string& shop) {
    const std::string name = text(p, "partyName");
    // An order has nothing paid or due yet, so it gets its own sentence and needs a referenceNo as
    // well as the party's name.
    if (kind == "PurchaseOrder")
        return "Dear " + name + ", purchase order " + text(p, "referenceNo") + " of " +
               amount(number(p, "totalAmount")) + " Tk has been placed. " + shop;
    std::string line = "Dear " + name + ", ";
    // The invoice part appears only when the key is there. An invoice of 500 with 300 paid and 200
    // due for Ana at Star reads "Dear Ana, invoice 500.00 Tk, paid 300.00 Tk, due 200.00 Tk.
    // Star"; a plain payment starts at "paid".
    if (p.contains("invoiceAmount")) line += "invoice " + amount(number(p, "invoiceAmount")) + " Tk, ";
    line += "paid " + amount(number(p, "paidAmount")) + " Tk, due " + amount(number(p, "dueAmount")) + " Tk. " + shop;
    return line;
}
}  // namespace

// Ties a request to the business in its token. An empty businessId means the request names none,
// and the caller then works with the businessId of the returned claims; a different one is refused
// with 403.
Claims Backend::requireBusiness(const std::string& bearer, const std::string& businessId) {
    const Claims claims = businessClaims(bearer);
    if (!businessId.empty() && businessId != claims.businessId)
        throw BadRequest{403, "The token belongs to another business"};
    return claims;
}

// A finite decimal as people write one: digits with at most one point, nothing else (no sign,
// exponent, hexadecimal, "inf" or "nan").
static bool isPlainDecimal(const std::string& text) {
    // Tracks whether a digit was seen, since a point alone would pass the character test: "50",
    // "50.", and ".5" are accepted, "." and the empty text are not.
    bool digit = false;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // The length limit also keeps the value well inside the range of a double, so strtod on an
    // accepted text cannot overflow to infinity.
    return digit && text.size() <= 20;
}

Reply Backend::smsBundles(const std::string& bearer) {
    return inTransaction([&]() -> Reply {
        auto claims = verify(bearer);
        // The price list is the same for all businesses, so a token without a chosen business will
        // do, but one of kind "otp" will not.
        if (!claims || claims->kind == "otp") throw BadRequest{401, "Invalid or expired token"};
        ojson list = ojson::array();
        for (const auto& b : kBundles)
            list.push_back({{"id", b.id},
                            {"packageBalance", b.messages},
                            {"pricePerSMS", b.pricePerSms},
                            {"packagePrice", b.price}});
        return {200, ojson{{"success", true}, {"smsPackage", list}}};
    });
}

Reply Backend::smsBalance(const std::string& bearer, const std::string& businessId) {
    return inTransaction([&]() -> Reply {
        requireBusiness(bearer, businessId);
        // A business without a balance row has neither bought nor sent anything, so both counts
        // fall back to 0.
        auto rows = store_->query("SELECT purchased, sent FROM srv_sms_balance WHERE business_id = ?", {businessId});
        const std::int64_t purchased = rows.empty() ? 0 : rows.front()["purchased"].get<std::int64_t>();
        const std::int64_t sent = rows.empty() ? 0 : rows.front()["sent"].get<std::int64_t>();
        // The remaining credit is derived, not stored: 100 bought and 30 sent leave 70. It is held
        // at 0 so that clients do not see a negative balance.
        return Reply{200, ojson{{"success", true},
                                {"smsBalance",
                                 {{"totalSMSSent", sent},
                                  {"totalSMSPurchased", purchased},
                                  {"remainingSMSBalance", std::max<std::int64_t>(purchased - sent, 0)}}}}};
    });
}

// The common front half of smsPreviews and voucherSms: it parses the body, checks the token and
// loads the shop's name and phone for the texts. Only the list itself is checked here; the callers
// check each party in it.
Backend::PartySmsRequest Backend::partySmsRequest(const std::string& bearer, const std::string& body) {
    PartySmsRequest request;
    request.body = parseRequestJson(body);
    const json& o = request.body;
    if (!o.is_object()) throw BadRequest{400, "Malformed JSON body"};
    // The body has to be parsed before the token is checked, because it carries the business id.
    // An empty id is taken as the token's own business, so the code below reads the id from the
    // claims and not from the body.
    request.claims = requireBusiness(bearer, text(o, "business_id"));
    if (!o.contains("parties_id") || !o["parties_id"].is_array())
        throw BadRequest{400, "Missing or invalid key: parties_id"};
    // A business that has no row, or whose phone is not a string, leaves those texts empty and
    // does not fail the request.
    auto business = store_->row(*store_->table("businesses"), request.claims.businessId);
    request.shop = business ? (*business)["business_name"].get<std::string>() : std::string();
    if (business && (*business)["business_phone"].is_string())
        request.shopPhone = (*business)["business_phone"].get<std::string>();
    return request;
}

// "business_id IS NULL" sorts as 0 for the business's own row and 1 for the default, which puts
// the own row first whatever its age. Blank messages are filtered out, so a business that empties
// its template gets the default back. With neither, nullopt tells the caller to use its built-in
// wording.
std::optional<std::string> Backend::smsTemplateText(const std::string& businessId, const std::string& smsType) {
    // The business's own row first, then the default (no business); the latest edit of each wins.
    for (const auto& r : store_->query(
             "SELECT message FROM sms_template WHERE sms_type = ? AND (business_id = ? OR business_id IS NULL) "
             "AND message IS NOT NULL AND message <> '' "
             "ORDER BY business_id IS NULL, COALESCE(updated_at, created_at) DESC LIMIT 1",
             {smsType, businessId}))
        return r["message"].get<std::string>();
    return std::nullopt;
}

// Composes the due reminders without storing them or spending credit. The entries carry the four
// keys smsSend accepts, so a client can post them back, edited or not, to send them.
Reply Backend::smsPreviews(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const PartySmsRequest request = partySmsRequest(bearer, body);
        // Looked up once before the loop, as all parties get the same kind of message.
        const std::optional<std::string> dueTemplate = smsTemplateText(request.claims.businessId, "due_message");
        ojson messages = ojson::array();
        for (const auto& p : request.body["parties_id"]) {
            if (!p.is_object()) throw BadRequest{400, "Every party must be a JSON object"};
            messages.push_back({{"partyId", text(p, "partyId")},
                                {"partyName", text(p, "partyName")},
                                {"to", text(p, "mobileNumber")},
                                {"message", dueTemplate ? fillTokens(*dueTemplate, p, request.shop, request.shopPhone)
                                                        : "Dear " + text(p, "partyName") + ", your due to " +
                                                              request.shop + " is " + amount(number(p, "dueAmount")) +
                                                              " Tk."}});
        }
        return {200, ojson{{"success", true}, {"smsMessage", messages}}};
    });
}

// The common last step of smsSend and voucherSms. It reads the balance, writes the messages and
// writes the balance back, so it must run inside the caller's transaction; it opens none itself.
// The messages must hold partyId, partyName, to and message.
Reply Backend::sendMessages(const Claims& claims, const std::vector<ojson>& messages) {
    // Sending spends the business's credit: a role that may write, never one that only reads.
    if (!rightsInBusiness(claims.userId, claims.businessId).write)
        throw BadRequest{403, "The role may not send SMS"};
    auto rows = store_->query("SELECT purchased, sent FROM srv_sms_balance WHERE business_id = ?", {claims.businessId});
    const std::int64_t purchased = rows.empty() ? 0 : rows.front()["purchased"].get<std::int64_t>();
    const std::int64_t sent = rows.empty() ? 0 : rows.front()["sent"].get<std::int64_t>();
    // The whole list is sent or none of it. With 100 bought and 98 sent, two messages pass and
    // three are refused. The refusal is a normal 200 reply with success false, not an error. A
    // message costs one credit whatever its length.
    if (purchased - sent < static_cast<std::int64_t>(messages.size()))
        return {200, ojson{{"success", false}, {"message", "Insufficient sms balance!"}}};
    // One time for the whole batch, which is why the sent history needs a second sort key.
    const std::int64_t now = nowMillis();
    for (const auto& m : messages) {
        store_->run(
            "INSERT INTO srv_sms_sent (id, user_id, business_id, party_id, party_name, party_phone, sent_date, "
            "text_message) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {newUuid(), claims.userId, claims.businessId, m["partyId"], m["partyName"], m["to"], now, m["message"]});
        // Delivery is this console line; the row just written is what the history shows. The "+"
        // is added here, so the number is expected without it.
        std::cout << "[SMS] to +" << m["to"].get<std::string>() << ": " << m["message"].get<std::string>() << std::endl;
    }
    // REPLACE swaps the whole row, so the unchanged purchased count must be written back too;
    // leaving it out would lose the bought credit. It relies on business_id being unique in the
    // table.
    store_->run("INSERT OR REPLACE INTO srv_sms_balance (business_id, purchased, sent) VALUES (?, ?, ?)",
                {claims.businessId, purchased, sent + static_cast<std::int64_t>(messages.size())});
    return {200, ojson{{"success", true}}};
}

Reply Backend::smsSend(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        // The body is a bare array with no place for a business id, so the token alone decides
        // whose credit is spent.
        const Claims claims = requireBusiness(bearer, "");
        const json list = parseRequestJson(body);
        if (!list.is_array()) throw BadRequest{400, "The body must be a JSON array"};
        std::vector<ojson> messages;
        // The list is checked in full before sendMessages writes anything, so one bad entry
        // refuses the request with no message sent. Only the four named keys are carried over.
        for (const auto& m : list) {
            if (!m.is_object()) throw BadRequest{400, "Every message must be a JSON object"};
            messages.push_back({{"partyId", text(m, "partyId")},
                                {"partyName", text(m, "partyName")},
                                {"to", text(m, "to")},
                                {"message", text(m, "message")}});
        }
        return sendMessages(claims, messages);
    });
}

// Tries the exact template, then a payment's base template, then the built-in wording. A party
// payment with a due of -50 looks for "party_payment_advance_paid", then "party_payment", then
// uses composeVoucherText.
std::string Backend::voucherText(const PartySmsRequest& request, const std::string& kind, const json& p) {
    std::optional<std::string> own = smsTemplateText(request.claims.businessId, smsTypeOf(kind, p));
    // A payment's settled or advance variant falls back to its standard text.
    if (!own && (kind == "PaymentReceive" || kind == "PartyPayment"))
        own = smsTemplateText(request.claims.businessId, kind == "PaymentReceive" ? "payment_receive" : "party_payment");
    return own ? fillTokens(*own, p, request.shop, request.shopPhone) : composeVoucherText(kind, p, request.shop);
}

Reply Backend::voucherSms(const std::string& bearer, const std::string& kind, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const PartySmsRequest request = partySmsRequest(bearer, body);
        std::vector<ojson> messages;
        // The text is chosen per party, since one party of a payment may be settled while another
        // still owes.
        for (const auto& p : request.body["parties_id"]) {
            if (!p.is_object()) throw BadRequest{400, "Every party must be a JSON object"};
            messages.push_back({{"partyId", text(p, "partyId")},
                                {"partyName", text(p, "partyName")},
                                {"to", text(p, "mobileNumber")},
                                {"message", voucherText(request, kind, p)}});
        }
        return sendMessages(request.claims, messages);
    });
}

Reply Backend::smsSentHistory(const std::string& bearer, const std::string& businessId) {
    return inTransaction([&]() -> Reply {
        requireBusiness(bearer, businessId);
        ojson list = ojson::array();
        // Messages of one batch share their sent_date, so rowid puts the later inserted first and
        // keeps the order steady between calls.
        for (auto& r : store_->query(
                 "SELECT * FROM srv_sms_sent WHERE business_id = ? ORDER BY sent_date DESC, rowid DESC", {businessId}))
            list.push_back(columnsOf(r, {{"id", "id"},
                                         {"userId", "user_id"},
                                         {"businessId", "business_id"},
                                         {"partyId", "party_id"},
                                         {"partyName", "party_name"},
                                         {"partyPhone", "party_phone"},
                                         {"sentDate", "sent_date"},
                                         {"textMessage", "text_message"}}));
        return {200, ojson{{"success", true}, {"smsSent", list}}};
    });
}

Reply Backend::smsPurchaseHistory(const std::string& bearer, const std::string& businessId) {
    return inTransaction([&]() -> Reply {
        requireBusiness(bearer, businessId);
        ojson list = ojson::array();
        // trx_date is stored in seconds, whereas the sent_date of messages is in milliseconds; a
        // client must not treat the two alike.
        for (auto& r : store_->query("SELECT * FROM srv_sms_purchase WHERE business_id = ? ORDER BY trx_date DESC",
                                     {businessId})) {
            ojson item = columnsOf(r, {{"userId", "user_id"},
                                       {"businessId", "business_id"},
                                       {"trxId", "trx_id"},
                                       {"trxDate", "trx_date"},
                                       {"payerMobile", "payer_mobile"},
                                       {"trxAmount", "amount"},
                                       {"smsPackageId", "package_id"},
                                       {"smsPackage", "package_name"},
                                       {"subscriberPaymentMethod", "method"}});
            item["trxAmount"] = r["amount"].get<double>();  // in its place, read as a double
            list.push_back(item);
        }
        return {200, ojson{{"success", true}, {"smsPurchase", list}}};
    });
}

Reply Backend::createBkashPayment(const std::string& bearer, const std::string& body,
                                  const std::string& checkoutBase) {
    return inTransaction([&]() -> Reply {
        const json o = parseRequestJson(body);
        if (!o.is_object()) throw BadRequest{400, "Malformed JSON body"};
        // Called for its check only: the key must be there, but its value is not kept.
        text(o, "callBackUrl");
        // The payment request carries the business id under payerReference.
        const std::string businessId = text(o, "payerReference");
        const std::string amountText = text(o, "amount");
        const std::string invoice = text(o, "merchantInvoiceNumber");
        if (!store_->row(*store_->table("businesses"), businessId)) throw BadRequest{404, "Unknown business"};
        // The payment is the business's whose token asks for it.
        requireBusiness(bearer, businessId);
        // The form is checked first because strtod would also take signs, exponents and "inf"; the
        // comparison then refuses zero, as in "0.00".
        if (!isPlainDecimal(amountText) || !(std::strtod(amountText.c_str(), nullptr) > 0))
            throw BadRequest{400, "Missing or invalid key: amount"};
        const std::string paymentId = "TR" + randomHex(8);
        // A payment starts as "pending". The amount is kept as the text received and is not
        // compared with a package until verifyBkashPayment, which learns the package from its own
        // request.
        store_->run(
            "INSERT INTO srv_payments (payment_id, business_id, amount, invoice, status, created_at) VALUES (?, ?, ?, "
            "?, 'pending', ?)",
            {paymentId, businessId, amountText, invoice, nowMillis()});
        return {200, ojson{{"bkashUrl", checkoutBase + "/standin/bkash/checkout?paymentID=" + paymentId}}};
    });
}

// Moves a payment out of "pending" once. The status test in the WHERE clause makes a repeated call
// change no row and return false, so a cancelled payment cannot become paid later, nor a verified
// one be reopened.
bool Backend::finishBkashPayment(const std::string& paymentId, bool paid) {
    std::lock_guard lock(mutex_);
    return store_->run("UPDATE srv_payments SET status = ? WHERE payment_id = ? AND status = 'pending'",
                       {paid ? "paid" : "cancelled", paymentId}) > 0;
}

// The last step of a purchase: after createBkashPayment made the payment and finishBkashPayment
// marked it paid, this turns it into message credit. Malformed input and a wrong user or business
// are errors, while a purchase that cannot be completed is answered with 200 and success false.
Reply Backend::verifyBkashPayment(const std::string& bearer, const std::string& body) {
    return inTransaction([&]() -> Reply {
        const json o = parseRequestJson(body);
        if (!o.is_object()) throw BadRequest{400, "Malformed JSON body"};
        const std::string paymentId = text(o, "paymentID");
        const std::string userId = text(o, "userId");
        const std::string packageId = text(o, "packageId");
        if (!o.contains("purchaseType") || !o["purchaseType"].is_number_integer())
            throw BadRequest{400, "Missing or invalid key: purchaseType"};
        // The token of the paying user, in the business that created the payment.
        const Claims claims = businessClaims(bearer);
        if (claims.userId != userId) throw BadRequest{403, "The token does not belong to this user"};
        auto user = store_->row(*store_->table("users"), userId);
        auto payment = store_->query("SELECT * FROM srv_payments WHERE payment_id = ?", {paymentId});
        const Bundle* bundle = bundleById(packageId);
        // purchaseType must be 0; other integers are well formed but buy nothing here.
        if (!user || payment.empty() || !bundle || o["purchaseType"].get<int>() != 0)
            return {200, ojson{{"success", false}}};
        const ojson p = payment.front();
        if (p["business_id"] != json(claims.businessId))
            throw BadRequest{403, "The payment belongs to another business"};
        const double paidAmount = std::strtod(p["amount"].get<std::string>().c_str(), nullptr);
        // The amount paid must be the price of the package named now: 50 paid for "sms-bundle-500"
        // is off by 175 and fails. The tolerance absorbs rounding in the doubles but not a
        // difference of 0.01. A payment already verified no longer has the status "paid", so its
        // credit is not given twice.
        if (p["status"] != "paid" || std::fabs(paidAmount - bundle->price) > 0.005)
            return {200, ojson{{"success", false}}};
        const std::string businessId = p["business_id"].get<std::string>();
        // Uses the payment up in the same transaction that adds the credit; splitting the two
        // could lose the credit or let it be claimed again.
        store_->run("UPDATE srv_payments SET status = 'verified' WHERE payment_id = ?", {paymentId});
        auto rows = store_->query("SELECT purchased, sent FROM srv_sms_balance WHERE business_id = ?", {businessId});
        const std::int64_t purchased = rows.empty() ? 0 : rows.front()["purchased"].get<std::int64_t>();
        const std::int64_t sent = rows.empty() ? 0 : rows.front()["sent"].get<std::int64_t>();
        // Adds the package to what was bought and carries sent over unchanged: 100 bought and 30
        // sent become 600 and 30 after a package of 500.
        store_->run("INSERT OR REPLACE INTO srv_sms_balance (business_id, purchased, sent) VALUES (?, ?, ?)",
                    {businessId, purchased + bundle->messages, sent});
        // The purchase keeps the package's price and name as they are now, so the history stays
        // the same if the table of packages changes. The payment id serves as the transaction id,
        // and the time is cut to seconds.
        store_->run(
            "INSERT INTO srv_sms_purchase (trx_id, user_id, business_id, trx_date, payer_mobile, amount, package_id, "
            "package_name, method) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'bKash')",
            {paymentId, userId, businessId, nowMillis() / 1000, (*user)["user_phone"], bundle->price, bundle->id,
             bundle->name});
        return {200, ojson{{"success", true}}};
    });
}

}  // namespace standin
