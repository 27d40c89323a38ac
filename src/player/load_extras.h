#pragma once

#include <QString>
#include <QStringList>

// What the engine needs beside an address to open it: the separate audio
// streams of a split format and the HTTP header lines the site expects
// ("User-Agent: ...", "Referer: ...", "Cookie: ...").
struct LoadExtras {
    QStringList audioFiles;
    QStringList httpHeaders;

    bool operator==(const LoadExtras&) const = default;
};
