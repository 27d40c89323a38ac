/*
 * Times a bare libmpv client from before its creation to the first software-rendered frame that
 * has a known video width, and returns milliseconds, or -1 if none comes within about 20 seconds.
 * The calling thread is blocked throughout. An update callback raises a flag under a mutex, and
 * the loop wakes on it, empties the event queue, asks the render context whether a frame is due
 * and draws it into memory.
 */
#pragma once

// A minimal libmpv client as the baseline of the player benchmarks.
#include <mpv/client.h>
#include <mpv/render.h>

#include <QElapsedTimer>
#include <QString>
#include <clocale>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// A minimal libmpv client: create, load, render the first frame in software.
inline double BareFirstFrameMs(const QString& url) {
    std::mutex lock;
    std::condition_variable wake;
    bool update = false;
    QElapsedTimer clock;
    clock.start();
    // libmpv refuses to create a client unless LC_NUMERIC is "C", and QApplication on Unix takes
    // the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    mpv_set_option_string(mpv, "vo", "libmpv");
    mpv_set_option_string(mpv, "ao", "null");
    mpv_set_option_string(mpv, "ytdl", "no");
    mpv_initialize(mpv);
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context* render = nullptr;
    // With vo=libmpv the video output needs a render context when playback starts, so it is
    // created before loadfile.
    mpv_render_context_create(&render, mpv, params);
    struct Wake {
        std::mutex* lock;
        std::condition_variable* wake;
        bool* update;
    } w{&lock, &wake, &update};
    // libmpv may call this from a thread of its own and forbids calling its API from inside, so
    // the callback only sets the flag and signals.
    mpv_render_context_set_update_callback(
        render,
        [](void* p) {
            auto* w = static_cast<Wake*>(p);
            std::lock_guard guard(*w->lock);
            *w->update = true;
            w->wake->notify_one();
        },
        &w);
    const QByteArray address = url.toUtf8();
    const char* load[] = {"loadfile", address.constData(), nullptr};
    mpv_command(mpv, load);
    std::vector<char> pixels(1024 * 322 * 4 + 64);
    double result = -1;
    while (clock.elapsed() < 20000) {
        {
            std::unique_lock guard(lock);
            // The flag keeps an update that arrives before the wait from being lost, and the 100
            // ms timeout lets the loop check its deadline.
            wake.wait_for(guard, std::chrono::milliseconds(100), [&] { return update; });
            update = false;
        }
        while (mpv_wait_event(mpv, 0)->event_id != MPV_EVENT_NONE) {
        }
        if (!(mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME)) continue;
        int64_t width = 0;
        mpv_get_property(mpv, "dwidth", MPV_FORMAT_INT64, &width);
        int size[2] = {579, 322};
        size_t stride = 2368;  // 579 * 4 rounded up to 64
        // Adding 63 and clearing the low six bits rounds up to a multiple of 64: an address ending
        // in 0x10 moves to 0x40. The spare 64 bytes in the buffer leave room for this shift.
        void* data = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(pixels.data()) + 63) & ~uintptr_t(63));
        mpv_render_param draw[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                   {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
                                   {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                   {MPV_RENDER_PARAM_SW_POINTER, data},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(render, draw);
        if (width > 0) {
            result = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    // The render context must be freed before the client it was created on is destroyed.
    mpv_render_context_free(render);
    mpv_terminate_destroy(mpv);
    return result;
}
