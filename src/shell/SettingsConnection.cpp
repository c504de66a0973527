/*
 * Keeps one connection and one record set for the whole program, each made when first asked for
 * and handed out by reference. After ReleaseAdminObjects such references are no longer valid, so
 * they must be fetched again.
 */
#include "shell/SettingsConnection.h"

#include <memory>

QString ConnectionText;
QString SqlText;

namespace {

std::unique_ptr<db::Connection>& connectionSlot()
{
    static std::unique_ptr<db::Connection> connection;
    return connection;
}

std::unique_ptr<db::Recordset>& recordsetSlot()
{
    static std::unique_ptr<db::Recordset> recordset;
    return recordset;
}

}  // namespace

db::Connection& AdminConnection()
{
    auto& slot = connectionSlot();
    if (!slot)
        slot = std::make_unique<db::Connection>();
    return *slot;
}

db::Recordset& AdminRecordset()
{
    auto& slot = recordsetSlot();
    if (!slot)
        slot = std::make_unique<db::Recordset>();
    return *slot;
}

void ReleaseAdminObjects()
{
    // The record set goes first, so it is never left without the connection.
    recordsetSlot().reset();
    connectionSlot().reset();
}

QString QuoteForSql(const QString& text)
{
    // Works on a copy; O'Neil becomes O''Neil, which SQL reads as one apostrophe.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

QString MakeConnectionText(const QString& programFolder, const QString& password)
{
    return db::BuildConnectionText(programFolder + QStringLiteral("/Cadenzo.mdb"), password);
}
