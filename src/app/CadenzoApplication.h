// The program's application object: every event goes through notify, which reports a failure that
// met no error trap the way a trap would, under the receiving window's and control's name.
#pragma once

#include <QApplication>

class CadenzoApplication : public QApplication {
    Q_OBJECT
public:
    CadenzoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
