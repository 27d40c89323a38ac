#pragma once

#include <QList>
#include <QString>

// Where the user left long videos, by item address, so that playing one again
// goes on from there. Kept in a small file of its own ("resume.ini" beside
// "recent.ini"), one line per address, the most recent last, at most kLimit
// lines; each change rewrites the file whole and replaces it only when complete.
class ResumeStore {
public:
    // Only videos longer than this are resumed.
    static constexpr double kMinimumLength = 180;
    // A place within this share of the end starts the video from the beginning.
    static constexpr double kEndShare = 0.05;
    static constexpr int kLimit = 200;

    explicit ResumeStore(QString file);

    // The position to start `address` at, in seconds; 0 for the beginning.
    double StartAt(const QString& address) const;
    // The video at `address`, `duration` seconds long, was left at `position`
    // (a stop, a switch, the end of the program). A short video, a place at the
    // very start or near the end is forgotten rather than kept.
    void Remember(const QString& address, double position, double duration);

    QString File() const { return file_; }

private:
    struct Place {
        QString address;
        double position = 0;
    };
    void Read();
    void Save() const;

    QString file_;
    QList<Place> places_;  // oldest first
};
