#pragma once

#include <QString>
#include <exception>

// The one error type the program raises. It carries the text shown to the user;
// whatever escapes an event handler ends in an error box with that text.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};
