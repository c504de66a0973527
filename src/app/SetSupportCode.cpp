// set-support-code: reads a support access code from standard input (its first line) and stores
// its salted hash in the given Cadenzo.ini, which keeps everything else as it is.
//
//     set-support-code build/bin/Cadenzo.ini < code.txt
#include "shell/SupportAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: set-support-code <path of Cadenzo.ini>  (the code is read from standard input)\n");
        return 2;
    }
    QTextStream in(stdin);
    const QString code = in.readLine();
    if (code.isEmpty()) {
        std::fprintf(stderr, "set-support-code: no code on standard input\n");
        return 1;
    }
    try {
        StoreSupportCode(QFile::decodeName(argv[1]), code);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "set-support-code: %s\n", e.what());
        return 1;
    }
    std::printf("Stored the support access code's hash in %s\n", argv[1]);
    return 0;
}
