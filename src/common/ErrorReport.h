#pragma once
// How a failure reaches the user: the error's own description in an
// exclamation box titled "Error Occured".
#include <QString>

#include <exception>

namespace cv {

// The title of every error box.
QString ErrorTitle();
// An error's description as the user sees it: the engine's description for
// a data file error, else the exception's text.
QString errorText(const std::exception& e);
// The text in an exclamation box (OK only).
void ShowError(const QString& text, const QString& title = ErrorTitle());
// The error's description in an exclamation box (OK only).
void reportError(const std::exception& e, const QString& title = ErrorTitle());

// Runs a control's handler so that a failure inside it is shown to the
// user instead of leaving the event loop, where it would end the program.
template <typename F> void guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        reportError(e);
    }
}

} // namespace cv
