#include "platform/font_preload.h"

#include <dlfcn.h>
#include <future>

void PreloadFontConfiguration() {
    // The toolkit's GUI library brings fontconfig with it; its FcInit() loads the
    // default configuration once (later calls return at once) and is safe to
    // call from any thread.
    using FcInit = int (*)();
    const auto init = reinterpret_cast<FcInit>(::dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init) return;
    // Kept until exit, so the program never ends under a half-read configuration.
    static std::future<void> loading = std::async(std::launch::async, [init] { init(); });
}
