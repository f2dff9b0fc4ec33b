#pragma once
// Lets the loaders of the data-access class fill real widgets: a combo box
// or list widget seen as an IItemList. Item data is kept under Qt::UserRole
// as a 32-bit integer, the convention of every combo and list box of the
// program.
#include <QComboBox>
#include <QListWidget>

#include <memory>

#include "store/clsCorvanta.h"

namespace cv {

class ComboItemList : public IItemList {
public:
    explicit ComboItemList(QComboBox* combo) : m_combo(combo) {}
    void clear() override;
    void addItem(const QString& text, int itemData) override;
    int count() const override;
    QString itemText(int index) const override;
    int itemData(int index) const override;

private:
    QComboBox* m_combo;
};

class ListWidgetItemList : public IItemList {
public:
    explicit ListWidgetItemList(QListWidget* list) : m_list(list) {}
    void clear() override;
    void addItem(const QString& text, int itemData) override;
    int count() const override;
    QString itemText(int index) const override;
    int itemData(int index) const override;

private:
    QListWidget* m_list;
};

// Short forms for a call: clsCorvanta().LoadPayee(asItems(cmbPayee).get()).
inline std::unique_ptr<IItemList> asItems(QComboBox* combo) {
    return std::make_unique<ComboItemList>(combo);
}
inline std::unique_ptr<IItemList> asItems(QListWidget* list) {
    return std::make_unique<ListWidgetItemList>(list);
}

} // namespace cv
