/*
 * Turns a support code into a PBKDF2 hash under a random salt, checks typed codes against the
 * stored pair, and puts a new pair into the ini file. Storing and checking meet in Derive, so both
 * sides use the same iteration count, hash length and UTF-8 encoding; a code stored under other
 * values would no longer match. Salt and hash travel as base64 text and are decoded again before
 * they are compared.
 */
#include "shell/SupportAccess.h"

#include "platform/files/AtomicWrite.h"
#include "platform/ui/Dialogs.h"
#include "shell/Config.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <stdexcept>

namespace {

constexpr int Iterations = 100000;
constexpr int HashBytes = 32;
// The salt is filled as 32-bit words, so this must stay a multiple of 4: 16 bytes are 4 words.
constexpr int SaltBytes = 16;

QByteArray Derive(const QString& code, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt, Iterations,
                                              HashBytes);
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the full length without an early exit, so the time taken does
    // not show where the first wrong byte stands.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// The file with key=value set inside [section]: replaced where the key stands, else added at the
// end of the section (or in a new section at the end of the file).
QStringList WithValue(QStringList lines, const QString& section, const QString& key, const QString& value)
{
    const QString header = u'[' + section + u']';
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed().compare(header, Qt::CaseInsensitive) == 0)
            start = i;
    if (start < 0) {
        if (!lines.isEmpty() && !lines.constLast().isEmpty())
            lines << QString();
        lines << header << key + u'=' + value;
        return lines;
    }
    // The section runs up to the next line that starts with "[" or to the end of the file.
    qsizetype end = start + 1;
    while (end < lines.size() && !lines[end].trimmed().startsWith(u'['))
        ++end;
    for (qsizetype i = start + 1; i < end; ++i) {
        const QString line = lines[i].trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // A line with no "=" or with nothing before it is passed over, and so is a commented-out
        // key, whose left part still holds the comment sign.
        if (equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = key + u'=' + value;
            return lines;
        }
    }
    // Blank lines before the next section stay below the new key: with the header at 0, a key at
    // 1, a blank at 2 and the next header at 3, it goes in at 2.
    qsizetype insertAt = end;
    while (insertAt > start + 1 && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, key + u'=' + value);
    return lines;
}

}  // namespace

SupportCodeDigest DigestSupportCode(const QString& code)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    return {QString::fromLatin1(salt.toBase64()), QString::fromLatin1(Derive(code, salt).toBase64())};
}

bool SupportCodeMatches(const QString& typed, const QString& salt, const QString& hash)
{
    if (typed.isEmpty() || salt.isEmpty() || hash.isEmpty())
        return false;
    const QByteArray expected = QByteArray::fromBase64(hash.toLatin1());
    if (expected.size() != HashBytes)
        return false;
    return SameBytes(Derive(typed, QByteArray::fromBase64(salt.toLatin1())), expected);
}

bool AskForSupportAccess()
{
    const auto typed = ui::InputBox(QStringLiteral("Password:"), QString(), QString(), true);
    const Config config = ReadConfig();
    return SupportCodeMatches(typed.value_or(QString()), config.accessCodeSalt, config.accessCodeHash);
}

void StoreSupportCode(const QString& iniPath, const QString& code)
{
    if (code.isEmpty())
        throw std::runtime_error("The support access code must not be empty");
    QFile file(iniPath);
    QStringList lines;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(iniPath, file.errorString()).toStdString());
        lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (QString& line : lines)
            if (line.endsWith(u'\r'))
                line.chop(1);
        // Text ending in a line break splits into one extra empty entry; dropping it keeps the
        // file from growing by a blank line at each save.
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
    }
    const SupportCodeDigest digest = DigestSupportCode(code);
    // Salt and hash are both replaced in memory before the single write, because either one is
    // useless without the other.
    lines = WithValue(lines, QStringLiteral("Support"), QStringLiteral("AccessCodeSalt"), digest.salt);
    lines = WithValue(lines, QStringLiteral("Support"), QStringLiteral("AccessCodeHash"), digest.hash);
    files::WriteFileAtomically(iniPath, (lines.join(u'\n') + u'\n').toUtf8());
}
