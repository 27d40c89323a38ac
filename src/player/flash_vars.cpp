/*
 * Cuts the text at each "&" and at a pair's first "=" before decoding, so an escaped %26 or %3D
 * stays part of its name or value.
 */
#include "player/flash_vars.h"

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

QString PercentDecode(const QString& text) {
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // Both digits must lie inside the text. "%41" gives 4 * 16 + 1 = 65, an "A". Bytes are
        // gathered first, so a UTF-8 character spread over several escapes decodes whole.
        if (in[i] == '%' && i + 2 < in.size() && HexValue(in[i + 1]) >= 0 &&
            HexValue(in[i + 2]) >= 0) {
            out += char(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return QString::fromUtf8(out);
}

FlashVarList ParseFlashVars(const QString& text) {
    FlashVarList vars;
    for (const QString& pair : text.split('&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf('=');
        const QString name = PercentDecode(eq < 0 ? pair : pair.left(eq));
        if (name.isEmpty()) continue;
        vars.append({name, eq < 0 ? QString() : PercentDecode(pair.mid(eq + 1))});
    }
    return vars;
}
