/*
 * Keeps a list of names sorted at all times without a sort setting on the widget. A single name
 * finds its row by binary search, while a batch is merged with the present rows, sorted and
 * written back with its selection. Both ways order by NameBefore, so they must go on sharing it.
 */
#include "rename/SortedListBox.h"

#include <algorithm>
#include <utility>
#include <vector>

bool NameBefore(const QString& a, const QString& b)
{
    const int order = a.compare(b, Qt::CaseInsensitive);
    // The exact text breaks ties, so only identical names compare equal: "A.txt" comes before
    // "a.txt".
    return order != 0 ? order < 0 : a < b;
}

SortedListBox::SortedListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QString SortedListBox::name(int index) const
{
    return item(index)->text();
}

QStringList SortedListBox::names() const
{
    QStringList all;
    all.reserve(count());
    for (int i = 0; i < count(); ++i)
        all << item(i)->text();
    return all;
}

bool SortedListBox::isNameSelected(int index) const
{
    return item(index)->isSelected();
}

void SortedListBox::addName(const QString& name)
{
    // Finds the first row whose name sorts after the new one. With a, B, c and new name b, low
    // goes 0 to 2 and b lands at row 2.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (NameBefore(name, item(middle)->text()))
            high = middle;
        else
            low = middle + 1;
    }
    insertItem(low, name);
}

void SortedListBox::addNames(const QStringList& added)
{
    if (added.size() <= 1) {
        for (const QString& name : added)
            addName(name);
        return;
    }
    // Many names at once: merge them in and rebuild the list in one go.
    std::vector<std::pair<QString, bool>> entries;
    entries.reserve(count() + added.size());
    // The selection is saved first, because clear() deletes the items that hold it.
    for (int i = 0; i < count(); ++i)
        entries.emplace_back(item(i)->text(), item(i)->isSelected());
    for (const QString& name : added)
        entries.emplace_back(name, false);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return NameBefore(a.first, b.first); });
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    clear();
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(entries.size()));
    for (const auto& entry : entries)
        texts << entry.first;
    addItems(texts);
    // Row i is entries[i], since the texts were added in that order.
    for (int i = 0; i < count(); ++i)
        if (entries[i].second)
            item(i)->setSelected(true);
    setUpdatesEnabled(updates);
}

void SortedListBox::removeName(int index)
{
    // takeItem hands the item over to the caller, who must delete it.
    delete takeItem(index);
}
