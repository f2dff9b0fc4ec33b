#pragma once
// An image list in the Windows sense: pictures addressed by a 1-based index.
// Controls that take pictures from it (the ribbon) copy the picture they
// are given, so later changes to the list do not reach them.
#include <QList>
#include <QPixmap>
#include <QString>

namespace cv {

class ImageList {
public:
    ImageList() = default;
    // Appends a picture; returns its 1-based index.
    int Add(const QPixmap& picture);
    int Count() const { return int(m_images.size()); }
    void Clear() { m_images.clear(); }
    // The picture at a 1-based index; throws ControlError 35600 "Index out of bounds".
    QPixmap ListImage(int index) const;
    // Replaces the picture at a 1-based index (same error as ListImage).
    void Replace(int index, const QPixmap& picture);

    // The main window's tool-bar pictures (13 images of 48 x 48 pixels):
    // Back on/off, Forward on/off, Home, Accounts, Payees, Categories,
    // Schedule, Investments, Reports, Website, Help.
    static ImageList toolbarImages();

private:
    QList<QPixmap> m_images;
};

} // namespace cv
