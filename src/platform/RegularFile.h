#pragma once

#include <QByteArray>
#include <QString>

// Reads a whole file only when it is a regular file, and never more than a limit. Anything
// else the name may stand for in a folder others write to (a FIFO that would block, a device
// that never ends, a socket, a folder, a link to one of them) is refused without being
// opened for reading, and a file that grows while it is read stops at the limit whatever its
// size said.
class RegularFile
{
public:
    enum class Links {
        Follow, // a symbolic link is read when it leads to a regular file
        Refuse, // a symbolic link is refused, wherever it leads
    };
    enum class Outcome { Read, Missing, Unreadable, NotRegular, TooLarge };

    struct Contents {
        Outcome outcome = Outcome::Missing;
        QByteArray bytes;
        // Why nothing was read, for the caller's log line; empty when read.
        QString problem;
        bool isRead() const { return outcome == Outcome::Read; }
        // Something stands at the path that is not a file of ours to read.
        bool isRefused() const
        {
            return outcome == Outcome::NotRegular || outcome == Outcome::TooLarge;
        }
    };

    static Contents read(const QString &path, qint64 limit, Links links = Links::Follow);
};
