// Conversion of the older binary formats (.xls, .doc) into Office Open XML by LibreOffice, run
// headless with a profile of its own, a time limit, no shell, and nothing left behind.
#pragma once

#include <QByteArray>
#include <QString>

namespace office {

struct Converter {
    QString program;           // LibreOffice's soffice; empty when it is not installed
    int timeoutMs = 120000;

    bool available() const { return !program.isEmpty(); }
    // soffice as found on PATH (empty program when LibreOffice is not installed).
    static Converter installed();
};

// Converts the file at path to format ("xlsx", "docx") in a private temporary folder and returns
// the converted file's bytes; the folder and every process the conversion started are gone when
// it returns or throws. Throws ReadError.
QByteArray convertWithLibreOffice(const QString& path, const QString& format, const Converter& converter);

} // namespace office
