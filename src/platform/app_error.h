#pragma once

#include <QString>
#include <exception>

// The one error type the program raises. It carries the text shown to the user;
// whatever escapes an event handler ends in an error box with that text. A
// tool's own words, when there are any, travel along as the detail (for a
// tooltip), never in the sentence.
class AppError : public std::exception {
public:
    explicit AppError(QString message, QString detail = {})
        : message_(std::move(message)), detail_(std::move(detail)), utf8_(message_.toUtf8()) {}
    const QString& Message() const { return message_; }
    const QString& Detail() const { return detail_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QString detail_;
    QByteArray utf8_;
};
