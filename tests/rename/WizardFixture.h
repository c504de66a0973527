// A rename wizard opened on a folder of the test's own, with scripted boxes and a main window
// stand-in that counts the returns; helpers that make folders and workbook lists and act as the
// user on the lists.
#pragma once

#include "rename/SortedListBox.h"
#include "rename/frmDuvuzaZir.h"
#include "shell/Support.h"
#include "support/DialogScript.h"
#include "support/OfficeTestFiles.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class FakeMainWindow : public RenameWizardHost {
public:
    QSizeF MainWindowSizeTwips() const override { return size; }
    void ReturnFromRenameWizard() override { ++returns; }

    QSizeF size{20000, 15000};
    int returns = 0;
};

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        workingFolder = QDir::currentPath();
        ProjectFolder.clear();
    }

    void TearDown() override
    {
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(workingFolder);
        ProjectFolder.clear();
    }

    // A folder under the test's own temporary folder holding files of these names, each with its
    // name as content.
    QString makeFolder(const QString& name, const QStringList& fileNames) const
    {
        const QString folder = temp.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString& fileName : fileNames) {
            QFile file(folder + u'/' + fileName);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(fileName.toUtf8());
        }
        return folder;
    }

    static QStringList filesIn(const QString& folder)
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
        std::sort(names.begin(), names.end(), NameBefore);
        return names;
    }

    static QByteArray content(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The wizard made afresh, as at every showing, and opened with the working folder at folder.
    frmDuvuzaZir& open(const QString& folder)
    {
        delete window.data();
        EXPECT_TRUE(QDir::setCurrent(folder));
        window = new frmDuvuzaZir(state, mainWindow);
        window->Form_Load();
        return *window;
    }

    // The wizard opened on a folder of these files, all of them moved into the selected list.
    frmDuvuzaZir& openWithSelected(const QStringList& fileNames, const QString& name = QStringLiteral("takes"))
    {
        frmDuvuzaZir& w = open(makeFolder(name, fileNames));
        w.cbAddAll->click();
        return w;
    }

    static void select(SortedListBox* list, const QStringList& names)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(names.contains(list->name(i)));
    }

    // Queues OK for the next n message boxes.
    void answer(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            boxes->answerMessage(ui::Answer::Ok);
    }

    // The texts of the message boxes shown.
    QStringList shown()
    {
        QStringList texts;
        for (const auto& box : boxes->boxes())
            if (box.kind == test::ScriptedDialogs::Kind::Message)
                texts << box.text;
        return texts;
    }

    // A workbook whose first sheet holds these rows in columns A and B (an empty text: no cell).
    static void writeList(const QString& path, const std::vector<std::pair<QString, QString>>& rows)
    {
        QByteArray xml;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QByteArray row = QByteArray::number(qulonglong(i + 1));
            xml += "<row r=\"" + row + "\">";
            const auto cell = [&](const char* column, const QString& text) {
                if (!text.isEmpty())
                    xml += "<c r=\"" + QByteArray(column) + row + "\" t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8()
                        + "</t></is></c>";
            };
            cell("A", rows[i].first);
            cell("B", rows[i].second);
            xml += "</row>";
        }
        office::test::writeZip(path, office::test::workbookParts(office::test::sheetXml(xml)));
    }

    QTemporaryDir temp;
    QString workingFolder;
    test::DialogScript boxes;
    RenameWizardState state;
    FakeMainWindow mainWindow;
    QPointer<frmDuvuzaZir> window;
};
