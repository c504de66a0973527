/*
 * Fills a plain Config with strings from the INI file, passing each key through one helper that
 * undoes the comma splitting of QSettings. Nothing is kept here between calls, so each caller
 * reads the settings anew.
 */
#include "shell/Config.h"

#include "platform/files/Files.h"

#include <QSettings>
#include <QStringList>

namespace {

// The INI reader splits an unquoted value at commas; such a value is taken back as written.
QString Text(const QSettings& settings, const char* key)
{
    const QVariant value = settings.value(QString::fromLatin1(key));
    // An unquoted a,b arrives as a list of two entries and is joined to "a,b" again; toString on
    // such a list would give an empty text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

}  // namespace

QString ConfigPath()
{
    return files::ProgramFolder() + QStringLiteral("/Cadenzo.ini");
}

Config ReadConfig()
{
    return ReadConfig(ConfigPath());
}

Config ReadConfig(const QString& iniPath)
{
    const QSettings settings(iniPath, QSettings::IniFormat);
    Config config;
    config.databasePassword = Text(settings, "Database/Password");
    config.supportAddress = Text(settings, "Support/Address");
    config.accessCodeSalt = Text(settings, "Support/AccessCodeSalt");
    config.accessCodeHash = Text(settings, "Support/AccessCodeHash");
    config.webSite = Text(settings, "Web/Site");
    config.tutorialPresentation = Text(settings, "Web/TutorialPresentation");
    config.tutorialBatchProcessing = Text(settings, "Web/TutorialBatchProcessing");
    config.tutorialScriptFormatting = Text(settings, "Web/TutorialScriptFormatting");
    return config;
}
