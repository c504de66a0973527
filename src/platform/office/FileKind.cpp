#include "platform/office/FileKind.h"

#include "platform/office/ReadError.h"

#include <QFile>

namespace office {

namespace {

// Web pages, the XML spreadsheet of 2003 and text, told apart by their start (at most 64 KB).
FileKind textKind(const QByteArray& head)
{
    QString text;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        // UTF-16, as the "Unicode text" that spreadsheets save.
        const bool little = head.startsWith("\xFF\xFE");
        for (qsizetype i = 2; i + 1 < head.size(); i += 2)
            text += QChar(little ? char16_t(uchar(head[i]) | uchar(head[i + 1]) << 8)
                                 : char16_t(uchar(head[i]) << 8 | uchar(head[i + 1])));
    } else {
        text = QString::fromUtf8(head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head);
    }
    if (text.isEmpty())
        return FileKind::Other;
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\f')
            return FileKind::Other;
    const QString start = text.left(4096).trimmed().toLower();
    if (start.startsWith(u"<!doctype html") || start.startsWith(u"<html") || start.startsWith(u"<table")
        || start.startsWith(u"mime-version:") || (start.startsWith(u"<?xml") && start.contains(u"<html")))
        return FileKind::WebPage;
    if (start.startsWith(u"<?xml") && start.contains(u"urn:schemas-microsoft-com:office:spreadsheet"))
        return FileKind::XmlSpreadsheet;
    return text.contains(u'\t') ? FileKind::TabSeparatedText : FileKind::Text;
}

} // namespace

FileKind probeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(file.exists() ? QStringLiteral("it cannot be opened (%1)").arg(file.errorString())
                                      : QStringLiteral("it does not exist"));
    const QByteArray head = file.read(64 << 10);
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return FileKind::Zip;
    // The compound-file signature of the older binary formats (.xls, .doc).
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return FileKind::Compound;
    if (head.startsWith("{\\rtf"))
        return FileKind::Rtf;
    return textKind(head);
}

QString otherKindOfFile(FileKind kind, const QString& notKind, const QString& saveAs)
{
    QString what;
    switch (kind) {
    case FileKind::WebPage: what = QStringLiteral("a web page (HTML)"); break;
    case FileKind::XmlSpreadsheet: what = QStringLiteral("an XML spreadsheet of Excel 2003"); break;
    case FileKind::TabSeparatedText: what = QStringLiteral("tab-separated text"); break;
    case FileKind::Text: what = QStringLiteral("plain text"); break;
    default: return QStringLiteral("it is not %1").arg(notKind);
    }
    return QStringLiteral("it is %1, not %2: %3").arg(what, notKind, saveAs);
}

} // namespace office
