#pragma once

#include <QApplication>

// The application object of the benchmark programs: real windows on Qt's offscreen platform,
// frame animations off, and without the platform's complaint about every raise() and opacity
// change, which would bury the results.
class OffscreenApplication : public QApplication
{
public:
    OffscreenApplication(int &argc, char **argv);

private:
    static int &prepare(int &argc);
};
