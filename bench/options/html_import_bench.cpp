// The HTML Parser page importing a pasted page of 10,000 link lines (about 1 MB)
// into a list of 1,000 items, against saving the resulting list once. The level
// holds 9,999 items, so 8,999 of the links go in.
//
// Both run with a view that reads the level it is asked to show, as the list
// browser does: a save shows the current level again, the import reopens the list
// at its top. The bare save (no view) is there as well.
#include "options/html_link_import.h"
#include "options/html_parser_page.h"
#include "options/options_host.h"
#include "net/http_client.h"
#include "playback/playback_state.h"
#include "playlist/list_model.h"
#include "sources/service_settings.h"
#include "support/big_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLinkLines = 10000;
constexpr int kListItems = 1000;

QTemporaryDir* folder = nullptr;
QByteArray startList;
QString pastedPage;

QString ListPath() { return folder->path() + "/import.tvr"; }

QByteArray MakeStartList() {
    QByteArray text = "[main]\n";
    for (int i = 0; i < 10; ++i) text += "name" + QByteArray::number(i) + "=Category " + QByteArray::number(i) + "\n";
    for (int n = 0; n < 50; ++n)
        text += "[Title" + QByteArray::number(n) + "]\nname=Sub-category " + QByteArray::number(n) +
                "\nmainid=" + QByteArray::number(n % 10) + "\n";
    for (int n = 0; n < kListItems; ++n)
        text += "[URL" + QByteArray::number(n) + "]\nname=Clip " + QByteArray::number(n) +
                "\ntitelid=" + QByteArray::number(n % 50) + "\nurl=http://videos.example/watch?v=" +
                QByteArray::number(n) + "\n";
    return text;
}

QString MakePastedPage() {
    QString page = "<HTML><BODY><TABLE>\n";
    for (int i = 0; i < kLinkLines; ++i)
        page += QStringLiteral("<TR><TD><A HREF=\"http://videos.example/watch?v=%1&amp;feature=list\" "
                               "TITLE=\"Clip %1\">Clip number %1 of the page</A></TD></TR>\n")
                    .arg(i, 6, 10, QChar('0'));
    return page + "</TABLE></BODY></HTML>\n";
}

void RestoreStartList(ListModel& model) {
    QFile f(ListPath());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(startList);
    f.close();
    model.OpenList(ListPath());
}

// Reads the level shown again from the list file whenever the list is reset.
class LevelReader {
public:
    explicit LevelReader(ListModel& model) : model_(model) { Follow(true); }
    void Follow(bool shown) {
        if (!shown) QObject::disconnect(following_);
        else following_ = QObject::connect(&model_, &ListModel::modelReset, [this] { model_.EnterLevel(model_.currentLevel); });
    }

private:
    ListModel& model_;
    QMetaObject::Connection following_;
};

class BenchHost : public OptionsHost {
public:
    ListModel& Model() override { return model; }
    PlaybackState& State() override { return state; }
    QString ProgramDir() const override { return folder->path() + '/'; }
    // The import never goes to the network or the player.
    HttpClient& Http() override { return http; }
    const ServiceSettings& Services() override { return services; }
    void PreviewVideo(const QString&) override {}
    ListModel model;
    HttpClient http;
    ServiceSettings services;
    LevelReader view{model};
    PlaybackState state;
};

// The whole "Parse It!": the text out of the text area, the lines cut, one save, the reopen.
void ImportPastedPage(benchmark::State& state) {
    BenchHost host;
    HtmlParserPage page(host);
    page.showMessage = [](const QString&) {};
    page.htmlText->setPlainText(pastedPage);
    RestoreStartList(host.model);
    page.subCategory->addItems(Column(host.model.titles, &ListTitle::name));
    page.subCategory->setCurrentIndex(7);
    for (auto _ : state) {
        state.PauseTiming();
        RestoreStartList(host.model);
        state.ResumeTiming();
        page.ParseLinks();
        if (host.model.ItemCount() != ListModel::kMaxEntries) state.SkipWithError("links not imported");
    }
}

// Only the cutting of the lines.
void CutLinks(benchmark::State& state) {
    const HtmlLinkImport import;
    for (auto _ : state) {
        const QList<NewItem> items = import.ItemsOf(pastedPage);
        if (items.size() != kLinkLines) state.SkipWithError("links not found");
        benchmark::DoNotOptimize(items.data());
    }
}

// The baseline: one save of the list the import leaves, shown again.
void SaveResultingList(benchmark::State& state, bool shown) {
    ListModel model;
    LevelReader view(model);
    view.Follow(shown);
    RestoreStartList(model);
    model.AddItems(HtmlLinkImport().ItemsOf(pastedPage), 7);
    model.OpenList(ListPath());
    if (model.ItemCount() != ListModel::kMaxEntries) state.SkipWithError("links not imported");
    for (auto _ : state) model.SaveList();
}

}  // namespace

BENCHMARK_CAPTURE(SaveResultingList, Shown, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveResultingList, Bare, false)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportPastedPage)->Unit(benchmark::kMillisecond);
BENCHMARK(CutLinks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QTemporaryDir dir;
    folder = &dir;
    startList = MakeStartList();
    pastedPage = MakePastedPage();
    return RunWidgetBenchmarks(argc, argv, [] {});
}
