/*
 * Keeps pictures in a list whose indexes start at 1, and builds the tool-bar set from embedded
 * files.
 */
#include "controls/ImageList.h"

#include "controls/ControlError.h"
#include "controls/ControlResources.h"

namespace cv {

int ImageList::Add(const QPixmap& picture)
{
    m_images.append(picture);
    return int(m_images.size());
}

QPixmap ImageList::ListImage(int index) const
{
    if (index < 1 || index > m_images.size())
        throw ControlError(errIndexOutOfBounds, QStringLiteral("Index out of bounds"));
    return m_images.at(index - 1);
}

void ImageList::Replace(int index, const QPixmap& picture)
{
    if (index < 1 || index > m_images.size())
        throw ControlError(errIndexOutOfBounds, QStringLiteral("Index out of bounds"));
    m_images[index - 1] = picture;
}

ImageList ImageList::toolbarImages()
{
    // Registered first, since a QPixmap whose file is not found is null and raises no error.
    initControlResources();
    ImageList list;
    // Two digits, padded with zero: 01.png to 13.png.
    for (int i = 1; i <= 13; ++i)
        list.Add(QPixmap(QStringLiteral(":/controls/toolbar/%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    return list;
}

} // namespace cv
