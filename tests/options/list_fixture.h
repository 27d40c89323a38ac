#pragma once

#include "options/list_page.h"
#include "options/options_host.h"
#include "net/http_client.h"
#include "playback/playback_state.h"
#include "playlist/list_model.h"
#include "sources/service_settings.h"
#include "support/temp_home.h"

#include <QCheckBox>
#include <QStringList>
#include <functional>
#include <memory>

// The list browser as far as the options window sees it: selecting a row fills
// the list page's name (and address) box, opening or leaving a row enters a
// level of the model, which the page follows.
class PageBrowser {
public:
    explicit PageBrowser(ListModel& model) : model_(model) {}

    // A press on row r (the first entry shown is entry 0).
    void SelectRow(int row);
    // A double click on row r: down one level.
    void OpenRow(int row);
    // The back button: up one level.
    void Back();

    ListPage* page = nullptr;

private:
    ListModel& model_;
};

// The main window as the options window sees it. The services point at a
// loopback port nobody listens on until a test says otherwise; previews are
// recorded.
class TestHost : public OptionsHost {
public:
    explicit TestHost(ListModel& model);
    ListModel& Model() override { return model_; }
    PlaybackState& State() override { return state; }
    QString ProgramDir() const override { return programDir; }
    HttpClient& Http() override { return http; }
    const ServiceSettings& Services() override { return services; }
    void PreviewVideo(const QString& address) override { previews << address; }

    PlaybackState state;
    QString programDir;
    HttpClient http;
    ServiceSettings services;
    QStringList previews;

private:
    ListModel& model_;
};

// A list file in a fresh program folder, opened in a model with a browser.
struct ListFixture {
    explicit ListFixture(const QByteArray& listText);
    QString Path() const { return home.File("data/data.tvr"); }
    // The file as sorted "section/key=value" lines, so lists compare by content.
    QStringList Dump() const;

    TempHome home;
    ListModel model;
    PageBrowser browser{model};
    TestHost host{model};
};

// What an action wrote on stderr: the message boxes' text while they are silent.
QString StderrOf(const std::function<void()>& action);

// The same normal form for a list written out by hand.
QStringList DumpOf(const QByteArray& listText);

// A list with the given numbers of categories, sub-categories (spread over the
// categories in turn) and items (spread over the sub-categories in turn).
QByteArray MakeList(int mains, int titles, int items);
