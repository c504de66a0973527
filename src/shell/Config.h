// Cadenzo.ini in the program folder: the values the program keeps outside the settings database.
#pragma once

#include <QString>

struct Config {
    QString databasePassword;         // [Database] Password
    QString supportAddress;           // [Support] Address
    QString accessCodeSalt;           // [Support] AccessCodeSalt
    QString accessCodeHash;           // [Support] AccessCodeHash
    QString webSite;                  // [Web] Site
    QString tutorialPresentation;     // [Web] TutorialPresentation
    QString tutorialBatchProcessing;  // [Web] TutorialBatchProcessing
    QString tutorialScriptFormatting; // [Web] TutorialScriptFormatting
};

// The path of Cadenzo.ini in the program folder.
QString ConfigPath();

// Reads the file (the program folder's by default); a missing file or key gives empty values.
Config ReadConfig();
Config ReadConfig(const QString& iniPath);
