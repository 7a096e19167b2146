#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

// Replacing a file's whole content so that a reader sees either the old bytes or the new ones,
// never a mix, an empty file or a file elsewhere: the bytes go to a hidden temporary file beside
// the destination, every write, the sync and the close are checked, and only then is the
// temporary renamed over the destination. A symlink at the destination is replaced by the new
// file, never written through. On any failure the destination is untouched, the temporary is
// removed and the reason is handed back for the caller's log line.
class AtomicFile
{
public:
    enum class Step { Create, Write, Sync, Close, Rename };

    // With ownerOnly the file is readable by its owner alone from its first byte on (it may hold
    // a password), whatever the old file's mode was.
    static bool write(const QString &path, QByteArrayView bytes, QString *error = nullptr,
                      bool ownerOnly = false);

    // Our temporary files: ".<name>.tmp-XXXXXX". They start with a dot, so no note listing
    // takes them for notes; one left by a killed process is stale once we hold the folder.
    static bool isTemporaryName(const QString &fileName);

    // For tests: when set, a step for which the injector returns a non-zero errno fails with
    // that errno instead of running. Pass an empty function to clear it.
    static void setFaultInjector(std::function<int(Step)> injector);
};
