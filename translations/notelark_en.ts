<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AccountForm</name>
    <message>
        <source>Cloud account</source>
        <translation>Sync account</translation>
    </message>
    <message>
        <source>&quot;iCloud storage&quot; here means the synced folder or the server of this account: every computer signed in to the same account shows the same notes.</source>
        <translation>Syncing here goes through the synced folder or the server of this account: every computer signed in to the same account shows the same notes.</translation>
    </message>
    <message>
        <source>Synced &amp;folder</source>
        <translation>Synced &amp;folder</translation>
    </message>
    <message>
        <source>Se&amp;rver</source>
        <translation>Se&amp;rver</translation>
    </message>
    <message>
        <source>A folder your sync tool keeps in step</source>
        <translation>A folder your sync tool keeps in step</translation>
    </message>
    <message>
        <source>C&amp;hoose…</source>
        <translation>C&amp;hoose…</translation>
    </message>
    <message>
        <source>&amp;Address</source>
        <translation>&amp;Address</translation>
    </message>
    <message>
        <source>redis://host:6379/0</source>
        <translation>redis://host:6379/0</translation>
    </message>
    <message>
        <source>Pass&amp;word</source>
        <translation>Pass&amp;word</translation>
    </message>
    <message>
        <source>Optional: encrypts everything that leaves this computer</source>
        <translation>Optional: encrypts everything that leaves this computer</translation>
    </message>
    <message>
        <source>Sign &amp;Out</source>
        <translation>Sign &amp;Out</translation>
    </message>
    <message>
        <source>Sign &amp;In</source>
        <translation>Sign &amp;In</translation>
    </message>
    <message>
        <source>Not signed in: iCloud storage is not available.</source>
        <translation>Not signed in: syncing across computers is not available.</translation>
    </message>
    <message>
        <source>Signed in with the synced folder %1</source>
        <translation>Signed in with the synced folder %1</translation>
    </message>
    <message>
        <source>Signed in with the server %1</source>
        <translation>Signed in with the server %1</translation>
    </message>
    <message>
        <source> (end-to-end encrypted)</source>
        <translation> (end-to-end encrypted)</translation>
    </message>
    <message>
        <source>No sync reported yet.</source>
        <translation>No sync reported yet.</translation>
    </message>
    <message>
        <source>Notelark cannot write to the folder &quot;%1&quot;. Choose a folder that exists and that you can write to.</source>
        <translation>Notelark cannot write to the folder &quot;%1&quot;. Choose a folder that exists and that you can write to.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a server address Notelark can use. Write it as redis://host:port/database, for example redis://notes.example.org:6379/0.</source>
        <translation>&quot;%1&quot; is not a server address Notelark can use. Write it as redis://host:port/database, for example redis://notes.example.org:6379/0.</translation>
    </message>
    <message>
        <source>The account could not be saved in %1 (see the Console).</source>
        <translation>The account could not be saved in %1 (see the Console).</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Signed in.</translation>
    </message>
    <message>
        <source>Signed in. Choose iCloud storage above to keep your notes there.</source>
        <translation>Signed in. Choose “Sync notes across computers” above to keep your notes in the sync account.</translation>
    </message>
    <message>
        <source>The account file %1 could not be removed.</source>
        <translation>The account file %1 could not be removed.</translation>
    </message>
    <message>
        <source>Signed out. Your notes on this computer stay where they are.</source>
        <translation>Signed out. Your notes on this computer stay where they are.</translation>
    </message>
    <message>
        <source>Pass&amp;phrase</source>
        <translation>Pass&amp;phrase</translation>
    </message>
</context>
<context>
    <name>AppDelegate</name>
    <message>
        <source>The note could not be deleted</source>
        <translation>The note could not be deleted</translation>
    </message>
    <message>
        <source>%1 could not be deleted: %2</source>
        <translation>%1 could not be deleted: %2</translation>
    </message>
    <message>
        <source>Notes storage</source>
        <translation>Notes storage</translation>
    </message>
    <message>
        <source>No active iCloud account detected. Notes storage has defaulted to local storage. If you sign into iCloud, then this app should switch to iCloud storage</source>
        <translation>No sync account is set up. Notes are kept on this computer for now. Once you sign in to a sync account (see Preferences), Notelark switches to syncing them.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>It looks like this is the first run for this app. Do you want to store the content of your notes locally so that they&apos;re only accessible on this Mac, or use iCloud so that they&apos;re accessible on any Mac?
You won&apos;t see this alert again but you&apos;ll find this preference in this app&apos;s Preferences.</source>
        <translation>This is the first time Notelark runs. Do you want to keep your notes on this computer only, or sync them across computers through a sync account so that your other computers show them too?
You won&apos;t be asked again; you can change this in Preferences.</translation>
    </message>
    <message>
        <source>Use iCloud</source>
        <translation>&amp;Sync Notes Across Computers</translation>
    </message>
    <message>
        <source>This Mac only</source>
        <translation>&amp;This Computer Only</translation>
    </message>
    <message>
        <source>The note could not be exported</source>
        <translation>The note could not be exported</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 could not be written: %2</translation>
    </message>
    <message>
        <source> %1 notes could not be copied (see the Console).</source>
        <translation> %1 notes could not be copied (see the Console).</translation>
    </message>
    <message>
        <source>You must be switched to iCloud Storage (see Preferences) and logged into an iCloud account to use this feature</source>
        <translation>To copy notes, choose “Sync notes across computers” in Preferences and sign in to a sync account.</translation>
    </message>
    <message>
        <source>Migration</source>
        <translation>Migration</translation>
    </message>
    <message>
        <source>%1 notes copied from local storage to iCloud storage</source>
        <translation>%1 notes copied from this computer to the sync account</translation>
    </message>
    <message>
        <source>%1 notes copied from iCloud storage to local storage.</source>
        <translation>%1 notes copied from the sync account to this computer.</translation>
    </message>
    <message>
        <source> Switch to local storage to see them (see Preferences)</source>
        <translation> Choose “Keep notes on this computer only” in Preferences to see them</translation>
    </message>
    <message>
        <source>Move this note to the Trash?</source>
        <translation>Move this note to the Trash?</translation>
    </message>
    <message>
        <source>You can put it back from the Trash into the note folder; it opens again at the next start.</source>
        <translation>You can put it back from the Trash into the note folder; it opens again at the next start.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>&amp;Move to Trash</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>&amp;Don&apos;t ask again</translation>
    </message>
</context>
<context>
    <name>ApplicationMenu</name>
    <message>
        <source>&amp;New Note</source>
        <translation>&amp;New Note</translation>
    </message>
    <message>
        <source>&amp;Close Note</source>
        <translation>&amp;Close Note</translation>
    </message>
    <message>
        <source>&amp;Font…</source>
        <translation>&amp;Font…</translation>
    </message>
    <message>
        <source>&amp;Text Colour…</source>
        <translation>&amp;Text Colour…</translation>
    </message>
    <message>
        <source>&amp;Keep Above Others</source>
        <translation>&amp;Keep Above Others</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Export…</translation>
    </message>
    <message>
        <source>Note &amp;Manager…</source>
        <translation>Note &amp;Manager…</translation>
    </message>
    <message>
        <source>&amp;Search…</source>
        <translation>&amp;Search…</translation>
    </message>
    <message>
        <source>&amp;Preferences…</source>
        <translation>&amp;Preferences…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>Show &amp;Console</source>
        <translation>Show &amp;Console</translation>
    </message>
    <message>
        <source>Copy Local Notes to Clo&amp;ud</source>
        <translation>&amp;Upload Notes to the Sync Account</translation>
    </message>
    <message>
        <source>Copy Clou&amp;d Notes to Local</source>
        <translation>&amp;Download Notes from the Sync Account</translation>
    </message>
    <message>
        <source>Start at Lo&amp;gin</source>
        <translation>Start at Lo&amp;gin</translation>
    </message>
    <message>
        <source>Notes cannot be saved</source>
        <translation>Notes cannot be saved</translation>
    </message>
    <message>
        <source>Your text is kept in the open notes (marked red) and saved as soon as the disk allows: %1</source>
        <translation>Your text is kept in the open notes (marked red) and saved as soon as the disk allows: %1</translation>
    </message>
    <message>
        <source>Notes are saved again</source>
        <translation>Notes are saved again</translation>
    </message>
    <message>
        <source>Every note is saved.</source>
        <translation>Every note is saved.</translation>
    </message>
    <message>
        <source>C&amp;olour</source>
        <translation>C&amp;olour</translation>
    </message>
    <message>
        <source>Show &amp;All Notes</source>
        <translation>Show &amp;All Notes</translation>
    </message>
    <message>
        <source>C&amp;hecklist</source>
        <translation>C&amp;hecklist</translation>
    </message>
    <message>
        <source>&amp;Delete Note…</source>
        <translation>&amp;Delete Note…</translation>
    </message>
    <message>
        <source>&amp;Hide All Notes</source>
        <translation>&amp;Hide All Notes</translation>
    </message>
    <message>
        <source>Keep &amp;Below Others</source>
        <translation>Keep &amp;Below Others</translation>
    </message>
    <message>
        <source>Show on All &amp;Workspaces</source>
        <translation>Show on All &amp;Workspaces</translation>
    </message>
    <message>
        <source>S&amp;how All Notes</source>
        <translation>S&amp;how All Notes</translation>
    </message>
    <message>
        <source>Hide &amp;All Notes</source>
        <translation>Hide &amp;All Notes</translation>
    </message>
    <message>
        <source>Notelark: click to show every note</source>
        <translation>Notelark: click to show every note</translation>
    </message>
    <message>
        <source>Notelark: click to hide every note</source>
        <translation>Notelark: click to hide every note</translation>
    </message>
</context>
<context>
    <name>ColourPalette</name>
    <message>
        <source>Blue</source>
        <translation>&amp;Blue</translation>
    </message>
    <message>
        <source>Brown</source>
        <translation>B&amp;rown</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>&amp;Gray</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Gree&amp;n</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>&amp;Orange</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>&amp;Pink</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>P&amp;urple</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Re&amp;d</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>&amp;Yellow</translation>
    </message>
    <message>
        <source>White</source>
        <translation>&amp;White</translation>
    </message>
</context>
<context>
    <name>ConsoleWindow</name>
    <message>
        <source>Console</source>
        <translation>Console</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Find:</translation>
    </message>
    <message>
        <source>Enter: next, Shift+Enter: previous, Esc: close</source>
        <translation>Enter: next, Shift+Enter: previous, Esc: close</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Not found</translation>
    </message>
</context>
<context>
    <name>FileDialogFolderChooser</name>
    <message>
        <source>Synced Folder</source>
        <translation>Synced Folder</translation>
    </message>
</context>
<context>
    <name>ImportDialog</name>
    <message>
        <source>Import from Other Apps</source>
        <translation>Import from Other Apps</translation>
    </message>
    <message>
        <source>Notes of these apps are on this computer. Each note is imported once; the other apps&apos; files are left as they are.</source>
        <translation>Notes of these apps are on this computer. Each note is imported once; the other apps&apos; files are left as they are.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>No other app&apos;s notes were found.</source>
        <translation>No other app&apos;s notes were found.</translation>
    </message>
    <message>
        <source>Nothing was ticked.</source>
        <translation>Nothing was ticked.</translation>
    </message>
</context>
<context>
    <name>NoteExport</name>
    <message>
        <source>Export Note</source>
        <translation>Export Note</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>NoteManager</name>
    <message>
        <source>Note Manager</source>
        <translation>Note Manager</translation>
    </message>
    <message>
        <source>Note deleted</source>
        <translation>Note deleted</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>Put the note back (Ctrl+Z)</source>
        <translation>Put the note back (Ctrl+Z)</translation>
    </message>
</context>
<context>
    <name>NoteSearchManager</name>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Context</source>
        <translation>Context</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NO</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>YES</translation>
    </message>
</context>
<context>
    <name>PreferencesWindow</name>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Where notes are stored</source>
        <translation>Where notes are stored</translation>
    </message>
    <message>
        <source>&amp;Local storage (this computer only)</source>
        <translation>&amp;Keep notes on this computer only</translation>
    </message>
    <message>
        <source>iCloud &amp;storage (the account below)</source>
        <translation>&amp;Sync notes across computers (the account below)</translation>
    </message>
    <message>
        <source>Notes without the focus</source>
        <translation>Notes without the focus</translation>
    </message>
    <message>
        <source>See-&amp;through</source>
        <translation>See-&amp;through</translation>
    </message>
    <message>
        <source>How opaque a note is while another window has the focus</source>
        <translation>How opaque a note is while another window has the focus</translation>
    </message>
    <message>
        <source>Opaque</source>
        <translation>Opaque</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Start at lo&amp;gin</source>
        <translation>Start at lo&amp;gin</translation>
    </message>
    <message>
        <source>Copy Local Notes to Clo&amp;ud</source>
        <translation>&amp;Upload Notes to the Sync Account</translation>
    </message>
    <message>
        <source>Copy Clou&amp;d Notes to Local</source>
        <translation>&amp;Download Notes from the Sync Account</translation>
    </message>
    <message>
        <source>Show &amp;Console</source>
        <translation>Show &amp;Console</translation>
    </message>
    <message>
        <source>On the desktop</source>
        <translation>On the desktop</translation>
    </message>
    <message>
        <source>Show notes in the task&amp;bar</source>
        <translation>Show notes in the task&amp;bar</translation>
    </message>
    <message>
        <source>Show &amp;new notes on all workspaces</source>
        <translation>Show &amp;new notes on all workspaces</translation>
    </message>
    <message>
        <source>As&amp;k before Delete Note… moves a note to the Trash</source>
        <translation>Ask before De&amp;lete Note… moves a note to the Trash</translation>
    </message>
    <message>
        <source>Writing</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>Show for&amp;matting</source>
        <translation>Show for&amp;matting</translation>
    </message>
    <message>
        <source>Checkboxes, lists, links, bold, italic and headings drawn as such; off shows the plain characters</source>
        <translation>Checkboxes, lists, links, bold, italic and headings drawn as such; off shows the plain characters</translation>
    </message>
    <message>
        <source>Check spelling as you t&amp;ype</source>
        <translation>Check spelling as you t&amp;ype</translation>
    </message>
    <message>
        <source>Other apps and backups</source>
        <translation>Other apps and backups</translation>
    </message>
    <message>
        <source>No backup yet</source>
        <translation>No backup yet</translation>
    </message>
    <message>
        <source>Import from Other &amp;Apps…</source>
        <translation>Import from Other &amp;Apps…</translation>
    </message>
    <message>
        <source>R&amp;estore…</source>
        <translation>R&amp;estore…</translation>
    </message>
    <message>
        <source>Spelling is off: %1.</source>
        <translation>Spelling is off: %1.</translation>
    </message>
    <message>
        <source>1 note</source>
        <translation>1 note</translation>
    </message>
    <message>
        <source>%1 notes</source>
        <translation>%1 notes</translation>
    </message>
    <message>
        <source>Latest backup: %1, %2</source>
        <translation>Latest backup: %1, %2</translation>
    </message>
</context>
<context>
    <name>RestoreDialog</name>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Choose a backup. Its notes are added; a note whose name is taken comes back as an extra note, and no note is overwritten.</source>
        <translation>Choose a backup. Its notes are added; a note whose name is taken comes back as an extra note, and no note is overwritten.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n note(s)</source>
        <translation>
            <numerusform>%1: %n note</numerusform>
            <numerusform>%1: %n notes</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no backup yet.</source>
        <translation>There is no backup yet.</translation>
    </message>
    <message>
        <source>That backup can no longer be read.</source>
        <translation>That backup can no longer be read.</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>Stickie</name>
    <message>
        <source>New Note</source>
        <translation>New Note</translation>
    </message>
    <message>
        <source>Close note</source>
        <translation>Close note</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
</context>
<context>
    <name>StickieDataManager</name>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Could not delete the note: %1</source>
        <translation>Could not delete the note: %1</translation>
    </message>
    <message>
        <source>Note deleted</source>
        <translation>Note deleted</translation>
    </message>
    <message>
        <source>Could not put the note back; it is still in the Trash</source>
        <translation>Could not put the note back; it is still in the Trash</translation>
    </message>
</context>
<context>
    <name>StickieWindow</name>
    <message>
        <source>Not saved: %1</source>
        <translation>Not saved: %1</translation>
    </message>
</context>
<context>
    <name>StickieWindowController</name>
    <message>
        <source>No text</source>
        <translation>No text</translation>
    </message>
</context>
<context>
    <name>SyncStatusWatch</name>
    <message>
        <source>Last sync failed at %1: %2</source>
        <translation>Last sync failed at %1: %2</translation>
    </message>
    <message>
        <source>Last synced at %1</source>
        <translation>Last synced at %1</translation>
    </message>
    <message>
        <source>Note %1 could not be synced: %2</source>
        <translation>Note %1 could not be synced: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 (and %n other notes)</source>
        <translation>
            <numerusform>%1 (and %n other note)</numerusform>
            <numerusform>%1 (and %n other notes)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WritingAids</name>
    <message>
        <source>Open Link</source>
        <translation>&amp;Open Link</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Copy &amp;Link</translation>
    </message>
    <message>
        <source>Add to Dictionary</source>
        <translation>&amp;Add to Dictionary</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>&amp;Ignore</translation>
    </message>
</context>
</TS>
