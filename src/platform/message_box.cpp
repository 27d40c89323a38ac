/*
 * Puts a modal box over the active window or prints to stderr, as Interactive() decides afresh on
 * each call.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {
bool silent = false;

// The cast gives null both before an application object exists and for a plain QCoreApplication,
// since widgets need a QApplication.
bool Interactive() {
    return !silent && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

const char* kTitle = "TVRPlayer";
}  // namespace

namespace MessageBox {

void SetSilent(bool value) { silent = value; }
bool IsSilent() { return silent; }

void Show(const QString& text) {
    if (!Interactive()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    QMessageBox::information(QApplication::activeWindow(), kTitle, text);
}

void Error(const QString& text) {
    if (!Interactive()) {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), kTitle, text);
}

bool Ask(const QString& text, bool defaultAnswer) {
    if (!Interactive()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return defaultAnswer;
    }
    // Escape or closing the box counts as Cancel, so the answer is false even when defaultAnswer
    // is true; the default only preselects a button.
    return QMessageBox::question(QApplication::activeWindow(), kTitle, text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 defaultAnswer ? QMessageBox::Ok : QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

}  // namespace MessageBox
