#pragma once
// Tells a supervising process that the program is up, by the notification
// protocol of service managers: when NOTIFY_SOCKET names a datagram socket,
// "READY=1" is sent to it once the main window is shown.
namespace cv {

void notifyReady();

} // namespace cv
