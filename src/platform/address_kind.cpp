#include "platform/address_kind.h"

#include <QUrl>

QString AddressScheme(const QString& text) {
    // Two letters at least, so that a Windows drive ("C:\\") is not a scheme.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 2) return QString();
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = text[i];
        const bool ok = c.isLetter() || (i > 0 && (c.isDigit() || c == '+' || c == '-' || c == '.'));
        if (!ok || c.unicode() > 0x7f) return QString();
    }
    return text.left(colon).toLower();
}

bool IsLocalAddress(const QString& text) {
    const QString scheme = AddressScheme(text);
    return scheme.isEmpty() || scheme == QLatin1String("file");
}

QString LocalPathOf(const QString& text) {
    if (AddressScheme(text) == QLatin1String("file")) return QUrl(text).toLocalFile();
    return text;
}
