#include "SharedNoteApp.h"

#include "RealisticNoteFolder.h"

#include <cstdio>
#include <cstdlib>

std::unique_ptr<SharedNoteApp> SharedNoteApp::s_current;

SharedNoteApp::SharedNoteApp(int noteCount, int visibleCount)
    : m_noteCount(noteCount), m_visibleCount(visibleCount)
{
    if (!RealisticNoteFolder::writeFolder(harness.env.noteFolder(), noteCount, visibleCount)) {
        std::fprintf(stderr, "cannot write the note folder %s\n",
                     qPrintable(harness.env.noteFolder()));
        std::exit(1);
    }
    harness.launch();
}

SharedNoteApp &SharedNoteApp::get(int noteCount, int visibleCount)
{
    if (!s_current || s_current->m_noteCount != noteCount ||
        s_current->m_visibleCount != visibleCount) {
        // The old one first: it restores HOME and the defaults on its way out.
        release();
        s_current.reset(new SharedNoteApp(noteCount, visibleCount));
    }
    return *s_current;
}

void SharedNoteApp::release()
{
    s_current.reset();
}
