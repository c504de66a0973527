/*
 * Creates the workbench's controls with name, text and starting state set in one call. Each
 * control is constructed with the given parent, which owns and deletes it, so callers must not
 * delete the returned pointer while the parent may still do so. Position, size and signal
 * connections are left to the caller.
 */
#include "workbench/DesignControls.h"

#include "platform/ui/Captions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace workbench {

namespace {

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

QFont DesignFont()
{
    return ui::DesignFont(8.25);
}

QGroupBox* NewFrame(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QGroupBox(caption, parent), name);
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = named(new QPushButton(caption, parent), name);
    // Keeps the Enter key in a dialog from pressing the button merely because it is an
    // auto-default one.
    button->setAutoDefault(false);
    return button;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, Qt::Alignment alignment)
{
    auto* label = named(new QLabel(caption, parent), name);
    label->setAlignment(alignment);
    return label;
}

QLabel* NewValueLabel(QWidget* parent, const char* name)
{
    auto* label = NewLabel(parent, name, QStringLiteral("00:00:00.000"), Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid black; }"));
    return label;
}

QLineEdit* NewTextBox(QWidget* parent, const char* name, const QString& text, bool centred)
{
    auto* box = named(new QLineEdit(text, parent), name);
    if (centred)
        box->setAlignment(Qt::AlignCenter);
    return box;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption, bool ticked)
{
    auto* box = named(new QCheckBox(caption, parent), name);
    box->setChecked(ticked);
    return box;
}

QRadioButton* NewOption(QWidget* parent, const char* name, int index, const QString& caption)
{
    auto* option = new QRadioButton(caption, parent);
    // The index becomes part of the name, so options sharing a name stay distinct: index 2 gives
    // "name(2)".
    option->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index));
    return option;
}

QComboBox* NewComboBox(QWidget* parent, const char* name, const QStringList& items, const QString& text)
{
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // Set after the items, because filling an empty combo box selects its first item and would
    // overwrite the text.
    box->setEditText(text);
    return box;
}

} // namespace workbench
