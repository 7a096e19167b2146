#pragma once

#include <QStringList>

// Collects the log lines written while it lives (messages only, without the date prefix).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const { return m_lines; }
    bool contains(const QString &message) const { return m_lines.contains(message); }
    int count(const QString &message) const { return static_cast<int>(m_lines.count(message)); }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};
