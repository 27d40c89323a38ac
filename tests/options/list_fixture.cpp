/*
 * Backs the options tests with a list file in a temporary folder, a model opened on it, and a
 * browser and host that play the main window. PageBrowser stores the row in the model, then either
 * tells the page the entry's text or lets the model enter another level. MakeList generates list
 * text, and DumpOf reduces list text to sorted lines, so a test compares content and not layout.
 */
#include "list_fixture.h"

#include "fixture_server.h"

#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>

void PageBrowser::SelectRow(int row) {
    if (model_.currentLevel == ListLevel::Categories) {
        model_.selectedMain = row;
        if (page) page->RowSelected(model_.categories.value(row).name);
    } else if (model_.currentLevel == ListLevel::SubCategories) {
        model_.selectedTitle = row;
        if (page) page->RowSelected(model_.ShownTitle(row).name);
    } else {
        model_.selectedItem = row;
        if (page) page->ItemSelected(model_.ShownItem(row).name, model_.ShownItem(row).url);
    }
}

void PageBrowser::OpenRow(int row) {
    if (model_.currentLevel == ListLevel::Categories) {
        model_.selectedMain = row;
        model_.EnterLevel(ListLevel::SubCategories);
    } else if (model_.currentLevel == ListLevel::SubCategories) {
        // Opening stores the section number, while SelectRow stores the row. If category 1 owns
        // sections 4 and 7, opening row 1 stores 7 and selecting it stores 1. Back leaves the
        // value alone, so after it a section number is still there.
        model_.selectedTitle = model_.shownTitleSections.value(row);
        model_.EnterLevel(ListLevel::Items);
    } else {
        model_.EnterLevel(ListLevel::Items);
    }
}

void PageBrowser::Back() {
    model_.EnterLevel(model_.currentLevel == ListLevel::Items ? ListLevel::SubCategories : ListLevel::Categories);
}

TestHost::TestHost(ListModel& model) : model_(model) {
    const QString nowhere = "http://127.0.0.1:" + QString::number(FixtureServer::ClosedPort());
    services.youtubeBase = services.searchServiceBase = services.listServiceBase = nowhere;
    http.SetTimeout(3000);
}

ListFixture::ListFixture(const QByteArray& listText) {
    host.programDir = home.Dir();
    home.Write("data/data.tvr", listText);
    model.SetListPath(Path());
    model.OpenList(Path());
}

// Google Test allows one stderr capture at a time, so action must not call StderrOf itself.
QString StderrOf(const std::function<void()>& action) {
    // The platform's own warnings are not the program's messages.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    ::testing::internal::CaptureStderr();
    action();
    const QString text = QString::fromStdString(::testing::internal::GetCapturedStderr());
    qInstallMessageHandler(previous);
    return text;
}

QStringList DumpOf(const QByteArray& listText) {
    QStringList lines;
    QString section;
    for (const QByteArray& raw : listText.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith('[')) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        // Splitting at the first = keeps a value that contains = whole: url=x?a=1 under [URL0]
        // becomes URL0/url=x?a=1.
        const qsizetype eq = line.indexOf('=');
        lines << section + '/' + line.left(eq).trimmed() + '=' + line.mid(eq + 1).trimmed();
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

QStringList ListFixture::Dump() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? DumpOf(file.readAll()) : QStringList();
}

QByteArray MakeList(int mains, int titles, int items) {
    QByteArray text = "[main]\n";
    for (int i = 0; i < mains; ++i) text += "name" + QByteArray::number(i) + "=Main " + QByteArray::number(i) + "\n";
    // max keeps the modulo from dividing by zero when there are no categories. With 2 categories,
    // titles 0, 1 and 2 get mainid 0, 1 and 0.
    for (int n = 0; n < titles; ++n)
        text += "[Title" + QByteArray::number(n) + "]\nname=Title " + QByteArray::number(n) +
                "\nmainid=" + QByteArray::number(n % std::max(mains, 1)) + "\n";
    for (int n = 0; n < items; ++n)
        text += "[URL" + QByteArray::number(n) + "]\nname=Item " + QByteArray::number(n) +
                "\ntitelid=" + QByteArray::number(n % std::max(titles, 1)) + "\nurl=http://v.example/" +
                QByteArray::number(n) + "\n";
    return text;
}
