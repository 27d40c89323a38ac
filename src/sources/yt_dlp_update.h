#pragma once

#include "platform/request_slot.h"
#include "sources/service_settings.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// Keeping yt-dlp current: its official release (the zipapp "yt-dlp", whose
// checksum is in "SHA2-256SUMS", signed in "SHA2-256SUMS.sig") is fetched from
// [services] ytdlpRelease, the signature checked with gpgv against yt-dlp's
// release key (or [services] ytdlpKeyring), the zipapp against the signed
// checksum, and only then put in place of the player's own copy (ManagedYtDlp),
// in one rename. Anything less leaves the copy there as it was.

// What the update is doing, for a progress display: a step's name, and bytes
// done of a total (total 0: not known).
using YtDlpUpdateProgress = std::function<void(const QString& step, qint64 done, qint64 total)>;

// The SHA-256 the checksum list gives for `name` (lower-case hex), or empty.
QByteArray ChecksumFor(const QByteArray& sums, const QString& name);

// Runs the update; the version installed. A failure raises AppError with one
// sentence that says why (nothing changed); a call-off raises RequestCanceled.
// `progress` is told while the token stands. The warm helper starts anew with
// the new copy.
QCoro::Task<QString> UpdateYtDlp(ServiceSettings settings, CancelToken token, YtDlpUpdateProgress progress);

// `--update-ytdlp` on the command line: runs the update without a window or a
// display; 0 when installed, 1 with one sentence on stderr. Nothing when the
// command line asks for something else.
std::optional<int> RunYtDlpUpdateCommand(int argc, char** argv, const QString& programDir);
