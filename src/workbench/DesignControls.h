// Small factories for the main window's controls in their design state: each control gets its
// design name as object name, so that a failure in its event is reported under that name.
#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QFont;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class QWidget;

namespace workbench {

// The window's design font, Tahoma 8.25 pt, or the closest narrow sans serif font installed.
QFont DesignFont();

QGroupBox* NewFrame(QWidget* parent, const char* name, const QString& caption = {});
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption);
// A caption label; right-aligned when it stands before a box, left-aligned after one.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// A value label: white background, black text, a single-line border, centred "00:00:00.000".
QLabel* NewValueLabel(QWidget* parent, const char* name);
QLineEdit* NewTextBox(QWidget* parent, const char* name, const QString& text = {}, bool centred = false);
QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption, bool ticked);
QRadioButton* NewOption(QWidget* parent, const char* name, int index, const QString& caption);
// An editable combo box with its list and text.
QComboBox* NewComboBox(QWidget* parent, const char* name, const QStringList& items, const QString& text);

} // namespace workbench
