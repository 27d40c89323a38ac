#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

#include <QString>

// libmpv's entry points, taken from the shared library when the first video is
// played. The program itself does not link libmpv: mapping it and its two
// hundred dependencies would cost every start, and an idle player that has
// played nothing should not carry the engine.
struct MpvLibrary {
    decltype(&::mpv_client_api_version) client_api_version;
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminate_destroy;
    decltype(&::mpv_set_option_string) set_option_string;
    decltype(&::mpv_observe_property) observe_property;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&::mpv_wait_event) wait_event;
    decltype(&::mpv_command_async) command_async;
    decltype(&::mpv_set_property_async) set_property_async;
    decltype(&::mpv_get_property) get_property;
    decltype(&::mpv_get_property_string) get_property_string;
    decltype(&::mpv_free) free;
    decltype(&::mpv_error_string) error_string;
    decltype(&::mpv_render_context_create) render_context_create;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback;
    decltype(&::mpv_render_context_update) render_context_update;
    decltype(&::mpv_render_context_render) render_context_render;
    decltype(&::mpv_render_context_free) render_context_free;
};

// The versioned file name of the libmpv whose headers the program was built
// with ("libmpv.so.2" for client API 2.x).
QString MpvLibraryFileName();

// Loads `fileName` (by default the one above) once and returns its entry
// points; later calls return the same table. Throws AppError with a message
// for the user when the library is missing or is not a libmpv the program can
// use.
const MpvLibrary& LoadMpvLibrary(const QString& fileName = MpvLibraryFileName());
