#pragma once

#include <functional>

// Marks the time one of our modal alerts or panels holds the run loop. Delayed calls wait
// while any session is open, as they would on a run loop in modal mode, and are released
// when the last one closes.
class ModalSession
{
public:
    ModalSession();
    ~ModalSession();
    ModalSession(const ModalSession &) = delete;
    ModalSession &operator=(const ModalSession &) = delete;

    static bool isOpen();

    // `listener` runs each time the last open session closes; the id removes it again.
    static int addClosedListener(std::function<void()> listener);
    static void removeClosedListener(int id);
};
