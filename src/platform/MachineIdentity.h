#pragma once
// The machine identity that stands in for the serial number of drive C:.
#include <QtGlobal>

namespace cv {

// The first 8 hexadecimal digits of /etc/machine-id read as an unsigned
// 32-bit number; 0 when the file is missing or unreadable. The environment
// variable CORVANTA_VOLUME_SERIAL (decimal), when set, is used instead.
quint32 machineVolumeSerial();

} // namespace cv
