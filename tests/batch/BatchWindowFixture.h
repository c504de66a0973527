// A batch window on a temporary program folder with its own settings file, scripted boxes, a main
// window stand-in that counts the returns, and helpers that make project folders and act as the
// user on the level boxes.
#pragma once

#include "batch/frmBatchProcessor.h"

#include "platform/files/Files.h"
#include "shell/SettingsConnection.h"
#include "shell/SettingsFile.h"
#include "shell/Support.h"
#include "support/DialogScript.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class FakeMainWindow : public BatchWindowHost {
public:
    QSizeF MainWindowSizeTwips() const override { return size; }
    void ReturnFromBatch() override { ++returns; }

    QSizeF size{13750, 10250};
    int returns = 0;
};

class BatchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("program")));
        files::SetProgramFolder(programFolder());
        CreateSettingsFile(programFolder() + QStringLiteral("/Cadenzo.mdb"), QStringLiteral("pw"));
        ConnectionText = MakeConnectionText(programFolder(), QStringLiteral("pw"));
        SetEndProgramHook([this](int code) { exitCodes.push_back(code); });
        ProjectFolder.clear();
    }

    void TearDown() override
    {
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetEndProgramHook({});
        files::SetProgramFolder({});
        ReleaseAdminObjects();
        ProjectFolder.clear();
        EXPECT_TRUE(exitCodes.empty()) << "the program was ended";
    }

    QString programFolder() const { return temp.filePath(QStringLiteral("program")); }

    // A folder under the test's own temporary folder holding empty files of these names.
    QString makeFolder(const QString& name, const QStringList& fileNames) const
    {
        const QString folder = temp.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString& fileName : fileNames) {
            QFile file(folder + u'/' + fileName);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return folder;
    }

    // A window made afresh, as at every showing, and its opening.
    frmBatchProcessor& open()
    {
        delete window.data();
        window = new frmBatchProcessor(state, mainWindow);
        window->Form_Load();
        return *window;
    }

    static QColor background(const QWidget* box) { return box->palette().color(QPalette::Base); }

    // The user enters a box, types a text into it and leaves it.
    static void enter(QWidget* box)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &in);
    }
    static void leave(QWidget* box)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }
    static void type(QLineEdit* box, const QString& text)
    {
        enter(box);
        box->setText(text);
    }

    QTemporaryDir temp;
    test::DialogScript boxes;
    BatchState state;
    FakeMainWindow mainWindow;
    QPointer<frmBatchProcessor> window;
    std::vector<int> exitCodes;
};
