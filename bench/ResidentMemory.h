#pragma once

#include <QByteArray>
#include <QFile>

#include <optional>

// VmRSS from /proc/self/status, in kB.
inline std::optional<qint64> residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (!line.startsWith("VmRSS:"))
            continue;
        bool ok = false;
        const qint64 kilobytes = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? std::optional(kilobytes) : std::nullopt;
    }
    return std::nullopt;
}
