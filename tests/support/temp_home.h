#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test; TVRPLAYER_HOME points at it while it lives.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString Dir() const;  // ends with '/'
    QString File(const QString& relative) const { return Dir() + relative; }
    void Write(const QString& relative, const QByteArray& bytes) const;
    QByteArray Read(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};
