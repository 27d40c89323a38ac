/*
 * Collects a body fed in pieces and inflates it on the way when its encoding is gzip or deflate.
 * The constructor picks the path: plain bytes are counted and stored as they come, packed ones go
 * through Inflate into body_. Once state_ leaves Reading, Feed ignores further data. Finish
 * belongs after the last Feed and before TakeBody, which hands the bytes over.
 */
#include "net/body_unpacker.h"

#include <zlib.h>

#include <algorithm>

struct BodyUnpacker::Stream {
    z_stream z{};
    bool open = false;
    ~Stream() {
        if (open) inflateEnd(&z);
    }
    // windowBits 15 + 32 reads both gzip and zlib headers; -15 reads a bare
    // deflate stream, which some servers send for "deflate".
    bool Open(int windowBits) {
        if (open) inflateEnd(&z);
        z = z_stream{};
        open = inflateInit2(&z, windowBits) == Z_OK;
        return open;
    }
};

BodyUnpacker::BodyUnpacker(const QByteArray& encoding, qint64 cap) : cap_(cap) {
    const QByteArray e = encoding.trimmed().toLower();
    if (e.isEmpty() || e == "identity") return;
    packed_ = true;
    stream_ = std::make_unique<Stream>();
    // Only gzip and deflate are asked for; anything else cannot be unpacked.
    if ((e != "gzip" && e != "x-gzip" && e != "deflate") || !stream_->Open(15 + 32)) state_ = State::Broken;
    // Counting the retry as spent leaves the bare deflate fallback to "deflate" alone.
    rawTried_ = e != "deflate";
}

BodyUnpacker::~BodyUnpacker() = default;

void BodyUnpacker::Expect(qint64 length) {
    // A declared 10 GiB under a 1 MiB cap reserves only 1 MiB and one byte.
    if (!packed_ && length > 0) body_.reserve(std::min(length, cap_ + 1));
}

BodyUnpacker::State BodyUnpacker::Feed(QByteArrayView data) {
    if (state_ != State::Reading || data.isEmpty()) return state_;
    if (!packed_) {
        size_ += data.size();
        if (size_ > cap_) return state_ = State::TooLarge;
        if (body_.capacity() - body_.size() >= data.size()) body_.append(data.data(), data.size());
        else pieces_.append(QByteArray(data.data(), data.size()));
        return state_;
    }
    const State state = Inflate(data);
    size_ = body_.size();
    return state;
}

QByteArray BodyUnpacker::TakeBody() {
    if (!pieces_.isEmpty()) {
        body_.reserve(size_);
        for (const QByteArray& piece : std::exchange(pieces_, {})) body_.append(piece);
    }
    size_ = 0;
    return std::move(body_);
}

BodyUnpacker::State BodyUnpacker::Inflate(QByteArrayView data) {
    // Bytes after the end of the stream (padding, a second member) are left alone.
    if (ended_) return state_;
    firstPiece_ = !fedBefore_;
    fedBefore_ = true;
    z_stream& z = stream_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    constexpr qsizetype kPiece = 64 * 1024;
    while (z.avail_in > 0) {
        const qsizetype before = body_.size();
        body_.resize(before + kPiece);
        z.next_out = reinterpret_cast<Bytef*>(body_.data() + before);
        z.avail_out = uInt(kPiece);
        const int result = inflate(&z, Z_NO_FLUSH);
        // Cuts off the unused room: with 65036 of 65536 bytes left, 500 are kept.
        body_.resize(before + (kPiece - qsizetype(z.avail_out)));
        // The retry replays only `data`, so no earlier piece may have been consumed and no output
        // written.
        if (result == Z_DATA_ERROR && !rawTried_ && z.total_out == 0 && firstPiece_) {
            // Not a zlib stream: read it again as bare deflate.
            rawTried_ = true;
            if (!stream_->Open(-15)) return state_ = State::Broken;
            return Inflate(data);
        }
        if (result == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) return state_ = State::Broken;
        if (body_.size() > cap_) return state_ = State::TooLarge;
        if (result == Z_BUF_ERROR && z.avail_out != 0) break;
    }
    // The break at the stream's end jumps over the check in the loop, so the last piece is
    // measured here.
    if (body_.size() > cap_) state_ = State::TooLarge;
    return state_;
}

// A plain body has no end mark to check; a packed one that never got a byte counts as Broken.
BodyUnpacker::State BodyUnpacker::Finish() {
    if (state_ == State::Reading && packed_ && !ended_) state_ = State::Broken;
    return state_;
}
