/*
 * Strips fragments from addresses and decides which addresses from outside a list may keep.
 */
#include "sources/web_address.h"

#include "platform/address_kind.h"

namespace {

const QLatin1String kSmuggleMarker("__youtubedl_smuggle");

}  // namespace

QString CleanWebAddress(const QString& address) {
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    // An ordinary fragment stays: "page#part" comes back whole, while "page#__youtubedl_smuggle=x"
    // becomes "page". The cut is at the first "#", so everything after it goes.
    if (hash < 0 || !address.mid(hash + 1).contains(kSmuggleMarker)) return address;
    return address.left(hash);
}

std::optional<QString> ListableWebAddress(const QString& address) {
    const QString clean = CleanWebAddress(address.trimmed());
    if (!EngineMayOpen(clean, AddressOrigin::Outside)) return std::nullopt;
    return clean;
}

QByteArray AddressWithoutFragment(const QByteArray& address) {
    const qsizetype hash = address.indexOf('#');
    return hash < 0 ? address : address.left(hash);
}
