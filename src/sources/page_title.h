#pragma once

#include "platform/request_slot.h"
#include "sources/service_settings.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

class HttpClient;

// The text of a page's <title>, its entities decoded and its white space
// made single; empty when there is none.
QString HtmlTitle(const QByteArray& page);

// A name for a page address: yt-dlp's title of its video, or the page's own
// <title> when yt-dlp has none (or may not run). Both are asked at once.
// Empty when neither knows one; never raises but RequestCanceled.
QCoro::Task<QString> LookUpPageTitle(HttpClient& client, const ServiceSettings& settings, QString address,
                                     CancelToken token);
