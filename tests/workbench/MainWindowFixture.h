// A main window on a real settings file in the test's own program folder, with scripted boxes and
// an end of the program that throws ProgramEnded instead of ending the test.
#pragma once

#include "platform/db/Connection.h"
#include "platform/files/Files.h"
#include "shell/SettingsConnection.h"
#include "shell/SettingsFile.h"
#include "shell/Support.h"
#include "support/DialogScript.h"
#include "support/QtPrinters.h"
#include "workbench/frmMain.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        files::SetProgramFolder(folder.path());
        SetEndProgramHook([this](int code) { exitCodes.push_back(code); });
        BuildText = QStringLiteral("Build 682");
        CreateSettingsFile(path("Cadenzo.mdb"), QStringLiteral("k3y"));
        ConnectionText = MakeConnectionText(folder.path(), QStringLiteral("k3y"));
        ScaleFactor = 1.0;
    }
    void TearDown() override
    {
        window.reset();
        SetEndProgramHook({});
        files::SetProgramFolder({});
        ReleaseAdminObjects();
        ScaleFactor = 1.0;
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Runs a statement on the settings file through a connection of its own.
    void execute(const QString& statement) const
    {
        db::Connection connection;
        connection.Open(ConnectionText);
        connection.Execute(statement);
        connection.Close();
    }

    db::Variant stored(int row, const char* field) const
    {
        db::Connection connection;
        connection.Open(ConnectionText);
        db::Recordset record;
        record.Open(QStringLiteral("SELECT * FROM Admin WHERE F1 = %1").arg(row), connection);
        db::Variant value = record.Fields(QString::fromLatin1(field));
        record.Close();
        connection.Close();
        return value;
    }

    // The window in its design state, then loaded as at start-up.
    frmMain& load()
    {
        window = std::make_unique<frmMain>(state);
        window->resize(917, 683);
        window->Form_Load();
        window->show();
        return *window;
    }

    QTemporaryDir folder;
    test::DialogScript boxes;
    std::vector<int> exitCodes;
    workbench::MainWindowState state;
    std::unique_ptr<frmMain> window;
};
