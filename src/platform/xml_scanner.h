#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QXmlStreamReader;

// A pull scanner over an XML document that reports only start tags and texts,
// the way the search results and the online list index are read.
//
// A text is trimmed of blanks, tabs and line breaks at both ends, each inner run
// of them becomes one blank, and a text that ends up empty is not reported.
// Character entities are replaced. Attributes, end tags, empty-element tags,
// comments and CDATA sections are not reported. A DTD is never fetched, and an
// entity may expand only as far as the reader's limit allows.
//
// A malformed document is read up to its fault: the parts before it are
// reported, then the scan ends (Failed() tells why, for diagnostics only).
//
// The plain documents the services send (UTF-8, no DTD or processing
// instructions, only the predefined entities) are read by a reader
// of our own, several times faster than QXmlStreamReader. It takes a document
// only when it has checked that the whole of it is well-formed; anything else
// is read by QXmlStreamReader, which stays the reference for what is reported.
class XmlScanner {
public:
    enum class Part { StartTag, Text, End };
    // Reference reads every document with QXmlStreamReader alone, for checking
    // the fast reader against it.
    enum class Reading { Fast, Reference };

    // Nothing larger is read from a file.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    explicit XmlScanner(Reading reading = Reading::Fast);
    ~XmlScanner();

    // Reads the file whole; false (and an empty document) when it cannot be read
    // or is larger than the limit.
    bool LoadFromFile(const QString& path);
    void LoadFromText(const QByteArray& text);

    // Starts again at the top of the loaded document.
    void StartScan();
    // Steps to the next start tag or text; End when the document (or its
    // readable part) is over.
    Part Next();

    // The name of the most recent start tag, and the text of the current part.
    const QString& TagName() const { return *tagName_; }
    const QString& Text() const { return *text_; }

    bool Failed() const { return !error_.isEmpty(); }
    const QString& ErrorText() const { return error_; }

    // True when the loaded document is read by the fast reader.
    bool ReadsFast() const { return plain_ != nullptr; }

private:
    class PlainReader;

    QString Name(QStringView name);

    Reading reading_;
    QByteArray document_;
    QList<QString> names_;
    std::unique_ptr<PlainReader> plain_;  // when the document is plain
    std::unique_ptr<QXmlStreamReader> reader_;
    bool pending_ = false;  // the token under the reader is read but not yet handled
    // The current parts point at what the fast reader or QXmlStreamReader read
    // last: handing out a part costs no copy.
    QString readTagName_;
    QString readText_;
    const QString* tagName_ = &readTagName_;
    const QString* text_ = &readText_;
    QString error_;
};

// Every text of a document with the name of the start tag it belongs to, in
// document order.
void ForEachText(XmlScanner& scanner, const std::function<void(const QString& tag, const QString& text)>& take);

// Trims blanks, tabs and line breaks at both ends and turns each inner run of
// them into one blank.
QString CollapseBlanks(QStringView text);
