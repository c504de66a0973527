// The shared settings objects: the connection text built at start-up, the one connection and
// record set through which every reader and writer reaches Cadenzo.mdb, the text of the last row
// query, and the quoting of texts written into statements.
#pragma once

#include "platform/db/Connection.h"

#include <QString>

extern QString ConnectionText;
extern QString SqlText;

// Created on first use; each reader and writer opens it before and closes it after its work.
db::Connection& AdminConnection();
db::Recordset& AdminRecordset();
// Drops both objects (closing them), so that the next use creates them afresh.
void ReleaseAdminObjects();

// The text with every apostrophe doubled, for a value written between apostrophes.
QString QuoteForSql(const QString& text);

// The connection text for Cadenzo.mdb in the program folder, keyed with the database password.
QString MakeConnectionText(const QString& programFolder, const QString& password);
