// The callbooks' answers: whatever arrives from the network, both readers give a reply whose
// every text may stand in a row (short, no controls, no invisible format characters, no blanks
// at the ends, no half surrogate pairs), a station only when found and then with a call, and
// nothing at all from an answer that is too large. The same bytes taken as UTF-16 go through
// cleanField, which must give such a text and leave it as it is when given it again.

#include "callbook/Reply.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace {

using callbook::Reply;
using callbook::Station;

bool isRowText(const QString &text) {
    if (text.size() > callbook::kMaxFieldLength || text != text.trimmed()) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isLowSurrogate()) {
            return false;
        }
        char32_t ucs = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) {
                return false;
            }
            ucs = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        }
        const QChar::Category category = QChar::category(ucs);
        if (ucs < 0x20 || ucs == 0x7F || category == QChar::Other_Control ||
            category == QChar::Other_Format) {
            return false;
        }
    }
    return true;
}

void check(const Reply &reply, qsizetype size) {
    const Station &station = reply.station;
    for (const QString *text : {&station.call, &station.name, &station.qth, &station.locator,
                                &station.country, &reply.sessionKey, &reply.message}) {
        if (!isRowText(*text)) {
            std::abort();
        }
    }
    const qsizetype locatorSize = station.locator.size();
    if (locatorSize != 0 && locatorSize != 4 && locatorSize != 6 && locatorSize != 8) {
        std::abort();
    }
    if (reply.kind == Reply::Kind::Found ? station.call.isEmpty() : station != Station()) {
        std::abort();
    }
    if (reply.kind != Reply::Kind::ServiceError && !reply.message.isEmpty()) {
        std::abort();
    }
    if (reply.kind == Reply::Kind::Unreadable && reply != Reply()) {
        std::abort();
    }
    if (size > callbook::kMaxReplyBytes && reply.kind != Reply::Kind::Unreadable) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(callbook::readHamQthReply(bytes), bytes.size());
    check(callbook::readQrzReply(bytes), bytes.size());

    // Blanks after the root leave a document as it was; past the limit nothing is read at all.
    if (bytes.size() <= callbook::kMaxReplyBytes) {
        const QByteArray padded =
            bytes + QByteArray(callbook::kMaxReplyBytes + 1 - bytes.size(), ' ');
        if (callbook::readHamQthReply(padded) != Reply() ||
            callbook::readQrzReply(padded) != Reply()) {
            std::abort();
        }
    }

    QString units;
    units.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2) {
        units.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    }
    const QString cleaned = callbook::cleanField(units);
    if (!isRowText(cleaned) || callbook::cleanField(cleaned) != cleaned) {
        std::abort();
    }
    return 0;
}
