/*
 * Feeds one reused 4 MiB block of zeros through zlib until the requested size is compressed.
 */
#include "support/gzip_of_zeros.h"

#include <algorithm>
#include <zlib.h>

QByteArray GzipOfZeros(qint64 size) {
    z_stream z{};
    // Adding 16 to the window bits selects the gzip wrapper.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(4 * 1024 * 1024, '\0');
    QByteArray out;
    QByteArray buffer(256 * 1024, '\0');
    // 5 MiB goes in as 4 with Z_NO_FLUSH, then 1 with Z_FINISH.
    for (qint64 left = size;;) {
        const qint64 piece = std::min<qint64>(left, zeros.size());
        left -= piece;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = uInt(piece);
        const int flush = left > 0 ? Z_NO_FLUSH : Z_FINISH;
        // A full buffer may leave output pending, so deflate runs again.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
        if (flush == Z_FINISH) break;
    }
    deflateEnd(&z);
    return out;
}
