#pragma once
// The error a control raises to its caller: the Windows error number, its
// description and the source that raised it ("corvanta.cLoadResPicture").
#include <QString>
#include <stdexcept>

namespace cv {

class ControlError : public std::runtime_error {
public:
    ControlError(int number, const QString& description, const QString& source = QString())
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description), m_source(source) {}
    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

// Error numbers the controls raise.
enum ControlErrorNumber : int {
    errOverflow = 6,
    errSubscriptOutOfRange = 9,
    errTypeMismatch = 13,
    errObjectNotSet = 91,
    errResourceNotFound = 326,
    errInvalidPicture = 481,
    errIndexOutOfBounds = 35600, // the image list's own error
};

} // namespace cv
