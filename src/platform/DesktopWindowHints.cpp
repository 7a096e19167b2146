#include "DesktopWindowHints.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr quint32 allWorkspaces = 0xFFFFFFFF;
// _NET_WM_STATE actions, and the source a normal application gives.
constexpr quint32 removeState = 0;
constexpr quint32 addState = 1;
constexpr quint32 fromApplication = 1;

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const QByteArray &name)
{
    static QHash<QByteArray, xcb_atom_t> known;
    if (const auto found = known.constFind(name); found != known.constEnd())
        return *found;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<quint16>(name.size()), name.constData());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE)
        known.insert(name, value);
    return value;
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

std::optional<quint32> cardinalOf(xcb_connection_t *connection, xcb_window_t window,
                                  xcb_atom_t property)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

void sendToRoot(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                std::initializer_list<quint32> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (quint32 value : data)
        event.data.data32[i++] = value;
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

// Qt adds its own states (above, below, modal…) to the property as it maps the window, so these
// replace whatever an earlier showing left there.
void DesktopWindowHints::writeBeforeMapping(QWidget &widget, Hints hints)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const auto window = static_cast<xcb_window_t>(widget.winId());
    QList<xcb_atom_t> atoms;
    if (hints.skipTaskbar)
        atoms << atom(connection, "_NET_WM_STATE_SKIP_TASKBAR")
              << atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (hints.onAllWorkspaces)
        atoms << atom(connection, "_NET_WM_STATE_STICKY");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        static_cast<quint32>(atoms.size()), atoms.constData());
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    // Without the property the window manager puts the window on the workspace in view.
    if (hints.onAllWorkspaces)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL,
                            32, 1, &allWorkspaces);
    else
        xcb_delete_property(connection, window, desktop);
    xcb_flush(connection);
}

void DesktopWindowHints::request(QWidget &widget, Hints hints, bool leavingAllWorkspaces)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const auto window = static_cast<xcb_window_t>(widget.winId());
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    sendToRoot(connection, window, state,
               {hints.skipTaskbar ? addState : removeState,
                atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                atom(connection, "_NET_WM_STATE_SKIP_PAGER"), fromApplication});
    sendToRoot(connection, window, state,
               {hints.onAllWorkspaces ? addState : removeState,
                atom(connection, "_NET_WM_STATE_STICKY"), XCB_ATOM_NONE, fromApplication});
    // Leaving every workspace means staying on the one in view.
    if (hints.onAllWorkspaces || leavingAllWorkspaces) {
        const quint32 workspace = hints.onAllWorkspaces
                                      ? allWorkspaces
                                      : cardinalOf(connection, rootOf(connection),
                                                   atom(connection, "_NET_CURRENT_DESKTOP"))
                                            .value_or(0);
        sendToRoot(connection, window, atom(connection, "_NET_WM_DESKTOP"),
                   {workspace, fromApplication});
    }
    xcb_flush(connection);
}
