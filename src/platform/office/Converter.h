// Conversion of the older binary formats (.xls, .doc) into Office Open XML by LibreOffice, run
// headless with a profile of its own, a time limit, no shell, and nothing left behind.
#pragma once

#include "platform/office/ReadError.h"

#include <QByteArray>
#include <QString>

namespace office {

struct Converter {
    QString program;           // LibreOffice's soffice; empty when it is not installed
    int timeoutMs = 120000;
    // Set by another thread to end a conversion at once (the window that waits for it closes);
    // the readers that take the converter end their own reading by it too.
    ReadStop stop;

    bool available() const { return !program.isEmpty(); }
    // soffice as found on PATH (empty program when LibreOffice is not installed).
    static Converter installed();
};

// What a conversion makes of what: the target format ("xlsx", "docx"), the LibreOffice filter that
// reads the source (named, so that a file it cannot read is not taken up by another filter, such
// as the plain-text one), and the source's kind for the message when it cannot (".xls").
struct Conversion {
    QString format;
    QString inputFilter;
    QString sourceKind;
};
Conversion xlsToXlsx();   // "MS Excel 97"
Conversion docToDocx();   // "MS Word 97"
Conversion rtfToDocx();   // "Rich Text Format"

// Converts the file at path in a private temporary folder and returns the converted file's bytes;
// the folder and every process the conversion started are gone when it returns or throws. A file
// that the input filter cannot read is "damaged or not a complete <kind> file". Throws ReadError.
QByteArray convertWithLibreOffice(const QString& path, const Conversion& conversion, const Converter& converter);

} // namespace office
