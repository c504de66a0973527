// The list boxes of the rename wizard: bare file names kept in alphabetical order ignoring case,
// with extended selection (click, Shift-click, Control-click). A name that is added goes to its
// sorted place, after names that compare equal.
#pragma once

#include <QListWidget>
#include <QStringList>

// The order of both lists: ignoring case, then by the exact text.
bool NameBefore(const QString& a, const QString& b);

class SortedListBox : public QListWidget {
    Q_OBJECT

public:
    explicit SortedListBox(QWidget* parent = nullptr);

    QString name(int index) const;
    QStringList names() const;
    bool isNameSelected(int index) const;

    // Added names are not selected; the selection of the names already there stays.
    void addName(const QString& name);
    void addNames(const QStringList& names);
    void removeName(int index);
};
