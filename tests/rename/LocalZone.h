// Runs a test in a time zone of its own (TZ), so that clock changes fall where the test expects
// them; the previous zone comes back at the end.
#pragma once

#include <QByteArray>

#include <cstdlib>
#include <ctime>

class LocalZone {
public:
    explicit LocalZone(const char* zone)
        : hadZone_(std::getenv("TZ") != nullptr), previous_(hadZone_ ? std::getenv("TZ") : "")
    {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalZone()
    {
        if (hadZone_)
            ::setenv("TZ", previous_.constData(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    bool hadZone_;
    QByteArray previous_;
};
