// The About window: product name, build and support address over a drawn logo, at a fixed place
// and size inside the frame.
#pragma once

#include <QWidget>

class QLabel;

class frmAbout : public QWidget {
    Q_OBJECT
public:
    frmAbout();

    // Places the window at 2000, 2000 twips with the size 7320 x 3885 (at every scale) and shows
    // BuildText.
    void Form_Load();

    QLabel* Label1;
    QLabel* lbVersion;
    QLabel* Label2;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows the About window without blocking (loading it when it is not open); when it is open,
// brings it forward.
void ShowAbout();
