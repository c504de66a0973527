// A test whose program folder is its own temporary folder, whose boxes are scripted, and in which
// ending the program throws ProgramEnded instead of ending the test process.
#pragma once

#include "platform/files/Files.h"
#include "shell/SettingsConnection.h"
#include "shell/Support.h"
#include "support/DialogScript.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        files::SetProgramFolder(folder.path());
        SetEndProgramHook([this](int code) { exitCodes.push_back(code); });
        BuildText = QStringLiteral("Build 682");
    }
    void TearDown() override
    {
        SetEndProgramHook({});
        files::SetProgramFolder({});
        ReleaseAdminObjects();
        ScaleFactor = 1.0;
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // The lines of Error.log (each ended by CR LF; the text after the last line end is dropped).
    QStringList logLines() const
    {
        QFile log(path("Error.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    void writeConfig(const QString& text) const
    {
        QFile ini(path("Cadenzo.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text.toUtf8());
    }

    QTemporaryDir folder;
    test::DialogScript boxes;
    std::vector<int> exitCodes;
};
