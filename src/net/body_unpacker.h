#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <memory>

// The body of an answer as it arrives, unpacked on the way when the server packed
// it (gzip or deflate). Never holds more than its cap: a small packed answer that
// would unpack to far more is stopped at the cap, after at most that much work.
class BodyUnpacker {
public:
    enum class State { Reading, TooLarge, Broken };

    // `encoding` is the answer's Content-Encoding (empty or "identity": not packed).
    BodyUnpacker(const QByteArray& encoding, qint64 cap);
    ~BodyUnpacker();

    bool Packed() const { return packed_; }
    // The answer says how long its body is: room for it is made at once, so a
    // large body is never copied as it grows.
    void Expect(qint64 length);
    State Feed(QByteArrayView data);
    // The answer is complete: a packed stream must have ended.
    State Finish();
    QByteArray TakeBody();

private:
    struct Stream;
    State Inflate(QByteArrayView data);

    qint64 cap_;
    bool packed_ = false;
    bool ended_ = false;
    bool rawTried_ = false;
    bool fedBefore_ = false;
    bool firstPiece_ = false;
    State state_ = State::Reading;
    QByteArray body_;
    // A body of unknown length comes in pieces, joined once at the end.
    QByteArrayList pieces_;
    qint64 size_ = 0;
    std::unique_ptr<Stream> stream_;
};
