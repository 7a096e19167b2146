#pragma once

class Scheduler;
class AlertPresenter;
class SavePanel;
class Beeper;
class CloudAccount;
class FontPanel;

// The seams through which the notes reach the desktop: delayed calls, modal alerts, the save
// panel, the font and colour panels, the beep and the cloud account. The application passes real
// ones, tests scripted ones.
struct Platform {
    Scheduler &scheduler;
    AlertPresenter &alerts;
    SavePanel &savePanel;
    Beeper &beeper;
    CloudAccount &cloud;
    FontPanel &fontPanel;
    bool animateFrames = true;
};
