#include "ModalSession.h"

#include <map>

namespace {

int s_openSessions = 0;
int s_nextListenerId = 0;

std::map<int, std::function<void()>> &listeners()
{
    static std::map<int, std::function<void()>> all;
    return all;
}

} // namespace

ModalSession::ModalSession()
{
    ++s_openSessions;
}

ModalSession::~ModalSession()
{
    if (--s_openSessions > 0)
        return;
    // A listener may add or remove listeners; it works on a copy.
    const auto current = listeners();
    for (const auto &[id, listener] : current)
        listener();
}

bool ModalSession::isOpen()
{
    return s_openSessions > 0;
}

int ModalSession::addClosedListener(std::function<void()> listener)
{
    const int id = s_nextListenerId++;
    listeners().emplace(id, std::move(listener));
    return id;
}

void ModalSession::removeClosedListener(int id)
{
    listeners().erase(id);
}
