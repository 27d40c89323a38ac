/*
 * Shows message boxes, or writes their text to stderr when no box can be shown. Every function
 * asks Interactive() first; the ones that return an answer then fall back on silentAnswer, which
 * SetSilentAnswer sets for the whole process.
 */
#include "desktop/message_box.h"

#include "platform/application.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {
bool silent = false;
bool silentAnswer = true;

// A program that is asked to end opens no more boxes: nobody would answer them.
bool Interactive() {
    // The cast fails for a plain QCoreApplication, under which widgets cannot be created.
    return !silent && !Application::QuitRequested() &&
           qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

const char* kTitle = "TVRPlayer";
}  // namespace

namespace MessageBox {

void SetSilent(bool value) { silent = value; }
void SetSilentAnswer(bool answer) { silentAnswer = answer; }

bool Confirm(const QString& caption, const QString& text) {
    if (!Interactive()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        // Once the program is asked to end, nothing counts as confirmed, whatever silentAnswer
        // says.
        return silentAnswer && !Application::QuitRequested();
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel);
    // exec() blocks here until the user answers; closing the box counts as Cancel.
    return box.exec() == QMessageBox::Ok;
}

bool Question(const QString& text) {
    if (!Interactive()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return silentAnswer;
    }
    // No is the default button, so pressing Enter without choosing declines.
    return QMessageBox::question(QApplication::activeWindow(), kTitle, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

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

}  // namespace MessageBox
