#include "platform/address_kind.h"

#include <QFileInfo>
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

const QStringList& StreamSchemes() {
    static const QStringList schemes{"http", "https", "rtmp", "rtmps", "rtmpt", "rtmpe", "rtmpte",
                                     "rtsp", "rtsps",  "mms",  "mmsh",  "mmst"};
    return schemes;
}

bool IsStreamAddress(const QString& text) {
    if (!StreamSchemes().contains(AddressScheme(text))) return false;
    const QUrl url(text);
    return url.isValid() && !url.host().isEmpty();
}

bool EngineMayOpen(const QString& text, AddressOrigin origin) {
    if (text.trimmed().isEmpty()) return false;
    if (IsStreamAddress(text)) return true;
    if (origin != AddressOrigin::User || !IsLocalAddress(text)) return false;
    // A regular file only: the engine reads "-" as its standard input, and
    // devices, folders or pipes are no videos. A missing file may be tried:
    // opening it says that it is missing.
    const QString path = LocalPathOf(text);
    const QFileInfo info(path);
    return path != QLatin1String("-") && (info.isFile() || !info.exists());
}

QString RefusedAddressSentence(const QString& text, AddressOrigin origin) {
    const QString scheme = AddressScheme(text);
    if (IsLocalAddress(text) && origin == AddressOrigin::User)
        return QStringLiteral("%1 is not a file the player can play.").arg(LocalPathOf(text).left(100));
    if (IsLocalAddress(text))
        return QStringLiteral("The player does not open the local file %1 named by a page or a list from the web.")
            .arg(LocalPathOf(text).left(100));
    return QStringLiteral("The player does not open \"%1:\" addresses; only web and streaming addresses play.")
        .arg(scheme.left(20));
}
