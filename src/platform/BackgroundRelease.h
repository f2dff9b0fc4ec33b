#pragma once
// Letting go of a large value on a worker thread. Handing back the memory of
// a listing of a hundred thousand rows takes tens of milliseconds, which the
// window need not wait for once the rows are no longer shown.
//
// The value must be safe to destroy on another thread: plain data and Qt's
// implicitly shared values (QString, QList), never a QObject or a widget.
#include <memory>

namespace cv {

// Drops the caller's reference; when it is the last one, the value is
// destroyed on the worker thread. Without a running application it is
// destroyed here and now.
void releaseInBackground(std::shared_ptr<const void> value);

// Waits until every value handed over so far has been destroyed.
void waitForBackgroundReleases();

} // namespace cv
