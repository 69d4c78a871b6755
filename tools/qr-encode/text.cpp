// text.cpp - the typed text through the text layer (layers/text/qr_text.h).
#include "text.h"

#include "options.h"
#include "qr_content.h"
#include "qr_gs1.h"
#include "qr_text.h"

namespace qrencode {

namespace {

// kAuto leaves the switch for the last return, which also catches a value outside the enumerators.
int LayerEci(EciMode eci) {
    switch (eci) {
    case EciMode::kAlways:
        return QR_TEXT_ECI_ALWAYS;
    case EciMode::kNever:
        return QR_TEXT_ECI_NEVER;
    case EciMode::kAuto:
        break;
    }
    return QR_TEXT_ECI_AUTO;
}

// qr_text_prepare with room for every message. Returns its status; `problem`
// gets the message of a refusal.
int Prepare(const qr_text_options &settings, const std::string &typed, PreparedText &text,
            std::string &problem) {
    // The output buffer is sized once from the typed length and is reused as it is by the second
    // call below; only the message buffer ever grows.
    std::string bytes(QR_TEXT_OUT_BYTES(typed.size()), '\0');
    std::string messages(QR_GS1_MESSAGE_SIZE, '\0');
    qr_text_result result{};
    int status = qr_text_prepare(typed.data(), typed.size(), &settings, &bytes[0], bytes.size(),
                                 &messages[0], messages.size(), &result);
    // messages_size reports the room the messages need. When that exceeds the first buffer, the
    // whole preparation runs again with the exact size, and the second status replaces the first.
    if (result.messages_size > messages.size()) {
        messages.assign(result.messages_size, '\0');
        status = qr_text_prepare(typed.data(), typed.size(), &settings, &bytes[0], bytes.size(),
                                 &messages[0], messages.size(), &result);
    }
    // Cuts the zero-filled buffer to the text before its first NUL. The NUL must be there: without
    // one, find returns npos and resize throws.
    messages.resize(messages.find('\0'));
    if (status != QR_TEXT_OK) {
        problem = messages;
        return status;
    }
    // Filled in a local and moved out at the end, so a refusal above leaves the caller's `text`
    // untouched.
    PreparedText prepared;
    prepared.form = result.form == QR_TEXT_FORM_SHIFT_JIS ? TextForm::kShiftJis
                    : result.form == QR_TEXT_FORM_BYTES   ? TextForm::kRawBytes
                                                          : TextForm::kUtf8;
    prepared.bytes = bytes.substr(0, result.length);
    prepared.kanji = result.kanji;
    prepared.eci = result.eci;
    prepared.fnc1 = result.fnc1;
    prepared.fnc1Application = result.fnc1_application;
    // Each warning ends in a newline, which is dropped: "a\nb\n" gives "a" and "b". Characters
    // after the last newline would not become a warning.
    for (size_t at = 0, end; (end = messages.find('\n', at)) != std::string::npos; at = end + 1) {
        prepared.warnings.push_back(messages.substr(at, end - at));
    }
    text = std::move(prepared);
    return QR_TEXT_OK;
}

// The content of options.content from its fields, separated by tabs in
// `typed`. Returns "" or the problem, naming the option and the field.
std::string BuildContent(int kind, const std::string &typed, std::string &content) {
    std::vector<std::string> fields;
    // Splits at every tab and keeps empty fields, so an empty `typed` still gives one empty field.
    // The exit test comes after the push, so the last field, which has no tab behind it, is kept
    // too.
    for (size_t at = 0;;) {
        const size_t end = typed.find('\t', at);
        fields.push_back(typed.substr(at, end == std::string::npos ? end : end - at));
        // --tel NUMBER: the number needs no name.
        if (kind == QR_CONTENT_TEL && fields.back().find('=') == std::string::npos) {
            fields.back().insert(0, "number=");
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    // Collected only once `fields` is complete: a later push_back could move the strings and leave
    // earlier c_str() pointers dangling.
    std::vector<const char *> pointers;
    for (const std::string &field : fields) {
        pointers.push_back(field.c_str());
    }
    const std::string option = std::string("--") + qr_content_kind_name(kind) + ": ";
    char message[QR_CONTENT_MESSAGE_SIZE];
    size_t length = 0;
    content.assign(typed.size() * 3 + 512, '\0'); // every byte percent-encoded, and headers
    int status = qr_content_build(kind, pointers.data(), pointers.size(), &content[0],
                                  content.size(), &length, message, sizeof message);
    // The first guess was too small, for example 5 typed bytes give room for 527. `length` then
    // holds the size needed, and one retry uses it.
    if (status == QR_CONTENT_BUFFER) {
        content.assign(length, '\0');
        status = qr_content_build(kind, pointers.data(), pointers.size(), &content[0],
                                  content.size(), &length, message, sizeof message);
    }
    // `message` is used only for QR_CONTENT_INVALID; any other failure, a second QR_CONTENT_BUFFER
    // included, gets the fixed wording.
    if (status != QR_CONTENT_OK) {
        return option + (status == QR_CONTENT_INVALID ? message : "cannot be built");
    }
    content.resize(length);
    return "";
}

} // namespace

bool IsUtf8(const std::string &text) {
    return qr_text_is_utf8(text.data(), text.size()) != 0;
}

// Builds the content first when a kind is set, then hands either that or `typed` to Prepare.
// `text` is assigned only when the result is "".
std::string PrepareInput(const Options &options, const std::string &typed, PreparedText &text) {
    qr_text_options settings = qr_text_defaults();
    settings.eci = LayerEci(options.eci);
    settings.family = options.family;
    settings.aim = options.aim;
    if (options.gs1) {
        settings.flags = QR_TEXT_GS1 | (options.gs1Checks.linters ? 0U : QR_TEXT_GS1_NO_CHECK) |
                         (options.gs1Checks.strict ? QR_TEXT_GS1_STRICT : 0U);
    }
    std::string problem;
    std::string content;
    if (options.content >= 0) {
        problem = BuildContent(options.content, typed, content);
        if (!problem.empty()) {
            return problem;
        }
        // Comes after the ECI choice from the options and overrides it, so even kAlways gives way
        // for a content kind whose rules exclude an ECI.
        if (qr_content_symbol_rules(options.content).no_eci != 0) {
            settings.eci = QR_TEXT_ECI_NEVER;
        }
    }
    switch (Prepare(settings, options.content >= 0 ? content : typed, text, problem)) {
    case QR_TEXT_OK:
        return "";
    case QR_TEXT_INVALID:
        return problem;
    case QR_TEXT_PAIRING:
        return problem + " (--gs1-strict)";
    default:
        return "GS1: cannot be checked";
    }
}

} // namespace qrencode
