/*
 * Opens libmpv at run time and fills a table with its functions. LoadMpvLibrary looks in its cache
 * first; Open does the loading, looks up each name and checks the API version, and any failure
 * becomes an AppError worded by CannotPlay.
 */
#include "player/mpv/mpv_library.h"

#include <dlfcn.h>

#include <QMap>
#include <QStringList>
#include <memory>

#include "platform/app_error.h"

namespace {

QString CannotPlay(const QString& fileName, const QString& reason) {
    // The major version sits above the low 16 bits: 2.1 is 0x20001, and shifted right by 16 it
    // gives 2.
    return QString("Videos cannot be played: the video engine %1 could not be loaded (%2).\n\n"
                   "Install libmpv (the Debian package libmpv%3) and play the video again.")
        .arg(fileName, reason, QString::number(MPV_CLIENT_API_VERSION >> 16));
}

template <typename Function>
void Resolve(void* handle, const char* name, Function& entry, QStringList& missing) {
    // A name not found leaves a null entry and is collected, so the message can list all the
    // missing ones at once.
    entry = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!entry) missing << name;
}

std::unique_ptr<MpvLibrary> Open(const QString& fileName) {
    // Local symbols: nothing else in the program should bind to libmpv's.
    void* handle = ::dlopen(fileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        throw AppError(CannotPlay(fileName, reason ? QString::fromLocal8Bit(reason) : "not found"));
    }
    auto api = std::make_unique<MpvLibrary>();
    QStringList missing;
    Resolve(handle, "mpv_client_api_version", api->client_api_version, missing);
    Resolve(handle, "mpv_create", api->create, missing);
    Resolve(handle, "mpv_initialize", api->initialize, missing);
    Resolve(handle, "mpv_terminate_destroy", api->terminate_destroy, missing);
    Resolve(handle, "mpv_set_option_string", api->set_option_string, missing);
    Resolve(handle, "mpv_observe_property", api->observe_property, missing);
    Resolve(handle, "mpv_set_wakeup_callback", api->set_wakeup_callback, missing);
    Resolve(handle, "mpv_wait_event", api->wait_event, missing);
    Resolve(handle, "mpv_command_async", api->command_async, missing);
    Resolve(handle, "mpv_set_property_async", api->set_property_async, missing);
    Resolve(handle, "mpv_get_property", api->get_property, missing);
    Resolve(handle, "mpv_get_property_string", api->get_property_string, missing);
    Resolve(handle, "mpv_free", api->free, missing);
    Resolve(handle, "mpv_error_string", api->error_string, missing);
    Resolve(handle, "mpv_render_context_create", api->render_context_create, missing);
    Resolve(handle, "mpv_render_context_set_update_callback", api->render_context_set_update_callback, missing);
    Resolve(handle, "mpv_render_context_update", api->render_context_update, missing);
    Resolve(handle, "mpv_render_context_render", api->render_context_render, missing);
    Resolve(handle, "mpv_render_context_free", api->render_context_free, missing);
    QString problem;
    // Missing names are tested first, because the version check calls through the table and needs
    // that entry. Only major versions must agree: built with 2.1, a library with 2.3 passes.
    if (!missing.isEmpty())
        problem = "it lacks " + missing.join(", ");
    else if (api->client_api_version() >> 16 != MPV_CLIENT_API_VERSION >> 16)
        problem = QString("it speaks client API %1, not %2")
                      .arg(api->client_api_version() >> 16)
                      .arg(MPV_CLIENT_API_VERSION >> 16);
    if (!problem.isEmpty()) {
        ::dlclose(handle);
        throw AppError(CannotPlay(fileName, problem));
    }
    // Kept open for the rest of the run: engines come and go, the library stays.
    return api;
}

}  // namespace

QString MpvLibraryFileName() { return QString("libmpv.so.%1").arg(MPV_CLIENT_API_VERSION >> 16); }

const MpvLibrary& LoadMpvLibrary(const QString& fileName) {
    // Engines are made on the GUI thread only.
    static QMap<QString, std::shared_ptr<MpvLibrary>> loaded;
    // The table lives on the heap behind its pointer, so references handed out earlier stay valid
    // when the map grows.
    if (auto found = loaded.find(fileName); found != loaded.end()) return **found;
    // A failure throws before the insert, so nothing is remembered and the next call tries again,
    // for instance after libmpv was installed.
    std::shared_ptr<MpvLibrary> api = Open(fileName);
    loaded.insert(fileName, api);
    return *api;
}
