#pragma once

#include <QByteArray>

// Bytes read once, in order, a piece at a time: a packed member as it is
// unpacked, say, so that a reader needs no copy of the whole.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // How many bytes the whole declares.
    virtual qint64 Size() const = 0;
    // The next `n` bytes, valid until the next call; null when fewer are left
    // or they cannot be read.
    virtual const char* Next(qint64 n) = 0;
    // Reads what is left; false when the whole was not exactly Size() bytes or
    // failed a check of its own (a packed member's checksum).
    virtual bool ReadToEnd() = 0;
};

// Bytes in memory; pieces point into them.
class MemoryStream : public ByteStream {
public:
    explicit MemoryStream(const QByteArray& bytes) : bytes_(bytes) {}
    qint64 Size() const override { return bytes_.size(); }
    const char* Next(qint64 n) override {
        if (n < 0 || n > bytes_.size() - at_) return nullptr;
        const char* piece = bytes_.constData() + at_;
        at_ += n;
        return piece;
    }
    bool ReadToEnd() override {
        at_ = bytes_.size();
        return true;
    }

private:
    const QByteArray& bytes_;
    qint64 at_ = 0;
};
