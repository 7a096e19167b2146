#include "LogCapture.h"

#include "platform/Log.h"

LogCapture::LogCapture()
{
    Log::setObserver([this](const QString &message) { m_lines.append(message); });
}

LogCapture::~LogCapture()
{
    Log::setObserver(nullptr);
}
