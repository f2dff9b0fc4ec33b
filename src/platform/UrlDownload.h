#pragma once
// Small downloads fetched whole as text: the quote sites' replies and the
// update server's answer. Each waits (through EventYield's wait, which takes
// no user input) for at most downloadTimeout() ms.
#include <QString>

namespace cv {

// The reply of an http(s) address as text; ok tells whether it was fetched
// (a network failure, a refused certificate, an error status or a time-out
// gives false and an empty text). Nothing is written to disk, so `wipe` has
// nothing to wipe. Redirects never lead from https to http.
QString DownloadUrlToString(const QString& address, bool& ok, bool wipe = false);

// Time-out of one download in milliseconds (default 30 000).
int downloadTimeout();
void setDownloadTimeout(int milliseconds);

} // namespace cv
